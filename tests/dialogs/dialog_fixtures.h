// What the in-process tests of the dialog machinery share besides the
// session fixture (inprocess/session_test.h): a probe dialog that records
// what it meets and ends itself as told, windows of this process to be in
// the foreground, and threads to run them on.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "base/handle.h"
#include "dialogs/lmdialog.h"
#include "framework/button.h"
#include "framework/static.h"
#include "framework/winthread.h"
#include "inprocess/session_test.h"
#include "tools/driver/wait.h"
#include "test_dialog_ids.h"

// A visible top-level window of this process with exactly this caption, or
// null.
HWND FindProcessWindow(const std::wstring& caption);

// Counts the windows created on the thread that builds it, for its scope.
class CCreationCounter {
public:
    CCreationCounter();
    ~CCreationCounter();
    CCreationCounter(const CCreationCounter&) = delete;
    CCreationCounter& operator=(const CCreationCounter&) = delete;
    int Count() const;

private:
    CHook m_hHook;
};

// Runs fn on a thread of its own; the destructor waits for it.
class CTestThread {
public:
    explicit CTestThread(std::function<void()> fn);
    ~CTestThread();
    CTestThread(const CTestThread&) = delete;
    CTestThread& operator=(const CTestThread&) = delete;
    bool Started() const { return m_thread != nullptr; }
    bool WaitEnded(DWORD timeoutMs) const;
    DWORD ThreadId() const { return m_thread ? m_thread->m_nThreadID : 0; }

private:
    static UINT Entry(LPVOID pParam);
    std::function<void()> m_fn;
    std::unique_ptr<CWinThread> m_thread;
};

// A visible, plain top-level window on a thread of its own that pumps
// messages, for a foreground window that belongs to neither the dialog
// thread nor the session's thread.
class CForeignWindow {
public:
    explicit CForeignWindow(const wchar_t* caption);
    ~CForeignWindow();
    HWND Hwnd() const { return m_hwnd; }

private:
    std::unique_ptr<CTestThread> m_thread;
    HWND m_hwnd = nullptr;
    DWORD m_threadId = 0;
};

// A visible top-level window of the calling thread, destroyed with the
// object.
class COwnWindow {
public:
    explicit COwnWindow(const wchar_t* caption);
    ~COwnWindow();
    HWND Hwnd() const { return m_hwnd; }

private:
    HWND m_hwnd;
};

// How a probe dialog behaves once it is open.
struct ProbeScript {
    bool stayOpen = false;  // end only when the test ends it
    bool tick = false;      // tick the check box before ending
    int endWith = IDOK;     // the command that ends it
};

// Dialog of template IDD_TEST_PROBE (or another one) that records what it
// meets. Unless told to stay, it ends itself as soon as it has opened.
class CProbeDialog : public CLMDialog {
public:
    using Script = ProbeScript;

    CProbeDialog(const std::wstring& title, CWnd* pParent = nullptr, Script script = Script(),
                 UINT nIDTemplate = IDD_TEST_PROBE);
    ~CProbeDialog() override;

    // DoModal, then the check box's state as the dialog ended in *pAnswer.
    INT_PTR RunModal(int* pAnswer);

    // Waits until the dialog's window is up; its handle, or null.
    HWND WaitOpen(DWORD timeoutMs = 10000) const;

    // Recorded as the dialog runs.
    HWND m_hOpened = nullptr;
    bool m_bTopmostAtInitDialog = false;
    bool m_bTopmostAtEnd = false;
    HWND m_hOwnerAtInit = nullptr;
    bool m_bOwnerEnabledAtInit = true;
    int m_nDontShow = 0;
    std::wstring m_strCaptionAtEnd;

    CButton m_btnCheck;
    CStatic m_stText;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void RecordEnd();
    Script m_script;
    CHandle m_hOpen;
};

// A dialog thread (the frame with DialogHookProc) whose probe dialog stays
// up until End, as a notice does.
class COpenDialogThread {
public:
    explicit COpenDialogThread(const wchar_t* title);
    HWND WaitOpen() { return dlg.WaitOpen(); }
    // Ends the dialog and waits for the thread.
    bool End();

    CProbeDialog dlg;
    CTestThread thread;
};
