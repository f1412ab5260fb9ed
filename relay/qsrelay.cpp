// The exported functions: argument checks, the table of open servers, the
// reasons of the server side's failures (the thread's last error), and the
// hooks of the recording build. No exception leaves this file.
#include "relay/qsrelay.h"

#include <cstring>
#include <memory>
#include <set>

#include "base/lock.h"
#include "relay/deadline.h"
#include "relay/monitorstart.h"
#include "relay/pipename.h"
#include "relay/readywait.h"
#include "relay/recorder.h"
#include "relay/relayclient.h"
#include "relay/relayserver.h"
#include "relay/resulttext.h"

namespace {

using relay::CRelayClient;
using relay::CRelayServer;

// Every server handed out and not yet closed: a handle is used only after
// it has been found here.
CLock g_serversLock;
// Guarded by g_serversLock. The set does not own the servers; whoever removes one with TakeServer
// must delete it.
std::set<CRelayServer*> g_servers;

CRelayServer* FindServer(HRTOUSERVER handle)
{
    CLockGuard guard(g_serversLock);
    auto it = g_servers.find(reinterpret_cast<CRelayServer*>(handle));
    return it == g_servers.end() ? nullptr : *it;
}

CRelayServer* TakeServer(HRTOUSERVER handle)
{
    CLockGuard guard(g_serversLock);
    auto it = g_servers.find(reinterpret_cast<CRelayServer*>(handle));
    if (it == g_servers.end())
        return nullptr;
    CRelayServer* server = *it;
    g_servers.erase(it);
    return server;
}

// The result of a server call: a failure (0 or null) sets the thread's last
// error to its reason. The server's own calls leave theirs when they return
// false; running out of memory is the one exception they can meet
// (ERROR_NOT_ENOUGH_MEMORY).
template <class Result>
Result Reported(Result result, DWORD error)
{
    if (!result)
        SetLastError(error);
    return result;
}

[[maybe_unused]] unsigned long long Hex(const void* p)
{
    return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p));
}

}  // namespace

extern "C" {

HRTOUSERVER WINAPI RtouInitServerW(const wchar_t* name)
{
    try {
        HRTOUSERVER result = nullptr;
        DWORD error = ERROR_GEN_FAILURE;  // the recording build's failure on request
        if (!relay::RecordingInitNull()) {
            std::unique_ptr<CRelayServer> server = CRelayServer::Open(name);
            if (server) {
                CLockGuard guard(g_serversLock);
                g_servers.insert(server.get());
                result = reinterpret_cast<HRTOUSERVER>(server.release());
            } else {
                error = GetLastError();
            }
        }
        QSRELAY_RECORD("RtouInitServerW name=%s ret=%llx", relay::RecordText(name).c_str(), Hex(result));
        return Reported(result, error);
    } catch (...) {
        return Reported<HRTOUSERVER>(nullptr, ERROR_NOT_ENOUGH_MEMORY);
    }
}

int WINAPI RtouSetWindowCallback(HRTOUSERVER server, HWND hwnd, UINT msg)
{
    try {
        int forced = 0;
        const bool isForced = relay::RecordingCallbackResult(&forced);
        int result = 0;
        if (!isForced || forced == 1) {
            CRelayServer* s = FindServer(server);
            result = !s ? Reported(0, ERROR_INVALID_HANDLE) : s->SetWindow(hwnd, msg) ? 1 : 0;
        }
        if (isForced)
            result = Reported(forced, ERROR_GEN_FAILURE);
        QSRELAY_RECORD("RtouSetWindowCallback server=%llx hwnd=%llx msg=%u ret=%d", Hex(server), Hex(hwnd), msg,
                       result);
        return result;
    } catch (...) {
        return Reported(0, ERROR_NOT_ENOUGH_MEMORY);
    }
}

int WINAPI RtouResponseMessage(HRTOUSERVER server, void* hMessage, const void* response, UINT size)
{
    try {
        CRelayServer* s = FindServer(server);
        const auto id = reinterpret_cast<uintptr_t>(hMessage);
#ifdef QSRELAY_RECORDING
        int32_t command = 0;
        const bool known = s && s->CommandOf(id, &command);
        int32_t nResult = 0;
        if (response && size >= sizeof nResult)
            std::memcpy(&nResult, response, sizeof nResult);
        QSRELAY_RECORD("RtouResponseMessage server=%llx msg=%llx size=%u cmd=%s nResult=%s", Hex(server),
                       Hex(hMessage), size, known ? std::to_string(command).c_str() : "?",
                       response && size >= sizeof nResult ? std::to_string(nResult).c_str() : "?");
#endif
        [[maybe_unused]] relay::CRecordingCallFaults faults;
        return !s ? Reported(0, ERROR_INVALID_HANDLE) : s->Respond(id, response, size) ? 1 : 0;
    } catch (...) {
        return Reported(0, ERROR_NOT_ENOUGH_MEMORY);
    }
}

int WINAPI RtouCloseMessage(HRTOUSERVER server, void* hMessage)
{
    try {
        QSRELAY_RECORD("RtouCloseMessage server=%llx msg=%llx", Hex(server), Hex(hMessage));
        CRelayServer* s = FindServer(server);
        [[maybe_unused]] relay::CRecordingCallFaults faults;
        return !s ? Reported(0, ERROR_INVALID_HANDLE) : s->CloseMessage(reinterpret_cast<uintptr_t>(hMessage)) ? 1 : 0;
    } catch (...) {
        return Reported(0, ERROR_NOT_ENOUGH_MEMORY);
    }
}

int WINAPI RtouCloseServer(HRTOUSERVER server)
{
    try {
        std::unique_ptr<CRelayServer> s(TakeServer(server));
#ifdef QSRELAY_RECORDING
        const unsigned long failed = relay::RecordingIoAllocationsFailed();
        QSRELAY_RECORD("RtouCloseServer server=%llx window_alive=%d%s", Hex(server),
                       s && IsWindow(s->Window()) ? 1 : 0,
                       failed ? (" io_allocations_failed=" + std::to_string(failed)).c_str() : "");
#endif
        return Reported(s ? 1 : 0, ERROR_INVALID_HANDLE);
    } catch (...) {
        return Reported(0, ERROR_NOT_ENOUGH_MEMORY);
    }
}

int WINAPI RtouClientOpenW(const wchar_t* name, DWORD timeoutMs, HRTOUCLIENT* client)
{
    try {
        if (!client)
            return RTOU_E_ARGS;
        *client = nullptr;
        // Owns the client until success is certain. On another result, or an exception, *client
        // stays NULL and whatever was opened is destroyed here.
        std::unique_ptr<CRelayClient> opened;
        const int result = CRelayClient::Open(name, timeoutMs, &opened);
        if (result == RTOU_OK)
            *client = reinterpret_cast<HRTOUCLIENT>(opened.release());
        return result;
    } catch (...) {
        return RTOU_E_IO;
    }
}

int WINAPI RtouClientSend(HRTOUCLIENT client, const void* request, DWORD requestSize, void* response,
                          DWORD responseCapacity, DWORD* responseSize, DWORD timeoutMs)
{
    // Client handles are kept in no table: the handle is the object's address, and only NULL is
    // caught. The caller must pass one that RtouClientOpenW returned and that is not yet closed.
    if (!client)
        return RTOU_E_ARGS;
    try {
        return reinterpret_cast<CRelayClient*>(client)->Send(request, requestSize, response, responseCapacity,
                                                             responseSize, timeoutMs);
    } catch (...) {
        return RTOU_E_IO;
    }
}

void WINAPI RtouClientClose(HRTOUCLIENT client)
{
    // Deleting a null pointer does nothing, so NULL needs no test. No send may still be running on
    // this client.
    delete reinterpret_cast<CRelayClient*>(client);
}

int WINAPI RtouClientWaitW(const wchar_t* name, DWORD timeoutMs, DWORD* serverProcessId)
{
    DWORD server = 0;
    int result = RTOU_E_IO;
    try {
        switch (relay::WaitUntilServing(name, relay::DeadlineAfter(timeoutMs), 0, nullptr, &server)) {
        case relay::Readiness::Serving:
            result = RTOU_OK;
            break;
        case relay::Readiness::BadName:
            result = RTOU_E_ARGS;
            break;
        default:
            result = RTOU_E_TIMEOUT;
            break;
        }
    } catch (...) {
        server = 0;
    }
    if (serverProcessId)
        *serverProcessId = result == RTOU_OK ? server : 0;
    return result;
}

int WINAPI RtouStartMonitorW(const wchar_t* path, const wchar_t* name, DWORD session, DWORD timeoutMs,
                             HANDLE* process, DWORD* detail)
{
    if (process)
        *process = nullptr;
    if (detail)
        *detail = 0;
    if (!path || !*path || !process || !detail || relay::PipePathOf(name).empty())
        return RTOU_E_ARGS;
    try {
        return relay::StartMonitor(path, name, session, timeoutMs, process, detail);
    } catch (...) {
        // Whatever was started has been ended on the way out.
        *process = nullptr;
        *detail = ERROR_NOT_ENOUGH_MEMORY;
        return RTOU_E_CANNOTSTART;
    }
}

DWORD WINAPI RtouResultTextW(int result, DWORD detail, wchar_t* text, DWORD capacity)
{
    try {
        const std::wstring words = relay::ResultText(result, detail);
        if (text && capacity) {
            const size_t n = words.size() < capacity ? words.size() : capacity - 1;
            std::memcpy(text, words.data(), n * sizeof(wchar_t));
            text[n] = L'\0';
        }
        return static_cast<DWORD>(words.size());
    } catch (...) {
        if (text && capacity)
            text[0] = L'\0';
        return 0;
    }
}

}  // extern "C"
