#include "tools/driver/relay_log.h"

#include <cstdlib>
#include <sstream>

namespace qsui {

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
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t space = line.find(' ');
        if (space == std::string::npos)
            continue;
        LoggedCall call;
        call.micros = std::strtoull(line.substr(0, space).c_str(), nullptr, 10);
        call.text = line.substr(space + 1);
        std::istringstream words(call.text);
        std::string word;
        words >> call.call;
        while (words >> word) {
            const size_t eq = word.find('=');
            if (eq != std::string::npos)
                call.fields[word.substr(0, eq)] = word.substr(eq + 1);
            else if (call.fields.empty())
                call.call += " " + word;  // "post failed"
        }
        calls.push_back(call);
    }
    return calls;
}

std::vector<LoggedCall> CallsNamed(const std::vector<LoggedCall>& calls, const std::string& call)
{
    std::vector<LoggedCall> found;
    for (const LoggedCall& c : calls)
        if (c.call == call)
            found.push_back(c);
    return found;
}

HWND RegisteredWindow(const std::vector<LoggedCall>& calls)
{
    for (const LoggedCall& c : calls)
        if (c.call == "RtouSetWindowCallback")
            return reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoull(c.Field("hwnd").c_str(), nullptr, 16)));
    return nullptr;
}

}  // namespace qsui
