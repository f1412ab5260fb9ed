/*
 * Loads a list of files into memory through ReadWholeFile, stopping at the first failure; contents
 * then still holds the files read before it, so callers must check the result.
 */
#include "tools/qssend/input_files.h"

#include <utility>

#include "support/files.h"

namespace qssend {

bool ReadInputFiles(const std::vector<std::wstring>& paths, std::vector<std::string>* contents,
                    std::wstring* unreadable)
{
    contents->clear();
    for (const std::wstring& path : paths) {
        std::string bytes;
        if (!ReadWholeFile(path, &bytes, kLargestFile)) {
            *unreadable = path;
            return false;
        }
        contents->push_back(std::move(bytes));
    }
    return true;
}

}  // namespace qssend
