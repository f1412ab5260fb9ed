// A small dialog program for the harness's self-test. Its whole command line
// is "<mode> <caption>" or "msgbox <type> <caption>":
//   dialog <caption>          a dialog with a text, a check box and three
//                             buttons ("Other" is the default); exits with
//                             the id that ended it, plus PROBE_CHECKED_FLAG
//                             when the box was ticked;
//   msgbox <type> <caption>   MessageBoxW with the hexadecimal style; exits
//                             with the box's result.
#include <windows.h>

#include <cwchar>
#include <string>

#include "probe_ids.h"

namespace {

std::wstring g_caption;

INT_PTR CALLBACK ProbeDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        ::SetWindowTextW(dialog, g_caption.c_str());
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (id == IDOK || id == IDCANCEL || id == IDC_PROBE_OTHER) {
            INT_PTR result = id;
            if (::IsDlgButtonChecked(dialog, IDC_PROBE_CHECK) == BST_CHECKED)
                result |= PROBE_CHECKED_FLAG;
            ::EndDialog(dialog, result);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

// The n-th blank-separated word of the command line, and the rest after it.
std::wstring Word(const std::wstring& line, int n, bool rest)
{
    size_t pos = 0;
    for (int i = 0; i < n; ++i) {
        pos = line.find(L' ', pos);
        if (pos == std::wstring::npos)
            return std::wstring();
        ++pos;
    }
    if (rest)
        return line.substr(pos);
    size_t end = line.find(L' ', pos);
    return line.substr(pos, end == std::wstring::npos ? std::wstring::npos : end - pos);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    std::wstring line = ::GetCommandLineW();
    std::wstring mode = Word(line, 0, false);
    if (mode == L"dialog") {
        g_caption = Word(line, 1, true);
        return static_cast<int>(
            ::DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_PROBE), nullptr, ProbeDialogProc, 0));
    }
    if (mode == L"msgbox") {
        UINT type = static_cast<UINT>(std::wcstoul(Word(line, 1, false).c_str(), nullptr, 16));
        g_caption = Word(line, 2, true);
        return ::MessageBoxW(nullptr, L"Probe text", g_caption.c_str(), type);
    }
    return -1;
}
