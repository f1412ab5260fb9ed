// What the stand-in monitor (echo_host.cpp) does, by the beginning of the
// name on its command line; a name that begins with none of these is served.
#pragma once

namespace relaytest {

constexpr wchar_t kMuteHost[] = L"mute:";    // opens the server, never answers, ends after a few seconds
constexpr wchar_t kLeaveHost[] = L"leave:";  // serves, and ends without closing its server
constexpr wchar_t kIdleHost[] = L"idle:";    // no monitor: serves nothing and runs until it is ended
constexpr wchar_t kEndHost[] = L"end:";      // no monitor: serves nothing and ends at once, with kEndHostExit
constexpr int kEndHostExit = 3;

}  // namespace relaytest
