// GoogleTest glue for the harness: outcomes, replies and identity blocks as
// assertion results, and the recording relay's calls as entries of expected
// sequences (uiharness/sequence.h). The fixture of operator-level tests is
// MonitorUiTest (uiharness/monitor_ui_test.h).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <ostream>
#include <string>

#include "protocol/lmfields.h"
#include "tools/driver/identity.h"
#include "tools/driver/outcome.h"
#include "tools/driver/qsmon_process.h"
#include "tools/driver/relay_log.h"
#include "tools/driver/text.h"

namespace qsui {

inline void PrintTo(const LoggedCall& call, std::ostream* os)
{
    *os << call.text;
}

// A relay call that a sequence expects: its name, and the fields it must
// carry with these values (others may follow).
struct ExpectedCall {
    std::string call;
    std::map<std::string, std::string> fields;
};

inline bool operator==(const ExpectedCall& expected, const LoggedCall& logged)
{
    if (expected.call != logged.call)
        return false;
    for (const auto& field : expected.fields)
        if (logged.Field(field.first) != field.second)
            return false;
    return true;
}

inline void PrintTo(const ExpectedCall& expected, std::ostream* os)
{
    *os << expected.call;
    for (const auto& field : expected.fields)
        *os << " " << field.first << "=" << field.second;
}

// ASSERT_TRUE(Succeeded(step)) prints the step's failure message.
inline ::testing::AssertionResult Succeeded(const Outcome& outcome)
{
    if (outcome)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << outcome.message;
}

// The reply came within timeoutMs and is well-formed; it is then in *reply.
inline ::testing::AssertionResult ReplyArrives(PendingReply& pending, DWORD timeoutMs, Reply* reply)
{
    if (!pending.Wait(timeoutMs, reply))
        return ::testing::AssertionFailure() << "no reply within " << timeoutMs << " ms";
    if (!reply->Arrived())
        return ::testing::AssertionFailure() << reply->Describe();
    return ::testing::AssertionSuccess();
}

// The identity block of a dialog answer. Filled: bIdentity 1 and the names
// the monitor reads (ComputerName, SessionUserName), neither empty. Not
// filled: bIdentity 0 and both name fields never written (all zero).
inline ::testing::AssertionResult IdentityBlockIs(const LMRESP_ANSWER& a, bool filled)
{
    auto allZero = [](const LMCHAR* first, const LMCHAR* last) {
        return std::all_of(first, last, [](LMCHAR c) { return c == 0; });
    };
    const std::wstring computer = FromU16(ReadField(a.szComputer));
    const std::wstring user = FromU16(ReadField(a.szUser));
    ::testing::AssertionResult failure = ::testing::AssertionFailure()
                                         << "bIdentity " << a.bIdentity << ", computer \"" << Narrow(computer)
                                         << "\", user \"" << Narrow(user) << "\"; expected ";
    if (filled) {
        if (a.bIdentity == 1 && !computer.empty() && computer == ComputerName() && !user.empty() &&
            user == SessionUserName())
            return ::testing::AssertionSuccess();
        return failure << "1, \"" << Narrow(ComputerName()) << "\", \"" << Narrow(SessionUserName()) << "\"";
    }
    if (a.bIdentity == 0 && allZero(std::begin(a.szComputer), std::end(a.szComputer)) &&
        allZero(std::begin(a.szUser), std::end(a.szUser)))
        return ::testing::AssertionSuccess();
    return failure << "0 and both name fields all zero";
}

}  // namespace qsui
