#include "service/dispatch/trace.h"

#include <cstdio>
#include <cwchar>

#include "base/faultpoint.h"
#include "protocol/lmcommands.h"
#include "support/json.h"
#include "support/request_json.h"
#include "support/response_json.h"

namespace {

const wchar_t kPathVariable[] = L"QSMON_TRACE";
const wchar_t kMaxBytesVariable[] = L"QSMON_TRACE_MAX_BYTES";

// How long a line waits for its turn with the file before it is dropped.
constexpr DWORD kTurnWaitMs = 1000;

// The value of an environment variable; false when it is unset or empty.
bool ReadVariable(const wchar_t* name, std::wstring* value)
{
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size <= 1)
        return false;
    value->assign(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, &(*value)[0], size);
    if (length == 0 || length >= size)
        return false;
    value->resize(length);
    return true;
}

// QSMON_TRACE_MAX_BYTES as a decimal number of bytes, at least the least
// bound; the default when it is unset or not a number.
uint64_t ReadMaxBytes()
{
    std::wstring text;
    if (!ReadVariable(kMaxBytesVariable, &text) || text.size() > 18)
        return CTrace::kDefaultMaxBytes;
    uint64_t bytes = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return CTrace::kDefaultMaxBytes;
        bytes = bytes * 10 + static_cast<uint64_t>(c - L'0');
    }
    return bytes < CTrace::kLeastMaxBytes ? CTrace::kLeastMaxBytes : bytes;
}

// The name of the lock that the monitors writing one file take turns with:
// one for every spelling of the file's full path that differs only in case.
std::wstring TurnName(const std::wstring& path)
{
    std::wstring upper(path);
    if (!upper.empty())
        CharUpperBuffW(&upper[0], static_cast<DWORD>(upper.size()));
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (wchar_t c : upper) {
        hash ^= static_cast<uint16_t>(c);
        hash *= 1099511628211ull;
    }
    wchar_t name[48];
    std::swprintf(name, sizeof name / sizeof *name, L"Local\\qsmon-trace-%016llx",
                  static_cast<unsigned long long>(hash));
    return name;
}

// The turn with the file, held for one scope when it could be taken. A turn
// left by a monitor that ended while it held it passes on.
class CTurn {
public:
    explicit CTurn(HANDLE lock) : m_lock(lock)
    {
        const DWORD wait = WaitForSingleObject(lock, kTurnWaitMs);
        m_held = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
    }
    ~CTurn()
    {
        if (m_held)
            ReleaseMutex(m_lock);
    }
    CTurn(const CTurn&) = delete;
    CTurn& operator=(const CTurn&) = delete;

    bool IsHeld() const { return m_held; }

private:
    HANDLE m_lock;
    bool m_held = false;
};

// ISO 8601 in UTC with milliseconds, microseconds before now.
std::string TimeBefore(uint64_t microseconds)
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t;
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    t.QuadPart -= microseconds * 10;  // 100 ns units
    const FILETIME then = {t.LowPart, t.HighPart};
    SYSTEMTIME st;
    if (!FileTimeToSystemTime(&then, &st))
        return std::string();
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u.%03uZ", st.wYear, st.wMonth, st.wDay, st.wHour,
                  st.wMinute, st.wSecond, st.wMilliseconds);
    return text;
}

}  // namespace

CTrace::CTrace()
{
    try {
        std::wstring named;
        if (!ReadVariable(kPathVariable, &named))
            return;
        // A relative name is taken from the folder current now, for the
        // monitor's whole life.
        const DWORD size = GetFullPathNameW(named.c_str(), 0, nullptr, nullptr);
        if (size > 0) {
            m_path.assign(size, L'\0');
            const DWORD length = GetFullPathNameW(named.c_str(), size, &m_path[0], nullptr);
            m_path.resize(length > 0 && length < size ? length : 0);
        }
        if (m_path.empty())
            m_path = named;
        m_maxBytes = ReadMaxBytes();
        LARGE_INTEGER frequency;
        if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0)
            m_ticksPerSecond = frequency.QuadPart;
        m_on = true;
        m_turn.Reset(CreateMutexW(nullptr, FALSE, TurnName(m_path).c_str()));
        if (!m_turn)
            TurnOff(L"there is no lock to take turns with the file");
        // A file that a reader holds without sharing it for writing can be
        // written once the reader has let go; any other that cannot be
        // opened never can.
        else if (!OpenFile(OPEN_ALWAYS) && GetLastError() != ERROR_SHARING_VIOLATION)
            TurnOff(L"the file cannot be opened for appending");
    } catch (...) {
        m_on = false;
    }
}

int64_t CTrace::Now()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

CHandle CTrace::OpenFile(DWORD disposition) const
{
    // Shared for reading, writing and renaming, so that a reader can follow
    // the file and a monitor beside this one can append to it and roll it.
    CHandle file(CreateFileW(m_path.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, disposition,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    // Only a file on disk: a pipe or a device could hold up serving.
    if (file && GetFileType(file.Get()) != FILE_TYPE_DISK) {
        file.Close();
        SetLastError(ERROR_BAD_FILE_TYPE);
    }
    return file;
}

void CTrace::Drop()
{
    ++m_dropped;
    if (!m_toldWriteFailure)
        OutputDebugStringW((L"qsmon: trace: a line could not be written: " + m_path + L"\n").c_str());
    m_toldWriteFailure = true;
}

void CTrace::TurnOff(const wchar_t* why)
{
    m_on = false;
    OutputDebugStringW((std::wstring(L"qsmon: trace off: ") + why + L": " + m_path + L"\n").c_str());
}

void CTrace::Append(int64_t start, const LMREQUEST& request, const LMRESPONSE& response) noexcept
{
    try {
        Write(Line(start, request, response));
    } catch (...) {
        // No memory for the line: it is dropped, the request is served.
    }
}

std::string CTrace::Line(int64_t start, const LMREQUEST& request, const LMRESPONSE& response) const
{
    const int64_t ticks = Now() - start;
    const uint64_t elapsed = ticks <= 0 ? 0
                                        : static_cast<uint64_t>(ticks / m_ticksPerSecond) * 1000000 +
                                              static_cast<uint64_t>(ticks % m_ticksPerSecond) * 1000000 /
                                                  static_cast<uint64_t>(m_ticksPerSecond);
    std::string line = "{\"time\":\"" + TimeBefore(elapsed) + "\"";
    AppendJsonMember(line, "cmd", request.nCommand);
    line += ",\"request\":{";
    AppendRequestMembers(line, RequestLayoutOf(request.nCommand), request);
    line += "},\"response\":{";
    AppendResponseMembers(line, ResponseLayoutOf(request.nCommand), response);
    line += "}";
    AppendJsonMember(line, "us", static_cast<int64_t>(elapsed));
    return line;
}

std::string CTrace::Finished(const std::string& members) const
{
    std::string line = members;
    if (m_dropped > 0)
        AppendJsonMember(line, "dropped", static_cast<int64_t>(m_dropped));
    if (m_restarted)
        line += ",\"restarted\":true";
    line += "}\n";
    return line;
}

void CTrace::Write(const std::string& members)
{
    CTurn turn(m_turn.Get());
    CHandle file = turn.IsHeld() ? OpenFile(OPEN_ALWAYS) : CHandle();
    if (!file) {
        Drop();  // a reader holds the file, for one: the next line counts it
        return;
    }
    std::string line = Finished(members);
    // Rolls over before the line would take the file past its bound; a line
    // longer than the bound goes alone into a new file.
    LARGE_INTEGER size;
    const bool sized = GetFileSizeEx(file.Get(), &size) != FALSE;
    if (sized && size.QuadPart > 0 && static_cast<uint64_t>(size.QuadPart) + line.size() > m_maxBytes) {
        file.Close();
        const bool renamed = ReplaceOlder();
        // When the file cannot be renamed it is emptied instead, and the
        // line says so: the bound holds either way.
        file = OpenFile(renamed ? OPEN_ALWAYS : CREATE_ALWAYS);
        if (!file) {
            Drop();
            return;
        }
        if (!renamed) {
            m_restarted = true;
            line = Finished(members);
        }
        size.QuadPart = 0;
    }
    DWORD length = static_cast<DWORD>(line.size());
    if (ConsumeFault(FaultPoint::TraceWriteShort))
        length /= 2;  // as a full disk takes only part of it
    DWORD written = 0;
    if (WriteFile(file.Get(), line.data(), length, &written, nullptr) && written == line.size()) {
        m_dropped = 0;
        m_restarted = false;
        return;
    }
    // Whatever part of the line went is cut off again, so that the next
    // line does not join it; a file that cannot be cut back is written no
    // more.
    if (written > 0 && !(sized && CutBack(static_cast<uint64_t>(size.QuadPart)))) {
        TurnOff(L"a line written in part cannot be taken back");
        return;
    }
    Drop();
}

bool CTrace::ReplaceOlder() const
{
    // FILE.1 cannot be replaced while a reader holds it without sharing it
    // for deleting, nor FILE while one holds it so. A read-only FILE.1 is
    // kept too: Windows refuses to replace it, and where the file system
    // would, it is left as its owner made it all the same.
    const std::wstring older = m_path + L".1";
    const DWORD attributes = GetFileAttributesW(older.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return false;
    return MoveFileExW(m_path.c_str(), older.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
}

bool CTrace::CutBack(uint64_t size) const
{
    // The appending handle cannot set the end; no other monitor writes
    // while this one has its turn.
    CHandle file(CreateFileW(m_path.c_str(), FILE_WRITE_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(size);
    return file && SetFilePointerEx(file.Get(), end, nullptr, FILE_BEGIN) && SetEndOfFile(file.Get());
}
