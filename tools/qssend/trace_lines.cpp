#include "tools/qssend/trace_lines.h"

#include <algorithm>
#include <utility>

namespace qssend {

CTraceLineReader::CTraceLineReader(Source source, size_t chunk) : m_source(std::move(source)), m_buffer(chunk) {}

bool CTraceLineReader::Fill()
{
    if (m_ended)
        return false;
    size_t read = 0;
    if (!m_source(m_buffer.data(), m_buffer.size(), &read)) {
        m_failed = true;
        read = 0;
    }
    m_at = 0;
    m_end = read;
    m_ended = read == 0;
    return !m_ended;
}

bool CTraceLineReader::Next(TraceLine* line)
{
    for (;;) {
        line->text.clear();
        line->tooLong = false;
        bool any = false;  // a byte of this line seen, or its line feed
        bool ended = false;
        while (!ended) {
            if (m_at == m_end && !Fill())
                break;
            any = true;
            const char* from = m_buffer.data() + m_at;
            const char* to = m_buffer.data() + m_end;
            const char* feed = std::find(from, to, '\n');
            const size_t length = static_cast<size_t>(feed - from);
            if (!line->tooLong && line->text.size() + length > kLongestTraceLine + 1) {
                line->tooLong = true;
                std::string().swap(line->text);
            }
            if (!line->tooLong)
                line->text.append(from, length);
            ended = feed != to;
            m_at += length + (ended ? 1 : 0);
        }
        if (!any)
            return false;
        ++m_number;
        if (!line->text.empty() && line->text.back() == '\r')
            line->text.pop_back();
        if (!line->tooLong && line->text.size() > kLongestTraceLine) {
            line->tooLong = true;
            std::string().swap(line->text);
        }
        if (line->tooLong || !line->text.empty()) {
            line->number = m_number;
            return true;
        }
    }
}

}  // namespace qssend
