/*
 * QSRELAY: the request relay between the print path and the status monitor.
 *
 * The relay DLL is QSRELAY64.dll in the 64-bit build and QSRELAY.dll in the
 * 32-bit build. It has two sides:
 *
 *  - the server side, used by the monitor: open a server by name, register a
 *    window that receives each request as a posted window message, answer
 *    and close each message, close the server;
 *  - the sender side, used by the print path and by tools: open a server by
 *    name, send one request and wait for its response with a time limit,
 *    close; wait until a server of a name serves; start the monitor, beside
 *    the caller or, from a service, in the operator's session, and wait
 *    until it serves.
 *
 * Transport: one local named pipe per server name, in message mode; remote
 * clients are refused. The pipe admits only the user who runs the server
 * and the system, and every client is also checked to run as that user or
 * as LocalSystem (a service, such as the spooler) before its first request
 * is taken; no other user is served. A request frame is the bytes of an
 * LMREQUEST, from 4 to 4096 bytes; a response frame is the 1036 bytes of an
 * LMRESPONSE (LM_FRAME_MIN, LM_FRAME_MAX and LM_RESPONSE_SIZE in
 * protocol/lmproto.h). A frame outside 4..4096 bytes is refused: the server
 * disconnects that client without an answer.
 *
 * Pipe name: qsrelay\ followed by the server name, mapped so that any name
 * can be carried: '%', '\', '/' and every code unit below U+0020 are
 * written as '%' and four uppercase hexadecimal digits of the UTF-16 unit
 * ("%005C" for a backslash); every other unit stands as it is (spaces and
 * quotes included). The mapping is reversible: each '%' starts exactly one
 * escape. An empty name, or one whose mapped form exceeds 200 units, cannot
 * be opened. Open the pipe by hand as \\?\pipe\qsrelay\<mapped name>: the
 * \\.\pipe\ form would have Windows trim trailing dots and spaces from it.
 * Pipe names compare without regard to case, and so do server names: while
 * "Label" is served, "LABEL" cannot be opened as another server.
 *
 * All functions use the stdcall convention and are exported by their plain
 * names in both builds. None of them throws; none may be called from a
 * DllMain. The parameters carry SAL annotations (<sal.h>), which MSVC's
 * analysis reads and other compilers take as nothing. The header compiles as
 * C89 and later and as C++.
 *
 * Results: the server side returns 1 (or a handle) on success and 0 (or
 * NULL) on failure, and then sets the thread's last error (GetLastError) to
 * the reason given at each function; a failure of the system while making a
 * server leaves the system's own code. The sender side returns the RTOU_
 * codes below and does not report through the last error; RtouResultTextW
 * puts any of them into words.
 */
#ifndef QSRELAY_H
#define QSRELAY_H

#include <windows.h>
#include <sal.h>

/* The annotations used here that some <sal.h> lack. */
#ifndef _Post_ptr_invalid_
#define _Post_ptr_invalid_
#endif

#ifdef __cplusplus
extern "C" {
#endif

#ifdef QSRELAY_BUILD
#define QSRELAY_API __declspec(dllexport)
#else
#define QSRELAY_API __declspec(dllimport)
#endif

/* ---- Server side ------------------------------------------------------ *
 *
 * All calls for one server are made from one thread: the thread that owns
 * the registered window. The relay serves the pipe on an I/O thread of its
 * own. Each request is posted to the window as it arrives; several clients
 * may be connected at once (256 pipe instances, one of them kept listening),
 * and each client has at most one request in the window's hands: a further
 * request it sends meanwhile waits until the first has been answered, so
 * every client is answered in its own order.
 *
 * What clients do never takes the pipe away while the server is open:
 *  - Clients that open the pipe and close it again at once, however fast
 *    and from however many threads, leave it listening; a listener that
 *    cannot be made is tried again within 100 ms.
 *  - Idle connections cannot keep others out: when every pipe instance is
 *    taken and none is left listening, the relay drops the connection that
 *    has been idle longest to make room, one that never sent a frame
 *    before one that did, and never one whose request is in the window's
 *    hands or whose answer is still being written. The client dropped finds
 *    its connection closed (RTOU_E_DISCONNECTED at its next send).
 *  - A request whose client has gone (it closed the connection, or gave up
 *    at its time limit, which closes it) before the window took up its
 *    notification is retired: nothing is served or answered for it. Its
 *    notification, still in the window's queue, reaches the window as
 *    WM_NULL (wParam and lParam 0), and the relay frees the request as the
 *    window's thread takes that message out of its queue. A request the
 *    window has taken up when its client goes stays as it is until
 *    RtouCloseMessage: the window may serve it to its end, and
 *    RtouResponseMessage reports the answer as dropped.
 * No timer serves any of this: an idle server makes no thread run.
 */

/* A server, from RtouInitServerW to RtouCloseServer. */
DECLARE_HANDLE(HRTOUSERVER);

/* Opens the server named name and starts listening. Requests that arrive
 * before a window is registered wait for it. Returns NULL when no server
 * was opened; the last error then says why:
 *   ERROR_INVALID_PARAMETER     name is NULL;
 *   ERROR_INVALID_NAME          name is empty;
 *   ERROR_FILENAME_EXCED_RANGE  name is too long (see Pipe name above);
 *   ERROR_ALREADY_EXISTS        the name is served already in this session,
 *                               by this or another process;
 *   any other code              the system's, from making the pipe, its
 *                               security or the I/O thread. */
QSRELAY_API _Ret_maybenull_ HRTOUSERVER WINAPI RtouInitServerW(_In_z_ const wchar_t* name);

/* Registers hwnd, a window of this process, to receive each request as
 * message msg, posted to it: wParam = sizeof(LMNOTIFY) of the build (24 or
 * 12), lParam = address of an LMNOTIFY whose hMessage identifies the
 * message (a random value, not to be guessed from the handle of another
 * message), whose pRequest points to the request copied into a zero-filled
 * buffer of LM_FRAME_BUFFER bytes (at least 1544; bytes past the frame read
 * as 0), and whose third field holds the frame's length in bytes. A
 * notification the window takes out of its queue, and its request, stay
 * valid until RtouCloseMessage for that message (or RtouCloseServer); one
 * of a retired request arrives as WM_NULL (above). Requests that were
 * waiting are posted now.
 * To tell which notifications the window has taken up, the relay hooks the
 * window's thread (WH_GETMESSAGE) until RtouCloseServer; a thread it cannot
 * hook has every request served, its client gone or not.
 * Returns 1 when registered; 0 otherwise, with the last error:
 *   ERROR_INVALID_HANDLE         server is NULL, or not open (closed);
 *   ERROR_INVALID_WINDOW_HANDLE  hwnd is NULL or no window;
 *   ERROR_ACCESS_DENIED          the window belongs to another process. */
QSRELAY_API _Success_(return == 1) int WINAPI RtouSetWindowCallback(_In_opt_ HRTOUSERVER server, _In_ HWND hwnd,
                                                                    _In_ UINT msg);

/* Sends the response to the client that sent the request of hMessage (the
 * hMessage of its LMNOTIFY). size must be 1036 (an LMRESPONSE); the bytes
 * are copied before the call returns. Returns 1 when the response was
 * queued for the client; 0 otherwise, with the last error:
 *   ERROR_INVALID_HANDLE      server is NULL, or not open;
 *   ERROR_INVALID_PARAMETER   response is NULL;
 *   ERROR_BAD_LENGTH          size is not 1036;
 *   ERROR_NOT_FOUND           hMessage names no open message of the server;
 *   ERROR_INVALID_STATE       the message was answered already;
 *   ERROR_PIPE_NOT_CONNECTED  its client has gone away: the answer is
 *                             dropped, nothing else is lost. */
QSRELAY_API _Success_(return == 1) int WINAPI RtouResponseMessage(_In_opt_ HRTOUSERVER server, _In_opt_ void* hMessage,
                                                                  _In_reads_bytes_(size) const void* response,
                                                                  _In_ UINT size);

/* Ends the message: its notification and request are freed. A message
 * closed without a response gets none: its client is disconnected. A
 * message that is never answered nor closed is simply never answered; the
 * sender's time limit tells the sender. Returns 1 when the message was
 * closed; 0 otherwise, with the last error:
 *   ERROR_INVALID_HANDLE  server is NULL, or not open;
 *   ERROR_NOT_FOUND       hMessage names no open message of the server
 *                         (never one, or closed already). */
QSRELAY_API _Success_(return == 1) int WINAPI RtouCloseMessage(_In_opt_ HRTOUSERVER server, _In_opt_ void* hMessage);

/* Closes the server: removes its hook, stops listening, disconnects every
 * client, frees every message that was not closed. Called on the window's
 * thread while the
 * window exists, it also takes the freed messages' notifications out of the
 * window's queue; otherwise the window must not read any notification of
 * this server after the call. Returns 1 when the server was closed; 0
 * otherwise, with the last error:
 *   ERROR_INVALID_HANDLE  server is NULL, or not open (closed already). */
QSRELAY_API _Success_(return == 1) int WINAPI RtouCloseServer(_In_opt_ _Post_ptr_invalid_ HRTOUSERVER server);

/* ---- Sender side ------------------------------------------------------ *
 *
 * A client is one connection; it sends one request at a time and is used by
 * one thread at a time. Different clients may be used on different threads
 * at once. Time limits are in milliseconds; INFINITE means none.
 */

/* A client, from RtouClientOpenW to RtouClientClose. */
DECLARE_HANDLE(HRTOUCLIENT);

enum {
    RTOU_OK = 0,
    RTOU_E_ARGS = 1,         /* bad arguments: a NULL pointer (see each
                                function), or a server name that cannot be
                                served (empty, too long); nothing was sent */
    RTOU_E_NOSERVER = 2,     /* no server of that name exists, or it refused
                                this caller */
    RTOU_E_TIMEOUT = 3,      /* the time limit passed: no free pipe instance
                                (open), or no response (send) */
    RTOU_E_DISCONNECTED = 4, /* the server closed the connection (a refused
                                frame, a request closed without an answer,
                                or the server ended) */
    RTOU_E_IO = 5,           /* any other failure of the transport, or a
                                response longer than the caller's buffer */
    RTOU_E_BROKEN = 6,       /* the client gave up on an earlier request;
                                close it */
    /* The start of a monitor (RtouStartMonitorW) also fails with these;
     * what its detail holds is given with each. */
    RTOU_E_NOSESSION = 7,    /* no such session: none is attached to the
                                console, or no session has the id given;
                                detail: the system's code, or 0 */
    RTOU_E_NOUSER = 8,       /* nobody is logged on in that session;
                                detail: the system's code */
    RTOU_E_DENIED = 9,       /* not permitted: a start as a session's user
                                takes a caller of LocalSystem; detail: the
                                system's code */
    RTOU_E_CANNOTSTART = 10, /* the program could not be started (not
                                found, not a program, ...); detail: the
                                system's code */
    RTOU_E_ENDED = 11,       /* the monitor ended before it served; detail:
                                its exit code */
    RTOU_E_TAKEN = 12        /* the name is already served by another
                                process; detail: that process's id, or 0
                                when this caller cannot read it */
};

/* Connects to the server named name. When every pipe instance is taken,
 * waits up to timeoutMs for a free one (RTOU_E_TIMEOUT after that); when no
 * server of that name exists, returns RTOU_E_NOSERVER at once. On success
 * stores the client in *client and returns RTOU_OK; otherwise *client is
 * NULL (when client is not NULL). RTOU_E_ARGS for a NULL name or client, or
 * a name that cannot be served. */
QSRELAY_API _Success_(return == RTOU_OK) int WINAPI RtouClientOpenW(_In_z_ const wchar_t* name, _In_ DWORD timeoutMs,
                                                                    _Out_ HRTOUCLIENT* client);

/* Sends one request frame of requestSize bytes, unchanged, and waits up to
 * timeoutMs for its response (the limit covers both). The server accepts 4
 * to 4096 bytes; any other length ends in RTOU_E_DISCONNECTED. RTOU_E_ARGS,
 * before anything is sent, for a NULL client or response, or a NULL request
 * with a requestSize other than 0. On RTOU_OK
 * the response's bytes are in response and their number in *responseSize
 * (1036 for a well-formed response); responseSize may be NULL. When the
 * response is longer than responseCapacity nothing is copied, *responseSize
 * holds its length, and the result is RTOU_E_IO; the client stays usable.
 * After RTOU_E_TIMEOUT, or RTOU_E_IO for a failure of the transport, the
 * client is broken: its connection is closed at once, so that the server
 * serves nothing for a request the monitor has not taken up yet, and later
 * calls return RTOU_E_BROKEN. After RTOU_E_DISCONNECTED they return that
 * again. */
QSRELAY_API _Success_(return == RTOU_OK) int WINAPI RtouClientSend(
    _In_ HRTOUCLIENT client, _In_reads_bytes_opt_(requestSize) const void* request, _In_ DWORD requestSize,
    _Out_writes_bytes_to_(responseCapacity, *responseSize) void* response, _In_ DWORD responseCapacity,
    _Out_opt_ DWORD* responseSize, _In_ DWORD timeoutMs);

/* Closes the connection and frees the client; NULL is ignored. A request
 * the monitor has not taken up yet is then served to no one; one it is
 * serving is answered into the void. */
QSRELAY_API void WINAPI RtouClientClose(_In_opt_ _Post_ptr_invalid_ HRTOUCLIENT client);

/* Waits until a server named name exists and answers, up to timeoutMs in
 * all: as soon as its pipe is there it connects and sends the no-op
 * (command 8, LMCMD_NOP, which the monitor answers as soon as its window is
 * registered and which changes nothing). While no server of that name
 * exists, its pipe is looked for again every 10 ms: the system tells of no
 * pipe that appears. A server that closes the connection meanwhile (one
 * ending while the next starts), is busy or refuses this caller is looked
 * for again, until the limit. Returns RTOU_OK once a whole response has
 * come, with the id of the process that serves the name in
 * *serverProcessId (0 when it cannot be read); RTOU_E_TIMEOUT when the limit
 * passed first; RTOU_E_ARGS for a NULL name or one that cannot be served.
 * serverProcessId may be NULL; it holds 0 after a failure. */
QSRELAY_API _Success_(return == RTOU_OK) int WINAPI RtouClientWaitW(_In_z_ const wchar_t* name, _In_ DWORD timeoutMs,
                                                                    _Out_opt_ DWORD* serverProcessId);

/* ---- Starting the monitor --------------------------------------------- *
 *
 * From a program that runs as the operator (a print path in the operator's
 * own program), the monitor starts beside it. From a service of LocalSystem
 * (a port monitor or print processor in the spooler, in session 0, whose
 * desktop nobody sees), it starts in the operator's session as the
 * operator, so that its dialogs reach the operator; the relay admits the
 * service as a sender of that monitor.
 */

/* Where RtouStartMonitorW starts the monitor, and as whom. Any other value
 * is the id of a session, in which it starts as that session's user. */
#define RTOU_SESSION_DEFAULT ((DWORD)0xFFFFFFFF) /* a caller of LocalSystem:
                                                    as RTOU_SESSION_ACTIVE;
                                                    any other: beside it, as
                                                    it (CreateProcessW) */
#define RTOU_SESSION_ACTIVE ((DWORD)0xFFFFFFFE)  /* the session attached to
                                                    the console
                                                    (WTSGetActiveConsoleSessionId),
                                                    as its user */

/* Starts the monitor program at path (qsmon.exe) with name as its whole
 * command line, as the print path starts it, and waits until it serves: the
 * server of that name answers the no-op (as RtouClientWaitW) and is the
 * process started (the id of the pipe's server). The wait, the start
 * included, takes up to timeoutMs (INFINITE: no limit).
 *   - Before anything is started, a name that is served already is
 *     RTOU_E_TAKEN: the server that has it is left alone. A monitor that
 *     ends because it finds its name taken as it opens its server (another
 *     started the same name meanwhile) is RTOU_E_TAKEN too.
 *   - session says where it starts (RTOU_SESSION_DEFAULT, RTOU_SESSION_ACTIVE
 *     or a session's id). Beside the caller it is started with
 *     CreateProcessW in the caller's session, as the caller, with the
 *     caller's environment. In a session it is started as that session's
 *     user: the user's token (WTSQueryUserToken, which only a caller of
 *     LocalSystem may ask for), an environment block of that user
 *     (CreateEnvironmentBlock), on the desktop winsta0\default
 *     (CreateProcessAsUserW). wtsapi32.dll and userenv.dll are loaded for
 *     such a start only.
 *   - Either way the program runs in the caller's current folder, inherits
 *     no handle and gets no console of the caller's.
 * On RTOU_OK *process holds the monitor's process handle, which the caller
 * closes (CloseHandle; the monitor runs on), and *detail is 0. On any
 * failure *process is NULL, *detail tells more (see each RTOU_ code), and
 * nothing started is left running: a process started is ended
 * (TerminateProcess) and waited for, up to 10 s, before the call returns.
 * Results: RTOU_OK; RTOU_E_ARGS (path or name NULL or empty, a name that
 * cannot be served, process or detail NULL; nothing started);
 * RTOU_E_NOSESSION, RTOU_E_NOUSER, RTOU_E_DENIED, RTOU_E_CANNOTSTART
 * (nothing started); RTOU_E_ENDED; RTOU_E_TAKEN; RTOU_E_TIMEOUT (the monitor
 * did not serve within the limit). */
QSRELAY_API _Success_(return == RTOU_OK) int WINAPI RtouStartMonitorW(_In_z_ const wchar_t* path,
                                                                      _In_z_ const wchar_t* name, _In_ DWORD session,
                                                                      _In_ DWORD timeoutMs,
                                                                      _Outptr_result_maybenull_ HANDLE* process,
                                                                      _Out_ DWORD* detail);

/* Writes the text of an RTOU_ result, in English, with what its detail adds
 * (the system's message for its code, an exit code, a process id; the
 * detail of the other results is not used), into text: at most capacity
 * units with the terminating null, cut short when it does not fit. Returns
 * the length of the whole text in units, without the null, whether it fit
 * or not: with capacity 0 (text may then be NULL) it writes nothing and
 * tells the room needed, less one. A result that is none of the codes gets
 * a text too. */
QSRELAY_API DWORD WINAPI RtouResultTextW(_In_ int result, _In_ DWORD detail,
                                         _Out_writes_opt_z_(capacity) wchar_t* text, _In_ DWORD capacity);

#ifdef __cplusplus
}
#endif

#endif /* QSRELAY_H */
