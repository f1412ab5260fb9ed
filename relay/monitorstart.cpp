#include "relay/monitorstart.h"

#include "base/handle.h"
#include "relay/deadline.h"
#include "relay/launch.h"
#include "relay/qsrelay.h"
#include "relay/readywait.h"

namespace relay {

namespace {

// How long a process ended by force is waited for.
constexpr DWORD kEndWaitMs = 10000;

// A process started and not handed back: ended when this goes out of scope.
class CStartedProcess {
public:
    ~CStartedProcess()
    {
        if (m_process && WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT &&
            TerminateProcess(m_process.Get(), 1))
            WaitForSingleObject(m_process.Get(), kEndWaitMs);
    }

    CHandle* Process() { return &m_process; }
    HANDLE Get() const { return m_process.Get(); }
    [[nodiscard]] HANDLE HandOver() { return m_process.Detach(); }

private:
    CHandle m_process;
};

// Why the process started ended before it served: another process serves
// the name (it found the name taken as it opened its server), or it ended
// with its exit code.
int EndedBeforeServing(const wchar_t* name, HANDLE process, DWORD* detail)
{
    DWORD other = 0;
    if (FindServer(name, &other)) {
        *detail = other;
        return RTOU_E_TAKEN;
    }
    DWORD code = 0;
    *detail = GetExitCodeProcess(process, &code) ? code : 0;
    return RTOU_E_ENDED;
}

}  // namespace

int StartMonitor(const wchar_t* program, const wchar_t* name, DWORD session, DWORD timeoutMs, HANDLE* process,
                 DWORD* detail)
{
    const ULONGLONG deadline = DeadlineAfter(timeoutMs);
    *detail = 0;
    DWORD other = 0;
    if (FindServer(name, &other)) {
        *detail = other;
        return RTOU_E_TAKEN;
    }
    LaunchPlace place;
    int result = ResolveLaunchPlace(session, &place);
    if (result != RTOU_OK)
        return result;
    CStartedProcess started;
    DWORD processId = 0;
    result = Launch(program, name, place, started.Process(), &processId, detail);
    if (result != RTOU_OK)
        return result;

    DWORD server = 0;
    switch (WaitUntilServing(name, deadline, processId, started.Get(), &server)) {
    case Readiness::Serving:
        *process = started.HandOver();
        return RTOU_OK;
    case Readiness::OtherServer:
        *detail = server;
        return RTOU_E_TAKEN;
    case Readiness::Watched:
        return EndedBeforeServing(name, started.Get(), detail);
    case Readiness::BadName:
        return RTOU_E_ARGS;
    case Readiness::TimedOut:
        break;
    }
    return RTOU_E_TIMEOUT;
}

}  // namespace relay
