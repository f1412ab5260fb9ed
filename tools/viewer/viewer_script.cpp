/*
 * Turns an INI path into a filled CViewerScript. LoadViewerScript first settles which file to
 * read, then fetches each value through ReadValue, with ReadReply on top of it for numbers.
 */
#include "viewer_script.h"

#include <cwchar>

#include "viewer_control.h"

namespace {

std::wstring ReadValue(const std::wstring& file, const wchar_t* key)
{
    wchar_t buffer[1024];
    // The returned length leaves out the terminator; a value longer than 1023 characters is cut
    // there.
    DWORD n = GetPrivateProfileStringW(QSV_INI_SECTION, key, L"", buffer, 1024, file.c_str());
    return std::wstring(buffer, n);
}

LRESULT ReadReply(const std::wstring& file, const wchar_t* key)
{
    std::wstring value = ReadValue(file, key);
    // Base 0 lets the prefix choose: "0x10" is 16, "010" is 8, and an empty value is 0.
    return static_cast<LRESULT>(wcstoll(value.c_str(), nullptr, 0));
}

}  // namespace

CViewerScript LoadViewerScript(const std::wstring& iniPath)
{
    CViewerScript script;
    if (iniPath.empty())
        return script;
    std::wstring file = iniPath;
    DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        if (file.back() != L'\\')
            file += L'\\';
        file += QSV_INI_NAME;
    }
    script.logPath = ReadValue(file, QSV_KEY_LOG);
    std::wstring handover = ReadValue(file, QSV_KEY_HANDOVER);
    // Case is ignored; any other word leaves the handover at None.
    if (_wcsicmp(handover.c_str(), L"post") == 0)
        script.handover = HandoverMode::Post;
    else if (_wcsicmp(handover.c_str(), L"send") == 0)
        script.handover = HandoverMode::Send;
    script.replyParams = ReadReply(file, QSV_KEY_REPLYPARAMS);
    script.replySignal = ReadReply(file, QSV_KEY_REPLYSIGNAL);
    script.hangAfter = static_cast<unsigned long>(ReadReply(file, QSV_KEY_HANGAFTER));
    return script;
}
