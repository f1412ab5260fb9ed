/*
 * Cuts the contents at each line feed and keeps the non-empty lines with their numbers.
 */
#include "tools/qssend/trace_lines.h"

namespace qssend {

std::vector<TraceLine> TraceLines(const std::string& contents)
{
    std::vector<TraceLine> lines;
    size_t number = 0;
    size_t at = 0;
    while (at < contents.size()) {
        size_t end = contents.find('\n', at);
        if (end == std::string::npos)
            end = contents.size();
        std::string line = contents.substr(at, end - at);
        // After a last line without a line feed this lies past the end, which stops the loop.
        at = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(TraceLine{number, std::move(line)});
    }
    return lines;
}

}  // namespace qssend
