#include "tools/testrun/console.h"

#include "support/text.h"

namespace qstestrun {

CConsole::CConsole(int lanes) : m_out(::GetStdHandle(STD_OUTPUT_HANDLE)), m_status(static_cast<size_t>(lanes))
{
    DWORD mode = 0;
    m_isConsole = ::GetConsoleMode(m_out, &mode) != 0;
}

bool CConsole::CopyTo(const std::wstring& path)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_copy.Reset(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(m_copy);
}

void CConsole::Put(const std::string& text)
{
    DWORD written = 0;
    if (m_isConsole) {
        const std::wstring wide = WideFromUtf8(text);
        ::WriteConsoleW(m_out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    } else {
        ::WriteFile(m_out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
}

void CConsole::EraseStatus()
{
    if (!m_statusShown)
        return;
    CONSOLE_SCREEN_BUFFER_INFO info = {};
    const int width = ::GetConsoleScreenBufferInfo(m_out, &info) ? info.dwSize.X : 80;
    Put("\r" + std::string(static_cast<size_t>(width > 1 ? width - 1 : 0), ' ') + "\r");
    m_statusShown = false;
}

void CConsole::DrawStatus()
{
    std::string line;
    for (const std::string& status : m_status)
        if (!status.empty())
            line += (line.empty() ? "running: " : " | ") + status;
    if (line.empty())
        return;
    CONSOLE_SCREEN_BUFFER_INFO info = {};
    const size_t width = ::GetConsoleScreenBufferInfo(m_out, &info) ? static_cast<size_t>(info.dwSize.X) : 80;
    // Cut to the console's width (in characters, not bytes).
    std::wstring wide = WideFromUtf8(line);
    if (width > 1 && wide.size() > width - 1)
        wide.resize(width - 1);
    Put(Utf8(wide));
    m_statusShown = true;
}

void CConsole::Write(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_copy) {
        std::string copy;
        for (char c : text)
            copy += c == '\n' ? std::string("\r\n") : std::string(1, c);
        DWORD written = 0;
        ::WriteFile(m_copy.Get(), copy.data(), static_cast<DWORD>(copy.size()), &written, nullptr);
    }
    if (m_isConsole)
        EraseStatus();
    Put(text);
    if (m_isConsole)
        DrawStatus();
}

void CConsole::SetStatus(int lane, const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (lane < 0 || static_cast<size_t>(lane) >= m_status.size() || m_status[static_cast<size_t>(lane)] == text)
        return;
    m_status[static_cast<size_t>(lane)] = text;
    if (!m_isConsole)
        return;
    EraseStatus();
    DrawStatus();
}

}  // namespace qstestrun
