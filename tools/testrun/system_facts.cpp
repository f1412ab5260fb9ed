/*
 * Asks the system for its version, display, language and fonts and writes each as one line for the
 * report. ReadSystemFacts sets these fields, and the Wine one when there is a version to tell, and
 * leaves the others as the caller had them. A version or font query that fails shortens its line
 * or gives "unknown", so the report is still made.
 */
#include "tools/testrun/system_facts.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "support/text.h"
#include "tools/driver/gdi_handles.h"
#include "tools/driver/under_wine.h"

namespace qstestrun {

namespace {

// Empty when the value is absent, is not a string or does not fit the buffer; WindowsLine then
// leaves that part out. The size is in bytes, and RegGetValueW sees to the ending null.
std::wstring CurrentVersionText(const wchar_t* name)
{
    wchar_t text[256];
    DWORD size = sizeof text;
    if (::RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", name, RRF_RT_REG_SZ,
                       nullptr, text, &size) != ERROR_SUCCESS)
        return std::wstring();
    return text;
}

std::string WindowsLine()
{
    // GetVersionEx can report an older Windows to a program whose manifest does not name the
    // running one; RtlGetVersion does not depend on the manifest.
    typedef LONG(WINAPI * GetVersionFunction)(RTL_OSVERSIONINFOW*);
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    const auto getVersion = ntdll ? reinterpret_cast<GetVersionFunction>(
                                        reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlGetVersion")))
                                  : nullptr;
    RTL_OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof version;
    if (!getVersion || getVersion(&version) != 0)
        return "unknown (RtlGetVersion failed)";
    std::string line = "Windows " + std::to_string(version.dwMajorVersion) + "." +
                       std::to_string(version.dwMinorVersion) + " build " + std::to_string(version.dwBuildNumber);
    // The revision within the build: build 1000 with a UBR of 7 reads "build 1000.7". Without the
    // value the build stands alone.
    DWORD revision = 0, size = sizeof revision;
    if (::RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", L"UBR", RRF_RT_REG_DWORD,
                       nullptr, &revision, &size) == ERROR_SUCCESS)
        line += "." + std::to_string(revision);
    // Windows 11 still calls itself Windows 10 in ProductName.
    std::string name = Utf8(CurrentVersionText(L"ProductName"));
    const std::string release = Utf8(CurrentVersionText(L"DisplayVersion"));
    if (!release.empty())
        name += (name.empty() ? "" : " ") + release;
    if (!name.empty())
        line += " (" + name + ")";
    BOOL wow64 = FALSE;
    // Only a 32-bit build needs to ask, since WOW64 is what runs 32-bit programs on a 64-bit
    // Windows.
    if (sizeof(void*) == 4 && ::IsWow64Process(::GetCurrentProcess(), &wow64) && wow64)
        line += ", 64-bit, running these 32-bit programs under WOW64";
    return line;
}

std::string DisplayLine()
{
    // The system's DPI as a program that is aware of it sees it; the
    // programs under test are not aware of it and see 96, scaled.
    typedef HANDLE(WINAPI * SetContextFunction)(HANDLE);
    typedef UINT(WINAPI * DpiFunction)();
    // Both functions are looked up at run time because older Windows versions lack them; a direct
    // import would keep the program from loading there.
    const HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    const auto setContext = reinterpret_cast<SetContextFunction>(
        reinterpret_cast<void*>(::GetProcAddress(user32, "SetThreadDpiAwarenessContext")));
    const auto systemDpi =
        reinterpret_cast<DpiFunction>(reinterpret_cast<void*>(::GetProcAddress(user32, "GetDpiForSystem")));
    // DPI_AWARENESS_CONTEXT_SYSTEM_AWARE
    const HANDLE previous = setContext ? setContext(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-2))) : nullptr;
    UINT dpi = systemDpi ? systemDpi() : 0;
    // Without GetDpiForSystem the screen's own device context is asked.
    if (dpi == 0) {
        ScreenDc screen(::GetDC(nullptr));
        if (screen)
            dpi = static_cast<UINT>(::GetDeviceCaps(screen.Get(), LOGPIXELSX));
    }
    // Read before the thread's old context is put back, so that the size comes under the same DPI
    // awareness as the DPI itself.
    const int width = ::GetSystemMetrics(SM_CXSCREEN), height = ::GetSystemMetrics(SM_CYSCREEN);
    if (previous)
        setContext(previous);
    char text[96];
    // 96 DPI is 100 %, so 144 gives 144 * 100 / 96 = 150.
    std::snprintf(text, sizeof text, "%u DPI (%u %%), primary screen %d x %d", dpi, dpi * 100 / 96, width, height);
    return text;
}

std::string LanguageLine()
{
    char text[96];
    // The low 16 bits of a locale identifier are its language; the sort order above them is masked
    // off, so 0x00020804 shows as 0x0804.
    std::snprintf(text, sizeof text, "user interface 0x%04X, user locale 0x%04X, ANSI code page %u",
                  static_cast<unsigned>(::GetUserDefaultUILanguage()),
                  static_cast<unsigned>(::GetUserDefaultLCID() & 0xFFFF), ::GetACP());
    return text;
}

// Each face the dialogs name and the face the fonts give for it.
std::string FontsLine()
{
    const wchar_t* const faces[] = {L"宋体", L"SimSun", L"Microsoft YaHei", L"ＭＳ Ｐゴシック"};
    std::string line;
    ScreenDc screen(::GetDC(nullptr));
    if (!screen)
        return "unknown (no screen)";
    // GDI puts another face in place of one it lacks instead of failing, so the face really
    // selected is read back and compared by name. A font that answers with its name in another
    // language therefore shows as "gives".
    for (const wchar_t* face : faces) {
        LOGFONTW font = {};
        font.lfHeight = -12;
        font.lfCharSet = DEFAULT_CHARSET;
        // Copies at most 31 characters; the zeroed structure keeps the ending null.
        wcsncpy(font.lfFaceName, face, LF_FACESIZE - 1);
        std::string given = "none";
        OwnedFont handle(::CreateFontIndirectW(&font));
        if (handle) {
            // Declared after the font and so destroyed before it, as a font must not be deleted
            // while it is selected.
            CSelectGuard selected(screen.Get(), handle.Get());
            wchar_t name[LF_FACESIZE] = {};
            if (::GetTextFaceW(screen.Get(), LF_FACESIZE, name) > 0)
                given = Utf8(name);
        }
        line += (line.empty() ? "" : ", ") + Utf8(face) + (given == Utf8(face) ? " present" : " gives " + given);
    }
    return line;
}

}  // namespace

void ReadSystemFacts(ReportFacts* facts)
{
    facts->windows = WindowsLine();
    facts->display = DisplayLine();
    facts->language = LanguageLine();
    facts->fonts = FontsLine();
    const std::string wine = qsui::WineVersion();
    if (!wine.empty())
        facts->wine = "Wine " + wine;
}

}  // namespace qstestrun
