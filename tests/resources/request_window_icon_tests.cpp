// The request window carries the application icon as its big and its small
// icon. The window is made in this process, from the program's own code and
// resources: Wine answers WM_GETICON only within the window's process.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "app/mainwnd.h"
#include "resources/resource.h"

namespace {

TEST(RequestWindow, CarriesTheApplicationIconAsBigAndSmallIcon)
{
    const std::wstring serverName =
        L"qsmon-icon-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount());
    CMainWnd wnd(serverName.c_str());
    ASSERT_TRUE(wnd.CreateRequestWindow());
    ASSERT_NE(wnd.GetSafeHwnd(), nullptr);

    const auto big = reinterpret_cast<HICON>(SendMessageW(wnd.GetSafeHwnd(), WM_GETICON, ICON_BIG, 0));
    const auto small = reinterpret_cast<HICON>(SendMessageW(wnd.GetSafeHwnd(), WM_GETICON, ICON_SMALL, 0));
    // The platform's standard icon loading hands out one shared handle per
    // module and icon: the window's must be that of icon group 101.
    const HICON application = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_QSMON));
    ASSERT_NE(application, nullptr) << "icon group 101 cannot be loaded";
    EXPECT_EQ(big, application);
    EXPECT_EQ(small, application);
}

}  // namespace
