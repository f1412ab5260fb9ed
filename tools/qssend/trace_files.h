// The trace files of --trace-summary and --replay, FILE.1 (the older, when
// given) first, read line by line.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/qssend/input_file.h"
#include "tools/qssend/trace_lines.h"

namespace qssend {

class CTraceFiles {
public:
    CTraceFiles() = default;
    CTraceFiles(const CTraceFiles&) = delete;
    CTraceFiles& operator=(const CTraceFiles&) = delete;

    // Opens every file of paths (FILE, then FILE.1 when given). False, with
    // "cannot read PATH: reason" in *error, when one cannot be opened.
    bool Open(const std::vector<std::wstring>& paths, std::wstring* error);

    // The next line, and in *path the file it is in; false after the last
    // line of the last file, or when a file cannot be read on (Error() then
    // says why).
    bool Next(TraceLine* line, std::wstring* path);

    const std::wstring& Error() const { return m_error; }

private:
    struct File {
        std::wstring path;
        CInputFile input;
        std::unique_ptr<CTraceLineReader> lines;
    };
    std::vector<std::unique_ptr<File>> m_files;  // in the order read
    size_t m_current = 0;
    std::wstring m_error;
};

}  // namespace qssend
