/*
 * QSRELAY: the request relay between the print path and the status monitor.
 *
 * The relay DLL is QSRELAY64.dll in the 64-bit build and QSRELAY.dll in the
 * 32-bit build. It has two sides:
 *
 *  - the server side, used by the monitor: open a server by name, register a
 *    window that receives each request as a window message, answer and close
 *    each message, close the server;
 *  - the sender side, used by the print path and by tools: open a server by
 *    name, send one request and wait for its response with a time limit,
 *    close.
 *
 * Transport: one local named pipe per server name, in message mode. A request
 * frame is the bytes of an LMREQUEST, from 4 to 4096 bytes; a response frame
 * is the 1036 bytes of an LMRESPONSE (protocol/lmframe.h).
 *
 * Pipe name: \\.\pipe\qsrelay\ followed by the server name, mapped so that
 * any name can be carried: '%', '\', '/' and every code unit below U+0020 are
 * written as '%' and four uppercase hexadecimal digits of the UTF-16 unit
 * ("%005C" for a backslash); every other unit stands as it is. The mapping is
 * reversible: each '%' starts exactly one escape. An empty name, or one whose
 * mapped form exceeds 200 units, cannot be opened.
 *
 * All functions use the stdcall convention and are exported by their plain
 * names in both builds.
 */
#ifndef QSRELAY_H
#define QSRELAY_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef QSRELAY_BUILD
#define QSRELAY_API __declspec(dllexport)
#else
#define QSRELAY_API __declspec(dllimport)
#endif

/* ---- Server side ------------------------------------------------------ */

typedef void* HRTOUSERVER;

/* Opens the server named name. Returns NULL when the name is empty or too
 * long, or when another process already serves that name. Requests that
 * arrive before a window is registered wait for it. */
QSRELAY_API HRTOUSERVER WINAPI RtouInitServerW(const wchar_t* name);

/* Registers hwnd to receive each request as message msg, posted to it:
 * wParam = sizeof(LMNOTIFY) of the build, lParam = address of an LMNOTIFY.
 * The notification and its request stay valid until RtouCloseMessage.
 * Returns 1 when registered; any other value is a failure (a NULL or unknown
 * server, a window that does not exist). */
QSRELAY_API int WINAPI RtouSetWindowCallback(HRTOUSERVER server, HWND hwnd, UINT msg);

/* Sends the response to the client that sent the request of hMessage. The
 * bytes are copied before the call returns. A client that has gone away
 * costs nothing but that answer. Returns 1 when the response was queued. */
QSRELAY_API int WINAPI RtouResponseMessage(HRTOUSERVER server, void* hMessage, const void* response,
                                          UINT size);

/* Ends the message: its notification and request are freed. */
QSRELAY_API int WINAPI RtouCloseMessage(HRTOUSERVER server, void* hMessage);

/* Closes the server: stops listening, drops every client and every message
 * that was not closed. */
QSRELAY_API int WINAPI RtouCloseServer(HRTOUSERVER server);

/* ---- Sender side ------------------------------------------------------ */

typedef struct RTOUCLIENT_* HRTOUCLIENT;

enum {
    RTOU_OK = 0,
    RTOU_E_ARGS = 1,         /* bad arguments */
    RTOU_E_NOSERVER = 2,     /* no server of that name could be reached */
    RTOU_E_TIMEOUT = 3,      /* the time limit passed without a response */
    RTOU_E_DISCONNECTED = 4, /* the server closed the connection (a rejected
                                frame, or the server ended) */
    RTOU_E_IO = 5,           /* any other failure of the transport */
    RTOU_E_BROKEN = 6        /* the client gave up on an earlier request; close it */
};

/* Connects to the server named name, waiting up to timeoutMs for a free pipe
 * instance. On success stores the client in *client and returns RTOU_OK. */
QSRELAY_API int WINAPI RtouClientOpenW(const wchar_t* name, DWORD timeoutMs, HRTOUCLIENT* client);

/* Sends one request frame (4 to 4096 bytes) and waits up to timeoutMs for
 * its response. On RTOU_OK the response's bytes are in response and their
 * number in *responseSize (1036 for a well-formed response). After a time-out
 * the client is broken: later calls return RTOU_E_BROKEN. */
QSRELAY_API int WINAPI RtouClientSend(HRTOUCLIENT client, const void* request, DWORD requestSize,
                                     void* response, DWORD responseCapacity, DWORD* responseSize,
                                     DWORD timeoutMs);

/* Closes the connection. */
QSRELAY_API void WINAPI RtouClientClose(HRTOUCLIENT client);

#ifdef __cplusplus
}
#endif

#endif /* QSRELAY_H */
