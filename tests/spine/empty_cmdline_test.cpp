// Start-up with an empty command line makes no relay call at all.
//
// Wine's loader never starts a process with an empty command line (it puts
// the program's path there instead), so the start-up runs in this process:
// the program sits beside the recording relay, whose log shows every relay
// call, and empties its own command line before the application starts.
#include <gtest/gtest.h>

#include <windows.h>

#include "app/lmuiapp.h"
#include "relay/qsrelay.h"
#include "support/text.h"
#include "tools/driver/relay_log.h"

namespace {

TEST(StartUp, EmptyCommandLineMakesNoRelayCallAndNoWindow)
{
    // The relay this program bound at load time is the recording one.
    HMODULE relay = nullptr;
    ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                   reinterpret_cast<LPCWSTR>(&RtouInitServerW), &relay));
    wchar_t relayPath[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(relay, relayPath, MAX_PATH), 0u);
    ASSERT_NE(wcsstr(relayPath, L"\\recording\\"), nullptr) << Utf8(relayPath);

    qsui::RelayLogFile log;
    ASSERT_TRUE(SetEnvironmentVariableW(L"QSRELAY_LOG", log.Path().c_str()));

    wchar_t* commandLine = GetCommandLineW();
    const wchar_t saved = commandLine[0];
    commandLine[0] = L'\0';
    ASSERT_EQ(lstrlenW(GetCommandLineW()), 0);

    CLMUIApp app;
    const BOOL started = app.InitInstance();
    commandLine[0] = saved;
    SetEnvironmentVariableW(L"QSRELAY_LOG", nullptr);

    EXPECT_FALSE(started);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_TRUE(log.Calls().empty()) << "the relay was called";
}

}  // namespace
