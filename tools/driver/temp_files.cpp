#include "tools/driver/temp_files.h"

#include <windows.h>

#include "base/handle.h"
#include "tools/driver/paths.h"

namespace qsui {

std::wstring TempFolderPath()
{
    wchar_t folder[MAX_PATH + 1];
    const DWORD n = ::GetTempPathW(MAX_PATH + 1, folder);
    if (n == 0 || n > MAX_PATH)
        return L".\\";
    std::wstring path(folder, n);
    if (path.back() != L'\\')
        path += L'\\';
    return path;
}

TempFile::TempFile(const std::wstring& prefix, const std::wstring& extension)
    : m_path(TempFolderPath() + UniqueName(prefix) + extension)
{
    ::DeleteFileW(m_path.c_str());
}

TempFile::~TempFile()
{
    ::DeleteFileW(m_path.c_str());
}

bool TempFile::Exists() const
{
    return ::GetFileAttributesW(m_path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string TempFile::Read() const
{
    std::string text;
    ReadWholeFile(m_path, &text);
    return text;
}

TempFolder::TempFolder(const std::wstring& prefix) : m_path(TempFolderPath() + UniqueName(prefix))
{
    ::CreateDirectoryW(m_path.c_str(), nullptr);
}

TempFolder::~TempFolder()
{
    RemoveFolderTree(m_path);
}

std::vector<std::wstring> TempFolder::Names() const
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const CFindHandle search(::FindFirstFileW((m_path + L"\\*").c_str(), &found));
    if (!search)
        return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(name);
    } while (::FindNextFileW(search.Get(), &found));
    return names;
}

void RemoveFolderTree(const std::wstring& folder)
{
    std::wstring base = folder;
    while (!base.empty() && base.back() == L'\\')
        base.pop_back();
    WIN32_FIND_DATAW found;
    if (const CFindHandle search{::FindFirstFileW((base + L"\\*").c_str(), &found)}) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring inner = base + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveFolderTree(inner);
            else {
                // A read-only file is made writable first, or it stays.
                if (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
                    ::SetFileAttributesW(inner.c_str(), found.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
                ::DeleteFileW(inner.c_str());
            }
        } while (::FindNextFileW(search.Get(), &found));
    }  // the search ends before its folder goes
    ::RemoveDirectoryW(base.c_str());
}

}  // namespace qsui
