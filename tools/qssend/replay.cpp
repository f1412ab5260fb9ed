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
#include "tools/qssend/input_files.h"
#include "tools/qssend/json.h"
#include "tools/qssend/monitor_start.h"
#include "tools/qssend/replay_compare.h"
#include "tools/qssend/replay_report.h"
#include "tools/qssend/replay_trace.h"
#include "tools/qssend/trace_lines.h"
#include "tools/qssend/transport.h"

namespace qssend {

namespace {

// The requests of the files, the older first; the lines that are not
// replayed are counted and told on the standard error.
std::vector<TracedRequest> ReadRequests(const std::vector<std::wstring>& paths,
                                        const std::vector<std::string>& contents, ReplayCounts* counts)
{
    std::vector<TracedRequest> requests;
    for (size_t file = 0; file < contents.size(); ++file) {
        for (const TraceLine& line : TraceLines(contents[file])) {
            TracedRequest traced;
            std::string why;
            if (ReadTracedRequest(line.text, &traced, &why)) {
                requests.push_back(std::move(traced));
                continue;
            }
            ++counts->skipped;
            Write(STD_ERROR_HANDLE,
                  "qssend: " + Utf8(paths[file]) + ":" + std::to_string(line.number) + ": skipped: " + why + "\n");
        }
    }
    return requests;
}

// Sends one request and reads the answer as JSON (nResult and the fields of
// the command's layout); false with the reason when no answer came in time.
bool Exchange(const Options& options, const LMREQUEST& request, JsonValue* now, std::wstring* reason)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&request);
    const std::vector<uint8_t> frame(bytes, bytes + sizeof request);
    LMRESPONSE response;
    DWORD size = 0;
    const int result = SendOnce(options.server, frame, DeadlineAfter(options.timeoutMs), &response, &size);
    if (result != RTOU_OK)
        *reason = DescribeSendFailure(result);
    else if (!IsResponseFrame(size))
        *reason = L"a response of " + std::to_wstring(size) + L" bytes instead of " + std::to_wstring(LM_RESPONSE_SIZE);
    else
        return ParseJson(ResponseJson(request.nCommand, response), now);
    return false;
}

// The monitor started for the replay ends with it: with a shutdown request
// unless the trace sent one, and by force when it does not end in time (a
// dialog nobody answered holds up the shutdown).
void EndStartedMonitor(const Options& options, CStartedMonitor& monitor, bool shutDown)
{
    if (!shutDown) {
        LMREQUEST shutdown{};
        shutdown.nCommand = LMCMD_SHUTDOWN;
        JsonValue answer;
        std::wstring reason;
        Exchange(options, shutdown, &answer, &reason);
    }
    if (!monitor.WaitEnd(options.timeoutMs)) {
        const std::string pid = std::to_string(monitor.ProcessId());
        Write(STD_ERROR_HANDLE,
              "qssend: the monitor started for the replay (pid " + pid + ") did not end in time; ended by force\n");
        monitor.Terminate();
    }
}

}  // namespace

int RunReplay(const Options& options)
{
    // FILE.1, the older, first.
    const std::vector<std::wstring> paths(options.tracePaths.rbegin(), options.tracePaths.rend());
    std::vector<std::string> contents;
    std::wstring unreadable;
    if (!ReadInputFiles(paths, &contents, &unreadable))
        return Fail(kExitUsage, L"cannot read " + unreadable);
    ReplayCounts counts;
    const std::vector<TracedRequest> requests = ReadRequests(paths, contents, &counts);

    CStartedMonitor monitor;
    const bool start = !options.startPath.empty();
    std::wstring reason;
    if (start && !monitor.Start(options.startPath, options.server, options.timeoutMs, &reason))
        return Fail(kExitNoAnswer, reason);

    int status = kExitAnswered;
    bool shutDown = false;
    const TracedRequest* previous = nullptr;
    for (const TracedRequest& traced : requests) {
        const int64_t waitMs = options.fast || !previous ? 0 : RecordedGapMs(*previous, traced);
        previous = &traced;
        if (waitMs > 0)
            Sleep(waitMs < static_cast<int64_t>(INFINITE) ? static_cast<DWORD>(waitMs) : INFINITE - 1);
        JsonValue now;
        if (!Exchange(options, traced.request, &now, &reason)) {
            status = Fail(kExitNoAnswer, L"server \"" + options.server + L"\": " + reason + L" (the request of " +
                                             WideFromUtf8(traced.time) + L", command " +
                                             std::to_wstring(traced.request.nCommand) + L")");
            break;
        }
        const std::vector<std::string> differing = DifferingFields(traced.response, now, options.strict);
        ++counts.replayed;
        ++(differing.empty() ? counts.same : counts.different);
        Write(STD_OUTPUT_HANDLE, ReplayLine(traced, waitMs, now, differing, options.json));
        // A shutdown carried out ends the monitor, as in the field.
        int32_t nResult = 0;
        if (traced.request.nCommand == LMCMD_SHUTDOWN && JsonInt32(now.Find("nResult"), &nResult) && nResult == 1)
            shutDown = true;
    }
    Write(STD_OUTPUT_HANDLE, ReplaySummary(counts, options.json));
    if (start)
        EndStartedMonitor(options, monitor, shutDown);
    if (status != kExitAnswered)
        return status;
    return counts.different > 0 ? kExitDifferent : kExitAnswered;
}

}  // namespace qssend
