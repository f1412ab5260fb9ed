#include "tools/qssend/input_file.h"

#include "tools/qssend/system_error.h"

namespace qssend {

bool CInputFile::Open(const std::wstring& path, std::wstring* reason)
{
    // Whether a folder opens at all depends on the system: it is refused
    // as one before that.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        *reason = L"is a folder";
        return false;
    }
    m_file.Reset(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!m_file) {
        *reason = DescribePathError(path, GetLastError());
        return false;
    }
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(m_file.Get(), &size)) {
        *reason = DescribeSystemError(GetLastError());
        m_file.Reset();
        return false;
    }
    m_size = static_cast<uint64_t>(size.QuadPart);
    return true;
}

bool CInputFile::Read(char* buffer, size_t size, size_t* read, std::wstring* reason)
{
    DWORD got = 0;
    const DWORD asked = size < 0x40000000 ? static_cast<DWORD>(size) : 0x40000000;
    if (!ReadFile(m_file.Get(), buffer, asked, &got, nullptr)) {
        *reason = DescribeSystemError(GetLastError());
        return false;
    }
    *read = got;
    return true;
}

bool ReadSmallFile(const std::wstring& path, uint64_t limit, std::string* bytes, std::wstring* reason)
{
    CInputFile file;
    if (!file.Open(path, reason))
        return false;
    if (file.Size() > limit) {
        *reason = L"too large: " + std::to_wstring(file.Size()) + L" bytes, the limit is " + std::to_wstring(limit);
        return false;
    }
    bytes->clear();
    char buffer[65536];
    for (;;) {
        size_t read = 0;
        if (!file.Read(buffer, sizeof buffer, &read, reason))
            return false;
        if (read == 0)
            return true;
        if (read > limit - bytes->size()) {
            *reason = L"too large: more than " + std::to_wstring(limit) + L" bytes, the limit";
            return false;
        }
        bytes->append(buffer, read);
    }
}

}  // namespace qssend
