// Arbitrary bytes as a relay request frame: accepted frames are copied into
// the zero-padded buffer whole, rejected ones leave it untouched.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "protocol/lmframe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static uint8_t buffer[LM_FRAME_BUFFER];
    std::memset(buffer, 0xA5, sizeof buffer);
    FrameStatus status = DecodeRequestFrame(data, size, buffer);
    if (status == FrameStatus::Ok) {
        if (size < LM_FRAME_MIN || size > LM_FRAME_MAX || std::memcmp(buffer, data, size) != 0)
            std::abort();
        for (size_t i = size; i < sizeof buffer; ++i)
            if (buffer[i] != 0)
                std::abort();
    } else {
        for (uint8_t b : buffer)
            if (b != 0xA5)
                std::abort();
        if ((status == FrameStatus::TooShort) != (size < LM_FRAME_MIN))
            std::abort();
    }
    return 0;
}
