#include "viewer_workspace.h"

#include <windows.h>

#include <atomic>

#include "tools/viewer/viewer_control.h"

namespace {

void RemoveTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = data.cFileName;
            if (name == L"." || name == L"..")
                continue;
            std::wstring path = folder + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path + L"\\");
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

void CreateFolders(const std::wstring& root, const std::wstring& relative)
{
    std::wstring path = root;
    for (size_t start = 0; start < relative.size();) {
        size_t end = relative.find(L'\\', start);
        if (end == std::wstring::npos)
            end = relative.size();
        path += relative.substr(start, end - start) + L"\\";
        CreateDirectoryW(path.c_str(), nullptr);
        start = end + 1;
    }
}

// UTF-16 with a byte-order mark: the profile functions read any path back
// unchanged from such a file.
bool WriteUtf16File(const std::wstring& path, const std::wstring& text)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    std::wstring content = L"\xFEFF" + text;
    DWORD written = 0;
    BOOL ok = WriteFile(file, content.data(), static_cast<DWORD>(content.size() * sizeof(wchar_t)), &written, nullptr);
    CloseHandle(file);
    return ok != FALSE;
}

}  // namespace

CViewerWorkspace::CViewerWorkspace()
{
    static std::atomic<unsigned> counter{0};
    wchar_t temp[MAX_PATH];
    DWORD n = GetTempPathW(MAX_PATH, temp);
    m_root = std::wstring(temp, n) + L"qsviewer-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
             std::to_wstring(GetTickCount()) + L"-" + std::to_wstring(++counter) + L"\\";
    CreateDirectoryW(m_root.c_str(), nullptr);
}

CViewerWorkspace::~CViewerWorkspace()
{
    RemoveTree(m_root);
}

std::wstring CViewerWorkspace::WriteIni(const std::wstring& folder, const std::wstring& fileName,
                                        const ViewerScriptSpec& spec, std::wstring* logPath)
{
    CreateFolders(m_root, folder);
    std::wstring dir = m_root + folder;
    if (!dir.empty() && dir.back() != L'\\')
        dir += L'\\';
    *logPath = m_root + L"viewer-" + std::to_wstring(++m_nextLog) + L".log";
    std::wstring text = L"[" QSV_INI_SECTION L"]\r\n";
    text += QSV_KEY_LOG L"=" + *logPath + L"\r\n";
    text += QSV_KEY_HANDOVER L"=" + std::wstring(spec.handover) + L"\r\n";
    text += QSV_KEY_REPLYPARAMS L"=" + std::to_wstring(spec.replyParams) + L"\r\n";
    text += QSV_KEY_REPLYSIGNAL L"=" + std::to_wstring(spec.replySignal) + L"\r\n";
    std::wstring iniPath = dir + fileName;
    WriteUtf16File(iniPath, text);
    return iniPath;
}
