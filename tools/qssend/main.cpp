// qssend: sends one request to a relay server and prints the response as
// one line of JSON, or starts a monitor the way the print path does and
// waits until it answers; or lists the commands it knows by name; or sums
// up the monitor's traffic trace, or replays it against a monitor.
#include <windows.h>

#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "protocol/lmframe.h"
#include "protocol/lmproto.h"
#include "relay/qsrelay.h"
#include "support/text.h"
#include "tools/qssend/commands.h"
#include "tools/qssend/console.h"
#include "tools/qssend/input_file.h"
#include "tools/qssend/json.h"
#include "tools/qssend/monitor_start.h"
#include "tools/qssend/options.h"
#include "tools/qssend/replay.h"
#include "tools/qssend/request.h"
#include "tools/qssend/trace_files.h"
#include "tools/qssend/trace_summary.h"
#include "tools/qssend/transport.h"

namespace {

using namespace qssend;

// A raw frame's file: far more than the relay takes (4096 bytes), so that a
// frame too long still reaches it and is refused there.
constexpr uint64_t kLargestRawFrame = 1u << 20;

int RunSend(const Options& options)
{
    std::vector<uint8_t> frame;
    int32_t command = options.command;
    if (options.hasRaw) {
        std::string bytes;
        std::wstring reason;
        if (!ReadSmallFile(options.rawPath, kLargestRawFrame, &bytes, &reason))
            return Fail(kExitUsage, L"cannot read " + options.rawPath + L": " + reason);
        frame.assign(bytes.begin(), bytes.end());
        if (!options.hasCommand && frame.size() >= sizeof command)
            std::memcpy(&command, frame.data(), sizeof command);
    } else {
        frame = BuildRequest(options);
    }

    LMRESPONSE response;
    DWORD size = 0;
    const int result = SendOnce(options.server, frame, DeadlineAfter(options.timeoutMs), &response, &size);
    if (result != RTOU_OK)
        return Fail(SendFailureExitCode(result), L"server \"" + options.server + L"\": " + DescribeSendFailure(result));
    if (!IsResponseFrame(size))
        return Fail(kExitNoAnswer, L"server \"" + options.server + L"\": a response of " + std::to_wstring(size) +
                                       L" bytes instead of " + std::to_wstring(LM_RESPONSE_SIZE));
    Write(STD_OUTPUT_HANDLE, ResponseJson(command, response) + "\n");
    return kExitDone;
}

int RunStart(const Options& options)
{
    CStartedMonitor monitor;
    StartFailure failure;
    if (!StartMonitor(options, &monitor, &failure))
        return Fail(failure.exitCode, failure.reason);
    DWORD session = 0;
    std::string line = "{\"pid\":" + std::to_string(monitor.ProcessId());
    if (ProcessIdToSessionId(monitor.ProcessId(), &session))
        line += ",\"session\":" + std::to_string(session);
    Write(STD_OUTPUT_HANDLE, line + "}\n");
    return kExitDone;
}

int RunTraceSummary(const Options& options)
{
    CTraceFiles files;
    std::wstring error;
    if (!files.Open(options.tracePaths, &error))
        return Fail(kExitUsage, error);
    CTraceSummary summary;
    TraceLine line;
    std::wstring path;
    while (files.Next(&line, &path)) {
        if (line.tooLong)
            summary.AddUnread();
        else
            summary.Add(line.text);
    }
    if (!files.Error().empty())
        return Fail(kExitUsage, files.Error());
    Write(STD_OUTPUT_HANDLE, options.json ? summary.Json() : summary.Table());
    if (summary.Understood() == 0)
        return Fail(kExitUsage, L"not one line of the trace is understood (" + std::to_wstring(summary.Lines()) +
                                    L" lines read)");
    return kExitDone;
}

int Run(int argc, wchar_t** argv)
{
    Options options;
    std::wstring error;
    if (!ParseOptions(argc, argv, &options, &error))
        return Fail(kExitUsage, error + L"; see qssend --help");
    switch (options.mode) {
    case Options::Mode::Help:
        Write(STD_OUTPUT_HANDLE, Usage());
        return kExitDone;
    case Options::Mode::ListCommands:
        Write(STD_OUTPUT_HANDLE, options.json ? CommandTableJson() : CommandTable());
        return kExitDone;
    case Options::Mode::Version:
        Write(STD_OUTPUT_HANDLE, options.json ? "{\"version\":\"" QSMON_VERSION "\"}\n" : "qssend " QSMON_VERSION "\n");
        return kExitDone;
    case Options::Mode::Start:
        return RunStart(options);
    case Options::Mode::TraceSummary:
        return RunTraceSummary(options);
    case Options::Mode::Replay:
        return RunReplay(options);
    case Options::Mode::Send:
        break;
    }
    return RunSend(options);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    // Nothing throws on purpose; what the library throws ends qssend with
    // one line and a code of its own, never with the runtime's abort.
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        return Fail(kExitNoMemory, L"out of memory");
    } catch (const std::exception& e) {
        return Fail(kExitNoMemory, L"stopped: " + WideFromUtf8(e.what()));
    }
}
