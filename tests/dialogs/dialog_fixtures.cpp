#include "dialog_fixtures.h"

#include "dialogs/dialoghooks.h"
#include "dialogs/dialogthread.h"

namespace {

// One count per thread, so CCreationCounter::Count has to be called on the thread that built the
// counter. Building a second counter on that thread restarts the count for both.
thread_local int t_created = 0;

LRESULT CALLBACK CountCreations(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND)
        ++t_created;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

const wchar_t kPlainClass[] = L"QsTestPlainWindow";

HWND CreatePlainWindow(const wchar_t* caption)
{
    // A function-local static is initialised once even when several threads arrive together, so
    // the class is registered a single time however many windows are made.
    static ATOM atom = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kPlainClass;
        return RegisterClassW(&wc);
    }();
    (void)atom;
    HWND hwnd = CreateWindowExW(0, kPlainClass, caption, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // Windows may refuse this request and the result is not checked, so a test that depends on the
    // foreground has to wait for it.
    if (hwnd)
        SetForegroundWindow(hwnd);
    return hwnd;
}

struct FindData {
    const std::wstring* caption;
    HWND found;
};

BOOL CALLBACK FindByCaption(HWND hwnd, LPARAM lParam)
{
    auto* data = reinterpret_cast<FindData*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != GetCurrentProcessId() || !IsWindowVisible(hwnd))
        return TRUE;
    // Never sends to the window's thread, which may be one that is blocked.
    wchar_t text[300] = {};
    // The buffer holds 299 characters and the terminator, so a longer caption is cut and cannot
    // match.
    InternalGetWindowText(hwnd, text, 300);
    if (*data->caption == text) {
        // Returning FALSE stops the enumeration at the first match; the result travels back
        // through found, which stays null otherwise.
        data->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND FindProcessWindow(const std::wstring& caption)
{
    FindData data{&caption, nullptr};
    EnumWindows(&FindByCaption, reinterpret_cast<LPARAM>(&data));
    return data.found;
}

CCreationCounter::CCreationCounter() : m_hHook(SetWindowsHookExW(WH_CBT, &CountCreations, nullptr, GetCurrentThreadId()))
{
    t_created = 0;
}

CCreationCounter::~CCreationCounter() = default;

int CCreationCounter::Count() const
{
    // -1 tells a hook that could not be installed from a true count of 0.
    return m_hHook ? t_created : -1;
}

CTestThread::CTestThread(std::function<void()> fn) : m_fn(std::move(fn))
{
    m_thread = AfxBeginThread(&CTestThread::Entry, this);
}

CTestThread::~CTestThread()
{
    // Waits without limit because the thread uses this object's m_fn; fn must therefore be able to
    // finish.
    if (m_thread)
        m_thread->Wait(INFINITE);
}

bool CTestThread::WaitEnded(DWORD timeoutMs) const
{
    return m_thread && m_thread->Wait(timeoutMs) == WAIT_OBJECT_0;
}

UINT CTestThread::Entry(LPVOID pParam)
{
    static_cast<CTestThread*>(pParam)->m_fn();
    return 0;
}

CForeignWindow::CForeignWindow(const wchar_t* caption)
{
    const CHandle readyEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const HANDLE ready = readyEvent.Get();
    m_thread.reset(new CTestThread([this, caption, ready] {
        m_threadId = GetCurrentThreadId();
        HWND hwnd = CreatePlainWindow(caption);
        m_hwnd = hwnd;
        // Signalled only after both members are written. The constructor may then return, so from
        // here on the thread uses its local hwnd and no longer touches caption or ready.
        SetEvent(ready);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // A window can be destroyed only by the thread that created it, hence here and not in the
        // destructor.
        if (hwnd)
            DestroyWindow(hwnd);
    }));
    WaitForSingleObject(ready, INFINITE);  // the thread always signals, window or not
}

CForeignWindow::~CForeignWindow()
{
    qsui::WaitFor([this] { return PostThreadMessageW(m_threadId, WM_QUIT, 0, 0) != FALSE; }, qsui::kWindowWaitMs);
    m_thread.reset();
}

COwnWindow::COwnWindow(const wchar_t* caption) : m_hwnd(CreatePlainWindow(caption)) {}

COwnWindow::~COwnWindow()
{
    if (m_hwnd)
        DestroyWindow(m_hwnd);
}

CProbeDialog::CProbeDialog(const std::wstring& title, CWnd* pParent, Script script, UINT nIDTemplate)
    : CLMDialog(nIDTemplate, title, pParent), m_script(script), m_hOpen(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
}

CProbeDialog::~CProbeDialog() = default;

INT_PTR CProbeDialog::RunModal(int* pAnswer)
{
    INT_PTR result = DoModal();
    // Read from the member saved by RecordEnd, as the check box no longer exists after DoModal.
    if (pAnswer)
        *pAnswer = m_nDontShow;
    return result;
}

HWND CProbeDialog::WaitOpen(DWORD timeoutMs) const
{
    return WaitForSingleObject(m_hOpen.Get(), timeoutMs) == WAIT_OBJECT_0 ? GetSafeHwnd() : nullptr;
}

void CProbeDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_TEST_CHECK, m_btnCheck);
    DDX_Control(pDX, IDC_TEST_TEXT, m_stText);
}

BOOL CProbeDialog::OnInitDialog()
{
    // The hooks run before the dialog procedure: what they did to the
    // window at WM_INITDIALOG shows here.
    m_hOpened = m_hWnd;
    m_bTopmostAtInitDialog = IsTopmost(m_hWnd);
    CLMDialog::OnInitDialog();
    m_hOwnerAtInit = GetWindow(m_hWnd, GW_OWNER);
    m_bOwnerEnabledAtInit = m_hOwnerAtInit && ::IsWindowEnabled(m_hOwnerAtInit);
    if (m_script.tick)
        m_btnCheck.SetCheck(BST_CHECKED);
    // Set after the opening state is recorded, so a thread released by WaitOpen can read those
    // fields.
    SetEvent(m_hOpen.Get());
    // Posted, not sent, so that initialisation returns before the command ends the dialog.
    if (!m_script.stayOpen)
        PostMessage(WM_COMMAND, MAKEWPARAM(m_script.endWith, BN_CLICKED), 0);
    return TRUE;
}

// Called before the base class ends the dialog, while the window and check box can still be read.
void CProbeDialog::RecordEnd()
{
    m_nDontShow = m_btnCheck.GetCheck() == BST_CHECKED ? 1 : 0;
    m_bTopmostAtEnd = IsTopmost(m_hWnd);
    wchar_t text[300] = {};
    GetWindowTextW(m_hWnd, text, 300);
    m_strCaptionAtEnd = text;
}

void CProbeDialog::OnOK()
{
    RecordEnd();
    CLMDialog::OnOK();
}

void CProbeDialog::OnCancel()
{
    RecordEnd();
    CLMDialog::OnCancel();
}

// dlg is declared before thread, so it exists before the thread uses it and outlives the join on
// destruction.
COpenDialogThread::COpenDialogThread(const wchar_t* title)
    : dlg(title, nullptr, ProbeScript{true, false, IDOK}),
      thread([this] { RunDialogThread(DialogHookProc, [this] { dlg.DoModal(); }); })
{
}

bool COpenDialogThread::End()
{
    // m_hOpened is filled in on the dialog's thread, so WaitOpen must have succeeded first.
    PostMessageW(dlg.m_hOpened, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return thread.WaitEnded(10000);
}
