// The tape-width confirmation (commands 2 and 23) driven through the real
// monitor as the operator meets it: what the two width lines and the
// low-remaining line say, how the dialog grows for a text too wide for its
// line, how it is placed, and what each way of answering it sends back.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "protocol/lmfields.h"
#include "resources/resource.h"
#include "tapecheck/program_templates.h"
#include "tapecheck/template_layout.h"
#include "uiharness/gtest_support.h"
#include "uiharness/monitor_ui_test.h"
#include "tools/driver/operator_action.h"
#include "tools/driver/operator_input.h"
#include "tools/driver/paths.h"
#include "tools/driver/requests.h"
#include "tools/driver/text.h"
#include "tools/driver/window_search.h"

namespace {

using namespace qsui;

const wchar_t kLowRemainText[] = L"标签余量仅剩少许。";

// The build's profile picks its tape-width table: the extended one in 64-bit
// builds, the standard one in 32-bit builds, where the cable and index tapes
// read as plain widths and the wide and PANDUIT tapes are not listed (an
// unlisted code shows as millimetres).
constexpr bool kExtendedProfile = sizeof(void*) == 8;

constexpr const wchar_t* ByProfile(const wchar_t* extended, const wchar_t* standard)
{
    return kExtendedProfile ? extended : standard;
}

std::string Describe(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

::testing::AssertionResult SameRect(const char* expectedExpr, const char* actualExpr, const RECT& expected,
                                    const RECT& actual)
{
    if (EqualRect(&expected, &actual))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actualExpr << " is " << Describe(actual) << ", expected "
                                         << expectedExpr << " " << Describe(expected);
}

RECT Widened(RECT rect, int growth)
{
    rect.right += growth;
    return rect;
}

// The template of the monitor at path; empty when it cannot be read.
TemplateBytes ReadTemplate(const std::wstring& path, UINT nId)
{
    TemplateBytes bytes;
    ReadProgramTemplate(path, nId, bytes);
    return bytes;
}

UINT TemplateOf(int32_t command)
{
    return command == LMCMD_TAPECHECKREMAIN ? IDD_TAPECHECKREMAIN : IDD_TAPECHECK;
}

// A monitor, another program in the foreground, and at most one open
// confirmation: the request on its way and the dialog it opened.
class TapeCheckUiTest : public MonitorUiTest {
protected:
    // The monitor at exePath; empty for qsmon.exe next to the test program.
    explicit TapeCheckUiTest(std::wstring exePath = std::wstring())
        : MonitorUiTest(MonitorUiOptions::Program(std::move(exePath)))
    {
    }

    // Sends the request and waits for its dialog, found by its caption.
    void Open(int32_t command, int32_t param1, int32_t param2, int32_t param3 = 0, int32_t param4 = 0)
    {
        m_title = UniqueName(L"标签带宽度确认 ");
        m_pending.reset(new PendingReply(
            qsmon.SendAsync(MakeTitledRequest(command, m_title, param1, param2, param3, param4))));
        ASSERT_TRUE(Succeeded(
            WaitForWindow(WindowMatch::Caption(qsmon.ProcessId(), m_title), kWindowWaitMs, &m_dialog)));
    }

    // Answers with Esc and collects the reply.
    void Dismiss()
    {
        ASSERT_TRUE(Succeeded(PressEscape(m_dialog)));
        Reply reply;
        ASSERT_TRUE(ReplyArrives(*m_pending, kWindowWaitMs, &reply));
        EXPECT_EQ(1, reply.Result());
        EXPECT_EQ(IDCANCEL, reply.Answer());
    }

    // Members of the derived fixture go before the monitor of the base: an
    // unanswered request ends the monitor first.
    std::wstring m_title;
    std::unique_ptr<PendingReply> m_pending;
    HWND m_dialog = nullptr;
};

// ---- What the lines say ----------------------------------------------------

struct LinesCase {
    const char* name;
    int32_t command;
    int32_t param1, param2, param3, param4;
    const wchar_t* setWidth;
    const wchar_t* loadedWidth;
    const wchar_t* lowRemain;
};

const LinesCase kLinesCases[] = {
    {"Codes", 2, 263, 264, 0, 0, L"24mm", L"36mm", L""},
    {"SetWidthInMm", 2, 263, 264, 1, 0, L"263mm", L"36mm", L""},
    {"LoadedWidthInMm", 2, 263, 264, 0, 1, L"24mm", L"264mm", L""},
    {"BothInMm", 2, 24, 36, 1, 1, L"24mm", L"36mm", L""},
    {"WideAndCableTapes", 2, 309, 275, 0, 0, ByProfile(L"50mm 标签带", L"309mm"), ByProfile(L"24mm(线缆用)", L"24mm"),
     L""},
    {"IndexAndCutTapes", 2, 277, 299, 0, 0, ByProfile(L"24mm(索引用)", L"24mm"), L"裁切标签", L""},
    {"WideCableTape", 2, 276, 309, 0, 0, ByProfile(L"36mm(线缆用)", L"36mm"), ByProfile(L"50mm 标签带", L"309mm"),
     L""},
    {"Panduit", 2, 1560, 1359, 0, 0, ByProfile(L"PANDUIT Turn-Tell \u00D84.1~5.6", L"1560mm"),
     ByProfile(L"PANDUIT 标志旗", L"1359mm"), L""},
    {"UnlistedZeroAndFive", 2, 0, 5, 0, 0, L" 0mm", L" 5mm", L""},
    {"NegativeInMm", 2, -3, 0, 1, 1, L"-3mm", L" 0mm", L""},
    {"UnlistedCodes", 2, 1000, -3, 0, 0, L"1000mm", L"-3mm", L""},
    {"FlagNotOneStillMm", 2, 263, 264, 2, -1, L"263mm", L"264mm", L""},
    {"RemainLow", 23, 263, 264, 1, 0, L"24mm", L"36mm", kLowRemainText},
    {"RemainIgnoresParam4", 23, 263, 264, 1, 1, L"24mm", L"36mm", kLowRemainText},
    {"RemainTwoIsNotLow", 23, 263, 264, 2, 0, L"24mm", L"36mm", L""},
    {"RemainZero", 23, 263, 264, 0, 1, L"24mm", L"36mm", L""},
    {"RemainUnlisted", 23, 5, 1560, 1, 0, L" 5mm", ByProfile(L"PANDUIT Turn-Tell \u00D84.1~5.6", L"1560mm"),
     kLowRemainText},
};

void PrintTo(const LinesCase& c, std::ostream* os)
{
    *os << c.name;
}

class TapeCheckLines : public TapeCheckUiTest, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(TapeCheckLines, ShowTheTextsOfTheRequest)
{
    const LinesCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Open(c.command, c.param1, c.param2, c.param3, c.param4));
    WindowInfo w = InspectWindow(m_dialog);
    SCOPED_TRACE(w.Describe());
    const ControlInfo* setWidth = w.Control(IDC_SETWIDTH);
    const ControlInfo* loadedWidth = w.Control(IDC_LOADEDWIDTH);
    const ControlInfo* lowRemain = w.Control(IDC_LOWREMAIN);
    ASSERT_TRUE(setWidth && loadedWidth && lowRemain);
    EXPECT_EQ(std::wstring(c.setWidth), setWidth->text);
    EXPECT_EQ(std::wstring(c.loadedWidth), loadedWidth->text);
    EXPECT_EQ(std::wstring(c.lowRemain), lowRemain->text);

    // The low-remaining line has room only in the variant of command 23.
    TemplateDialog layout(ReadTemplate(ProgramPath(L"qsmon.exe"), TemplateOf(c.command)));
    ASSERT_TRUE(layout.IsCreated());
    EXPECT_PRED_FORMAT2(SameRect, layout.Layout().lowRemain, lowRemain->rectInParent);
    EXPECT_EQ(c.command == 2, IsRectEmpty(&lowRemain->rectInParent) != FALSE);
    ASSERT_NO_FATAL_FAILURE(Dismiss());
}

INSTANTIATE_TEST_SUITE_P(Requests, TapeCheckLines, ::testing::ValuesIn(kLinesCases),
                         [](const ::testing::TestParamInfo<LinesCase>& info) { return std::string(info.param.name); });

// ---- Lines too wide for their control --------------------------------------
// Under this display's fonts every table text fits the monitor's width
// lines, so the cases that need a line too wide run a copy of the monitor
// whose width lines are 40 dialog units wide instead of 100.

constexpr short kNarrowLine = 40;

// Which lines must grow, as the case is meant; checked against the
// measurement before the request is sent.
enum class TooWide { Neither, SetLine, LoadedLine, BothSetMore, BothLoadedMore };

struct GrowthCase {
    const char* name;
    bool narrowLines;
    int32_t command;
    int32_t param1, param2, param3, param4;
    const wchar_t* setWidth;
    const wchar_t* loadedWidth;
    TooWide tooWide;
};

const wchar_t kFlag[] = L"PANDUIT 标志旗";
const wchar_t kMarker[] = L"PANDUIT 标记板";
const wchar_t kTurnTell30[] = L"PANDUIT Turn-Tell \u00D83.0~4.1";
const wchar_t kTurnTell71[] = L"PANDUIT Turn-Tell \u00D87.1~9.9";
const wchar_t kLaminate41[] = L"PANDUIT 覆膜标签 \u00D84.1~8.1";
const wchar_t kLaminate61[] = L"PANDUIT 覆膜标签 \u00D86.1~12.2";

const GrowthCase kGrowthCasesExtended[] = {
    // The monitor's own lines hold the widest table texts.
    {"WidestTextsFit", false, 2, 1559, 1662, 0, 0, kTurnTell30, kLaminate61, TooWide::Neither},
    {"RemainWidestTextsFit", false, 23, 1562, 1661, 1, 0, kTurnTell71, kLaminate41, TooWide::Neither},
    {"ShortTextsFit", true, 2, 263, 264, 0, 0, L"24mm", L"36mm", TooWide::Neither},
    {"SetLineTooWide", true, 2, 1359, 263, 0, 0, kFlag, L"24mm", TooWide::SetLine},
    {"LoadedLineTooWide", true, 2, 264, 1459, 0, 0, L"36mm", kMarker, TooWide::LoadedLine},
    {"BothSetWider", true, 2, 1559, 1359, 0, 0, kTurnTell30, kFlag, TooWide::BothSetMore},
    {"BothLoadedWider", true, 2, 1459, 1662, 0, 0, kMarker, kLaminate61, TooWide::BothLoadedMore},
    {"UnlistedCodeTooWide", true, 2, INT32_MIN, 263, 0, 0, L"-2147483648mm", L"24mm", TooWide::SetLine},
    // Millimetres are never measured, however wide.
    {"MillimetresNeverGrow", true, 2, INT32_MIN, INT32_MIN, 1, 1, L"-2147483648mm", L"-2147483648mm",
     TooWide::Neither},
    {"MillimetresBesideTooWide", true, 2, INT32_MIN, 1662, 1, 0, L"-2147483648mm", kLaminate61,
     TooWide::LoadedLine},
    {"RemainBothTooWide", true, 23, 1661, 1562, 1, 0, kLaminate41, kTurnTell71, TooWide::BothLoadedMore},
};

// The standard table's texts are short: the lines too wide are unlisted
// codes shown as millimetres, and the same cases are met with them.
const wchar_t kMinMm[] = L"-2147483648mm";
const wchar_t kShorterMm[] = L"-100000000mm";

const GrowthCase kGrowthCasesStandard[] = {
    {"WidestTextsFit", false, 2, 299, 276, 0, 0, L"裁切标签", L"36mm", TooWide::Neither},
    {"RemainWidestTextsFit", false, 23, 277, 299, 1, 0, L"24mm", L"裁切标签", TooWide::Neither},
    {"ShortTextsFit", true, 2, 263, 264, 0, 0, L"24mm", L"36mm", TooWide::Neither},
    {"SetLineTooWide", true, 2, -100000000, 263, 0, 0, kShorterMm, L"24mm", TooWide::SetLine},
    {"LoadedLineTooWide", true, 2, 264, -100000000, 0, 0, L"36mm", kShorterMm, TooWide::LoadedLine},
    {"BothSetWider", true, 2, INT32_MIN, -100000000, 0, 0, kMinMm, kShorterMm, TooWide::BothSetMore},
    {"BothLoadedWider", true, 2, -100000000, INT32_MIN, 0, 0, kShorterMm, kMinMm, TooWide::BothLoadedMore},
    {"UnlistedCodeTooWide", true, 2, INT32_MIN, 263, 0, 0, kMinMm, L"24mm", TooWide::SetLine},
    {"MillimetresNeverGrow", true, 2, INT32_MIN, INT32_MIN, 1, 1, kMinMm, kMinMm, TooWide::Neither},
    {"MillimetresBesideTooWide", true, 2, INT32_MIN, -100000000, 1, 0, kMinMm, kShorterMm, TooWide::LoadedLine},
    {"RemainBothTooWide", true, 23, -100000000, INT32_MIN, 1, 0, kShorterMm, kMinMm, TooWide::BothLoadedMore},
};

std::vector<GrowthCase> GrowthCases()
{
    if (kExtendedProfile)
        return std::vector<GrowthCase>(std::begin(kGrowthCasesExtended), std::end(kGrowthCasesExtended));
    return std::vector<GrowthCase>(std::begin(kGrowthCasesStandard), std::end(kGrowthCasesStandard));
}

void PrintTo(const GrowthCase& c, std::ostream* os)
{
    *os << c.name;
}

// A copy of the monitor with narrow width lines, next to the test program so
// that it finds the relay library.
class NarrowMonitor {
public:
    NarrowMonitor() : m_path(ProgramPath(UniqueName(L"qsmon-narrowlines") + L".exe")) {}
    ~NarrowMonitor() { DeleteFileW(m_path.c_str()); }

    ::testing::AssertionResult Create()
    {
        const std::wstring original = ProgramPath(L"qsmon.exe");
        if (!CopyFileW(original.c_str(), m_path.c_str(), FALSE))
            return ::testing::AssertionFailure() << "cannot copy the monitor: " << LastErrorText();
        std::vector<ProgramTemplate> templates;
        for (UINT id : {IDD_TAPECHECK, IDD_TAPECHECKREMAIN}) {
            TemplateBytes bytes = ReadTemplate(original, id);
            if (!SetControlWidth(bytes, IDC_SETWIDTH, kNarrowLine) ||
                !SetControlWidth(bytes, IDC_LOADEDWIDTH, kNarrowLine))
                return ::testing::AssertionFailure() << "template " << id << " has no width lines";
            templates.push_back({id, bytes});
        }
        if (!WriteProgramTemplates(m_path, templates))
            return ::testing::AssertionFailure() << "cannot write the templates: " << LastErrorText();
        return ::testing::AssertionSuccess();
    }

    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_path;
};

// The parameter comes first among the bases: the monitor is chosen by it
// when the fixture is made.
class TapeCheckGrowth : public ::testing::WithParamInterface<GrowthCase>, public TapeCheckUiTest {
protected:
    TapeCheckGrowth() : TapeCheckUiTest(GetParam().narrowLines ? s_narrow->Path() : std::wstring()) {}

    static void SetUpTestSuite()
    {
        TapeCheckUiTest::SetUpTestSuite();
        s_narrow.reset(new NarrowMonitor);
        s_created = s_narrow->Create();
    }
    static void TearDownTestSuite() { s_narrow.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_created) << s_created.message();
        TapeCheckUiTest::SetUp();
    }

    static std::unique_ptr<NarrowMonitor> s_narrow;
    static ::testing::AssertionResult s_created;
};

std::unique_ptr<NarrowMonitor> TapeCheckGrowth::s_narrow;
::testing::AssertionResult TapeCheckGrowth::s_created = ::testing::AssertionFailure();

// What the case says of two growths.
bool IsAsMeant(TooWide tooWide, int setGrowth, int loadedGrowth)
{
    switch (tooWide) {
    case TooWide::Neither:
        return setGrowth == 0 && loadedGrowth == 0;
    case TooWide::SetLine:
        return setGrowth > 0 && loadedGrowth == 0;
    case TooWide::LoadedLine:
        return setGrowth == 0 && loadedGrowth > 0;
    case TooWide::BothSetMore:
        return loadedGrowth > 0 && setGrowth > loadedGrowth;
    case TooWide::BothLoadedMore:
        return setGrowth > 0 && loadedGrowth > setGrowth;
    }
    return false;
}

int Width(const RECT& r)
{
    return r.right - r.left;
}

TEST_P(TapeCheckGrowth, ControlsGrowByTheirShortfallAndTheDialogByTheLarger)
{
    const GrowthCase& c = GetParam();
    const std::wstring program = c.narrowLines ? s_narrow->Path() : ProgramPath(L"qsmon.exe");
    TemplateDialog reference(ReadTemplate(program, TemplateOf(c.command)));
    ASSERT_TRUE(reference.IsCreated());
    const TemplateLayout& layout = reference.Layout();

    // Command 2 shows a line in millimetres, unmeasured, when its flag is
    // set; command 23 measures both.
    const bool setInMm = c.command == LMCMD_TAPECHECK && c.param3 != 0;
    const bool loadedInMm = c.command == LMCMD_TAPECHECK && c.param4 != 0;
    const int setShortfall = reference.DefaultFontWidth(c.setWidth) - Width(layout.setWidth);
    const int loadedShortfall = reference.DefaultFontWidth(c.loadedWidth) - Width(layout.loadedWidth);
    const int setGrowth = setInMm ? 0 : std::max(0, setShortfall);
    const int loadedGrowth = loadedInMm ? 0 : std::max(0, loadedShortfall);
    ASSERT_TRUE(IsAsMeant(c.tooWide, setGrowth, loadedGrowth))
        << "under this display's fonts the set line is short by " << setShortfall << " px, the loaded line by "
        << loadedShortfall << " px";
    if (setInMm) {
        ASSERT_GT(setShortfall, 0) << "a millimetre text that fits shows nothing";
    }

    ASSERT_NO_FATAL_FAILURE(Open(c.command, c.param1, c.param2, c.param3, c.param4));
    WindowInfo w = InspectWindow(m_dialog);
    SCOPED_TRACE(w.Describe());
    const ControlInfo* setWidth = w.Control(IDC_SETWIDTH);
    const ControlInfo* loadedWidth = w.Control(IDC_LOADEDWIDTH);
    ASSERT_TRUE(setWidth && loadedWidth);
    EXPECT_EQ(std::wstring(c.setWidth), setWidth->text);
    EXPECT_EQ(std::wstring(c.loadedWidth), loadedWidth->text);
    EXPECT_PRED_FORMAT2(SameRect, Widened(layout.setWidth, setGrowth), setWidth->rectInParent);
    EXPECT_PRED_FORMAT2(SameRect, Widened(layout.loadedWidth, loadedGrowth), loadedWidth->rectInParent);
    // The dialog keeps its left and top edges and grows to the right.
    EXPECT_PRED_FORMAT2(SameRect, Widened(layout.dialog, std::max(setGrowth, loadedGrowth)), w.rect);
    ASSERT_NO_FATAL_FAILURE(Dismiss());
}

INSTANTIATE_TEST_SUITE_P(Requests, TapeCheckGrowth, ::testing::ValuesIn(GrowthCases()),
                         [](const ::testing::TestParamInfo<GrowthCase>& info) { return std::string(info.param.name); });

// ---- Placement ---------------------------------------------------------------

TEST_F(TapeCheckUiTest, TakesTheForegroundAsAnUnownedTopmostWindow)
{
    ASSERT_TRUE(holder.HoldsForeground());
    ASSERT_NO_FATAL_FAILURE(Open(2, 263, 264));
    ASSERT_TRUE(Succeeded(WaitForForeground(m_dialog, kWindowWaitMs)));
    WindowInfo w = InspectWindow(m_dialog, false);
    SCOPED_TRACE(w.Describe());
    EXPECT_TRUE(w.topmost);
    EXPECT_EQ(nullptr, w.owner);
    EXPECT_EQ(m_title, w.caption);
    EXPECT_FALSE(holder.HoldsForeground());
    ASSERT_NO_FATAL_FAILURE(Dismiss());
}

// ---- Answers -------------------------------------------------------------------

struct AnswerCase {
    const char* name;
    int32_t command;
    bool tick;
    OperatorAction action;
    int32_t answer;
};

const OperatorAction kOk = OperatorAction::Click(IDOK);
const OperatorAction kCancel = OperatorAction::Click(IDCANCEL);
const OperatorAction kEnter = OperatorAction::Key(OperatorAction::Enter);
const OperatorAction kEscape = OperatorAction::Key(OperatorAction::Escape);
const OperatorAction kAltF4 = OperatorAction::Key(OperatorAction::AltF4);

const AnswerCase kAnswerCases[] = {
    {"OkTicked", 2, true, kOk, IDOK},
    {"CancelTicked", 2, true, kCancel, IDCANCEL},
    {"OkNotTicked", 2, false, kOk, IDOK},
    {"CancelNotTicked", 2, false, kCancel, IDCANCEL},
    {"EnterIsOk", 2, false, kEnter, IDOK},
    {"EscapeIsCancel", 2, false, kEscape, IDCANCEL},
    {"EnterTicked", 2, true, kEnter, IDOK},
    {"EscapeTicked", 2, true, kEscape, IDCANCEL},
    {"CloseBoxTicked", 2, true, kAltF4, IDCANCEL},
    {"RemainOkTicked", 23, true, kOk, IDOK},
    {"RemainCancelTicked", 23, true, kCancel, IDCANCEL},
    {"RemainCancelNotTicked", 23, false, kCancel, IDCANCEL},
};

void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

class TapeCheckAnswers : public TapeCheckUiTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(TapeCheckAnswers, ReportTheButtonAndTheBox)
{
    const AnswerCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Open(c.command, 263, 264));
    if (c.tick) {
        ASSERT_TRUE(Succeeded(SetCheckBox(m_dialog, IDC_DONTSHOW, true)));
    }
    ASSERT_TRUE(Succeeded(Perform(m_dialog, c.action)));

    Reply reply;
    ASSERT_TRUE(ReplyArrives(*m_pending, kWindowWaitMs, &reply));
    EXPECT_TRUE(Succeeded(WaitForGone(m_dialog, kShortWaitMs)));
    EXPECT_EQ(1, reply.Result());
    EXPECT_EQ(c.answer, reply.Answer());
    EXPECT_TRUE(IdentityBlockIs(reply.response.u.answer, c.tick));
}

INSTANTIATE_TEST_SUITE_P(Operator, TapeCheckAnswers, ::testing::ValuesIn(kAnswerCases),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

// A box ticked and then cleared again counts as not ticked.
TEST_F(TapeCheckUiTest, BoxTickedThenClearedIsNotReported)
{
    ASSERT_NO_FATAL_FAILURE(Open(2, 263, 264));
    ASSERT_TRUE(Succeeded(SetCheckBox(m_dialog, IDC_DONTSHOW, true)));
    ASSERT_TRUE(Succeeded(SetCheckBox(m_dialog, IDC_DONTSHOW, false)));
    ASSERT_TRUE(Succeeded(ClickButton(m_dialog, IDOK)));
    Reply reply;
    ASSERT_TRUE(ReplyArrives(*m_pending, kWindowWaitMs, &reply));
    EXPECT_EQ(IDOK, reply.Answer());
    EXPECT_TRUE(IdentityBlockIs(reply.response.u.answer, false));
}

// F1 shows nothing and ends nothing: the dialog stays up, alone, until the
// operator answers it.
TEST_F(TapeCheckUiTest, HelpKeyDoesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Open(2, 263, 264));
    ASSERT_TRUE(Succeeded(WaitForForeground(m_dialog, kWindowWaitMs)));
    ASSERT_TRUE(Succeeded(PressF1(m_dialog)));
    // Two clicks posted behind the key: once the second shows, the key and
    // whatever it posted in turn have been handled.
    ASSERT_TRUE(Succeeded(SetCheckBox(m_dialog, IDC_DONTSHOW, true)));
    ASSERT_TRUE(Succeeded(SetCheckBox(m_dialog, IDC_DONTSHOW, false)));
    EXPECT_FALSE(m_pending->IsDone());
    EXPECT_TRUE(IsWindowVisible(m_dialog));
    EXPECT_EQ(1u, FindWindows(WindowMatch::Dialog(qsmon.ProcessId())).size())
        << DescribeTopLevelWindows(qsmon.ProcessId());
    ASSERT_NO_FATAL_FAILURE(Dismiss());
}

}  // namespace
