// Relay frames: how a request travels from a sender to the relay server, and
// a response back. A request frame is the bytes of an LMREQUEST, from
// LM_FRAME_MIN to LM_FRAME_MAX bytes long; the server copies it into a
// zero-padded buffer of LM_REQUEST_SIZE bytes or more before QSMON reads it,
// so a short frame reads as zeros past its end. A response frame is exactly
// the LM_RESPONSE_SIZE bytes of an LMRESPONSE.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lmproto.h"

constexpr size_t LM_FRAME_MIN = 4;      // the command code at least
constexpr size_t LM_FRAME_MAX = 4096;   // longer frames are rejected

// The buffer a request frame is copied into.
constexpr size_t LM_FRAME_BUFFER = LM_FRAME_MAX > LM_REQUEST_SIZE ? LM_FRAME_MAX : LM_REQUEST_SIZE;

enum class FrameStatus { Ok, TooShort, TooLong };

constexpr FrameStatus CheckRequestFrame(size_t length)
{
    return length < LM_FRAME_MIN ? FrameStatus::TooShort
         : length > LM_FRAME_MAX ? FrameStatus::TooLong
                                 : FrameStatus::Ok;
}

// Copies an accepted frame into buffer (LM_FRAME_BUFFER bytes) and clears the
// rest of it. Returns the status; on anything but Ok the buffer is untouched.
FrameStatus DecodeRequestFrame(const void* frame, size_t length, uint8_t (&buffer)[LM_FRAME_BUFFER]);

// A response frame is accepted only at its exact size.
constexpr bool IsResponseFrame(size_t length) { return length == LM_RESPONSE_SIZE; }
