// Requests a careless or hostile sender could send: strings that fill their
// fields without a terminating zero, every byte of the payload set, and
// frames of any length; and the operator's answer to whatever message box
// such a request brings up.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/lmproto.h"
#include "tools/driver/pending_reply.h"
#include "tools/driver/qsmon_process.h"

namespace qshard {

// `units` UTF-16 units that begin with prefix and go on with printable
// text; no unit is zero.
std::wstring FilledText(const std::wstring& prefix, size_t units);

// Writes the text into the field without a terminating zero: the field is
// filled to its end.
template <size_t N>
void FillField(LMCHAR (&field)[N], const std::wstring& prefix)
{
    const std::wstring text = FilledText(prefix, N);
    for (size_t i = 0; i < N; ++i)
        field[i] = static_cast<LMCHAR>(text[i]);
}

// The caption a field filled by FillField shows: the whole field.
template <size_t N>
std::wstring FilledCaption(const LMCHAR (&)[N], const std::wstring& prefix)
{
    return FilledText(prefix, N);
}

// A request of this code whose every payload byte is `fill`, with the
// title field filled by FillField(prefix) when prefix is not empty.
LMREQUEST FilledRequest(int32_t code, uint8_t fill, const std::wstring& prefix = L"");

// The bytes of a request, cut or zero-padded to `length`.
std::vector<uint8_t> FrameOf(const LMREQUEST& request, size_t length);

// Plays the operator for a message-box request sent with `pending`: the box
// with this caption is closed with its first button that ends a box (Esc
// when it shows none). The button, 0 when no box came up before the reply,
// goes to *pressed. Failure when neither a box nor the reply came.
::testing::AssertionResult AnswerMessageBox(const qsui::QsmonProcess& qsmon, qsui::PendingReply& pending,
                                            const std::wstring& caption, int* pressed);

}  // namespace qshard
