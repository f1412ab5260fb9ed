// The stand-in viewer's window: a message-only window that QSMON reaches by
// handle, and that the test drives with the control messages.
#pragma once

#include <windows.h>

#include "viewer_log.h"
#include "viewer_script.h"

class CViewerWindow {
public:
    CViewerWindow(CViewerLog& log, HWND target, const CViewerScript& script);
    ~CViewerWindow();
    CViewerWindow(const CViewerWindow&) = delete;
    CViewerWindow& operator=(const CViewerWindow&) = delete;

    BOOL Create(HINSTANCE instance);

    // The messages to QSMON's window.
    void Handover(bool send);
    void ReportStatus(WPARAM value, bool send);
    void ReportClosed(bool send);

    HWND m_hWnd = nullptr;

private:
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT Deliver(UINT msg, WPARAM wParam, bool send);
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    CViewerLog& m_log;
    HWND m_hTarget;
    LRESULT m_replyParams;
    LRESULT m_replySignal;
    unsigned long m_hangAfter;
    unsigned long m_received = 0;
};

// "0x" and 16 lowercase hex digits.
std::wstring FormatHandle(const void* handle);
