// The bridge to the preview viewer: not built yet, every command fails.
#include "app/mainwnd.h"

int CMainWnd::RunViewerOpen(const LMPAYLOAD_VIEWER&) { return 0; }
int CMainWnd::RunViewerParams(const LMPAYLOAD_FORWARD&) { return 0; }
int CMainWnd::RunViewerStatus(LMRESP_STATUS*) { return 0; }
int CMainWnd::RunViewerSignal() { return 0; }
int CMainWnd::RunViewerClosed(LMRESP_STATUS*) { return 0; }
LRESULT CMainWnd::OnViewerWindow(WPARAM, LPARAM) { return 0; }
LRESULT CMainWnd::OnViewerStatus(WPARAM, LPARAM) { return 0; }
LRESULT CMainWnd::OnViewerClosed(WPARAM, LPARAM) { return 0; }
