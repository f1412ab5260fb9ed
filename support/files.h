// Whole files read and written in one call, shared by the tools, the tests
// and the benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The whole file as bytes, read with every share mode so that a writer may
// keep it open. False when it cannot be opened, is longer than maxBytes, or
// cannot be read to its end.
bool ReadWholeFile(const std::wstring& path, std::string* bytes, uint64_t maxBytes = UINT64_MAX);

// Makes or replaces the file with exactly these bytes; false when it cannot
// be written whole.
bool WriteWholeFile(const std::wstring& path, const void* bytes, size_t size);
inline bool WriteWholeFile(const std::wstring& path, const std::string& bytes)
{
    return WriteWholeFile(path, bytes.data(), bytes.size());
}
