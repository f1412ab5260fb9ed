// What the notice tests share: requests that must be answered with nResult
// 1, finding a notice by its title, reading its lines, and waiting until a
// dialog has taken what an operator's keys put into its queue.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "uiharness/gtest_support.h"
#include "uiharness/monitor_ui_test.h"
#include "tools/driver/outcome.h"
#include "tools/driver/qsmon_process.h"
#include "tools/driver/relay_sender.h"
#include "tools/driver/window_info.h"

namespace qsnotice {

// The monitor-UI fixture with the monitor qsmon.exe, or another build of it
// next to the test, started with the environment overrides given.
class NoticeTest : public qsui::MonitorUiTest {
protected:
    explicit NoticeTest(const wchar_t* exeName = L"qsmon.exe", qsui::EnvironmentOverrides environment = {});
};

// The monitor built with templates 1007 and 1008 as well.
class AllTemplatesTest : public NoticeTest {
protected:
    AllTemplatesTest() : NoticeTest(L"qsmon_alltemplates.exe") {}
};

// Texts of the carried templates and strings.
extern const wchar_t kFeedText[];      // 1002
extern const wchar_t kFeedCutText[];   // 1003
extern const wchar_t kCleaningText[];  // 1010
extern const wchar_t kPrintingText[];  // string 3101

// The copies line as string 3103 formats it ("打印张数(%4d)").
std::wstring CopiesLine(int value);

// Sends the request and checks that it is answered with nResult 1; the
// reply goes to *reply when given.
::testing::AssertionResult Answered(const qsui::QsmonProcess& qsmon, const LMREQUEST& request,
                                    qsui::Reply* reply = nullptr, DWORD timeoutMs = qsui::kShortWaitMs * 5);

// Sends command 255, runs atAnswer once it is answered (within answerMs),
// and waits for the process to end; prints how long the end took after the
// answer. A notice that is still up must never keep the process alive.
void ShutDownAndExpectExit(const qsui::QsmonProcess& qsmon, const std::function<void()>& atAnswer = {},
                           DWORD answerMs = qsui::kShortWaitMs * 5);

// Commands as the print path sends them.
LMREQUEST OpenFeedNotice(int32_t command, const std::wstring& title, int32_t kind);  // 3, 22
// The close writes its title into the session like the open does.
LMREQUEST CloseFeedNotice(int32_t command = LMCMD_FEEDNOTICE, const std::wstring& title = L"");  // 3, 22
LMREQUEST OpenPrinting(int32_t command, const std::wstring& title, int32_t copies = 0);  // 5, 13, 24

// Waits until exactly one visible window of the monitor has this caption.
::testing::AssertionResult NoticeShown(const qsui::QsmonProcess& qsmon, const std::wstring& title,
                                       HWND* found, DWORD timeoutMs = qsui::kWindowWaitMs);

// Sends the request that opens a notice, checks that it is answered with
// nResult 1, and waits until the notice, captioned with the request's title,
// is shown.
::testing::AssertionResult Opens(const qsui::QsmonProcess& qsmon, const LMREQUEST& request, HWND* found);

// Waits until no visible window of the monitor has this caption.
::testing::AssertionResult NoNoticeShown(const qsui::QsmonProcess& qsmon, const std::wstring& title,
                                         DWORD timeoutMs = qsui::kWindowWaitMs);

// The control's text, or a note that the dialog has no such control.
std::wstring ControlText(HWND dialog, int id);

// Waits until the dialog, read with its controls, satisfies pred.
qsui::Outcome WaitForDialogState(HWND dialog, const std::function<bool(const qsui::WindowInfo&)>& pred,
                                 const std::string& expected, DWORD timeoutMs = qsui::kWindowWaitMs);

// TRUE when the dialog has a button id that is enabled.
bool ButtonEnabled(const qsui::WindowInfo& w, int id);

// The window that has the keyboard focus in the dialog's thread.
HWND FocusOf(HWND dialog);

// Waits until the dialog's thread has taken every message posted to it so
// far, and what those posted in turn (Alt+F4 becomes SC_CLOSE, which becomes
// WM_CLOSE and then IDCANCEL, each one posted by the one before). Each round
// posts a marker default-button id (DM_SETDEFID) and waits until DM_GETDEFID
// reports it; the original default id is put back at the end. Fails when
// the dialog goes away or does not take the marker in time.
qsui::Outcome DrainPostedMessages(HWND dialog, int rounds = 4);

// The command 7 answer (nStatus), or -1 when the request failed.
int32_t CancelRequested(const qsui::QsmonProcess& qsmon);

}  // namespace qsnotice
