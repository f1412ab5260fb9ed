// Tape-width confirmation: not built yet.
#include "app/mainwnd.h"

int CMainWnd::RunTapeCheck(const LMPAYLOAD_PARAMS&, LMRESP_ANSWER*) { return 0; }
int CMainWnd::RunTapeCheckRemain(const LMPAYLOAD_PARAMS&, LMRESP_ANSWER*) { return 0; }
