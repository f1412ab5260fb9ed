// The check that stands between message 1125 and the addresses it carries:
// readable memory of this process is told from memory that is not there or
// may not be read.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>

#include "service/dispatch/readable_memory.h"

namespace {

// Three pages: the first committed read-write, the second as the case
// sets it, the third reserved only.
class ReadableMemory : public ::testing::Test {
protected:
    // Leaves base + page as the start of the page that Protect changes, and base + 2 * page as the
    // start of the reserved one.
    void SetUp() override
    {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        page = info.dwPageSize;
        // One reservation for all three pages makes them adjacent, which the cases that cross a
        // page boundary rely on.
        base = static_cast<uint8_t*>(VirtualAlloc(nullptr, 3 * page, MEM_RESERVE, PAGE_NOACCESS));
        ASSERT_NE(base, nullptr);
        ASSERT_NE(VirtualAlloc(base, 2 * page, MEM_COMMIT, PAGE_READWRITE), nullptr);
    }
    // MEM_RELEASE takes the base of the reservation and a size of 0, and frees all three pages at
    // once.
    void TearDown() override { VirtualFree(base, 0, MEM_RELEASE); }

    // Changes the second page only. VirtualProtect fails without a place for the old protection,
    // so it is passed although nobody reads it.
    void Protect(DWORD protection)
    {
        DWORD old = 0;
        ASSERT_TRUE(VirtualProtect(base + page, page, protection, &old));
    }

    size_t page = 0;
    uint8_t* base = nullptr;
};

TEST_F(ReadableMemory, ReadablePagesAndRangesAcrossThem)
{
    const int onStack = 0;
    EXPECT_TRUE(IsReadableMemory(&onStack, sizeof onStack));
    EXPECT_TRUE(IsReadableMemory(base, 1));
    EXPECT_TRUE(IsReadableMemory(base, 2 * page)) << "two committed pages";
    // Four bytes at the end of the first page and four at the start of the second.
    EXPECT_TRUE(IsReadableMemory(base + page - 4, 8)) << "across the page boundary";
    for (DWORD protection : {DWORD(PAGE_READONLY), DWORD(PAGE_EXECUTE_READ), DWORD(PAGE_EXECUTE_READWRITE)}) {
        SCOPED_TRACE(protection);
        Protect(protection);
        // The two pages now differ in protection, and a range over both must still be accepted.
        EXPECT_TRUE(IsReadableMemory(base + page - 4, 8));
    }
}

TEST_F(ReadableMemory, AnythingThatCannotBeReadIsRefused)
{
    EXPECT_FALSE(IsReadableMemory(nullptr, 24));
    EXPECT_FALSE(IsReadableMemory(base, 0)) << "an empty range names nothing";
    EXPECT_FALSE(IsReadableMemory(base + 2 * page, 1)) << "reserved, not committed";
    EXPECT_FALSE(IsReadableMemory(base + 2 * page - 4, 8)) << "running into the reserved page";
    // The start plus 24 overflows to 15, so a check that only compared the end with a limit would
    // let it pass.
    EXPECT_FALSE(IsReadableMemory(reinterpret_cast<const void*>(UINTPTR_MAX - 8), 24)) << "wraps";
    EXPECT_FALSE(IsReadableMemory(reinterpret_cast<const void*>(uintptr_t(16)), 24)) << "the first page";
    // Reading a guard page raises an exception and clears its guard, leaving plain read-write
    // memory. The second refusal below therefore also shows that the first check did not touch the
    // page.
    for (DWORD protection : {DWORD(PAGE_NOACCESS), DWORD(PAGE_READWRITE | PAGE_GUARD)}) {
        SCOPED_TRACE(protection);
        Protect(protection);
        EXPECT_FALSE(IsReadableMemory(base + page, 1));
        EXPECT_FALSE(IsReadableMemory(base + page - 4, 8));
        EXPECT_TRUE(IsReadableMemory(base, page)) << "the page before is untouched";
    }
    // The address was readable a moment ago, so the refusal has to come from the present state of
    // the memory.
    void* released = VirtualAlloc(nullptr, page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    ASSERT_NE(released, nullptr);
    VirtualFree(released, 0, MEM_RELEASE);
    EXPECT_FALSE(IsReadableMemory(released, 1)) << "released";
}

}  // namespace
