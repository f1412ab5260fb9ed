#include "tools/qssend/system_error.h"

#include "base/handle.h"

namespace qssend {

std::wstring DescribeSystemError(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE:
        return L"not found";
    case ERROR_ACCESS_DENIED:
        return L"access denied";
    default:
        break;
    }
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    const CLocalMemory<wchar_t*> text(buffer);
    std::wstring message = length && text ? std::wstring(text.Get(), length) : std::wstring();
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ' ||
                                message.back() == L'.'))
        message.pop_back();
    // Messages meant for a file name in their place ("%1 is not a valid
    // Win32 application").
    for (size_t at; (at = message.find(L"%1")) != std::wstring::npos;)
        message.replace(at, 2, L"the file");
    const std::wstring code = L"error " + std::to_wstring(error);
    return message.empty() ? code : message + L" (" + code + L")";
}

std::wstring DescribePathError(const std::wstring& path, DWORD error)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return L"is a folder";
    return DescribeSystemError(error);
}

}  // namespace qssend
