#include "hardening/relay_log.h"

#include "tools/driver/paths.h"

namespace qshard {

namespace {

const wchar_t kRecordingMonitor[] = L"recording\\qsmon.exe";

qsui::QsmonProcess::Options RecordingOptions(const std::wstring& logPath, const qsui::ProgramCopy* copy,
                                             const std::wstring& name,
                                             const qsui::EnvironmentOverrides& environment)
{
    qsui::QsmonProcess::Options options;
    options.exePath = copy && !copy->Path().empty() ? copy->Path() : qsui::ProgramPath(kRecordingMonitor);
    options.serverName = name;
    options.environment = {{L"QSRELAY_LOG", logPath}};
    options.environment.insert(options.environment.end(), environment.begin(), environment.end());
    return options;
}

}  // namespace

RecordedMonitor::RecordedMonitor(const std::wstring& name, const qsui::EnvironmentOverrides& environment)
    : m_copy(name.empty() ? nullptr
                          : std::make_unique<qsui::ProgramCopy>(qsui::ProgramPath(kRecordingMonitor), name)),
      m_qsmon(RecordingOptions(m_log.Path(), m_copy.get(), name, environment))
{
}

std::string CheckEachMessageOnce(const std::vector<qsui::LoggedCall>& calls,
                                 std::map<std::string, int>* answeredByCommand)
{
    enum State { Posted, Answered };
    std::map<std::string, State> open;
    for (const qsui::LoggedCall& c : calls) {
        const std::string msg = c.Field("msg");
        if (c.call == "post") {
            if (open.count(msg))
                return "message " + msg + " posted again before it was closed";
            open[msg] = Posted;
        } else if (c.call == "post failed") {
            return "a post failed: message " + msg;
        } else if (c.call == "RtouResponseMessage") {
            if (!open.count(msg) || open[msg] != Posted)
                return "message " + msg + " answered without being posted, or twice";
            open[msg] = Answered;
            ++(*answeredByCommand)[c.fields.count("cmd") ? c.Field("cmd") : "?"];
        } else if (c.call == "RtouCloseMessage") {
            if (!open.count(msg) || open[msg] != Answered)
                return "message " + msg + " closed without its answer";
            open.erase(msg);
        } else if (c.call == "retired") {
            // Its client went first: it is never answered (one that arrived
            // before the window was known was never posted either).
            if (open.count(msg) && open[msg] != Posted)
                return "message " + msg + " retired after its answer";
            open.erase(msg);
        }
    }
    if (!open.empty())
        return std::to_string(open.size()) + " messages left open, first " + open.begin()->first;
    return "";
}

size_t PostedCount(const std::vector<qsui::LoggedCall>& calls, const std::string& command)
{
    size_t n = 0;
    for (const qsui::LoggedCall& c : calls)
        n += c.call == "post" && c.Field("cmd") == command;
    return n;
}

}  // namespace qshard
