// Braille, ink-print and resume confirmations: not built yet.
#include "app/mainwnd.h"

int CMainWnd::RunDakokuCheck(const LMPAYLOAD_PARAMS&, LMRESP_ANSWER*) { return 0; }
int CMainWnd::RunSumijiCheck(const LMPAYLOAD_PARAMS&, LMRESP_ANSWER*) { return 0; }
int CMainWnd::RunReprintConfirm(const LMPAYLOAD_PARAMS&, int32_t*) { return 0; }
