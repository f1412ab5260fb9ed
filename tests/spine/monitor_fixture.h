// A monitor process started the way the print path starts it, and requests
// sent to it through the relay's sender side. The recording relay
// (bin/recording) logs every relay call the monitor makes; the log is read
// back as lines.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/lmproto.h"
#include "support/text.h"

namespace spine {

// The folder of the running test program (the build's bin folder).
std::wstring BinDir();

// A server name no other test uses.
std::wstring UniqueServerName(const wchar_t* tag);

// A started process; killed on destruction if it is still running.
class Process {
public:
    // Starts exe with commandLine as its whole command line. env holds
    // NAME=VALUE pairs added to this process's environment for the child.
    Process(const std::wstring& exe, const std::wstring& commandLine,
            const std::vector<std::pair<std::wstring, std::wstring>>& env = {});
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool Started() const { return handle_ != nullptr; }
    // True when the process ended within the time limit.
    bool WaitExit(DWORD milliseconds);
    DWORD ExitCode() const;
    DWORD Id() const { return id_; }

private:
    HANDLE handle_ = nullptr;
    DWORD id_ = 0;
};

// A request of the titled or parameter layout.
LMREQUEST MakeRequest(int32_t command, const std::u16string& title = u"", int32_t p1 = 0, int32_t p2 = 0,
                      int32_t p3 = 0, int32_t p4 = 0);

// Sends one frame and waits for the response. Returns the sender's status
// (RTOU_OK when answered); the response bytes go to *response.
int SendFrame(const std::wstring& server, const void* frame, size_t size, std::vector<uint8_t>* response,
              DWORD timeoutMs = 10000);
int Send(const std::wstring& server, const LMREQUEST& request, LMRESPONSE* response, DWORD timeoutMs = 10000);

// Sends command 8 until it is answered or the time runs out.
bool WaitServing(const std::wstring& server, DWORD timeoutMs = 15000);

// A relay call log of the recording relay.
class CallLog {
public:
    CallLog();  // a fresh, empty log path in the temporary folder
    ~CallLog();
    const std::wstring& Path() const { return path_; }
    // The lines, each without its timestamp.
    std::vector<std::string> Calls() const;
    // The lines with their timestamps (microseconds).
    std::vector<std::pair<int64_t, std::string>> Timed() const;
    bool Exists() const;

private:
    std::wstring path_;
};

// The value of "key=" in a log line, or "" when absent.
std::string Field(const std::string& line, const std::string& key);
// True when the log line is of the named call.
bool IsCall(const std::string& line, const std::string& call);

}  // namespace spine
