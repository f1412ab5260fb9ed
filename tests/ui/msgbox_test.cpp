// Message-box requests (commands 1 and 26) as the operator meets them: the
// box appears with the requester's caption and text, takes the foreground
// from the program the operator is working in, stays on top, and the button
// the operator presses comes back as nAnswer with nResult 1.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ui/msgbox_fixture.h"
#include "tools/driver/text.h"

namespace {

using namespace qsui;

// ---------------------------------------------------------------------------
// Every button of every style, for both commands.

struct ButtonCase {
    int32_t command;
    UINT style;
    std::set<int> buttons;  // what the box offers
    int press;              // the one the operator presses
};

void PrintTo(const ButtonCase& c, std::ostream* os)
{
    *os << "command " << c.command << " style " << Hex(c.style) << " press " << c.press;
}

const std::set<int> kOkCancel = {IDOK, IDCANCEL};
const std::set<int> kYesNo = {IDYES, IDNO};
const std::set<int> kAbortRetryIgnore = {IDABORT, IDRETRY, IDIGNORE};

const ButtonCase kButtonCases[] = {
    {LMCMD_MSGBOX, MB_OKCANCEL, kOkCancel, IDOK},
    {LMCMD_MSGBOX, MB_OKCANCEL, kOkCancel, IDCANCEL},
    {LMCMD_MSGBOX, MB_YESNO | MB_ICONQUESTION, kYesNo, IDYES},
    {LMCMD_MSGBOX, MB_YESNO | MB_ICONQUESTION, kYesNo, IDNO},
    {LMCMD_MSGBOX, MB_ABORTRETRYIGNORE | MB_ICONWARNING, kAbortRetryIgnore, IDABORT},
    {LMCMD_MSGBOX, MB_ABORTRETRYIGNORE | MB_ICONWARNING, kAbortRetryIgnore, IDRETRY},
    {LMCMD_MSGBOX, MB_ABORTRETRYIGNORE | MB_ICONWARNING, kAbortRetryIgnore, IDIGNORE},
    {LMCMD_MSGBOXFOREGROUND, MB_OKCANCEL, kOkCancel, IDOK},
    {LMCMD_MSGBOXFOREGROUND, MB_OKCANCEL, kOkCancel, IDCANCEL},
    {LMCMD_MSGBOXFOREGROUND, MB_YESNO | MB_ICONQUESTION, kYesNo, IDYES},
    {LMCMD_MSGBOXFOREGROUND, MB_YESNO | MB_ICONQUESTION, kYesNo, IDNO},
    {LMCMD_MSGBOXFOREGROUND, MB_ABORTRETRYIGNORE | MB_ICONWARNING, kAbortRetryIgnore, IDABORT},
    {LMCMD_MSGBOXFOREGROUND, MB_ABORTRETRYIGNORE | MB_ICONWARNING, kAbortRetryIgnore, IDRETRY},
    {LMCMD_MSGBOXFOREGROUND, MB_ABORTRETRYIGNORE | MB_ICONWARNING, kAbortRetryIgnore, IDIGNORE},
    // MB_SETFOREGROUND with no notice thread pending: still one unowned box.
    {LMCMD_MSGBOX, MB_OKCANCEL | MB_SETFOREGROUND, kOkCancel, IDCANCEL},
    {LMCMD_MSGBOX, MB_YESNO | MB_SETFOREGROUND, kYesNo, IDYES},
    {LMCMD_MSGBOXFOREGROUND, MB_OKCANCEL | MB_SETFOREGROUND, kOkCancel, IDOK},
    {LMCMD_MSGBOXFOREGROUND, MB_ABORTRETRYIGNORE | MB_SETFOREGROUND, kAbortRetryIgnore, IDRETRY},
};

class MessageBoxButtonTest : public MessageBoxTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(MessageBoxButtonTest, ShowsTheRequestAndAnswersTheButtonPressed)
{
    const ButtonCase& c = GetParam();
    ASSERT_TRUE(Show(MakeMessageBoxRequest(c.command, kTitle, kText, c.style), kTitle));

    EXPECT_EQ(info.caption, kTitle);
    EXPECT_EQ(info.className, kDialogClass);
    EXPECT_NE(info.ControlWithText(kText), nullptr) << info.Describe();
    EXPECT_EQ(ButtonIds(), c.buttons) << info.Describe();
    EXPECT_EQ(info.owner, nullptr) << "owned by " << DescribeHandle(info.owner);
    EXPECT_TRUE(info.topmost);
    EXPECT_TRUE(info.foreground);
    EXPECT_FALSE(holder.HoldsForeground());
    // The request is answered only once the operator has closed the box.
    EXPECT_FALSE(pending->IsDone());

    EXPECT_TRUE(AnswersWith(OperatorAction::Click(c.press), c.press));
}

INSTANTIATE_TEST_SUITE_P(Buttons, MessageBoxButtonTest, ::testing::ValuesIn(kButtonCases));

// ---------------------------------------------------------------------------
// Keys: Enter presses the default button; Esc and Alt+F4 cancel a box that
// has a Cancel button.

struct KeyCase {
    const char* name;
    int32_t command;
    UINT style;
    OperatorAction::Kind key;
    int answer;
};

void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}

const KeyCase kKeyCases[] = {
    {"EnterOk", LMCMD_MSGBOX, MB_OKCANCEL, OperatorAction::Enter, IDOK},
    {"EnterSecondDefault", LMCMD_MSGBOXFOREGROUND, MB_OKCANCEL | MB_DEFBUTTON2, OperatorAction::Enter, IDCANCEL},
    {"EnterNo", LMCMD_MSGBOX, MB_YESNO | MB_DEFBUTTON2, OperatorAction::Enter, IDNO},
    {"EnterIgnore", LMCMD_MSGBOXFOREGROUND, MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, OperatorAction::Enter, IDIGNORE},
    {"EscapeOkCancel", LMCMD_MSGBOX, MB_OKCANCEL, OperatorAction::Escape, IDCANCEL},
    {"EscapeRetryCancel", LMCMD_MSGBOXFOREGROUND, MB_RETRYCANCEL, OperatorAction::Escape, IDCANCEL},
    {"AltF4OkCancel", LMCMD_MSGBOXFOREGROUND, MB_OKCANCEL, OperatorAction::AltF4, IDCANCEL},
    {"AltF4YesNoCancel", LMCMD_MSGBOX, MB_YESNOCANCEL, OperatorAction::AltF4, IDCANCEL},
};

class MessageBoxKeyTest : public MessageBoxTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MessageBoxKeyTest, AnswersWhatTheKeyPressed)
{
    const KeyCase& c = GetParam();
    ASSERT_TRUE(Show(MakeMessageBoxRequest(c.command, kTitle, kText, c.style), kTitle));
    EXPECT_TRUE(AnswersWith(OperatorAction::Key(c.key), c.answer));
}

INSTANTIATE_TEST_SUITE_P(Keys, MessageBoxKeyTest, ::testing::ValuesIn(kKeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Requests at the edges of the record.

class MessageBoxCommandTest : public MessageBoxTest, public ::testing::WithParamInterface<int32_t> {};

// With an empty title the box is found by class; it still takes the
// foreground and stays on top.
TEST_P(MessageBoxCommandTest, EmptyTitleStillTakesTheForeground)
{
    ASSERT_TRUE(Show(MakeMessageBoxRequest(GetParam(), L"", kText, MB_OKCANCEL), L""));
    EXPECT_NE(info.ControlWithText(kText), nullptr) << info.Describe();
    EXPECT_FALSE(holder.HoldsForeground());
    EXPECT_TRUE(AnswersWith(OperatorAction::Click(IDOK), IDOK));
}

// A title of 255 units and a text of 511 units fill their fields up to the
// terminating zero; both are shown whole, and the style still comes from
// its own field after the text.
TEST_P(MessageBoxCommandTest, FullLengthTitleAndTextAreShownWhole)
{
    std::wstring title(LM_TITLE_CHARS - 1, L'题');
    title.replace(0, 4, L"QSMN");
    std::wstring text;
    while (text.size() < LM_TEXT_CHARS - 1)
        text += L"标签宽度不符。";
    text.resize(LM_TEXT_CHARS - 1);
    text.back() = L'止';
    ASSERT_TRUE(Show(MakeMessageBoxRequest(GetParam(), title, text, MB_YESNO), title));
    EXPECT_EQ(info.caption, title);
    EXPECT_NE(info.ControlWithText(text), nullptr) << info.Describe();
    EXPECT_EQ(ButtonIds(), kYesNo);
    EXPECT_TRUE(AnswersWith(OperatorAction::Click(IDNO), IDNO));
}

// One box after another: each takes the foreground from the holder again,
// and each answer belongs to its own request.
TEST_P(MessageBoxCommandTest, EachRequestTakesTheForegroundAgain)
{
    const struct {
        UINT style;
        int press;
    } sequence[] = {{MB_OKCANCEL, IDCANCEL}, {MB_YESNO, IDYES}, {MB_ABORTRETRYIGNORE, IDABORT}};
    for (const auto& step : sequence) {
        SCOPED_TRACE(Hex(step.style));
        ASSERT_TRUE(Succeeded(holder.TakeForeground()));
        ASSERT_TRUE(Show(MakeMessageBoxRequest(GetParam(), kTitle, kText, step.style), kTitle));
        ASSERT_TRUE(AnswersWith(OperatorAction::Click(step.press), step.press));
        pending.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, MessageBoxCommandTest,
                         ::testing::Values(LMCMD_MSGBOX, LMCMD_MSGBOXFOREGROUND),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return info.param == LMCMD_MSGBOX ? "Plain" : "AttachInput";
                         });

}  // namespace
