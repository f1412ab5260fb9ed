#include "hardening/request_mix.h"

#include <algorithm>
#include <climits>
#include <iterator>

#include "protocol/lmfields.h"
#include "tools/driver/identity.h"
#include "tools/driver/requests.h"
#include "tools/driver/text.h"

namespace qshard {

namespace {

using qsui::MakeForwardRequest;
using qsui::MakeRequest;
using qsui::MakeTitledRequest;

// Codes that select no branch.
const int32_t kUnknownCodes[] = {0, 9, 16, 27, 254, 256, -1, INT_MIN, INT_MAX, 300};

// The base of the other two helpers: body and nStatus keep their defaults unless the caller sets
// them afterwards.
MixStep Answer(const LMREQUEST& request, int32_t nResult)
{
    MixStep step;
    step.request = request;
    step.nResult = nResult;
    return step;
}

MixStep StatusAnswer(const LMREQUEST& request, int32_t nStatus)
{
    MixStep step = Answer(request, 1);
    step.body = ExpectedBody::Status;
    step.nStatus = nStatus;
    return step;
}

// Marks a step that brings up a dialog; the answer is expected with nResult 1 all the same.
MixStep Notice(const LMREQUEST& request)
{
    MixStep step = Answer(request, 1);
    step.opensNotice = true;
    return step;
}

// Sender 2 in cycle 5 gets a title ending in "2-5", so senders running side by side never share a
// title.
std::wstring Tag(const wchar_t* what, uint32_t sender, uint64_t cycle)
{
    return std::wstring(what) + L" " + std::to_wstring(sender) + L"-" + std::to_wstring(cycle);
}

// No viewer is ever started by these streams: 19 reports status 0 with
// nResult 1 (no viewer window known), 21 reports the viewer closed.
MixStep StatelessStep(uint32_t sender, uint64_t index)
{
    // Varies the parameter from step to step and between senders. It stays within 0 to 99999, so
    // the cast and the negation below cannot overflow.
    const int32_t n = static_cast<int32_t>((index * 7 + sender) % 100000);
    switch (index % 10) {
    case 0: return Answer(MakeRequest(LMCMD_NOP), 1);
    case 1: {
        MixStep step = Answer(MakeRequest(LMCMD_GETIDENTITY), 1);
        step.body = ExpectedBody::Identity;
        return step;
    }
    case 2: return StatusAnswer(MakeRequest(LMCMD_GETCANCEL), 0);
    case 3: return StatusAnswer(MakeRequest(LMCMD_VIEWERCLOSED), 1);
    case 4: return StatusAnswer(MakeRequest(LMCMD_VIEWERSTATUS), 0);
    // Index is odd here, and so is index * 7, so the flag depends on the sender alone: even
    // senders send 1, odd ones 0.
    case 5: return Answer(MakeForwardRequest(LMCMD_ENABLECANCEL, n & 1), 1);
    case 6: return Answer(MakeForwardRequest(LMCMD_SETCOPIES, n), 1);
    case 7: return Answer(MakeForwardRequest(LMCMD_PRINTINGSIGNAL, -n), 1);
    // Moves one code further every ten steps, with each sender starting at a different place.
    // Index 28 of sender 1 gives 2 + 1 = 3, the code 27; a hundred steps cover the whole table.
    case 8: return Answer(MakeRequest(kUnknownCodes[(index / 10 + sender) % std::size(kUnknownCodes)]), 0);
    default: return StatusAnswer(MakeRequest(LMCMD_VIEWERCLOSED), 1);
    }
}

// Must equal the number of cases in NoticeStep, the default included, or steps at the end of the
// cycle would be skipped or repeated.
const size_t kNoticeCycle = 24;

// The order of the cases matters: the dialogs opened at 2, 5, 12 and 16 are closed at 4, 11, 14
// and 19, each before the next one opens. A run should therefore start and end on a multiple of
// the cycle length; one that stops at step 17 leaves the dialog of step 16 up.
MixStep NoticeStep(uint32_t sender, uint64_t index)
{
    const uint64_t cycle = index / kNoticeCycle;
    // Kept below 10000, so the values derived from it stay in known ranges: copies + 1 is at most
    // 10000, and 70000 + copies at most 79999.
    const int32_t copies = static_cast<int32_t>(cycle % 10000);
    switch (index % kNoticeCycle) {
    case 0: return Answer(MakeRequest(LMCMD_NOP), 1);
    case 1: return StatelessStep(sender, 1);  // identity
    // The parameter alternates between 0 and 1 from cycle to cycle, so both values are sent.
    case 2: return Notice(MakeTitledRequest(LMCMD_FEEDNOTICE, Tag(L"送带", sender, cycle),
                                            static_cast<int32_t>(cycle % 2), 0));
    case 3: return StatusAnswer(MakeRequest(LMCMD_GETCANCEL), 0);
    case 4: return Answer(MakeTitledRequest(LMCMD_FEEDNOTICE, L"", 0, 1), 1);  // closes it
    case 5: return Notice(MakeTitledRequest(LMCMD_PRINTING, Tag(L"打印", sender, cycle), 0, copies));
    case 6: return Answer(MakeForwardRequest(LMCMD_ENABLECANCEL, 1), 1);
    case 7: return Answer(MakeForwardRequest(LMCMD_SETCOPIES, copies + 1), 1);
    case 8: return Answer(MakeForwardRequest(LMCMD_PRINTINGSIGNAL, copies), 1);
    case 9: return StatusAnswer(MakeRequest(LMCMD_GETCANCEL), 0);
    case 10: return Answer(MakeForwardRequest(LMCMD_ENABLECANCEL, 0), 1);
    case 11: return Answer(MakeRequest(LMCMD_DAKOKUPRINT), 1);  // closes the printing dialog
    case 12: return Notice(MakeTitledRequest(LMCMD_CLEANINGNOTICE, Tag(L"清洁", sender, cycle), 0, 0));
    case 13: return StatusAnswer(MakeRequest(LMCMD_VIEWERCLOSED), 1);
    case 14: return Answer(MakeTitledRequest(LMCMD_CLEANINGNOTICE, L"", 0, 1), 1);  // closes it
    // 8 + 10 * cycle always lands in case 8 of StatelessStep, and its index / 10 is the cycle
    // again, so each cycle sends the next code of the table.
    case 15: return StatelessStep(sender, 8 + 10 * cycle);  // an unknown code
    case 16: return Notice(MakeTitledRequest(LMCMD_PRINTINGEX, Tag(L"打印中", sender, cycle), 0, copies));
    // Always more than 16 bits can hold, unlike the count sent in case 7.
    case 17: return Answer(MakeForwardRequest(LMCMD_SETCOPIES, 70000 + copies), 1);
    case 18: return StatusAnswer(MakeRequest(LMCMD_VIEWERSTATUS), 0);
    case 19: return Answer(MakeRequest(LMCMD_DAKOKUPRINT), 1);  // closes it
    // Instant printing only with no printing dialog open: it would take
    // the open one's place in the session, and that one would stay up.
    case 20: return Answer(MakeTitledRequest(LMCMD_INSTANTPRINTING, Tag(L"即时", sender, cycle)), 1);
    case 21: return StatusAnswer(MakeRequest(LMCMD_GETCANCEL), 0);
    case 22: return Answer(MakeForwardRequest(LMCMD_PRINTINGSIGNAL, 1), 1);
    default: return Answer(MakeRequest(LMCMD_NOP), 1);
    }
}

// An empty range counts as zero, which lets the callers pass a body that ends right after the part
// they have checked.
bool AllZero(const uint8_t* first, const uint8_t* last)
{
    return std::all_of(first, last, [](uint8_t b) { return b == 0; });
}

}  // namespace

size_t MixCycleLength(MixKind kind)
{
    return kind == MixKind::Stateless ? 10 : kNoticeCycle;
}

MixStep MakeMixStep(MixKind kind, uint32_t sender, uint64_t index)
{
    return kind == MixKind::Stateless ? StatelessStep(sender, index) : NoticeStep(sender, index);
}

IdentityNames ExpectedIdentity()
{
    return IdentityNames{qsui::ComputerName(), qsui::SessionUserName()};
}

// Returns the first difference found, or an empty string when the answer is right. The order is
// size, nResult, then the body, and each body kind also requires the bytes it does not use to be
// zero, so stray data in a response shows up as a wrong answer.
std::string CheckMixAnswer(const MixStep& step, const LMRESPONSE& response, DWORD size, const IdentityNames& names)
{
    const std::string what = "command " + std::to_string(step.request.nCommand) + ": ";
    // Comes before any field is read, since a shorter response would not have filled them all.
    if (size != LM_RESPONSE_SIZE)
        return what + "a response of " + std::to_string(size) + " bytes";
    if (response.nResult != step.nResult)
        return what + "nResult " + std::to_string(response.nResult) + " instead of " + std::to_string(step.nResult);
    // The whole union is looked at as bytes, whichever member the answer uses.
    const auto* body = reinterpret_cast<const uint8_t*>(&response.u);
    const auto* end = body + sizeof response.u;
    switch (step.body) {
    case ExpectedBody::Zero:
        if (!AllZero(body, end))
            return what + "bytes after nResult are not zero";
        break;
    case ExpectedBody::Status:
        if (response.u.status.nStatus != step.nStatus)
            return what + "nStatus " + std::to_string(response.u.status.nStatus) + " instead of " +
                   std::to_string(step.nStatus);
        // nStatus takes the first four bytes, so the zero check starts after them.
        if (!AllZero(body + sizeof(int32_t), end))
            return what + "bytes after nStatus are not zero";
        break;
    case ExpectedBody::Identity: {
        const LMRESP_IDENTITY& id = response.u.identity;
        const std::u16string computer = ReadField(id.szQueryComputer);
        const std::u16string user = ReadField(id.szQueryUser);
        // A field holds LM_NAME_CHARS units including the zero, so a valid name is at least one
        // unit shorter; a length that reaches the limit means no zero was found.
        if (computer.size() >= LM_NAME_CHARS || user.size() >= LM_NAME_CHARS)
            return what + "a name without its terminating zero";
        // wchar_t and char16_t are both 16 bits wide on Windows, so copying unit by unit keeps the
        // text as it is.
        if (std::wstring(computer.begin(), computer.end()) != names.computer ||
            std::wstring(user.begin(), user.end()) != names.user)
            return what + "names \"" + qsui::Narrow(std::wstring(computer.begin(), computer.end())) + "\", \"" +
                   qsui::Narrow(std::wstring(user.begin(), user.end())) + "\"";
        if (!AllZero(body + sizeof(LMRESP_IDENTITY), end))
            return what + "bytes after the names are not zero";
        break;
    }
    }
    return std::string();
}

}  // namespace qshard
