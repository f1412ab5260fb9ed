#include "tools/qssend/trace_files.h"

namespace qssend {

bool CTraceFiles::Open(const std::vector<std::wstring>& paths, std::wstring* error)
{
    m_files.clear();
    m_current = 0;
    for (auto path = paths.rbegin(); path != paths.rend(); ++path) {
        auto file = std::make_unique<File>();
        file->path = *path;
        std::wstring reason;
        if (!file->input.Open(*path, &reason)) {
            *error = L"cannot read " + *path + L": " + reason;
            return false;
        }
        File* raw = file.get();
        file->lines = std::make_unique<CTraceLineReader>([this, raw](char* buffer, size_t size, size_t* read) {
            std::wstring why;
            if (raw->input.Read(buffer, size, read, &why))
                return true;
            m_error = L"cannot read " + raw->path + L" to its end: " + why;
            return false;
        });
        m_files.push_back(std::move(file));
    }
    return true;
}

bool CTraceFiles::Next(TraceLine* line, std::wstring* path)
{
    while (m_current < m_files.size()) {
        File& file = *m_files[m_current];
        if (file.lines->Next(line)) {
            *path = file.path;
            return true;
        }
        if (file.lines->Failed())
            return false;
        ++m_current;
    }
    return false;
}

}  // namespace qssend
