// Command 17: the viewer program from the system directory, started with
// the request's path and the request window on its command line; and the
// viewer's life apart from QSMON's.
#include <cstdlib>
#include <cstring>

#include "protocol/lmfields.h"
#include "viewer_fixture.h"

namespace {

struct LaunchCase {
    const wchar_t* folder;    // under the workspace
    const wchar_t* fileName;  // empty: the request names the folder, with a trailing backslash
};

// Each case tries the quoting in another way: plain, with spaces, with a backslash right before
// the closing quote, and with characters outside ASCII.
const LaunchCase kLaunchCases[] = {
    {L"plain", L"view.ini"},
    {L"a folder with spaces", L"the label view.ini"},
    {L"ends in a backslash", L""},
    {L"预览 标签", L"标签 预览.ini"},
};

std::string ArgText(const std::vector<ViewerLogEntry>& log, size_t index, size_t* count)
{
    std::string found = "<none>";
    *count = 0;
    for (const ViewerLogEntry& e : log) {
        if (e.event != QSV_LOG_ARG)
            continue;
        ++*count;
        // Only the first space splits the entry, so the spaces within a path stay in the argument.
        size_t space = e.text.find(' ');
        if (std::strtoul(e.text.c_str(), nullptr, 10) == index && space != std::string::npos)
            found = e.text.substr(space + 1);
    }
    return found;
}

TEST_F(ViewerBridgeTest, TheCommandLineArrivesAsFormatted)
{
    for (const LaunchCase& c : kLaunchCases) {
        SCOPED_TRACE(Utf8(std::wstring(L"folder ") + c.folder));
        std::wstring logPath;
        std::wstring iniPath =
            m_workspace.WriteIni(c.folder, *c.fileName ? c.fileName : QSV_INI_NAME, ViewerScriptSpec(), &logPath);
        // The INI file has a name on disk in this case too, QSV_INI_NAME, but the request leaves
        // it out.
        bool folderOnly = !*c.fileName;
        std::wstring requestPath = folderOnly ? m_workspace.Root() + c.folder + L"\\" : iniPath;

        CStandInViewer* viewer = StartViewer(requestPath, logPath);
        ASSERT_NE(nullptr, viewer);
        std::vector<ViewerLogEntry> log = viewer->Log();

        // The window is QSMON's: its low 32 bits as 16 digits.
        const ViewerLogEntry* target = CStandInViewer::Find(log, QSV_LOG_TARGET);
        ASSERT_NE(nullptr, target);
        HWND requestWindow =
            reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoull(target->text.c_str(), nullptr, 16)));
        DWORD owner = 0;
        ASSERT_TRUE(IsWindow(requestWindow));
        GetWindowThreadProcessId(requestWindow, &owner);
        EXPECT_EQ(m_monitor.ProcessId(), owner) << "the command line names a window of another process";
        wchar_t hex[24];
        // A handle 0x1A2B is written as 0x0000000000001a2b; the cast to 32 bits keeps the upper
        // eight digits zero.
        swprintf(hex, 24, L"0x%016llx", static_cast<unsigned long long>(
                                            static_cast<uint32_t>(reinterpret_cast<uintptr_t>(requestWindow))));

        // The path's closing backslash is doubled so that it does not
        // escape the quote; the viewer's parser undoes that.
        std::wstring expected =
            L" /INI=\"" + requestPath + (folderOnly ? L"\\" : L"") + L"\" /HWND=" + hex;
        const ViewerLogEntry* commandLine = CStandInViewer::Find(log, QSV_LOG_CMDLINE);
        ASSERT_NE(nullptr, commandLine);
        EXPECT_EQ(Utf8(expected), commandLine->text);

        size_t count = 0;
        // The command line begins with a space, so the parser takes the program name before it as
        // empty and /INI= becomes argument 1.
        EXPECT_EQ("", ArgText(log, 0, &count));
        EXPECT_EQ(Utf8(L"/INI=" + requestPath), ArgText(log, 1, &count));
        EXPECT_EQ(Utf8(std::wstring(L"/HWND=") + hex), ArgText(log, 2, &count));
        // Exactly three entries show that a path with spaces was not split.
        EXPECT_EQ(3u, count);

        const ViewerLogEntry* startup = CStandInViewer::Find(log, QSV_LOG_STARTUP);
        ASSERT_NE(nullptr, startup);
        EXPECT_EQ(std::to_string(STARTF_USESHOWWINDOW) + " " + std::to_string(SW_SHOWNORMAL), startup->text);
    }
}

// A double quote would end the quoted /INI= argument early and turn the rest of the path into
// further arguments, as the second path tries with a /HWND= of its own. The other paths have the
// quote in the middle, at both ends and alone.
TEST_F(ViewerBridgeTest, APathWithADoubleQuoteIsRefused)
{
    std::wstring logPath;
    std::wstring iniPath = m_workspace.WriteIni(L"", QSV_INI_NAME, ViewerScriptSpec(), &logPath);
    const std::wstring paths[] = {
        m_workspace.Root() + L"a\"b.ini",
        iniPath + L"\" /HWND=0x0000000000000001 \"",
        L"\"" + iniPath + L"\"",
        L"\"",
    };
    for (const std::wstring& path : paths)
        EXPECT_TRUE(Answered(m_monitor.ViewerOpen(path), 0)) << Utf8(path);
    // No viewer process was started: there is none to wait on.
    EXPECT_TRUE(Answered(m_monitor.Command(LMCMD_VIEWERCLOSED), 1, 1));
}

TEST_F(ViewerBridgeTest, APathFillsItsFieldOnlyWithItsTerminatingZero)
{
    // 255 units and the zero: carried whole.
    std::wstring prefix = m_workspace.Root();
    const std::wstring fileName = QSV_INI_NAME;
    // Without this room the unsigned subtraction below would wrap round to a huge folder name.
    ASSERT_LT(prefix.size() + fileName.size() + 2, LM_TITLE_CHARS - 1);
    // Fills the path up to its limit; the last 1 is the backslash before the file name. With a
    // root of 40 units and a file name of 10, the folder gets 256 - 1 - 40 - 10 - 1 = 204, and the
    // path has 40 + 204 + 1 + 10 = 255.
    std::wstring folder(LM_TITLE_CHARS - 1 - prefix.size() - fileName.size() - 1, L'p');
    std::wstring logPath;
    std::wstring iniPath = m_workspace.WriteIni(folder, fileName, ViewerScriptSpec(), &logPath);
    ASSERT_EQ(LM_TITLE_CHARS - 1, iniPath.size());
    CStandInViewer* viewer = StartViewer(iniPath, logPath);
    ASSERT_NE(nullptr, viewer);
    size_t count = 0;
    EXPECT_EQ(Utf8(L"/INI=" + iniPath), ArgText(viewer->Log(), 1, &count));

    // 256 units without a zero: the path's end is lost, nothing starts.
    LMREQUEST request;
    std::memset(&request, 0, sizeof request);
    request.nCommand = LMCMD_VIEWEROPEN;
    // The first 255 units repeat the path that has just worked and the last becomes an x, so the
    // lost zero is the only difference in the path.
    for (size_t i = 0; i < LM_TITLE_CHARS; ++i)
        request.u.viewer.szIniPath[i] = i < iniPath.size() ? static_cast<LMCHAR>(iniPath[i]) : u'x';
    EXPECT_TRUE(Answered(m_monitor.Send(request), 0));
}

TEST_F(ViewerBridgeTest, WithTheProgramMissingTheRunningViewerStaysWatched)
{
    CStandInViewer* first = OpenViewer();
    ASSERT_NE(nullptr, first);
    QS_PLACE_VIEWER(RemoveViewerProgram);

    std::wstring logPath;
    std::wstring iniPath = m_workspace.WriteIni(L"second", QSV_INI_NAME, ViewerScriptSpec(), &logPath);
    EXPECT_TRUE(Answered(m_monitor.ViewerOpen(iniPath), 0));
    EXPECT_TRUE(Answered(m_monitor.Command(LMCMD_VIEWERCLOSED), 1, 0)) << "the first viewer is no longer watched";
    ASSERT_TRUE(first->Exit(kWaitMs));
    EXPECT_TRUE(Answered(m_monitor.Command(LMCMD_VIEWERCLOSED), 1, 1));

    QS_PLACE_VIEWER(InstallViewerProgram);
}

TEST_F(ViewerBridgeTest, TheViewerOutlivesQsmon)
{
    CStandInViewer* viewer = OpenViewerWithWindow();
    ASSERT_NE(nullptr, viewer);
    // QSMON must have ended before the viewer is checked, or the check would say nothing about
    // outliving it.
    ASSERT_TRUE(m_monitor.Shutdown(kWaitMs)) << "qsmon.exe did not end after command 255";
    EXPECT_TRUE(viewer->IsRunning());
    // Still alive and answering, then ended by the test.
    EXPECT_TRUE(viewer->Control(QSV_SETREPLY, WM_LM_VIEWERPARAMS, 0));
    EXPECT_TRUE(viewer->Exit(kWaitMs));
}

}  // namespace
