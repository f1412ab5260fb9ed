/*
 * Scans XML text from left to right and turns each start tag into a name, its attributes and the
 * trimmed text after it. ReadStartTags drives the scan with one position that moves past a '>' on
 * each round, using IsNameChar to cut names and IsSpace to skip gaps. End tags, declarations and
 * comments produce no entry, so nesting is not recorded. On failure the tags read so far stay in
 * the output.
 */
#include "manifest_tags.h"

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string Trim(const std::string& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsSpace(text[first]))
        ++first;
    while (last > first && IsSpace(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

bool IsNameChar(char c)
{
    return c != '\0' && !IsSpace(c) && c != '=' && c != '>' && c != '/' && c != '"' && c != '\'';
}

}  // namespace

bool ReadStartTags(const std::string& xml, std::vector<XmlStartTag>& tags, std::string& error)
{
    tags.clear();
    size_t pos = 0;
    while ((pos = xml.find('<', pos)) != std::string::npos) {
        const size_t close = xml.find('>', pos);
        if (close == std::string::npos) {
            error = "tag not closed";
            return false;
        }
        const char kind = pos + 1 < xml.size() ? xml[pos + 1] : '\0';
        if (kind == '/' || kind == '?' || kind == '!') {
            pos = close + 1;
            continue;
        }
        XmlStartTag tag;
        size_t p = pos + 1;
        while (p < close && IsNameChar(xml[p]))
            tag.name.push_back(xml[p++]);
        for (;;) {
            while (p < close && IsSpace(xml[p]))
                ++p;
            // A '/' here ends the attribute list, so a self-closing tag is recorded like an open
            // one.
            if (p >= close || xml[p] == '/')
                break;
            std::string name;
            while (p < close && IsNameChar(xml[p]))
                name.push_back(xml[p++]);
            if (name.empty() || p + 1 >= close || xml[p] != '=' || (xml[p + 1] != '"' && xml[p + 1] != '\'')) {
                error = "cannot read the attributes of <" + tag.name + ">";
                return false;
            }
            const char quote = xml[p + 1];
            const size_t valueEnd = xml.find(quote, p + 2);
            // The tag was cut at its first '>', so a value that holds a '>' ends beyond close and
            // is refused here too.
            if (valueEnd == std::string::npos || valueEnd > close) {
                error = "attribute " + name + " not closed";
                return false;
            }
            tag.attributes[name] = xml.substr(p + 2, valueEnd - (p + 2));
            p = valueEnd + 1;
        }
        const size_t next = xml.find('<', close + 1);
        tag.text = Trim(xml.substr(close + 1, (next == std::string::npos ? xml.size() : next) - close - 1));
        tags.push_back(std::move(tag));
        pos = close + 1;
    }
    return true;
}
