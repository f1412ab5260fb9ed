// Whether a range of this process's memory can be read. Message 1125 can be
// posted to the request window by any program on the desktop, not only by
// the relay, so the addresses it carries are looked at before they are
// followed.
#pragma once

#include <windows.h>

#include <cstddef>

// TRUE when every byte of [address, address + size) lies in committed
// memory of this process that may be read; FALSE for a null address, a
// range that wraps, or any byte that is free, reserved, guarded or
// no-access.
BOOL IsReadableMemory(const void* address, size_t size);
