#include "hardening/relay_log.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>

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

RecordedMonitor::RecordedMonitor() : m_log(L"qshard-relaylog"), m_qsmon(RecordingOptions(m_log.Path())) {}

std::string LoggedCall::Field(const std::string& key) const
{
    const auto it = fields.find(key);
    return it == fields.end() ? std::string() : it->second;
}

std::vector<LoggedCall> ParseRelayLog(const std::string& text)
{
    std::vector<LoggedCall> calls;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string stamp, word;
        LoggedCall call;
        words >> stamp >> call.call;
        while (words >> word) {
            const size_t eq = word.find('=');
            if (eq != std::string::npos)
                call.fields[word.substr(0, eq)] = word.substr(eq + 1);
            else
                call.call += " " + word;  // "post failed"
        }
        calls.push_back(call);
    }
    return calls;
}

std::string CheckEachMessageOnce(const std::vector<LoggedCall>& calls, std::map<std::string, int>* answeredByCommand)
{
    enum State { Posted, Answered };
    std::map<std::string, State> open;
    for (const LoggedCall& c : calls) {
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

HWND RegisteredWindow(const std::vector<LoggedCall>& calls)
{
    for (const LoggedCall& c : calls)
        if (c.call == "RtouSetWindowCallback")
            return reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoull(c.Field("hwnd").c_str(), nullptr, 16)));
    return nullptr;
}

}  // namespace qshard
