// The monitor's traffic trace, for whoever integrates it in a print path.
// Off unless the monitor's environment names a file in QSMON_TRACE: then
// every request served appends one line of JSON to that file, with the time,
// the command code, the request's fields of the command's layout, the
// answer and how long serving it took. QSMON_TRACE_MAX_BYTES bounds the file
// (1 MiB unless given): a file that would grow past it is renamed to
// FILE.1, replacing the one before, and a new FILE is begun. When FILE.1
// cannot be replaced (a reader holds it, or it is read-only) or FILE cannot
// be renamed (a reader holds it so), FILE is emptied and begun anew, and
// its first line says so ("restarted":true).
//
// Several monitors may trace to one file. They take turns with it, a line
// at a time, under a lock named after the file, and each opens the file by
// name for its turn: every line stays whole, the lines stand in the order
// of their turns, and after a rollover FILE.1 holds only lines older than
// every line of FILE. A line that the disk takes only in part (a full disk)
// is cut off again: the file holds whole lines only.
//
// The trace never fails a request: a file that cannot be opened (or cut
// back) turns the trace off, a line that cannot be written is dropped. A
// reader may follow the file meanwhile; one that holds it without sharing
// it for writing (an editor) keeps lines out while it does, and the next
// line written says how many were dropped ("dropped":N).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "base/handle.h"
#include "protocol/lmproto.h"

class CTrace {
public:
    // Reads the environment once. Off, it takes nothing else.
    CTrace();
    CTrace(const CTrace&) = delete;
    CTrace& operator=(const CTrace&) = delete;

    // The bound of the file when QSMON_TRACE_MAX_BYTES is unset or unusable,
    // and the least one taken.
    static constexpr uint64_t kDefaultMaxBytes = 1u << 20;
    static constexpr uint64_t kLeastMaxBytes = 1024;

    bool IsOn() const { return m_on; }

    // The moment a request's serving begins, to hand to Record; 0 when off.
    int64_t Start() const { return m_on ? Now() : 0; }

    // Appends the line of one request answered with response, begun at
    // start. Called before the request's message is closed, while its
    // record can still be read. Never throws.
    void Record(int64_t start, const LMREQUEST& request, const LMRESPONSE& response)
    {
        if (m_on)
            Append(start, request, response);
    }

private:
    static int64_t Now();
    void Append(int64_t start, const LMREQUEST& request, const LMRESPONSE& response) noexcept;
    // The line's members, up to its closing brace; Finished closes it,
    // with what the lines before it could not say.
    std::string Line(int64_t start, const LMREQUEST& request, const LMRESPONSE& response) const;
    std::string Finished(const std::string& members) const;
    void Write(const std::string& members);
    CHandle OpenFile(DWORD disposition) const;
    bool ReplaceOlder() const;  // renames FILE to FILE.1; false when it cannot
    bool CutBack(uint64_t size) const;
    void Drop();
    void TurnOff(const wchar_t* why);

    bool m_on = false;
    std::wstring m_path;
    uint64_t m_maxBytes = kDefaultMaxBytes;
    int64_t m_ticksPerSecond = 1;
    CHandle m_turn;  // the lock the monitors writing this file take turns with
    bool m_toldWriteFailure = false;
    uint64_t m_dropped = 0;     // lines dropped since the last one written
    bool m_restarted = false;   // the file was emptied at a rollover, not yet said
};
