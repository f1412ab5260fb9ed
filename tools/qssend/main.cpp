// qssend: sends one request to a relay server and prints the response as
// one line of JSON, or starts a monitor the way the print path does and
// waits until it answers; or lists the commands it knows by name; or sums
// up the monitor's traffic trace, or replays it against a monitor.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "protocol/lmframe.h"
#include "protocol/lmproto.h"
#include "relay/qsrelay.h"
#include "support/files.h"
#include "support/text.h"
#include "tools/qssend/commands.h"
#include "tools/qssend/console.h"
#include "tools/qssend/input_files.h"
#include "tools/qssend/json.h"
#include "tools/qssend/monitor_start.h"
#include "tools/qssend/options.h"
#include "tools/qssend/replay.h"
#include "tools/qssend/request.h"
#include "tools/qssend/trace_summary.h"
#include "tools/qssend/transport.h"

namespace {

using namespace qssend;

// The frame is either a file's bytes or built from the options; it is sent once, and the reply is
// shown by the command's layout. The exit code says only that an answer came, whatever its
// nResult.
int RunSend(const Options& options)
{
    std::vector<uint8_t> frame;
    int32_t command = options.command;
    if (options.hasRaw) {
        std::string bytes;
        if (!ReadWholeFile(options.rawPath, &bytes, kLargestFile))
            return Fail(kExitUsage, L"cannot read " + options.rawPath);
        frame.assign(bytes.begin(), bytes.end());
        // Without --command the code comes from the frame's first four bytes, in the machine's
        // byte order: 08 00 00 00 gives 8. A shorter frame leaves the command as the options had
        // it, yet is still sent.
        if (!options.hasCommand && frame.size() >= sizeof command)
            std::memcpy(&command, frame.data(), sizeof command);
    } else {
        frame = BuildRequest(options);
    }

    LMRESPONSE response;
    DWORD size = 0;
    const int result = SendOnce(options.server, frame, DeadlineAfter(options.timeoutMs), &response, &size);
    if (result != RTOU_OK)
        return Fail(kExitNoAnswer, L"server \"" + options.server + L"\": " + DescribeSendFailure(result));
    // A successful exchange may still have carried another size; response is read only after both
    // checks, since its fields count only in a full frame.
    if (!IsResponseFrame(size))
        return Fail(kExitNoAnswer, L"server \"" + options.server + L"\": a response of " + std::to_wstring(size) +
                                       L" bytes instead of " + std::to_wstring(LM_RESPONSE_SIZE));
    Write(STD_OUTPUT_HANDLE, ResponseJson(command, response) + "\n");
    return kExitAnswered;
}

int RunStart(const Options& options)
{
    CStartedMonitor monitor;
    std::wstring reason;
    // Start returns true only after the monitor has answered, so whoever reads the pid line can
    // send requests at once.
    if (!monitor.Start(options.startPath, options.server, options.timeoutMs, &reason))
        return Fail(kExitNoAnswer, reason);
    Write(STD_OUTPUT_HANDLE, "{\"pid\":" + std::to_string(monitor.ProcessId()) + "}\n");
    return kExitAnswered;
}

int RunTraceSummary(const Options& options)
{
    std::vector<std::string> contents;
    std::wstring unreadable;
    // All files are read before anything is printed, so a failure leaves standard output empty.
    if (!ReadInputFiles(options.tracePaths, &contents, &unreadable))
        return Fail(kExitUsage, L"cannot read " + unreadable);
    Write(STD_OUTPUT_HANDLE, TraceSummary(contents));
    return kExitAnswered;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    Options options;
    std::wstring error;
    if (!ParseOptions(argc, argv, &options, &error)) {
        // Written directly rather than through Fail, which takes wide text, while kUsage is
        // narrow. It goes to standard error, so nothing reaches standard output.
        Write(STD_ERROR_HANDLE, "qssend: " + Utf8(error) + "\n" + kUsage);
        return kExitUsage;
    }
    switch (options.mode) {
    case Options::Mode::ListCommands:
        Write(STD_OUTPUT_HANDLE, CommandTable());
        return kExitAnswered;
    case Options::Mode::Version:
        Write(STD_OUTPUT_HANDLE, "qssend " QSMON_VERSION "\n");
        return kExitAnswered;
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
