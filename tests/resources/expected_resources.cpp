/*
 * Holds the contents that the resource tests compare with: dialog templates and their rows,
 * strings, and the images of icons. Each table is a local static, built on the first call and
 * handed out by const reference. Small builders make the rows, and the two tape-width dialogs
 * share their first six through TapeCheckHead. Row order matters, because the screen test pairs
 * row and child window by index.
 */
#include "expected_resources.h"

namespace {

// Dialog styles.
constexpr DWORD kConfirm = 0x80C808C0;   // popup, caption, system menu, modal frame, centred, font
// Differs from kConfirm by 0x00080000, WS_SYSMENU. kPrinting has that bit and adds 0x00020000,
// WS_MINIMIZEBOX. The screen test compares both bits with the window's own style.
constexpr DWORD kNotice = 0x80C008C0;    // the same without a system menu
constexpr DWORD kPrinting = 0x80CA08C0;  // with system menu and minimise box

// Control styles.
constexpr DWORD kIcon = 0x50000003;
constexpr DWORD kLabel = 0x50020000;
constexpr DWORD kCentred = 0x50020001;
constexpr DWORD kDefButton = 0x50010001;
constexpr DWORD kButton = 0x50010000;
// The low bits depend on the control's class: 3 is an automatic check box on a button, but an icon
// on a static control, as in kIcon.
constexpr DWORD kCheckBox = 0x50010003;

constexpr const wchar_t* kSong = L"\u5B8B\u4F53";  // 宋体
// Full-width M S, an ordinary space, full-width P, then katakana.
constexpr const wchar_t* kPGothic = L"\uFF2D\uFF33\u0020\uFF30\u30B4\u30B7\u30C3\u30AF";

// Text must not be null, since a null text marks an icon row; a control without text passes L"".
// The 0 fills the place of the icon ordinal.
ExpectedControl Row(DWORD id, WORD classAtom, DWORD style, const wchar_t* text, short x, short y, short cx,
                    short cy)
{
    return {id, classAtom, style, text, 0, x, y, cx, cy};
}

// A static icon control whose text names an icon resource by ordinal.
ExpectedControl IconRow(DWORD id, WORD iconOrdinal, short x, short y, short cx, short cy)
{
    // For a row with null text the screen test checks the position and that an icon is set, but
    // not the size, as the control takes the size of its icon.
    return {id, kStaticAtom, kIcon, nullptr, iconOrdinal, x, y, cx, cy};
}

// Rows 1-6 of both tape-width confirmations.
std::vector<ExpectedControl> TapeCheckHead()
{
    // Controls 2001 and 2002 are empty in the template itself; their widths are put in at run
    // time, and the screen test fills them the same way.
    return {
        IconRow(kNoId, 32515, 7, 7, 18, 21),
        Row(kNoId, kStaticAtom, kLabel, L"是否执行打印\uFF1F", 31, 7, 100, 8),
        Row(kNoId, kStaticAtom, kLabel, L"标签带宽度设定值  \uFF1A", 35, 21, 85, 8),
        Row(2001, kStaticAtom, kLabel, L"", 125, 21, 100, 8),
        Row(kNoId, kStaticAtom, kLabel, L"放入标签带宽度  \uFF1A", 35, 35, 85, 8),
        Row(2002, kStaticAtom, kLabel, L"", 125, 35, 100, 8),
    };
}

std::vector<ExpectedControl> Concat(std::vector<ExpectedControl> head, const std::vector<ExpectedControl>& tail)
{
    // head is the function's own copy, so it can grow in place. Its rows keep their indexes and
    // the tail follows: 6 and 4 make the ten rows of 1001 and 1011.
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

}  // namespace

const std::vector<ExpectedTemplate>& ExpectedTemplates()
{
    // Rows stand in tab order, not from top to bottom: 1004 lists its button at y 42 before the
    // text at y 14. In 1001 control 2004 has no size, so the screen test expects no ink from it.
    // 1011 gives it a line of its own, and what lies below moves down by 14: the buttons from 51
    // to 65, the check box from 69 to 83, the dialog's height from 87 to 101. 1012 makes room for
    // control 2017 by the same step.
    static const std::vector<ExpectedTemplate> templates = {
        {1001, kConfirm, kSong, 9, 0, 0, 1, 235, 87,
         Concat(TapeCheckHead(),
                {
                    Row(2004, kStaticAtom, kLabel, L"", 0, 0, 0, 0),
                    Row(1, kButtonAtom, kDefButton, L"确定", 64, 51, 50, 14),
                    Row(2, kButtonAtom, kButton, L"取消", 119, 51, 50, 14),
                    Row(2003, kButtonAtom, kCheckBox, L"不再显示本信息", 69, 69, 95, 10),
                })},
        {1011, kConfirm, kSong, 9, 0, 0, 1, 235, 101,
         Concat(TapeCheckHead(),
                {
                    Row(2004, kStaticAtom, kLabel, L"", 35, 49, 190, 8),
                    Row(1, kButtonAtom, kDefButton, L"确定", 64, 65, 50, 14),
                    Row(2, kButtonAtom, kButton, L"取消", 119, 65, 50, 14),
                    Row(2003, kButtonAtom, kCheckBox, L"不再显示本信息", 69, 83, 95, 10),
                })},
        {1002, kNotice, kSong, 9, 0, 0, 1, 187, 39,
         {Row(kNoId, kStaticAtom, kLabel, L"正在传送标签带\u3002", 7, 7, 173, 25)}},
        {1003, kNotice, kSong, 9, 0, 0, 1, 187, 39,
         {Row(kNoId, kStaticAtom, kLabel, L"正在传送和裁切标签带\u3002", 7, 7, 173, 25)}},
        {1010, kNotice, kPGothic, 9, 0, 0, 1, 187, 39,
         {Row(kNoId, kStaticAtom, kLabel, L"进行清洁中", 7, 7, 173, 25)}},
        {1004, kPrinting, kSong, 9, 400, 0, 128, 159, 70,
         {
             Row(2, kButtonAtom, kButton, L"取消(&C)", 60, 42, 40, 14),
             Row(2011, kStaticAtom, kCentred, L"DUMMY", 0, 14, 159, 8),
             Row(2012, kStaticAtom, kCentred, L"DUMMY", 0, 28, 159, 8),
         }},
        {1012, kPrinting, kSong, 9, 400, 0, 128, 159, 84,
         {
             Row(2, kButtonAtom, kButton, L"取消(&C)", 60, 56, 40, 14),
             Row(2011, kStaticAtom, kCentred, L"DUMMY", 0, 14, 159, 8),
             Row(2017, kStaticAtom, kCentred, L"", 0, 28, 159, 8),
             Row(2012, kStaticAtom, kCentred, L"DUMMY", 0, 42, 159, 8),
         }},
        {1009, kNotice, kSong, 9, 0, 0, 1, 200, 74,
         {
             Row(kNoId, kStaticAtom, kLabel, L"打印机将从停止位置恢复打印\u3002\n是否继续打印\uFF1F", 31, 7, 137, 19),
             Row(2014, kButtonAtom, kDefButton, L"恢复打印", 31, 31, 55, 14),
             Row(2, kButtonAtom, kButton, L"取消", 112, 31, 55, 14),
             Row(2013, kStaticAtom, kCentred, L"DUMMY", 2, 55, 196, 8),
         }},
    };
    // The table does not change once built, so a pointer to an element, such as FindTemplate in
    // the screen test returns, stays valid.
    return templates;
}

const std::vector<WORD>& MissingTemplateIds()
{
    // These ids fill the gap between 1004 and 1009; an id belongs either here or in
    // ExpectedTemplates(), not in both.
    static const std::vector<WORD> ids = {1005, 1006, 1007, 1008};
    return ids;
}

// Entries with %2d or %4d are formats, and the padding is part of the text: 9 through "%2dmm"
// gives " 9mm". 3001 and 3002 have equal text, so only the id tells them apart.
const std::vector<ExpectedString>& ExpectedStrings()
{
    // Spaces and the tilde are ASCII; every other character outside ASCII
    // that is easy to confuse is written as its code point.
    static const std::vector<ExpectedString> strings = {
        {3001, L"%2dmm"},
        {3002, L"%2dmm"},
        {3003, L"4mm"},
        {3004, L"6mm"},
        {3005, L"9mm"},
        {3006, L"12mm"},
        {3007, L"18mm"},
        {3008, L"24mm"},
        {3009, L"36mm"},
        {3010, L"50mm 标签带"},
        {3011, L"100mm 标签带"},
        {3012, L"地址标签"},
        {3013, L"裁切标签"},
        {3020, L"24mm(线缆用)"},
        {3021, L"36mm(线缆用)"},
        {3022, L"24mm(索引用)"},
        {3031, L"PANDUIT 标志旗"},
        {3032, L"PANDUIT 标记板"},
        {3033, L"PANDUIT Turn-Tell \u00D83.0~4.1"},
        {3034, L"PANDUIT Turn-Tell \u00D84.1~5.6"},
        {3035, L"PANDUIT Turn-Tell \u00D85.6~7.1"},
        {3036, L"PANDUIT Turn-Tell \u00D87.1~9.9"},
        {3037, L"PANDUIT 覆膜标签 \u00D82.0~4.1"},
        {3038, L"PANDUIT 覆膜标签 \u00D83.0~7.1"},
        {3039, L"PANDUIT 覆膜标签 \u00D84.1~8.1"},
        {3040, L"PANDUIT 覆膜标签 \u00D86.1~12.2"},
        {3100, L"QSBmpViewer.exe"},
        {3101, L"正在打印"},
        {3102, L"DUMMY"},
        {3103, L"打印张数(%4d)"},
        {3104, L"从第 %4d 页恢复打印"},
        {3105, L"正在打印\uFF08即取即印\uFF09"},
        {3200, L"标签余量仅剩少许\u3002"},
        {3201, L"\u203B如标签较短\uFF0C将被排出\u3002"},
    };
    return strings;
}

const std::vector<ExpectedIconImage>& ExpectedIconImages()
{
    // A width or height of 0 means 256 in an icon directory. The byte sizes of the smaller images
    // add up from a 40-byte header, a palette at 8 bits, the pixels, and a mask with rows padded
    // to four bytes: 48 by 48 at 8 bits is 40 + 1024 + 2304 + 384 = 3752, and at 32 bits 40 + 9216
    // + 384 = 9640.
    static const std::vector<ExpectedIconImage> images = {
        {0, 0, 0, 1, 8, 9666, 1, true},
        {48, 48, 0, 1, 8, 3752, 2, false},
        {32, 32, 0, 1, 8, 2216, 3, false},
        {16, 16, 0, 1, 8, 1384, 4, false},
        {0, 0, 0, 1, 32, 7985, 5, true},
        {48, 48, 0, 1, 32, 9640, 6, false},
        {32, 32, 0, 1, 32, 4264, 7, false},
        {16, 16, 0, 1, 32, 1128, 8, false},
    };
    return images;
}
