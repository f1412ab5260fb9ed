// The log of the recording relay (bin/recording), read back: one call per
// line, with its timestamp and its fields. relay/recording.cpp says which
// lines it writes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/driver/temp_files.h"

namespace qsui {

struct LoggedCall {
    uint64_t micros = 0;  // the relay's monotonic timestamp
    std::string text;     // the line without its timestamp
    std::string call;     // "post", "post failed", "RtouResponseMessage", ...
    std::map<std::string, std::string> fields;

    // The value of key=, or "" when the line has none.
    std::string Field(const std::string& key) const;
};

// Every line of the text, in order. A field's value ends at the next space,
// so the name that RtouInitServerW logs is read whole from text.
std::vector<LoggedCall> ParseRelayLog(const std::string& text);

// The calls of that name, in order.
std::vector<LoggedCall> CallsNamed(const std::vector<LoggedCall>& calls, const std::string& call);

// The request window that the monitor registered, or null.
HWND RegisteredWindow(const std::vector<LoggedCall>& calls);

// A log file of its own in the temporary folder for one recording relay
// (pass Path() as QSRELAY_LOG), removed with the object.
class RelayLogFile {
public:
    RelayLogFile() : m_file(L"qsrelay-log") {}
    const std::wstring& Path() const { return m_file.Path(); }
    bool Exists() const { return m_file.Exists(); }
    std::vector<LoggedCall> Calls() const { return ParseRelayLog(m_file.Read()); }

private:
    TempFile m_file;
};

}  // namespace qsui
