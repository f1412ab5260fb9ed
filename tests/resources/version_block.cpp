/*
 * Turns the nested binary nodes of a version resource into a tree of VersionNode. ParseVersionNode
 * clears the output and starts ParseAt at offset 0; ParseAt reads one node, then calls itself for
 * each child with its own end as the child's limit, so no child can reach past its parent. Text
 * and Child read the finished tree.
 */
#include "version_block.h"

#include <cstring>

namespace {

// Rounds up to a multiple of four: 38 becomes 40, and 40 stays 40.
size_t AlignDword(size_t offset)
{
    return (offset + 3) & ~size_t(3);
}

WORD WordAt(const std::vector<BYTE>& data, size_t offset)
{
    WORD value;
    std::memcpy(&value, data.data() + offset, sizeof value);
    return value;
}

// Each node: wLength, wValueLength, wType, the key with its zero, padding
// to a DWORD, the value, padding, then child nodes up to wLength. A text
// value's length counts UTF-16 units, a binary value's counts bytes.
bool ParseAt(const std::vector<BYTE>& data, size_t start, size_t limit, VersionNode& out,
             std::string& error, size_t& end)
{
    if (limit - start < 6) {
        error = "node header cut short";
        return false;
    }
    const size_t length = WordAt(data, start);
    const size_t valueLength = WordAt(data, start + 2);
    out.type = WordAt(data, start + 4);
    if (length < 6 || length > limit - start) {
        error = "node length out of range";
        return false;
    }
    end = start + length;
    size_t offset = start + 6;
    for (;;) {
        if (offset + 2 > end) {
            error = "node key not terminated";
            return false;
        }
        const WORD unit = WordAt(data, offset);
        offset += 2;
        if (unit == 0)
            break;
        out.key.push_back(static_cast<wchar_t>(unit));
    }
    offset = AlignDword(offset);
    const size_t valueBytes = out.type == 1 ? valueLength * 2 : valueLength;
    if (valueBytes > 0) {
        if (offset + valueBytes > end) {
            error = "value of \"" + std::string(out.key.begin(), out.key.end()) + "\" overruns its node";
            return false;
        }
        out.value.assign(data.begin() + offset, data.begin() + offset + valueBytes);
        offset += valueBytes;
    }
    offset = AlignDword(offset);
    while (offset < end) {
        VersionNode child;
        size_t childEnd = 0;
        if (!ParseAt(data, offset, end, child, error, childEnd))
            return false;
        out.children.push_back(std::move(child));
        offset = AlignDword(childEnd);
    }
    return true;
}

}  // namespace

// Joins the bytes low first and stops at the first zero unit; an odd last byte is ignored.
std::wstring VersionNode::Text() const
{
    std::wstring text;
    for (size_t n = 0; n + 1 < value.size(); n += 2) {
        const wchar_t unit = static_cast<wchar_t>(value[n] | (value[n + 1] << 8));
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    return text;
}

// Searches the direct children only and returns the first match, or null. The pointer leads into
// children, so it holds only while this node is neither changed nor destroyed.
const VersionNode* VersionNode::Child(const std::wstring& childKey) const
{
    for (const VersionNode& child : children) {
        if (child.key == childKey)
            return &child;
    }
    return nullptr;
}

bool ParseVersionNode(const std::vector<BYTE>& data, VersionNode& out, std::string& error)
{
    // ParseAt appends to the key and the children, so anything left from an earlier parse must go
    // first.
    out = VersionNode{};
    size_t end = 0;
    return ParseAt(data, 0, data.size(), out, error, end);
}
