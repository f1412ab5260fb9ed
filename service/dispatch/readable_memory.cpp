/*
 * Walks a range region by region with VirtualQuery, without touching its bytes; the answer
 * describes the mapping only at the moment of the call.
 */
#include "service/dispatch/readable_memory.h"

#include <cstdint>

namespace {

bool IsReadableProtection(DWORD protect)
{
    // PAGE_GUARD comes combined with a protection such as PAGE_READWRITE, so it is ruled out
    // before the readable bits are tested.
    if (protect & (PAGE_GUARD | PAGE_NOACCESS))
        return false;
    const DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                           PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    return (protect & readable) != 0;
}

}  // namespace

BOOL IsReadableMemory(const void* address, size_t size)
{
    const uintptr_t first = reinterpret_cast<uintptr_t>(address);
    if (first == 0 || size == 0 || first + size < first)
        return FALSE;
    const uintptr_t end = first + size;
    // The range may span several regions; each must be readable.
    for (uintptr_t at = first; at < end;) {
        MEMORY_BASIC_INFORMATION info;
        if (VirtualQuery(reinterpret_cast<const void*>(at), &info, sizeof info) != sizeof info)
            return FALSE;
        if (info.State != MEM_COMMIT || !IsReadableProtection(info.Protect))
            return FALSE;
        // From 0x11800 in a region of 0x2000 bytes at 0x11000, the next query starts at 0x13000.
        const uintptr_t regionEnd = reinterpret_cast<uintptr_t>(info.BaseAddress) + info.RegionSize;
        if (regionEnd <= at)
            return FALSE;
        at = regionEnd;
    }
    return TRUE;
}
