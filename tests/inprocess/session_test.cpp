#include "inprocess/session_test.h"

#include "dialogs/hookslot.h"

CLMUIApp g_testApp;

void StartSession(std::unique_ptr<CMainWnd>* session)
{
    session->reset(new CMainWnd(L""));
    g_testApp.SetRequestWindow(session->get());
    StartRecording();
}

void EndSession(std::unique_ptr<CMainWnd>* session)
{
    if (*session) {
        EXPECT_EQ(GetDialogHook(), nullptr) << "the hook slot is empty once every dialog thread has ended";
    }
    StopRecording();
    g_testApp.SetRequestWindow(nullptr);
    session->reset();
}
