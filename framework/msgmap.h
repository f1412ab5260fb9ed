// Message maps: a chain of typed handlers inside OnWndMsg. Each entry shows
// the prototype its handler must have. The map declares the override of
// OnWndMsg in whatever section it stands in, and changes no access of the
// members around it: it belongs in the class's protected section, beside
// its handlers.
//
//   class CMyWnd : public CWnd {
//   protected:
//       BEGIN_MSG_MAP(CMyWnd, CWnd)
//           ON_WM_CREATE(OnCreate)
//           ON_MESSAGE(1125, OnRequest)
//       END_MSG_MAP()
//
//       int OnCreate(LPCREATESTRUCTW lpCreateStruct);
//       LRESULT OnRequest(WPARAM wParam, LPARAM lParam);
//   };
#pragma once

#include <windows.h>

#define BEGIN_MSG_MAP(theClass, baseClass)                                                      \
    typedef baseClass MsgMapBase;                                                              \
    BOOL OnWndMsg(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override          \
    {                                                                                          \
        (void)wParam;                                                                          \
        (void)lParam;

#define END_MSG_MAP()                                           \
    return MsgMapBase::OnWndMsg(uMsg, wParam, lParam, pResult); \
    }

// LRESULT func(WPARAM wParam, LPARAM lParam)
#define ON_MESSAGE(msg, func)                  \
    if (uMsg == (msg)) {                       \
        *pResult = func(wParam, lParam);       \
        return TRUE;                           \
    }

// int func(LPCREATESTRUCTW lpCreateStruct)
#define ON_WM_CREATE(func)                                                        \
    if (uMsg == WM_CREATE) {                                                      \
        *pResult = (LRESULT)func(reinterpret_cast<LPCREATESTRUCTW>(lParam));      \
        return TRUE;                                                              \
    }

// BOOL func(LPHELPINFO lpHelpInfo)
#define ON_WM_HELPINFO(func)                                                      \
    if (uMsg == WM_HELP) {                                                        \
        *pResult = (LRESULT)func(reinterpret_cast<LPHELPINFO>(lParam));           \
        return TRUE;                                                              \
    }

// void func(), for WM_COMMAND from control, menu item or accelerator id
#define ON_COMMAND(id, func)                                              \
    if (uMsg == WM_COMMAND && LOWORD(wParam) == (id) && HIWORD(wParam) <= 1) { \
        func();                                                           \
        *pResult = 0;                                                     \
        return TRUE;                                                      \
    }
