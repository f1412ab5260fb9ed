/*
 * Turns a request frame of varying length into a fixed, zero-padded buffer, checking the length
 * before memcpy relies on it.
 */
#include "lmframe.h"

#include <cstring>

FrameStatus DecodeRequestFrame(const void* frame, size_t length, uint8_t (&buffer)[LM_FRAME_BUFFER])
{
    FrameStatus status = CheckRequestFrame(length);
    if (status != FrameStatus::Ok)
        return status;
    std::memcpy(buffer, frame, length);
    std::memset(buffer + length, 0, sizeof buffer - length);
    return FrameStatus::Ok;
}
