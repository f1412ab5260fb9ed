/*
 * Decodes the bytes of an extended dialog template into its header fields and rows. The parser
 * drives a reader that keeps one offset and one failure flag that is not reset: once a read runs
 * past the end, later reads give zeros or empty values. The parser can therefore read a whole
 * group of fields and ask Failed() once at its end. The order of the reads is the layout of the
 * format, so moving one shifts everything after it.
 */
#include "dialog_template.h"

#include <cstring>

namespace {

// A bounded little-endian reader over the template's bytes.
class CReader {
public:
    explicit CReader(const std::vector<BYTE>& data) : m_data(data) {}

    bool Failed() const { return m_failed; }
    size_t Offset() const { return m_offset; }
    // Zero after a failure, so ReadSzOrOrdinal does not peek at more bytes and ends with an empty
    // string.
    size_t Remaining() const { return m_failed ? 0 : m_data.size() - m_offset; }

    template <typename T>
    T Read()
    {
        T value{};
        if (m_failed || Remaining() < sizeof(T)) {
            m_failed = true;
            return value;
        }
        std::memcpy(&value, m_data.data() + m_offset, sizeof(T));
        m_offset += sizeof(T);
        return value;
    }

    std::wstring ReadString()
    {
        std::wstring text;
        // Ends at the zero unit, which is consumed, or when the bytes run out, which leaves the
        // reader failed.
        for (;;) {
            const WORD unit = Read<WORD>();
            if (m_failed || unit == 0)
                return text;
            text.push_back(static_cast<wchar_t>(unit));
        }
    }

    SzOrOrdinal ReadSzOrOrdinal()
    {
        SzOrOrdinal field;
        // The marker is only peeked at, because without it these two bytes are already the
        // string's first character. FF FF 80 00 reads as ordinal 128; 00 00 is an empty string.
        if (Remaining() >= 2 && m_data[m_offset] == 0xFF && m_data[m_offset + 1] == 0xFF) {
            Read<WORD>();
            field.isOrdinal = true;
            field.ordinal = Read<WORD>();
        } else {
            field.text = ReadString();
        }
        return field;
    }

    std::vector<BYTE> ReadBytes(size_t count)
    {
        if (m_failed || Remaining() < count) {
            m_failed = true;
            return {};
        }
        std::vector<BYTE> bytes(m_data.begin() + m_offset, m_data.begin() + m_offset + count);
        m_offset += count;
        return bytes;
    }

    // Skips to the next multiple of four from the template's start; the
    // last row may end without its padding.
    void AlignToDword()
    {
        // Offset 30 becomes 32, and 32 stays. If the data ends at 30, the offset stops there,
        // which keeps the subtraction in Remaining() from wrapping around.
        const size_t aligned = (m_offset + 3) & ~size_t(3);
        m_offset = aligned <= m_data.size() ? aligned : m_data.size();
    }

private:
    const std::vector<BYTE>& m_data;
    size_t m_offset = 0;
    bool m_failed = false;
};

}  // namespace

bool ParseDialogTemplateEx(const std::vector<BYTE>& data, DialogTemplateEx& out, std::string& error)
{
    out = DialogTemplateEx{};
    CReader in(data);
    out.version = in.Read<WORD>();
    out.signature = in.Read<WORD>();
    if (in.Failed() || out.version != 1 || out.signature != 0xFFFF) {
        error = "not an extended dialog template";
        return false;
    }
    out.helpId = in.Read<DWORD>();
    out.exStyle = in.Read<DWORD>();
    out.style = in.Read<DWORD>();
    const WORD count = in.Read<WORD>();
    out.x = in.Read<short>();
    out.y = in.Read<short>();
    out.cx = in.Read<short>();
    out.cy = in.Read<short>();
    out.menu = in.ReadSzOrOrdinal();
    out.windowClass = in.ReadSzOrOrdinal();
    out.title = in.ReadString();
    if (out.style & (DS_SETFONT | DS_SHELLFONT)) {
        out.pointSize = in.Read<WORD>();
        out.weight = in.Read<WORD>();
        out.italic = in.Read<BYTE>();
        out.charset = in.Read<BYTE>();
        out.face = in.ReadString();
    }
    if (in.Failed()) {
        error = "the template's header is cut short";
        return false;
    }
    for (WORD n = 0; n < count; ++n) {
        in.AlignToDword();
        DialogItemEx item;
        item.helpId = in.Read<DWORD>();
        item.exStyle = in.Read<DWORD>();
        item.style = in.Read<DWORD>();
        item.x = in.Read<short>();
        item.y = in.Read<short>();
        item.cx = in.Read<short>();
        item.cy = in.Read<short>();
        item.id = in.Read<DWORD>();
        item.windowClass = in.ReadSzOrOrdinal();
        item.title = in.ReadSzOrOrdinal();
        const WORD extra = in.Read<WORD>();
        item.creationData = in.ReadBytes(extra);
        // Checked before the row is stored, so out holds only complete rows, including those read
        // before a failing one.
        if (in.Failed()) {
            error = "row " + std::to_string(n + 1) + " is cut short";
            return false;
        }
        out.items.push_back(std::move(item));
    }
    // Up to three bytes of final padding are skipped, whatever they hold; anything beyond them is
    // an error.
    in.AlignToDword();
    if (in.Remaining() != 0) {
        error = std::to_string(in.Remaining()) + " bytes follow the last row";
        return false;
    }
    return true;
}
