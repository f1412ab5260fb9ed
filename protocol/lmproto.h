// Records that cross the process boundary between the print path and QSMON,
// the command codes that select what a request means, and the limits of a
// request frame.
//
// One header for C (C99 or later) and C++ (C++11 or later): a print path in
// plain C and the monitor read the same declarations, and every offset and
// size is checked as either language compiles it. It needs no platform
// headers, so the records also compile on the host, where the unit tests and
// fuzzers run. All integers are little-endian, strings are UTF-16LE in fixed
// fields with a terminating zero inside the field, and there is no padding
// anywhere.
#ifndef QSMON_LMPROTO_H
#define QSMON_LMPROTO_H

#include <stddef.h>
#include <stdint.h>

// A UTF-16 code unit. In C it is uint16_t, the same type as wchar_t of the
// Windows compilers' C, so L"..." strings fill the fields there.
#ifdef __cplusplus
typedef char16_t LMCHAR;
#else
typedef uint16_t LMCHAR;
#endif

// A constant of the records: constexpr size_t in C++, an enumeration
// constant in C.
#ifdef __cplusplus
#define LM_CONSTANT(name, value) constexpr size_t name = (value)
#else
#define LM_CONSTANT(name, value) enum { name = (value) }
#endif

// The fixed underlying type of an enumeration, where the language has one.
#ifdef __cplusplus
#define LM_ENUM_BASE(type) : type
#else
#define LM_ENUM_BASE(type)
#endif

// A check made as the header compiles: static_assert in C++, _Static_assert
// in C11 and later, and an array whose size turns negative in C99.
#if defined(__cplusplus)
#define LM_STATIC_ASSERT(condition, what) static_assert(condition, what)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define LM_STATIC_ASSERT(condition, what) _Static_assert(condition, what)
#else
#define LM_ASSERT_JOIN2(a, b) a##b
#define LM_ASSERT_JOIN(a, b) LM_ASSERT_JOIN2(a, b)
#define LM_STATIC_ASSERT(condition, what) \
    typedef char LM_ASSERT_JOIN(lm_static_assert_line_, __LINE__)[(condition) ? 1 : -1]
#endif

// ---------------------------------------------------------------------------
// Command codes
enum LMCOMMAND LM_ENUM_BASE(int32_t) {
    LMCMD_MSGBOX = 1,
    LMCMD_TAPECHECK = 2,
    LMCMD_FEEDNOTICE = 3,
    LMCMD_GETIDENTITY = 4,
    LMCMD_PRINTING = 5,
    LMCMD_ENABLECANCEL = 6,
    LMCMD_GETCANCEL = 7,
    LMCMD_NOP = 8,
    LMCMD_DAKOKUCHECK = 10,
    LMCMD_SUMIJICHECK = 11,
    LMCMD_DAKOKUPRINT = 12,
    LMCMD_INSTANTPRINTING = 13,
    LMCMD_SETCOPIES = 14,
    LMCMD_REPRINTCONFIRM = 15,
    LMCMD_VIEWEROPEN = 17,
    LMCMD_VIEWERPARAMS = 18,
    LMCMD_VIEWERSTATUS = 19,
    LMCMD_VIEWERSIGNAL = 20,
    LMCMD_VIEWERCLOSED = 21,
    LMCMD_CLEANINGNOTICE = 22,
    LMCMD_TAPECHECKREMAIN = 23,
    LMCMD_PRINTINGEX = 24,
    LMCMD_PRINTINGSIGNAL = 25,
    LMCMD_MSGBOXFOREGROUND = 26,
    LMCMD_SHUTDOWN = 255,
};
typedef enum LMCOMMAND LMCOMMAND;

// Every other value is unknown. The table of the commands, with their names
// and layouts, is lmcommands.h (C++).

// ---------------------------------------------------------------------------
// Window messages of the system
enum LM_ENUM_BASE(uint32_t) {
    WM_LM_REQUEST = 1125,        // relay -> request window: an LMNOTIFY
    WM_LM_CLOSENOTICE = 1126,    // request window -> notice dialog: end it
    WM_LM_INITIALISED = 1127,    // every dialog -> itself, for the hook
    WM_LM_ENABLECANCEL = 1128,   // request window -> printing dialog
    WM_LM_SHUTDOWN = 1129,       // request window -> itself, delayed end
    WM_LM_COPIES = 32769,        // request window -> printing dialog
    WM_LM_VIEWERWINDOW = 32769,  // viewer -> request window
    WM_LM_PRINTINGSIGNAL = 32770,  // request window -> printing dialog
    WM_LM_VIEWERPARAMS = 32770,  // request window -> viewer
    WM_LM_VIEWERSTATUS = 32771,  // viewer -> request window
    WM_LM_VIEWERSIGNAL = 32772,  // request window -> viewer
    WM_LM_VIEWERCLOSED = 32773,  // viewer -> request window
};

#pragma pack(push, 1)

// ---------------------------------------------------------------------------
// LMNOTIFY: built by the relay, handed over with message 1125. Its fields
// follow the pointer width of the build, so both forms are declared here and
// LMNOTIFY names the one of the build that includes the header.
typedef struct LMNOTIFY64 {
    uint64_t hMessage;  // the relay's handle of this one message
    uint64_t pRequest;  // address of the LMREQUEST in this process
    uint64_t reserved;  // not read
} LMNOTIFY64;

typedef struct LMNOTIFY32 {
    uint32_t hMessage;
    uint32_t pRequest;
    uint32_t reserved;
} LMNOTIFY32;

#if UINTPTR_MAX > 0xFFFFFFFFu
typedef LMNOTIFY64 LMNOTIFY;
#else
typedef LMNOTIFY32 LMNOTIFY;
#endif

// ---------------------------------------------------------------------------
// LMREQUEST: the command code followed by a payload read in one of four
// layouts, chosen by the code.
LM_CONSTANT(LM_TITLE_CHARS, 256);
LM_CONSTANT(LM_TEXT_CHARS, 512);
LM_CONSTANT(LM_NAME_CHARS, 256);

// Titled commands with parameters: 2, 3, 5, 10, 11, 13, 15, 22, 23, 24.
typedef struct LMPAYLOAD_PARAMS {
    LMCHAR szTitle[LM_TITLE_CHARS];
    int32_t nParam1;
    int32_t nParam2;
    int32_t nParam3;
    int32_t nParam4;
} LMPAYLOAD_PARAMS;

// Message boxes: 1, 26.
typedef struct LMPAYLOAD_MSGBOX {
    LMCHAR szTitle[LM_TITLE_CHARS];
    LMCHAR szText[LM_TEXT_CHARS];
    uint32_t uType;
} LMPAYLOAD_MSGBOX;

// Viewer start: 17 (the same bytes as szTitle, read as a path).
typedef struct LMPAYLOAD_VIEWER {
    LMCHAR szIniPath[LM_TITLE_CHARS];
} LMPAYLOAD_VIEWER;

// Forwarded messages: 6, 14, 18, 25.
typedef struct LMPAYLOAD_FORWARD {
    int32_t nWParam;
    int32_t nLParam;
} LMPAYLOAD_FORWARD;

typedef union LMPAYLOAD {
    LMPAYLOAD_PARAMS params;
    LMPAYLOAD_MSGBOX msgbox;
    LMPAYLOAD_VIEWER viewer;
    LMPAYLOAD_FORWARD forward;
    uint8_t raw[1540];
} LMPAYLOAD;

typedef struct LMREQUEST {
    int32_t nCommand;
    LMPAYLOAD u;
} LMREQUEST;

// The most QSMON ever reads of a request.
LM_CONSTANT(LM_REQUEST_SIZE, 1544);

// ---------------------------------------------------------------------------
// LMRESPONSE: exactly 1036 bytes, one for every accepted notification.

// Dialog answers: 1, 2, 10, 11, 15, 23, 26 (names only for 2, 10, 11, 23).
typedef struct LMRESP_ANSWER {
    int32_t nAnswer;
    int32_t bIdentity;
    LMCHAR szComputer[LM_NAME_CHARS];
    LMCHAR szUser[LM_NAME_CHARS];
} LMRESP_ANSWER;

// Identity query: 4.
typedef struct LMRESP_IDENTITY {
    LMCHAR szQueryComputer[LM_NAME_CHARS];
    LMCHAR szQueryUser[LM_NAME_CHARS];
} LMRESP_IDENTITY;

// Status: 7, 19, 21.
typedef struct LMRESP_STATUS {
    int32_t nStatus;
} LMRESP_STATUS;

typedef union LMRESPBODY {
    LMRESP_ANSWER answer;
    LMRESP_IDENTITY identity;
    LMRESP_STATUS status;
    uint8_t raw[1032];
} LMRESPBODY;

typedef struct LMRESPONSE {
    int32_t nResult;
    LMRESPBODY u;
} LMRESPONSE;

LM_CONSTANT(LM_RESPONSE_SIZE, 1036);

#pragma pack(pop)

// ---------------------------------------------------------------------------
// Frames: how a request travels from a sender to the relay server, and a
// response back. A request frame is the bytes of an LMREQUEST, from
// LM_FRAME_MIN to LM_FRAME_MAX bytes long; the server copies it into a
// zero-filled buffer of LM_FRAME_BUFFER bytes (the longest frame, and more
// than LM_REQUEST_SIZE) before QSMON reads it, so a short frame reads as zeros past its end. A
// response frame is exactly the LM_RESPONSE_SIZE bytes of an LMRESPONSE.
LM_CONSTANT(LM_FRAME_MIN, 4);      // the command code at least
LM_CONSTANT(LM_FRAME_MAX, 4096);   // longer frames are refused
LM_CONSTANT(LM_FRAME_BUFFER, LM_FRAME_MAX);

// ---------------------------------------------------------------------------
// Every offset and size is part of the wire format.
LM_STATIC_ASSERT(sizeof(LMNOTIFY64) == 24, "LMNOTIFY, extended profile");
LM_STATIC_ASSERT(offsetof(LMNOTIFY64, hMessage) == 0, "hMessage");
LM_STATIC_ASSERT(offsetof(LMNOTIFY64, pRequest) == 8, "pRequest");
LM_STATIC_ASSERT(offsetof(LMNOTIFY64, reserved) == 16, "third field");
LM_STATIC_ASSERT(sizeof(LMNOTIFY32) == 12, "LMNOTIFY, standard profile");
LM_STATIC_ASSERT(offsetof(LMNOTIFY32, hMessage) == 0, "hMessage");
LM_STATIC_ASSERT(offsetof(LMNOTIFY32, pRequest) == 4, "pRequest");
LM_STATIC_ASSERT(offsetof(LMNOTIFY32, reserved) == 8, "third field");
LM_STATIC_ASSERT(sizeof(LMNOTIFY) == 3 * sizeof(void*), "LMNOTIFY of this build");

LM_STATIC_ASSERT(sizeof(LMCHAR) == 2, "UTF-16 code unit");
LM_STATIC_ASSERT(offsetof(LMREQUEST, nCommand) == 0, "nCommand");
LM_STATIC_ASSERT(offsetof(LMREQUEST, u.params.szTitle) == 4, "szTitle");
LM_STATIC_ASSERT(offsetof(LMREQUEST, u.viewer.szIniPath) == 4, "szIniPath");
LM_STATIC_ASSERT(offsetof(LMREQUEST, u.forward.nWParam) == 4, "nWParam");
LM_STATIC_ASSERT(offsetof(LMREQUEST, u.forward.nLParam) == 8, "nLParam");
LM_STATIC_ASSERT(offsetof(LMREQUEST, u.params.nParam1) == 516, "nParam1");
LM_STATIC_ASSERT(offsetof(LMREQUEST, u.params.nParam2) == 520, "nParam2");
LM_STATIC_ASSERT(offsetof(LMREQUEST, u.params.nParam3) == 524, "nParam3");
LM_STATIC_ASSERT(offsetof(LMREQUEST, u.params.nParam4) == 528, "nParam4");
LM_STATIC_ASSERT(offsetof(LMREQUEST, u.msgbox.szTitle) == 4, "szTitle");
LM_STATIC_ASSERT(offsetof(LMREQUEST, u.msgbox.szText) == 516, "szText");
LM_STATIC_ASSERT(offsetof(LMREQUEST, u.msgbox.uType) == 1540, "uType");
LM_STATIC_ASSERT(sizeof(LMREQUEST) == LM_REQUEST_SIZE, "LMREQUEST");
LM_STATIC_ASSERT(sizeof(LMPAYLOAD_PARAMS) == 528, "parameter layout");
LM_STATIC_ASSERT(sizeof(LMPAYLOAD_MSGBOX) == 1540, "message-box layout");

LM_STATIC_ASSERT(offsetof(LMRESPONSE, nResult) == 0, "nResult");
LM_STATIC_ASSERT(offsetof(LMRESPONSE, u.answer.nAnswer) == 4, "nAnswer");
LM_STATIC_ASSERT(offsetof(LMRESPONSE, u.answer.bIdentity) == 8, "bIdentity");
LM_STATIC_ASSERT(offsetof(LMRESPONSE, u.answer.szComputer) == 12, "szComputer");
LM_STATIC_ASSERT(offsetof(LMRESPONSE, u.answer.szUser) == 524, "szUser");
LM_STATIC_ASSERT(offsetof(LMRESPONSE, u.identity.szQueryComputer) == 4, "szQueryComputer");
LM_STATIC_ASSERT(offsetof(LMRESPONSE, u.identity.szQueryUser) == 516, "szQueryUser");
LM_STATIC_ASSERT(offsetof(LMRESPONSE, u.status.nStatus) == 4, "nStatus");
LM_STATIC_ASSERT(sizeof(LMRESP_ANSWER) == 1032, "dialog-answer layout fills the record");
LM_STATIC_ASSERT(sizeof(LMRESPONSE) == LM_RESPONSE_SIZE, "LMRESPONSE");

LM_STATIC_ASSERT(LM_FRAME_MIN == sizeof(int32_t), "a frame carries the command code");
// (In C the constants are of different enumerations: compared as sizes.)
LM_STATIC_ASSERT((size_t)LM_FRAME_BUFFER >= (size_t)LM_REQUEST_SIZE, "a frame's buffer holds a whole request");

#endif  // QSMON_LMPROTO_H
