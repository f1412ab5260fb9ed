#include "dialogs/printchecks.h"

#include "dialogs/dialoghooks.h"
#include "dialogs/dialogthread.h"
#include "service/session/session.h"

namespace {

// The thread of a confirmation with the "不再显示本信息" box: five tries,
// owned by the foreground window for the first three.
template <class TConfirm>
UINT RunPrintCheckThread(LPVOID pParam)
{
    auto* pSession = static_cast<CSession*>(pParam);
    return RunDialogThread(DialogHookProc, [pSession] {
        RunConfirmTries(pSession, ConfirmParent::ForegroundFirstThree,
                        [pSession](CWnd* pParent) { return TConfirm(pSession->GetTitle(), pParent); });
    });
}

}  // namespace

UINT DakokuCheckThreadProc(LPVOID pParam)
{
    return RunPrintCheckThread<CDakokuCheck>(pParam);
}

UINT SumijiCheckThreadProc(LPVOID pParam)
{
    return RunPrintCheckThread<CSumijiCheck>(pParam);
}
