// The monitor beside the recording relay, and the rule its relay log must
// keep under load.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/ui/qsmon_process.h"
#include "support/ui/relay_log.h"

namespace qshard {

// Each message posted once, then answered once, then closed once, before
// its handle is used again, and nothing answered or closed that was not
// posted. Returns what is wrong, or "". The answers are counted by command.
std::string CheckEachMessageOnce(const std::vector<qsui::LoggedCall>& calls,
                                 std::map<std::string, int>* answeredByCommand);

// The monitor next to the recording relay (bin/recording/qsmon.exe), with
// a log of its own; started by Process().Start().
class RecordedMonitor {
public:
    RecordedMonitor();
    qsui::QsmonProcess& Process() { return m_qsmon; }
    std::vector<qsui::LoggedCall> Calls() const { return m_log.Calls(); }

private:
    qsui::RelayLogFile m_log;  // first, so that it outlives the monitor
    qsui::QsmonProcess m_qsmon;
};

}  // namespace qshard
