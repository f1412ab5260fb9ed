// Records that cross the process boundary between the print path and QSMON,
// and the command codes that select what a request means.
//
// The header needs no platform headers: the same records compile on the
// Windows targets and on the host, where the unit tests and fuzzers run.
// All integers are little-endian, strings are UTF-16LE in fixed fields with
// a terminating zero inside the field, and there is no padding anywhere.
#pragma once

#include <cstddef>
#include <cstdint>

typedef char16_t LMCHAR;

// ---------------------------------------------------------------------------
// Command codes
enum LMCOMMAND : int32_t {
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

// Every other value is unknown. The table of the commands, with their names
// and layouts, is lmcommands.h.

// ---------------------------------------------------------------------------
// Window messages of the system
enum : uint32_t {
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
template <typename PtrInt>
struct LMNOTIFY_T {
    PtrInt hMessage;  // the relay's handle of this one message
    PtrInt pRequest;  // address of the LMREQUEST in this process
    PtrInt reserved;  // not read
};
typedef LMNOTIFY_T<uint64_t> LMNOTIFY64;
typedef LMNOTIFY_T<uint32_t> LMNOTIFY32;
typedef LMNOTIFY_T<uintptr_t> LMNOTIFY;

// ---------------------------------------------------------------------------
// LMREQUEST: the command code followed by a payload read in one of four
// layouts, chosen by the code.
constexpr size_t LM_TITLE_CHARS = 256;
constexpr size_t LM_TEXT_CHARS = 512;
constexpr size_t LM_NAME_CHARS = 256;

// Titled commands with parameters: 2, 3, 5, 10, 11, 13, 15, 22, 23, 24.
struct LMPAYLOAD_PARAMS {
    LMCHAR szTitle[LM_TITLE_CHARS];
    int32_t nParam1;
    int32_t nParam2;
    int32_t nParam3;
    int32_t nParam4;
};

// Message boxes: 1, 26.
struct LMPAYLOAD_MSGBOX {
    LMCHAR szTitle[LM_TITLE_CHARS];
    LMCHAR szText[LM_TEXT_CHARS];
    uint32_t uType;
};

// Viewer start: 17 (the same bytes as szTitle, read as a path).
struct LMPAYLOAD_VIEWER {
    LMCHAR szIniPath[LM_TITLE_CHARS];
};

// Forwarded messages: 6, 14, 18, 25.
struct LMPAYLOAD_FORWARD {
    int32_t nWParam;
    int32_t nLParam;
};

union LMPAYLOAD {
    LMPAYLOAD_PARAMS params;
    LMPAYLOAD_MSGBOX msgbox;
    LMPAYLOAD_VIEWER viewer;
    LMPAYLOAD_FORWARD forward;
    uint8_t raw[1540];
};

struct LMREQUEST {
    int32_t nCommand;
    LMPAYLOAD u;
};

// The most QSMON ever reads of a request.
constexpr size_t LM_REQUEST_SIZE = 1544;

// ---------------------------------------------------------------------------
// LMRESPONSE: exactly 1036 bytes, one for every accepted notification.

// Dialog answers: 1, 2, 10, 11, 15, 23, 26 (names only for 2, 10, 11, 23).
struct LMRESP_ANSWER {
    int32_t nAnswer;
    int32_t bIdentity;
    LMCHAR szComputer[LM_NAME_CHARS];
    LMCHAR szUser[LM_NAME_CHARS];
};

// Identity query: 4.
struct LMRESP_IDENTITY {
    LMCHAR szQueryComputer[LM_NAME_CHARS];
    LMCHAR szQueryUser[LM_NAME_CHARS];
};

// Status: 7, 19, 21.
struct LMRESP_STATUS {
    int32_t nStatus;
};

union LMRESPBODY {
    LMRESP_ANSWER answer;
    LMRESP_IDENTITY identity;
    LMRESP_STATUS status;
    uint8_t raw[1032];
};

struct LMRESPONSE {
    int32_t nResult;
    LMRESPBODY u;
};

constexpr size_t LM_RESPONSE_SIZE = 1036;

#pragma pack(pop)

// ---------------------------------------------------------------------------
// Every offset and size is part of the wire format.
static_assert(sizeof(LMNOTIFY64) == 24, "LMNOTIFY, extended profile");
static_assert(offsetof(LMNOTIFY64, hMessage) == 0, "hMessage");
static_assert(offsetof(LMNOTIFY64, pRequest) == 8, "pRequest");
static_assert(offsetof(LMNOTIFY64, reserved) == 16, "third field");
static_assert(sizeof(LMNOTIFY32) == 12, "LMNOTIFY, standard profile");
static_assert(offsetof(LMNOTIFY32, hMessage) == 0, "hMessage");
static_assert(offsetof(LMNOTIFY32, pRequest) == 4, "pRequest");
static_assert(offsetof(LMNOTIFY32, reserved) == 8, "third field");
static_assert(sizeof(LMNOTIFY) == 3 * sizeof(void*), "LMNOTIFY of this build");

static_assert(offsetof(LMREQUEST, nCommand) == 0, "nCommand");
static_assert(offsetof(LMREQUEST, u.params.szTitle) == 4, "szTitle");
static_assert(offsetof(LMREQUEST, u.viewer.szIniPath) == 4, "szIniPath");
static_assert(offsetof(LMREQUEST, u.forward.nWParam) == 4, "nWParam");
static_assert(offsetof(LMREQUEST, u.forward.nLParam) == 8, "nLParam");
static_assert(offsetof(LMREQUEST, u.params.nParam1) == 516, "nParam1");
static_assert(offsetof(LMREQUEST, u.params.nParam2) == 520, "nParam2");
static_assert(offsetof(LMREQUEST, u.params.nParam3) == 524, "nParam3");
static_assert(offsetof(LMREQUEST, u.params.nParam4) == 528, "nParam4");
static_assert(offsetof(LMREQUEST, u.msgbox.szTitle) == 4, "szTitle");
static_assert(offsetof(LMREQUEST, u.msgbox.szText) == 516, "szText");
static_assert(offsetof(LMREQUEST, u.msgbox.uType) == 1540, "uType");
static_assert(sizeof(LMREQUEST) == LM_REQUEST_SIZE, "LMREQUEST");
static_assert(sizeof(LMPAYLOAD_PARAMS) == 528, "parameter layout");
static_assert(sizeof(LMPAYLOAD_MSGBOX) == 1540, "message-box layout");

static_assert(offsetof(LMRESPONSE, nResult) == 0, "nResult");
static_assert(offsetof(LMRESPONSE, u.answer.nAnswer) == 4, "nAnswer");
static_assert(offsetof(LMRESPONSE, u.answer.bIdentity) == 8, "bIdentity");
static_assert(offsetof(LMRESPONSE, u.answer.szComputer) == 12, "szComputer");
static_assert(offsetof(LMRESPONSE, u.answer.szUser) == 524, "szUser");
static_assert(offsetof(LMRESPONSE, u.identity.szQueryComputer) == 4, "szQueryComputer");
static_assert(offsetof(LMRESPONSE, u.identity.szQueryUser) == 516, "szQueryUser");
static_assert(offsetof(LMRESPONSE, u.status.nStatus) == 4, "nStatus");
static_assert(sizeof(LMRESP_ANSWER) == 1032, "dialog-answer layout fills the record");
static_assert(sizeof(LMRESPONSE) == LM_RESPONSE_SIZE, "LMRESPONSE");
