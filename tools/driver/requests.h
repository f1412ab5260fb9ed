// Request records as the print path builds them, one builder per payload
// layout. Every builder starts from a record cleared to zero and writes the
// strings with their terminating zero inside their fields.
#pragma once

#include <cstdint>
#include <string>

#include "protocol/lmproto.h"

namespace qsui {

// A request with nothing but its command code (4, 7, 8, 12, 19-21, 255 and
// unknown codes).
LMREQUEST MakeRequest(int32_t command);

// Titled commands, with the parameter layout (2, 3, 5, 10, 11, 13, 15,
// 22, 23, 24).
LMREQUEST MakeTitledRequest(int32_t command, const std::wstring& title, int32_t param1 = 0,
                            int32_t param2 = 0, int32_t param3 = 0, int32_t param4 = 0);

// Message boxes (1, 26).
LMREQUEST MakeMessageBoxRequest(int32_t command, const std::wstring& title, const std::wstring& text,
                                uint32_t type);

// Forwarded messages (6, 14, 18, 25).
LMREQUEST MakeForwardRequest(int32_t command, int32_t wParam, int32_t lParam = 0);

// Viewer start (17).
LMREQUEST MakeViewerRequest(const std::wstring& iniPath);

}  // namespace qsui
