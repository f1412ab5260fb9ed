// Starting the preview viewer program as a process of its own.
#pragma once

#include <windows.h>

#include <string>

#include "base/handle.h"

// The viewer program's path: the system directory, a backslash and the
// program's file name from the string table. Empty when either is missing.
std::wstring GetViewerProgramPath();

// Starts programPath with exactly commandLine as the new process's command
// line (it does not repeat the program's path), shown normally, inheriting
// no handles. Returns the process handle, or none when the process did not
// start. The main thread's handle is not kept.
CHandle StartViewerProcess(const std::wstring& programPath, const std::wstring& commandLine);
