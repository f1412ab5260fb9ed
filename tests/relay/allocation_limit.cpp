// Linked into a test build of qssend (qssend_lowmemory.exe) in place of the
// runtime's operator new: the bytes it hands out at once are counted, and an
// allocation that would take them past QSSEND_ALLOCATION_LIMIT (decimal;
// no limit when unset) fails as when memory runs out.
#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <new>

namespace {

size_t Limit()
{
    static const size_t limit = [] {
        wchar_t text[32];
        const DWORD length = GetEnvironmentVariableW(L"QSSEND_ALLOCATION_LIMIT", text, 32);
        return length && length < 32 ? static_cast<size_t>(std::wcstoull(text, nullptr, 10)) : SIZE_MAX;
    }();
    return limit;
}

std::atomic<size_t> g_live{0};

// Before every block: its size, aligned as the block must be.
struct alignas(std::max_align_t) Header {
    size_t size;
};

}  // namespace

void* operator new(size_t size)
{
    if (size > Limit() || g_live.fetch_add(size) + size > Limit()) {
        if (size <= Limit())
            g_live.fetch_sub(size);
        throw std::bad_alloc();
    }
    auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + size));
    if (!header) {
        g_live.fetch_sub(size);
        throw std::bad_alloc();
    }
    header->size = size;
    return header + 1;
}

void operator delete(void* block) noexcept
{
    if (!block)
        return;
    Header* header = static_cast<Header*>(block) - 1;
    g_live.fetch_sub(header->size);
    std::free(header);
}

void operator delete(void* block, size_t) noexcept { operator delete(block); }
void* operator new[](size_t size) { return operator new(size); }
void operator delete[](void* block) noexcept { operator delete(block); }
void operator delete[](void* block, size_t) noexcept { operator delete(block); }
