/*
 * Photographs a window by polling: each round gets an answer from the window's thread, captures
 * the screen and compares the picture with the one before. Only a picture that repeats and isn't
 * blank is written to the file.
 */
#include "tools/operator/dialog_picture.h"

#include <algorithm>

#include "tools/driver/png_file.h"
#include "tools/driver/text.h"
#include "tools/driver/wait.h"
#include "tools/driver/window_capture.h"

namespace qsop {

namespace {

// One WM_NULL round trip with the window's thread: once it returns, the
// thread is taking messages again and paints what is pending next.
bool RoundTrip(HWND hwnd, DWORD timeoutMs)
{
    DWORD_PTR ignored = 0;
    return ::SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &ignored) != 0;
}

bool SamePicture(const PixelImage& a, const PixelImage& b)
{
    // The sizes matter too: 2 by 3 and 3 by 2 pixels hold equally many values.
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

// A picture of a single colour is taken as a window not drawn yet, however often it repeats.
bool ShowsSomething(const PixelImage& image)
{
    if (image.pixels.empty())
        return false;
    const uint32_t first = image.pixels.front();
    return std::any_of(image.pixels.begin(), image.pixels.end(), [first](uint32_t p) { return p != first; });
}

}  // namespace

qsui::Outcome TakePicture(HWND hwnd, const std::wstring& path, DWORD timeoutMs)
{
    PixelImage previous;
    PixelImage current;
    const bool still = qsui::WaitFor(
        [&]() {
            previous = std::move(current);
            // Clearing current means a failed round leaves an empty picture, which can't match the
            // next one. Success therefore takes two good captures in direct succession.
            current = PixelImage();
            if (!RoundTrip(hwnd, timeoutMs) || !CaptureWindow(hwnd, current))
                return false;
            return ShowsSomething(current) && SamePicture(previous, current);
        },
        timeoutMs, 100);
    if (!still)
        return qsui::Outcome::Failure("the window did not hold still on screen within " +
                                      std::to_string(timeoutMs) + " ms");
    if (!WritePngFile(path, current))
        return qsui::Outcome::Failure("cannot write " + qsui::Narrow(path) + ": " + qsui::LastErrorText());
    return qsui::Outcome::Success();
}

}  // namespace qsop
