// Keeps the Wine session's desktop in use between two test programs.
//
// Wine closes a desktop about two seconds after its last user has gone: its
// desktop process (explorer) ends, and the next program that needs the
// desktop starts another. A test program that starts while the old one is
// ending can find its windows refused: the foreground holder's
// CreateWindowExW has been seen to fail so, at the start of a test, right
// after the previous test program ended. This program is one more user of
// the desktop, for as long as the session lives: the session's server ends
// it with everything else. It shows no window and takes no input.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    // The desktop is connected to this process and its thread here.
    if (!::GetDesktopWindow())
        return 1;
    for (;;)
        ::Sleep(INFINITE);
}
