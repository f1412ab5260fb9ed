// The fixture of the in-process tests, where the test program plays the
// monitor's part: the program's one application object, through which the
// dialog threads and their hooks reach the session, and for each case a
// fresh session (a CMainWnd with no relay server and no window) as its main
// window, the recorder of inprocess/dialog_events.h started anew, and the
// hook slot checked empty at the end.
//
//   TEST_F(SessionTest, ...) { m_session->SetTitle(L"确认"); ... }
//
// SessionTestOn<Base> adds the same to another fixture, for example the
// operator-level one with the foreground holder (uiharness/monitor_ui_test.h):
//
//   class TapeCheckThreadTest : public SessionTestOn<qsui::MonitorUiTest> {
//       TapeCheckThreadTest() : SessionTestOn(qsui::MonitorUiOptions::WithoutMonitor()) {}
//   };
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/lmuiapp.h"
#include "app/mainwnd.h"
#include "inprocess/dialog_events.h"

// The test program's one application object.
extern CLMUIApp g_testApp;

// The session's part of SetUp and TearDown.
void StartSession(std::unique_ptr<CMainWnd>* session);
void EndSession(std::unique_ptr<CMainWnd>* session);

template <class Base>
class SessionTestOn : public Base {
protected:
    using Base::Base;

    void SetUp() override
    {
        Base::SetUp();
        if (!this->HasFatalFailure())
            StartSession(&m_session);
    }

    void TearDown() override
    {
        EndSession(&m_session);
        Base::TearDown();
    }

    std::unique_ptr<CMainWnd> m_session;
};

using SessionTest = SessionTestOn<::testing::Test>;
