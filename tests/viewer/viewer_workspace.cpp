#include "viewer_workspace.h"

#include <windows.h>

#include "tools/driver/paths.h"
#include "tools/driver/temp_files.h"
#include "tools/viewer/viewer_control.h"

namespace {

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
    const std::wstring content = L"\xFEFF" + text;
    return WriteWholeFile(path, content.data(), content.size() * sizeof(wchar_t));
}

}  // namespace

CViewerWorkspace::CViewerWorkspace()
{
    m_root = qsui::TempFolderPath() + qsui::UniqueName(L"qsviewer") + L"\\";
    CreateDirectoryW(m_root.c_str(), nullptr);
}

CViewerWorkspace::~CViewerWorkspace()
{
    qsui::RemoveFolderTree(m_root);
}

// The log number goes up with each call, viewer-1.log and then viewer-2.log, so viewers with
// separate scripts in one test do not mix their logs.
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
