// Opens every carried dialog template on screen, as the dialog classes do,
// checks what the operator gets to see (frame, controls in their places,
// fonts that have the glyphs, text actually drawn) and saves a picture of
// each in screenshots/ beside the program's folder (the build folder's, or
// the test kit's).
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cwchar>
#include <string>
#include <vector>

#include "expected_resources.h"
#include "tools/driver/gdi_handles.h"
#include "tools/driver/paths.h"
#include "tools/driver/png_file.h"
#include "resource_test_config.h"
#include "resources/resource.h"
#include "support/text.h"
#include "tools/driver/window_capture.h"

namespace {

// The run-time texts that the dialog classes put into the template's
// controls, so that the pictures show what the operator sees.
struct Fill {
    int controlId;
    UINT stringId;
    int number;  // formatted into the string when it is a format
};

struct ScreenCase {
    WORD templateId;
    std::vector<Fill> fills;
};

const ScreenCase kCases[] = {
    {1001, {{2001, IDS_WIDTH_12MM, 0}, {2002, IDS_WIDTH_12MM, 0}, {2004, IDS_LOW_REMAIN, 0}}},
    {1011, {{2001, IDS_WIDTH_12MM, 0}, {2002, IDS_WIDTH_MM, 9}, {2004, IDS_LOW_REMAIN, 0}}},
    {1002, {}},
    {1003, {}},
    {1010, {}},
    {1004, {{2011, IDS_PRINTING, 0}, {2012, IDS_PRINT_COPIES, 3}}},
    {1012, {{2011, IDS_PRINTING, 0}, {2012, IDS_PRINT_COPIES, 3}}},
    {1009, {{2013, IDS_RESUME_PAGE, 5}}},
};

void PrintTo(const ScreenCase& c, std::ostream* os)
{
    *os << "template " << c.templateId;
}

const ExpectedTemplate* FindTemplate(WORD id)
{
    for (const ExpectedTemplate& t : ExpectedTemplates())
        if (t.id == id)
            return &t;
    return nullptr;
}

std::wstring FormatFill(const Fill& fill)
{
    const wchar_t* text = nullptr;
    const int length = LoadStringW(GetModuleHandleW(nullptr), fill.stringId, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0)
        return L"";
    const std::wstring format(text, length);
    wchar_t buffer[256];
    if (std::swprintf(buffer, 256, format.c_str(), fill.number) < 0)
        return L"";
    return buffer;
}

INT_PTR CALLBACK ShowDialogProc(HWND hwnd, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        // The caption is the request's title at run time.
        SetWindowTextW(hwnd, reinterpret_cast<const wchar_t*>(lParam));
        return TRUE;
    }
    return FALSE;
}

// A modeless dialog destroyed when the test ends.
class CShownDialog {
public:
    CShownDialog(WORD templateId, const wchar_t* caption)
        : m_hwnd(CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId), nullptr,
                                    ShowDialogProc, reinterpret_cast<LPARAM>(caption)))
    {
    }
    ~CShownDialog()
    {
        if (m_hwnd)
            DestroyWindow(m_hwnd);
    }
    CShownDialog(const CShownDialog&) = delete;
    CShownDialog& operator=(const CShownDialog&) = delete;
    HWND Get() const { return m_hwnd; }

private:
    HWND m_hwnd;
};

void PumpMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Shows the dialog and waits, with a time limit, until it is visible and
// has nothing left to paint.
bool ShowAndSettle(HWND dialog)
{
    // Above every window that other tests may show meanwhile.
    SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowWindow(dialog, SW_SHOWNORMAL);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        PumpMessages();
        RECT dirty;
        if (IsWindowVisible(dialog) && !GetUpdateRect(dialog, &dirty, FALSE))
            return true;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    return false;
}

std::wstring WindowText(HWND hwnd)
{
    wchar_t buffer[512] = {};
    GetWindowTextW(hwnd, buffer, 512);
    return buffer;
}

std::wstring ClassName(HWND hwnd)
{
    wchar_t buffer[64] = {};
    GetClassNameW(hwnd, buffer, 64);
    return buffer;
}

RECT ChildRect(HWND dialog, HWND child)
{
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The children in creation (tab) order.
std::vector<HWND> Children(HWND dialog)
{
    std::vector<HWND> children;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

// Pixels in rect (client coordinates of the dialog) that are clearly not
// the dialog's face colour: what text or frames drew there.
int InkPixels(const PixelImage& image, POINT clientOrigin, const RECT& rect)
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    int ink = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            const int ix = x + clientOrigin.x;
            const int iy = y + clientOrigin.y;
            if (ix < 0 || iy < 0 || ix >= image.width || iy >= image.height)
                continue;
            const uint32_t p = image.At(ix, iy);
            const int dr = int((p >> 16) & 0xFF) - int(GetRValue(face));
            const int dg = int((p >> 8) & 0xFF) - int(GetGValue(face));
            const int db = int(p & 0xFF) - int(GetBValue(face));
            if (dr * dr + dg * dg + db * db > 60 * 60)
                ++ink;
        }
    }
    return ink;
}

// A part of the dialog where something must be drawn.
struct InkArea {
    RECT rect;  // client coordinates
    int minimum;
    std::string what;
};

POINT ClientOriginInWindow(HWND hwnd)
{
    RECT windowRect{};
    GetWindowRect(hwnd, &windowRect);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    return {origin.x - windowRect.left, origin.y - windowRect.top};
}

bool ShowsAllInk(const PixelImage& image, POINT clientOrigin, const std::vector<InkArea>& areas)
{
    for (const InkArea& area : areas)
        if (InkPixels(image, clientOrigin, area.rect) <= area.minimum)
            return false;
    return true;
}

// The screen reaches the X server's picture a little after the dialog has
// painted. Captures until the picture holds still and shows something in
// every area that must be drawn, within a time limit; image holds the last
// capture either way.
bool CaptureWhenDrawn(HWND dialog, const std::vector<InkArea>& areas, PixelImage& image)
{
    PixelImage previous;
    const POINT clientOrigin = ClientOriginInWindow(dialog);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        PumpMessages();
        if (!CaptureWindow(dialog, image))
            return false;
        if (previous.pixels == image.pixels && ShowsAllInk(image, clientOrigin, areas))
            return true;
        previous = image;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    return false;
}

// Characters of text that the font has no glyph for.
std::wstring MissingGlyphs(HFONT font, const std::wstring& text)
{
    ScreenDc screen(GetDC(nullptr));
    if (!screen)
        return L"(no DC)";
    CSelectGuard select(screen.Get(), font);
    std::wstring missing;
    for (wchar_t ch : text) {
        if (ch < 0x20 || ch == L'&' || ch == L' ')
            continue;
        WORD glyph = 0;
        if (GetGlyphIndicesW(screen.Get(), &ch, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) != 1 || glyph == 0xFFFF)
            missing.push_back(ch);
    }
    return missing;
}

class DialogOnScreen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(DialogOnScreen, ShowsItsRowsInPlaceAndDrawsTheirTexts)
{
    const ScreenCase& screenCase = GetParam();
    const ExpectedTemplate* want = FindTemplate(screenCase.templateId);
    ASSERT_NE(want, nullptr);
    const std::wstring caption = L"资源检查 " + std::to_wstring(want->id);
    CShownDialog dialog(want->id, caption.c_str());
    ASSERT_NE(dialog.Get(), nullptr) << "error " << GetLastError();
    HWND hwnd = dialog.Get();

    for (const Fill& fill : screenCase.fills) {
        const std::wstring text = FormatFill(fill);
        ASSERT_FALSE(text.empty()) << "string " << fill.stringId;
        ASSERT_TRUE(SetDlgItemTextW(hwnd, fill.controlId, text.c_str()));
    }
    ASSERT_TRUE(ShowAndSettle(hwnd)) << "the dialog did not settle on screen";

    // The frame: a caption with the run-time title; a close box only where
    // the template has a system menu.
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    EXPECT_EQ(WindowText(hwnd), caption);
    EXPECT_EQ((style & WS_CAPTION), static_cast<DWORD>(WS_CAPTION));
    EXPECT_EQ((style & WS_SYSMENU) != 0, (want->style & WS_SYSMENU) != 0);
    EXPECT_EQ((style & WS_MINIMIZEBOX) != 0, (want->style & WS_MINIMIZEBOX) != 0);

    // The dialog's font is the template's, and it has every glyph needed.
    const auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTW logFont{};
    ASSERT_NE(GetObjectW(font, sizeof logFont, &logFont), 0);
    EXPECT_EQ(std::wstring(logFont.lfFaceName), want->face);
    EXPECT_EQ(logFont.lfWeight, want->weight);
    // (The character set is not compared: Wine's dialog manager creates
    // every dialog font with DEFAULT_CHARSET.)

    // The controls, in tab order, where the template puts them; and where
    // the screen must show something.
    const std::vector<HWND> children = Children(hwnd);
    ASSERT_EQ(children.size(), want->controls.size());
    std::vector<InkArea> inkAreas;
    for (size_t row = 0; row < children.size(); ++row) {
        SCOPED_TRACE("row " + std::to_string(row + 1));
        HWND child = children[row];
        const ExpectedControl& control = want->controls[row];
        EXPECT_EQ(static_cast<DWORD>(GetDlgCtrlID(child)), control.id);
        EXPECT_EQ(ClassName(child), control.classAtom == kButtonAtom ? L"Button" : L"Static");

        // Position and size convert from dialog units each on its own.
        RECT place{control.x, control.y, control.cx, control.cy};
        ASSERT_TRUE(MapDialogRect(hwnd, &place));
        const RECT actual = ChildRect(hwnd, child);
        EXPECT_EQ(actual.left, place.left);
        EXPECT_EQ(actual.top, place.top);
        const std::string name = "row " + std::to_string(row + 1);
        if (!control.text) {
            // An icon control takes the size of its icon: the system's
            // warning icon, which the program does not carry.
            EXPECT_NE(SendMessageW(child, STM_GETICON, 0, 0), 0);
            inkAreas.push_back({actual, 50, name + ": the icon"});
            continue;
        }
        EXPECT_EQ(actual.right - actual.left, place.right);
        EXPECT_EQ(actual.bottom - actual.top, place.bottom);

        const std::wstring text = WindowText(child);
        if (text.empty() || IsRectEmpty(&actual))
            continue;  // nothing for the operator to see
        EXPECT_EQ(MissingGlyphs(font, text), L"") << Utf8(text);
        RECT inner = actual;
        if (control.classAtom == kButtonAtom)
            InflateRect(&inner, -4, -3);  // leave out the button's frame
        inkAreas.push_back({inner, 10, name + ": " + Utf8(text)});
        if (text.find(L'\n') != std::wstring::npos) {
            // A line feed breaks the text: ink in both halves.
            RECT top = actual, bottom = actual;
            top.bottom = bottom.top = (actual.top + actual.bottom) / 2;
            inkAreas.push_back({top, 10, name + ": first line"});
            inkAreas.push_back({bottom, 10, name + ": second line"});
        }
    }

    PixelImage image;
    const bool drawn = CaptureWhenDrawn(hwnd, inkAreas, image);
    ASSERT_FALSE(image.pixels.empty()) << "the screen could not be captured";
    const std::wstring folder = qsui::ProgramPath(L"..\\screenshots");
    const std::wstring path = folder + L"\\dialog_" + std::to_wstring(want->id) + L".png";
    CreateDirectoryW(folder.c_str(), nullptr);
    EXPECT_TRUE(WritePngFile(path, image)) << Utf8(path);
    EXPECT_TRUE(drawn) << "the screen did not show the dialog drawn in time";
    const POINT clientOrigin = ClientOriginInWindow(hwnd);
    for (const InkArea& area : inkAreas)
        EXPECT_GT(InkPixels(image, clientOrigin, area.rect), area.minimum) << "nothing drawn in " << area.what;
}

INSTANTIATE_TEST_SUITE_P(Templates, DialogOnScreen, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                             return "Template" + std::to_string(info.param.templateId);
                         });

}  // namespace
