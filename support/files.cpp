/*
 * Moves a file between disk and memory in a single call; the handle is local to each function, so
 * every return path ends its use.
 */
#include "support/files.h"

#include <windows.h>

#include "base/handle.h"

bool ReadWholeFile(const std::wstring& path, std::string* bytes, uint64_t maxBytes)
{
    // FILE_SHARE_DELETE also lets another process rename or delete the file during the read.
    const CHandle file(::CreateFileW(path.c_str(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    bytes->clear();
    char buffer[65536];
    for (;;) {
        DWORD read = 0;
        if (!::ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr))
            return false;
        if (read == 0)
            return true;
        // The size never passes maxBytes, so this subtraction cannot wrap. A file of exactly
        // maxBytes still passes.
        if (read > maxBytes - bytes->size())
            return false;
        bytes->append(buffer, read);
    }
}

bool WriteWholeFile(const std::wstring& path, const void* bytes, size_t size)
{
    // Share mode 0 keeps others from opening the file until writing ends.
    const CHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                     nullptr));
    if (!file)
        return false;
    DWORD written = 0;
    return ::WriteFile(file.Get(), bytes, static_cast<DWORD>(size), &written, nullptr) && written == size;
}
