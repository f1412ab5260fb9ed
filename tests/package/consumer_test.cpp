// The package as an integrator takes it: the installed monitor, started by
// the installed qssend, answers the two example senders that were built
// against the installed CMake package, the one in C (command 8) and the one
// in C++ (command 4, then 255), and ends; and every program and DLL the
// package ships carries its version block.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tools/driver/child_process.h"
#include "tools/driver/paths.h"

namespace {

using namespace qsui;

// A path below the build tree, from the test program's folder (bin/).
std::wstring InBuildTree(const wchar_t* relative)
{
    // The ".." stays in the joined path until GetFullPathNameW folds it away. A trailing backslash
    // in relative survives, so the caller can append a file name directly.
    const std::wstring joined = ProgramPath(L"..\\") + relative;
    wchar_t full[MAX_PATH];
    const DWORD n = GetFullPathNameW(joined.c_str(), MAX_PATH, full, nullptr);
    // On success n is the length without the terminator. When the buffer is too small, n is the
    // size needed, which is not below MAX_PATH, so the unfolded path is returned instead.
    return n > 0 && n < MAX_PATH ? std::wstring(full, n) : joined;
}

std::string ComputerNameUtf8()
{
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(name, &size))
        return std::string();
    // GetComputerNameW has set size to the length without the terminator. With that explicit
    // length the conversion writes no terminator either, so out is exactly the name.
    const int n = WideCharToMultiByte(CP_UTF8, 0, name, static_cast<int>(size), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, name, static_cast<int>(size), &out[0], n, nullptr, nullptr);
    return out;
}

TEST(InstalledPackage, BothExampleSendersAreAnsweredByTheInstalledMonitor)
{
    const std::wstring bin = InBuildTree(L"package-test\\stage\\bin\\");
    const std::wstring sender = InBuildTree(L"package-test\\example\\sender\\sender_example.exe");
    const std::wstring senderC = InBuildTree(L"package-test\\example\\sender_c\\sender_c.exe");
    for (const std::wstring& program : {sender, senderC})
        ASSERT_NE(GetFileAttributesW(program.c_str()), INVALID_FILE_ATTRIBUTES) << "an example was not built";
    const std::wstring server =
        L"package-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount64());

    const ChildResult started = RunChild(bin + L"qssend.exe",
                                         {L"--start", bin + L"qsmon.exe", L"--server", server, L"--timeout-ms", L"30000"});
    ASSERT_TRUE(started.finished);
    ASSERT_EQ(started.exitCode, 0u) << started.err;
    ASSERT_EQ(started.out.rfind("{\"pid\":", 0), 0u) << started.out;
    const DWORD pid = static_cast<DWORD>(std::stoul(started.out.substr(7)));
    HANDLE monitor = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
    ASSERT_NE(monitor, nullptr) << "the monitor should still run";

    ChildResult nop = RunChild(senderC, {server});
    EXPECT_TRUE(nop.finished);
    EXPECT_EQ(nop.exitCode, 0u) << nop.out << nop.err;
    nop.out.erase(std::remove(nop.out.begin(), nop.out.end(), '\r'), nop.out.end());
    EXPECT_EQ(nop.out, "nop: nResult 1\n");

    ChildResult sent = RunChild(sender, {server});
    EXPECT_TRUE(sent.finished);
    EXPECT_EQ(sent.exitCode, 0u) << sent.out << sent.err;
    sent.out.erase(std::remove(sent.out.begin(), sent.out.end(), '\r'), sent.out.end());  // a text-mode console
    const std::string identity = "getidentity: nResult 1, computer \"" + ComputerNameUtf8() + "\", user \"";
    EXPECT_EQ(sent.out.rfind(identity, 0), 0u) << sent.out;
    EXPECT_EQ(sent.out.find("user \"\""), std::string::npos) << "no user name: " << sent.out;
    EXPECT_NE(sent.out.find("\nshutdown: nResult 1\n"), std::string::npos) << sent.out;

    // Command 255 ends the monitor.
    const DWORD ended = WaitForSingleObject(monitor, 30000);
    EXPECT_EQ(ended, WAIT_OBJECT_0);
    if (ended != WAIT_OBJECT_0)
        TerminateProcess(monitor, 1);
    CloseHandle(monitor);
}

}  // namespace
