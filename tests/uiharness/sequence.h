// Expected sequences as tables. A test records what happened, in order (the
// dialog threads' hooks and beeps, the relay's calls), writes down what
// should have happened as a table, and lets IsSequence compare the two entry
// by entry. A failure names the first entry that differs, the first one
// missing or the first one too many, and lists what was recorded:
//
//   const ExpectedEvent expected[] = {
//       Forced(dialog, WM_LM_INITIALISED, ForegroundTechnique::AttachInput),
//       Beeped(dialog, threadId, title),
//   };
//   EXPECT_TRUE(IsSequence(RecordedEvents(), expected));
//
// An entry of the table matches a recorded one when `entry == recorded`;
// either side prints with GoogleTest's printers (a PrintTo beside its type).
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <vector>

template <class Recorded, class Table>
::testing::AssertionResult IsSequence(const std::vector<Recorded>& recorded, const Table& expected)
{
    size_t i = 0;
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    bool matched = true;
    for (const auto& entry : expected) {
        if (i == recorded.size()) {
            failure << "entry " << i << " is missing: expected " << ::testing::PrintToString(entry);
            matched = false;
            break;
        }
        if (!(entry == recorded[i])) {
            failure << "entry " << i << " differs: expected " << ::testing::PrintToString(entry) << ", recorded "
                    << ::testing::PrintToString(recorded[i]);
            matched = false;
            break;
        }
        ++i;
    }
    if (matched && i == recorded.size())
        return ::testing::AssertionSuccess();
    if (matched)
        failure << "entry " << i << " is one too many: " << ::testing::PrintToString(recorded[i]);
    failure << "\nrecorded (" << recorded.size() << (recorded.size() == 1 ? " entry" : " entries") << ", "
            << std::size(expected) << " expected):";
    for (size_t n = 0; n < recorded.size(); ++n)
        failure << "\n  " << (n == i ? "> " : "  ") << n << ": " << ::testing::PrintToString(recorded[n]);
    return failure;
}
