// A version resource (VS_VERSIONINFO) read as its tree of nodes, so that the
// order of keys can be checked as well as their values.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct VersionNode {
    std::wstring key;
    WORD type = 0;  // 1 text, 0 binary
    std::vector<BYTE> value;
    std::vector<VersionNode> children;

    // The value as text, up to its terminating zero.
    std::wstring Text() const;
    // The child with this key, or nullptr.
    const VersionNode* Child(const std::wstring& childKey) const;
};

// Reads the node at the start of data. Returns false, with a reason in
// error, when the bytes are not a well-formed node.
bool ParseVersionNode(const std::vector<BYTE>& data, VersionNode& out, std::string& error);
