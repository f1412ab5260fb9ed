// The start tags of a small XML document (an application manifest), in
// document order, with their attributes and the text that follows each.
// Enough for the flat, well-formed manifests a resource compiler embeds; not
// a general XML reader.
#pragma once

#include <map>
#include <string>
#include <vector>

struct XmlStartTag {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text;  // character data up to the next tag, trimmed
};

// Returns false, with a reason in error, on a tag it cannot read.
bool ReadStartTags(const std::string& xml, std::vector<XmlStartTag>& tags, std::string& error);
