// A static control of a dialog, bound with DDX_Control. The wrapper never
// owns the control: the dialog destroys it.
#pragma once

#include <windows.h>

#include "framework/wnd.h"

class CStatic : public CWnd {
public:
    HICON SetIcon(HICON hIcon)
    {
        return reinterpret_cast<HICON>(::SendMessageW(m_hWnd, STM_SETICON, reinterpret_cast<WPARAM>(hIcon), 0));
    }
};
