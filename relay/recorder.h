// Hooks of the recording test build (see recording.cpp). In the real relay
// they vanish: QSRELAY_RECORD evaluates nothing and the queries say "not
// set".
#pragma once

#include <string>
#include <vector>

#ifdef QSRELAY_RECORDING

namespace relay {
// Appends one line, with a monotonic timestamp in microseconds, to the log
// named by QSRELAY_LOG; does nothing when that is not set. Leaves the
// thread's last error as it found it.
void RecordLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The UTF-8 form of a wide string, for the log.
std::string RecordText(const wchar_t* text);
// QSRELAY_INIT_NULL=1: RtouInitServerW is to fail.
bool RecordingInitNull();
// QSRELAY_CALLBACK_RESULT=<int>: the result RtouSetWindowCallback is to give.
bool RecordingCallbackResult(int* result);
// QSRELAY_CLIENT_SID=<SID as text>: the identity the server's check takes
// for every client's, in *sid.
bool RecordingClientSid(std::vector<unsigned char>* sid);
// QSRELAY_IO_ALLOCATIONS_FAIL=<n>: the first n allocations of the I/O
// thread that calls this, first thing, fail.
void RecordingIoThreadStarts();
// QSRELAY_CALL_ALLOCATIONS_FAIL=1: while this object lives, every
// allocation of the thread that made it fails.
class CRecordingCallFaults {
public:
    CRecordingCallFaults();
    ~CRecordingCallFaults();
    CRecordingCallFaults(const CRecordingCallFaults&) = delete;
    CRecordingCallFaults& operator=(const CRecordingCallFaults&) = delete;

private:
    void* m_saved;
};
// How many allocations of I/O threads were made to fail so far.
unsigned long RecordingIoAllocationsFailed();
}  // namespace relay

#define QSRELAY_RECORD(...) ::relay::RecordLine(__VA_ARGS__)

#else

namespace relay {
inline bool RecordingInitNull() { return false; }
inline bool RecordingCallbackResult(int*) { return false; }
inline bool RecordingClientSid(std::vector<unsigned char>*) { return false; }
inline void RecordingIoThreadStarts() {}
struct CRecordingCallFaults {};
}  // namespace relay

#define QSRELAY_RECORD(...) ((void)0)

#endif
