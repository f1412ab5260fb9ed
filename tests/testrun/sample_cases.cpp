// A GoogleTest program for the runner's own test (testrun_test.cpp): one
// case of each way a case or a program can end. It is no test of the
// product, and ctest does not run it: the runner's test picks each case by
// its filter. "--sleep" makes it a child that sleeps until it is ended.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Starts this program again as a child that sleeps, and says its id.
DWORD StartSleepingChild()
{
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return 0;
    std::wstring commandLine = L"\"" + std::wstring(path) + L"\" --sleep";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(path, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &pi))
        return 0;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    std::printf("child %lu\n", static_cast<unsigned long>(pi.dwProcessId));
    std::fflush(stdout);
    return pi.dwProcessId;
}

TEST(Sample, Passes)
{
    SUCCEED();
}

TEST(Sample, Fails)
{
    std::printf("what the case printed\n");
    ADD_FAILURE() << "as it was meant to";
}

TEST(Sample, Skips)
{
    GTEST_SKIP() << "only a lab has what this needs";
}

TEST(Sample, HangsWithAChild)
{
    ASSERT_NE(StartSleepingChild(), 0u);
    Sleep(INFINITE);
}

TEST(Sample, EndsTheProgramWithStatusZero)
{
    std::printf("ending here\n");
    std::fflush(stdout);
    ExitProcess(0);
}

TEST(Sample, LeavesAChildRunning)
{
    ASSERT_NE(StartSleepingChild(), 0u);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--sleep") == 0) {
        Sleep(INFINITE);
        return 0;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
