#include "tools/testrun/program_process.h"

#include <tlhelp32.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "base/handle.h"
#include "support/text.h"

namespace qstestrun {

namespace {

// A line longer than this is handed on in pieces.
constexpr size_t kLongestLine = 64 * 1024;
// How long the output may stay open after the program ended, before what
// still holds it is ended.
constexpr DWORD kOutputGraceMs = 3000;

// Handles made inheritable for one child are inherited by every child
// started meanwhile: each lane's child must get its own pipe only, or a
// lane's pipe would stay open as long as another lane's program runs.
std::mutex g_inheritance;

// The pipe's reader, on a thread of its own, shared with the runner: a
// process outside the job may hold the pipe open for longer than the run
// waits, and the reader is then left behind, its lines no longer handed on.
class CLineReader {
public:
    CLineReader(HANDLE pipe, std::function<void(const std::string&)> onLine)
        : m_pipe(pipe), m_onLine(std::move(onLine))
    {
    }

    static std::future<void> Start(const std::shared_ptr<CLineReader>& reader)
    {
        std::future<void> done = reader->m_done.get_future();
        std::thread([reader] {
            reader->ReadToEnd();
            reader->m_done.set_value();
        }).detach();
        return done;
    }

    // No line is handed on after this returns.
    void Abandon()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_onLine = nullptr;
    }

private:
    void Hand(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_onLine)
            m_onLine(line);
    }

    void Flush(bool all)
    {
        size_t at = 0;
        for (;;) {
            const size_t end = m_pending.find('\n', at);
            if (end == std::string::npos)
                break;
            size_t length = end - at;
            if (length && m_pending[at + length - 1] == '\r')
                --length;
            Hand(m_pending.substr(at, length));
            at = end + 1;
        }
        m_pending.erase(0, at);
        if (m_pending.size() >= kLongestLine || (all && !m_pending.empty())) {
            Hand(m_pending);
            m_pending.clear();
        }
    }

    void ReadToEnd()
    {
        char buffer[4096];
        DWORD read = 0;
        while (::ReadFile(m_pipe.Get(), buffer, sizeof buffer, &read, nullptr) && read) {
            m_pending.append(buffer, read);
            Flush(false);
        }
        Flush(true);
        m_pipe.Reset();
    }

    CHandle m_pipe;
    std::string m_pending;
    std::mutex m_lock;
    std::function<void(const std::string&)> m_onLine;
    std::promise<void> m_done;
};

// The processes in the job.
std::vector<DWORD> ProcessIdsOf(HANDLE job)
{
    struct {
        JOBOBJECT_BASIC_PROCESS_ID_LIST list;
        ULONG_PTR more[255];
    } ids = {};
    ids.list.NumberOfAssignedProcesses = 256;
    std::vector<DWORD> found;
    if (::QueryInformationJobObject(job, JobObjectBasicProcessIdList, &ids, sizeof ids, nullptr))
        for (DWORD i = 0; i < ids.list.NumberOfProcessIdsInList; ++i)
            found.push_back(static_cast<DWORD>(ids.list.ProcessIdList[i]));
    return found;
}

// "name (pid)" of each process.
std::vector<std::string> Named(const std::vector<DWORD>& ids)
{
    std::vector<std::string> names;
    CHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    for (const DWORD pid : ids) {
        std::string name = "a process";
        PROCESSENTRY32W entry = {};
        entry.dwSize = sizeof entry;
        if (snapshot && ::Process32FirstW(snapshot.Get(), &entry)) {
            do {
                if (entry.th32ProcessID == pid)
                    name = Utf8(entry.szExeFile);
            } while (::Process32NextW(snapshot.Get(), &entry));
        }
        names.push_back(name + " (" + std::to_string(pid) + ")");
    }
    return names;
}

}  // namespace

ProcessOutcome RunProcess(const ProcessRun& run, const std::function<void(const std::string&)>& onLine)
{
    ProcessOutcome outcome;
    CHandle job(::CreateJobObjectW(nullptr, nullptr));
    if (!job) {
        outcome.startError = ::GetLastError();
        return outcome;
    }
    // A program that crashes ends: no error box waits for somebody to
    // close it.
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
    ::SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);

    CHandle readEnd, process, thread;
    {
        std::lock_guard<std::mutex> lock(g_inheritance);
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        HANDLE read = nullptr, write = nullptr;
        if (!::CreatePipe(&read, &write, &inherit, 0)) {
            outcome.startError = ::GetLastError();
            return outcome;
        }
        readEnd.Reset(read);
        CHandle writeEnd(write);
        ::SetHandleInformation(readEnd.Get(), HANDLE_FLAG_INHERIT, 0);
        CHandle input(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING,
                                    0, nullptr));
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = input.Get();
        startup.hStdOutput = writeEnd.Get();
        startup.hStdError = writeEnd.Get();
        std::vector<wchar_t> environment = qsui::BuildEnvironmentBlock(run.environment);
        std::wstring commandLine = run.commandLine;
        PROCESS_INFORMATION pi = {};
        // A process group of its own: the runner's console's Ctrl+C is the
        // runner's to handle.
        if (!::CreateProcessW(run.path.c_str(), &commandLine[0], nullptr, nullptr, TRUE,
                              CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT | CREATE_NEW_PROCESS_GROUP,
                              environment.data(), run.folder.c_str(), &startup, &pi)) {
            outcome.startError = ::GetLastError();
            return outcome;
        }
        process.Reset(pi.hProcess);
        thread.Reset(pi.hThread);
    }
    if (!::AssignProcessToJobObject(job.Get(), process.Get())) {
        outcome.startError = ::GetLastError();
        ::TerminateProcess(process.Get(), 1);
        return outcome;
    }
    outcome.started = true;
    auto reader = std::make_shared<CLineReader>(readEnd.Detach(), onLine);
    std::future<void> read = CLineReader::Start(reader);
    ::ResumeThread(thread.Get());

    HANDLE waits[2] = {process.Get(), run.stop};
    const DWORD waited = ::WaitForMultipleObjects(run.stop ? 2 : 1, waits, FALSE, run.limitMs);
    if (waited != WAIT_OBJECT_0) {
        outcome.timedOut = waited == WAIT_TIMEOUT;
        outcome.stopped = !outcome.timedOut;
        ::TerminateJobObject(job.Get(), 1);
        ::WaitForSingleObject(process.Get(), INFINITE);
    }
    ::GetExitCodeProcess(process.Get(), &outcome.exitCode);

    // What the program left running, given a moment to end by itself, is
    // ended with the job: it may hold the output open, and the next
    // program should not meet it.
    const ULONGLONG since = ::GetTickCount64();
    std::vector<DWORD> left = ProcessIdsOf(job.Get());
    while (!left.empty() && ::GetTickCount64() - since < kOutputGraceMs) {
        ::Sleep(50);
        left = ProcessIdsOf(job.Get());
    }
    if (!left.empty()) {
        outcome.leftRunning = Named(left);
        ::TerminateJobObject(job.Get(), 1);
    }
    // A process outside the job may still hold the output open.
    if (read.wait_for(std::chrono::milliseconds(kOutputGraceMs)) != std::future_status::ready)
        reader->Abandon();
    return outcome;
}

}  // namespace qstestrun
