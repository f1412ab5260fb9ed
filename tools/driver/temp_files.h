// Files and folders a test or a benchmark makes in the temporary folder and
// removes when it is done.
#pragma once

#include <string>
#include <vector>

#include "support/files.h"

namespace qsui {

// The temporary folder with a trailing backslash.
std::wstring TempFolderPath();

// A new file name in the temporary folder (nothing is made); the file is
// removed with the object.
class TempFile {
public:
    explicit TempFile(const std::wstring& prefix, const std::wstring& extension = L".txt");
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::wstring& Path() const { return m_path; }
    bool Exists() const;
    // The whole file (UTF-8 text); empty when it cannot be read.
    std::string Read() const;

private:
    std::wstring m_path;
};

// A new folder in the temporary folder, removed with everything in it.
class TempFolder {
public:
    explicit TempFolder(const std::wstring& prefix);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Without a trailing backslash.
    const std::wstring& Path() const { return m_path; }
    // The names of what the folder holds.
    std::vector<std::wstring> Names() const;

private:
    std::wstring m_path;
};

// Removes the folder and everything below it.
void RemoveFolderTree(const std::wstring& folder);

}  // namespace qsui
