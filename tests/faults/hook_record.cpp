// The test build of the monitor keeps a record of its foreground hooks when
// QSMON_HOOK_RECORD names a file: every window that a dialog thread's hook
// brought to the foreground and made topmost adds one line there, as the
// hook acts on it:
//
//   <window handle, hexadecimal> <message, decimal> <plain|attach-input>
//
// so that a test can tell through the real program which technique each
// window was given; under Wine, which has no foreground lock, either one
// brings the window in front. A name too long for a path stops the program
// at once, as an unusable fault point does.
#include "faults/hook_record.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "base/handle.h"
#include "base/lock.h"
#include "dialogs/dialoghooks.h"

namespace {

wchar_t g_path[MAX_PATH];
// Notice threads act alongside each other: their lines take turns.
CLock g_turn;

void RecordHookAction(HWND hwnd, UINT message, ForegroundTechnique technique)
{
    const char* name = technique == ForegroundTechnique::Plain ? kPlainTechnique : kAttachInputTechnique;
    char line[64];
    const int n = std::snprintf(line, sizeof line, "%llx %u %s\n",
                                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(hwnd)), message, name);
    if (n <= 0 || n >= static_cast<int>(sizeof line))
        return;
    CLockGuard guard(g_turn);
    // Opened for each line, so that the line is there once the hook returns.
    const CHandle file(CreateFileW(g_path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (file)
        WriteFile(file.Get(), line, static_cast<DWORD>(n), &written, nullptr);
}

struct CRecordFromEnvironment {
    CRecordFromEnvironment()
    {
        const DWORD n = GetEnvironmentVariableW(kHookRecordVariable, g_path, MAX_PATH);
        if (n == 0)
            return;
        if (n >= MAX_PATH)
            ExitProcess(3);
        SetHookActionObserverForTesting(&RecordHookAction);
    }
} g_recordFromEnvironment;

}  // namespace
