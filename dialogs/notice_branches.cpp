// Progress and notice dialogs: not built yet.
#include "app/mainwnd.h"

// These CMainWnd members ignore their arguments and return 0 at once; RunGetCancel writes nothing
// to the status structure its caller passes.
int CMainWnd::RunFeedNotice(int32_t, const LMPAYLOAD_PARAMS&) { return 0; }
int CMainWnd::RunPrinting(int32_t, const LMPAYLOAD_PARAMS&) { return 0; }
int CMainWnd::RunEnableCancel(const LMPAYLOAD_FORWARD&) { return 0; }
int CMainWnd::RunGetCancel(LMRESP_STATUS*) { return 0; }
int CMainWnd::RunDakokuPrint() { return 0; }
int CMainWnd::RunSetCopies(const LMPAYLOAD_FORWARD&) { return 0; }
int CMainWnd::RunPrintingSignal(const LMPAYLOAD_FORWARD&) { return 0; }
