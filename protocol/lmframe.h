// The frame rule of the relay (the limits are in lmproto.h): which lengths
// of a request frame the server takes, and how a taken frame is copied into
// its zero-filled buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lmproto.h"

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
