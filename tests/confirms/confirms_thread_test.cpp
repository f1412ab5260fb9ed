// The dialog threads of commands 10, 11 and 15 in process, with the simple
// beep replaced by a recorder, so that it can be heard: which dialogs beep,
// when, and what each thread reports. Built twice: with the program's own
// resources, and with templates 1005 and 1006 added
// (QS_TEST_CARRIES_CHECK_TEMPLATES tells whether they are carried).
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/lmuiapp.h"
#include "app/mainwnd.h"
#include "dialogs/dialoghooks.h"
#include "dialogs/lmdialog.h"
#include "dialogs/printchecks.h"
#include "dialogs/reprintconfirm.h"
#include "framework/winthread.h"

// The test program's one application object.
CLMUIApp g_testApp;

namespace {

constexpr bool kCarriesCheckTemplates = QS_TEST_CARRIES_CHECK_TEMPLATES != 0;

// One beep, with the caption of the beeping thread's dialog at that moment.
struct BeepRecord {
    UINT uType;
    DWORD threadId;
    std::wstring caption;
};

std::mutex g_recordLock;
std::vector<BeepRecord> g_beeps;
std::vector<HWND> g_forced;

BOOL CALLBACK FindDialogCaption(HWND hwnd, LPARAM lParam)
{
    wchar_t className[16] = {};
    if (GetClassNameW(hwnd, className, 16) && lstrcmpW(className, L"#32770") == 0) {
        wchar_t text[260] = {};
        GetWindowTextW(hwnd, text, 260);
        *reinterpret_cast<std::wstring*>(lParam) = text;
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI RecordBeep(UINT uType)
{
    BeepRecord beep{uType, GetCurrentThreadId(), std::wstring()};
    EnumThreadWindows(beep.threadId, FindDialogCaption, reinterpret_cast<LPARAM>(&beep.caption));
    std::lock_guard<std::mutex> lock(g_recordLock);
    g_beeps.push_back(beep);
    return TRUE;
}

void RecordForced(HWND hwnd, UINT, ForegroundTechnique)
{
    std::lock_guard<std::mutex> lock(g_recordLock);
    g_forced.push_back(hwnd);
}

std::vector<BeepRecord> Beeps()
{
    std::lock_guard<std::mutex> lock(g_recordLock);
    return g_beeps;
}

size_t ForcedCount()
{
    std::lock_guard<std::mutex> lock(g_recordLock);
    return g_forced.size();
}

// Polls pred every 5 ms until it holds or timeoutMs has passed.
template <class Pred>
bool WaitFor(Pred pred, DWORD timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!pred()) {
        if (GetTickCount64() >= deadline)
            return pred();
        Sleep(5);
    }
    return true;
}

enum class Kind { CheckDialog, ResumeDialog };

struct ThreadCase {
    const char* name;
    AFX_THREADPROC pfnThreadProc;
    Kind kind;
    bool shown;   // this program carries the template
    size_t beeps; // as the dialog opens
};

const ThreadCase kThreadCases[] = {
    {"Braille", DakokuCheckThreadProc, Kind::CheckDialog, kCarriesCheckTemplates, kCarriesCheckTemplates ? 1u : 0u},
    {"InkPrint", SumijiCheckThreadProc, Kind::CheckDialog, kCarriesCheckTemplates, kCarriesCheckTemplates ? 1u : 0u},
    {"Resume", ReprintConfirmThreadProc, Kind::ResumeDialog, true, 0u},
};

// A fresh session (no relay server, no window) as the application's main
// window, and the recorders in place.
class ConfirmThread : public ::testing::TestWithParam<ThreadCase> {
protected:
    void SetUp() override
    {
        m_session.reset(new CMainWnd(L""));
        g_testApp.SetRequestWindow(m_session.get());
        {
            std::lock_guard<std::mutex> lock(g_recordLock);
            g_beeps.clear();
            g_forced.clear();
        }
        SetDialogBeepForTesting(&RecordBeep);
        SetHookActionObserverForTesting(&RecordForced);
    }

    void TearDown() override
    {
        SetHookActionObserverForTesting(nullptr);
        SetDialogBeepForTesting(nullptr);
        g_testApp.SetRequestWindow(nullptr);
        m_session.reset();
    }

    std::unique_ptr<CMainWnd> m_session;
};

}  // namespace

// A dialog that is shown beeps (or not) once, at the end of its
// initialisation, on its own thread, with its caption set; one that cannot
// be created is retried five times, shows nothing and never beeps.
TEST_P(ConfirmThread, BeepsAsItOpensOrNotAtAll)
{
    const ThreadCase& c = GetParam();
    const std::wstring title = std::wstring(L"确认 ") + std::wstring(c.name, c.name + strlen(c.name));
    m_session->SetTitle(title);
    m_session->m_nResumePage = 3;
    m_session->m_nDlgResult = 12345;
    m_session->m_nDlgCheck = 12345;
    m_session->m_nReprintAnswer = 12345;

    const ULONGLONG start = GetTickCount64();
    std::unique_ptr<CWinThread> thread = AfxBeginThread(c.pfnThreadProc, m_session.get());
    ASSERT_TRUE(thread);
    if (c.shown) {
        HWND dialog = nullptr;
        ASSERT_TRUE(WaitFor(
            [&] {
                dialog = FindWindowW(L"#32770", title.c_str());
                return dialog && IsWindowVisible(dialog);
            },
            5000));
        // The dialog is shown when the foreground hook sees message 1127;
        // the beep follows.
        ASSERT_TRUE(WaitFor([&] { return Beeps().size() >= c.beeps; }, 5000));
        for (const BeepRecord& beep : Beeps()) {
            EXPECT_EQ(0xFFFFFFFFu, beep.uType) << "the simple beep";
            EXPECT_EQ(thread->m_nThreadID, beep.threadId);
            EXPECT_EQ(title, beep.caption) << "the beep comes once the caption is set";
        }
        ASSERT_TRUE(PostMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0));
    }
    ASSERT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), thread->Wait(15000));
    const ULONGLONG elapsed = GetTickCount64() - start;

    EXPECT_EQ(c.beeps, Beeps().size()) << "beeps in all";
    if (c.kind == Kind::ResumeDialog) {
        EXPECT_EQ(2, m_session->m_nReprintAnswer);
        return;
    }
    if (c.shown) {
        EXPECT_EQ(IDCANCEL, m_session->m_nDlgResult);
        EXPECT_EQ(0, m_session->m_nDlgCheck);
        EXPECT_EQ(1u, ForcedCount()) << "forced to the foreground once";
    } else {
        std::printf("[ figures ] %s without its template: five tries took %llu ms\n", c.name, elapsed);
        EXPECT_EQ(-1, m_session->m_nDlgResult);
        EXPECT_EQ(0, m_session->m_nDlgCheck);
        EXPECT_GE(elapsed, 5u * 500u - 100u) << "a pause of 500 ms after each of five tries";
        EXPECT_EQ(0u, ForcedCount()) << "no window reached the foreground hook";
    }
}

// QS_TEST_RESOURCES names the resources this program was built with, so that
// the two programs' cases have names of their own.
INSTANTIATE_TEST_SUITE_P(QS_TEST_RESOURCES, ConfirmThread, ::testing::ValuesIn(kThreadCases),
                         [](const ::testing::TestParamInfo<ThreadCase>& info) { return std::string(info.param.name); });

#if !QS_TEST_CARRIES_CHECK_TEMPLATES
// RunModal hands over the dialog's answer whatever the run gave, also when
// the dialog could not be created.
TEST(ConfirmRunModal, HandsOverTheAnswerOfARunThatFailed)
{
    int nAnswer = 12345;
    EXPECT_EQ(-1, CDakokuCheck(L"x").RunModal(&nAnswer));
    EXPECT_EQ(0, nAnswer);
    nAnswer = 12345;
    EXPECT_EQ(-1, CSumijiCheck(L"x").RunModal(&nAnswer));
    EXPECT_EQ(0, nAnswer);
    EXPECT_EQ(-1, CSumijiCheck(L"x").RunModal(nullptr));
}
#endif
