#include "tools/qssend/replay.h"

#include <windows.h>

#include <string>
#include <vector>

#include "protocol/lmframe.h"
#include "protocol/lmproto.h"
#include "relay/qsrelay.h"
#include "support/json_reader.h"
#include "support/text.h"
#include "tools/qssend/console.h"
#include "tools/qssend/json.h"
#include "tools/qssend/monitor_start.h"
#include "tools/qssend/replay_compare.h"
#include "tools/qssend/replay_report.h"
#include "tools/qssend/replay_trace.h"
#include "tools/qssend/trace_files.h"
#include "tools/qssend/transport.h"

namespace qssend {

namespace {

class CReplay {
public:
    explicit CReplay(const Options& options) : m_options(options) {}

    int Run();

private:
    void ReplayOne(const TracedRequest& traced);
    bool Exchange(const LMREQUEST& request, JsonValue* now, int* result);
    void StopAt(int code, const std::wstring& reason) { m_status = Fail(code, reason); }
    void EndMonitor();

    const Options& m_options;
    int m_status = kExitDone;  // a failure that stopped the replay
    ReplayCounts m_counts;
    size_t m_readable = 0;  // lines that were requests to replay
    bool m_havePrevious = false;
    TracedRequest m_previous;  // for the pause before the next
    CStartedMonitor m_monitor;  // with --start: the job's monitor, while it runs
    bool m_serving = false;
    std::string m_shutdownTime;  // the shutdown carried out by the last request, if it was one
};

int CReplay::Run()
{
    CTraceFiles files;
    std::wstring error;
    if (!files.Open(m_options.tracePaths, &error))
        return Fail(kExitUsage, error);
    TraceLine line;
    std::wstring path;
    while (m_status == kExitDone && files.Next(&line, &path)) {
        TracedRequest traced;
        std::string why;
        if (line.tooLong)
            why = "longer than " + std::to_string(kLongestTraceLine) + " bytes";
        else if (ReadTracedRequest(line.text, &traced, &why))
            ++m_readable;
        if (!why.empty()) {
            ++m_counts.skipped;
            Write(STD_ERROR_HANDLE,
                  "qssend: " + Utf8(path) + ":" + std::to_string(line.number) + ": skipped: " + why + "\n");
            continue;
        }
        ReplayOne(traced);
    }
    if (m_status == kExitDone && !files.Error().empty())
        StopAt(kExitUsage, files.Error());
    Write(STD_OUTPUT_HANDLE, ReplaySummary(m_counts, m_options.json));
    if (m_serving)
        EndMonitor();
    if (m_status != kExitDone)
        return m_status;
    if (m_readable == 0)
        return Fail(kExitUsage, L"not one line of the trace can be replayed (" + std::to_wstring(m_counts.skipped) +
                                    L" skipped)");
    return m_counts.different > 0 ? kExitDifferent : kExitDone;
}

void CReplay::ReplayOne(const TracedRequest& traced)
{
    const std::wstring request =
        L"the request of " + WideFromUtf8(traced.time) + L", command " + std::to_wstring(traced.request.nCommand);
    if (!m_shutdownTime.empty() && m_options.startPath.empty()) {
        StopAt(kExitNoAnswer, L"server \"" + m_options.server + L"\": the monitor ended with the shutdown of " +
                                  WideFromUtf8(m_shutdownTime) + L" and the trace goes on (" + request +
                                  L"); a trace of several jobs replays with --start, a monitor for each");
        return;
    }
    int64_t waitMs = 0;
    if (!m_options.fast && m_havePrevious)
        waitMs = RecordedGapMs(m_previous, traced);
    int64_t cutFromMs = 0;
    if (waitMs > m_options.maxPauseMs) {
        cutFromMs = waitMs;
        waitMs = m_options.maxPauseMs;
        ++m_counts.pausesCut;
        Write(STD_ERROR_HANDLE, "qssend: the pause of " + std::to_string(cutFromMs) + " ms before the request of " +
                                    traced.time + " is cut to " + std::to_string(waitMs) +
                                    " ms (--max-pause-ms)\n");
    }
    m_havePrevious = true;
    m_previous = traced;
    if (waitMs > 0)
        Sleep(static_cast<DWORD>(waitMs < static_cast<int64_t>(INFINITE) ? waitMs : INFINITE - 1));

    if (!m_options.startPath.empty() && !m_serving) {
        StartFailure failure;
        if (!StartMonitor(m_options, &m_monitor, &failure)) {
            StopAt(failure.exitCode, failure.reason + L" (started for " + request + L")");
            return;
        }
        m_serving = true;
    }
    m_shutdownTime.clear();

    JsonValue now;
    int result = RTOU_OK;
    if (!Exchange(traced.request, &now, &result)) {
        const std::wstring reason = result == RTOU_OK ? L"a response that is not a whole LMRESPONSE"
                                                      : std::wstring(DescribeSendFailure(result));
        StopAt(result == RTOU_OK ? kExitNoAnswer : SendFailureExitCode(result),
               L"server \"" + m_options.server + L"\": " + reason + L" (" + request + L")");
        return;
    }
    const std::vector<std::string> differing = DifferingFields(traced.response, now, m_options.strict);
    ++m_counts.replayed;
    ++(differing.empty() ? m_counts.same : m_counts.different);
    Write(STD_OUTPUT_HANDLE, ReplayLine(traced, waitMs, cutFromMs, now, differing, m_options.json));

    // A shutdown carried out ends the monitor, as in the field; the next
    // request of the trace is the next job's.
    int32_t nResult = 0;
    if (traced.request.nCommand == LMCMD_SHUTDOWN && JsonInt32(now.Find("nResult"), &nResult) && nResult == 1) {
        m_shutdownTime = traced.time;
        if (m_serving) {
            if (!m_monitor.WaitEnd(m_options.timeoutMs)) {
                Write(STD_ERROR_HANDLE, "qssend: the monitor started for the replay (pid " +
                                            std::to_string(m_monitor.ProcessId()) +
                                            ") did not end after its shutdown; ended by force\n");
                m_monitor.Terminate();
            }
            m_serving = false;
        }
    }
}

// Sends one request and reads the answer as JSON (nResult and the fields of
// the command's layout). False when no whole answer came in time; *result
// is then the sender API's failure (RTOU_OK: a response of the wrong size).
bool CReplay::Exchange(const LMREQUEST& request, JsonValue* now, int* result)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&request);
    const std::vector<uint8_t> frame(bytes, bytes + sizeof request);
    LMRESPONSE response;
    DWORD size = 0;
    *result = SendOnce(m_options.server, frame, DeadlineAfter(m_options.timeoutMs), &response, &size);
    return *result == RTOU_OK && IsResponseFrame(size) && ParseJson(ResponseJson(request.nCommand, response), now);
}

// The monitor started for the replay ends with it: with a shutdown request,
// and by force when it does not end in time (a dialog nobody answered holds
// up the shutdown).
void CReplay::EndMonitor()
{
    LMREQUEST shutdown{};
    shutdown.nCommand = LMCMD_SHUTDOWN;
    JsonValue answer;
    int result = RTOU_OK;
    Exchange(shutdown, &answer, &result);
    if (!m_monitor.WaitEnd(m_options.timeoutMs)) {
        Write(STD_ERROR_HANDLE, "qssend: the monitor started for the replay (pid " +
                                    std::to_string(m_monitor.ProcessId()) + ") did not end in time; ended by force\n");
        m_monitor.Terminate();
    }
    m_serving = false;
}

}  // namespace

int RunReplay(const Options& options)
{
    CReplay replay(options);
    return replay.Run();
}

}  // namespace qssend
