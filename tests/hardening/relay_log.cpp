#include "hardening/relay_log.h"

#include "support/ui/paths.h"

namespace qshard {

namespace {

qsui::QsmonProcess::Options RecordingOptions(const std::wstring& logPath)
{
    qsui::QsmonProcess::Options options;
    options.exePath = qsui::ProgramPath(L"recording\\qsmon.exe");
    options.environment = {{L"QSRELAY_LOG", logPath}};
    return options;
}

}  // namespace

RecordedMonitor::RecordedMonitor() : m_qsmon(RecordingOptions(m_log.Path())) {}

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
        }
    }
    if (!open.empty())
        return std::to_string(open.size()) + " messages left open, first " + open.begin()->first;
    return "";
}

}  // namespace qshard
