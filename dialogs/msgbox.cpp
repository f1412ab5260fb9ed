// Message boxes: not built yet.
#include "app/mainwnd.h"

int CMainWnd::ShowMessageBox(const LMPAYLOAD_MSGBOX&, int32_t*) { return 0; }
