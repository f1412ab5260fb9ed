/*
 * Sends bytes straight to the standard handles with WriteFile, so no line-end translation occurs;
 * Fail builds its line on Write.
 */
#include "tools/qssend/console.h"

#include "support/text.h"

namespace qssend {

void Write(DWORD stream, const std::string& text)
{
    DWORD written = 0;
    WriteFile(GetStdHandle(stream), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

int Fail(int code, const std::wstring& message)
{
    Write(STD_ERROR_HANDLE, "qssend: " + Utf8(message) + "\n");
    return code;
}

}  // namespace qssend
