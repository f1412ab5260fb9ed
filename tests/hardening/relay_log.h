// The monitor beside the recording relay, and the rule its relay log must
// keep under load.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/driver/program_copy.h"
#include "tools/driver/qsmon_process.h"
#include "tools/driver/relay_log.h"

namespace qshard {

// Each message posted once, then answered once, then closed once (or, its
// client gone first, retired unanswered), before its handle is used again,
// and nothing answered or closed that was not posted. Returns what is
// wrong, or "". The answers are counted by command.
std::string CheckEachMessageOnce(const std::vector<qsui::LoggedCall>& calls,
                                 std::map<std::string, int>* answeredByCommand);

// How many requests of the command the relay has posted to the window.
size_t PostedCount(const std::vector<qsui::LoggedCall>& calls, const std::string& command);

// The monitor next to the recording relay (bin/recording/qsmon.exe), with
// a log of its own; started by Process().Start(). Given a name, it is a copy
// of that program called <name>.exe, serving the server of that name, so
// that even its Linux process under Wine can be told from any other (see
// qsui::ContextSwitchCounter).
class RecordedMonitor {
public:
    explicit RecordedMonitor(const std::wstring& name = std::wstring(),
                             const qsui::EnvironmentOverrides& environment = {});
    qsui::QsmonProcess& Process() { return m_qsmon; }
    std::vector<qsui::LoggedCall> Calls() const { return m_log.Calls(); }

private:
    qsui::RelayLogFile m_log;  // first, so that it outlives the monitor
    std::unique_ptr<qsui::ProgramCopy> m_copy;
    qsui::QsmonProcess m_qsmon;
};

}  // namespace qshard
