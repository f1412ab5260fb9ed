// The log of the recording relay (bin/recording), read back: one call per
// line, with its fields. See relay/recording.cpp for the lines it writes.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "hardening/hardening_support.h"
#include "support/ui/qsmon_process.h"

namespace qshard {

struct LoggedCall {
    std::string call;  // "post", "post failed", "RtouResponseMessage", ...
    std::map<std::string, std::string> fields;

    std::string Field(const std::string& key) const;
};

std::vector<LoggedCall> ParseRelayLog(const std::string& text);

// Each message posted once, then answered once, then closed once, before
// its handle is used again, and nothing answered or closed that was not
// posted. Returns what is wrong, or "". The answers are counted by command.
std::string CheckEachMessageOnce(const std::vector<LoggedCall>& calls, std::map<std::string, int>* answeredByCommand);

// The request window that the monitor registered, or null.
HWND RegisteredWindow(const std::vector<LoggedCall>& calls);

// The monitor next to the recording relay (bin/recording/qsmon.exe), with
// a log of its own; started by Process().Start().
class RecordedMonitor {
public:
    RecordedMonitor();
    qsui::QsmonProcess& Process() { return m_qsmon; }
    std::vector<LoggedCall> Calls() const { return ParseRelayLog(m_log.Read()); }

private:
    TempFile m_log;  // first, so that it outlives the monitor
    qsui::QsmonProcess m_qsmon;
};

}  // namespace qshard
