#include "base/handle.h"
#include "tapecheck/program_templates.h"

namespace {

const WORD kLanguage = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);

// Walks the fields of a template, never past its end.
class TemplateWalker {
public:
    explicit TemplateWalker(const TemplateBytes& bytes) : m_bytes(bytes) {}

    // The position moves even when the skip fails, so callers must stop at the first false.
    // Landing exactly on the end is allowed.
    bool Skip(size_t n) { return (m_pos += n) <= m_bytes.size(); }
    bool Word(WORD& value)
    {
        if (m_pos + 2 > m_bytes.size())
            return false;
        // The low byte comes first: 0x34 0x12 reads as 0x1234.
        value = static_cast<WORD>(m_bytes[m_pos] | (m_bytes[m_pos + 1] << 8));
        m_pos += 2;
        return true;
    }
    bool Dword(DWORD& value)
    {
        WORD low = 0, high = 0;
        if (!Word(low) || !Word(high))
            return false;
        value = low | (static_cast<DWORD>(high) << 16);
        return true;
    }
    bool String()
    {
        WORD unit = 0;
        do {
            if (!Word(unit))
                return false;
        } while (unit != 0);
        return true;
    }
    // An ordinal after 0xFFFF, nothing after 0, else a string.
    bool StringOrOrdinal()
    {
        WORD first = 0;
        if (!Word(first))
            return false;
        if (first == 0xFFFF)
            return Skip(2);
        if (first == 0)
            return true;
        return String();
    }
    // Position 26 skips 2 bytes. The outer remainder turns a skip of 4 into 0 when the position is
    // already aligned.
    bool AlignToDword() { return Skip((4 - m_pos % 4) % 4); }
    size_t Position() const { return m_pos; }

private:
    const TemplateBytes& m_bytes;
    size_t m_pos = 0;
};

}  // namespace

bool ReadProgramTemplate(const std::wstring& path, UINT nId, TemplateBytes& bytes)
{
    const CModule owned(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!owned)
        return false;
    const HMODULE module = owned.Get();
    bool ok = false;
    if (HRSRC info = FindResourceExW(module, RT_DIALOG, MAKEINTRESOURCEW(nId), kLanguage)) {
        HGLOBAL data = LoadResource(module, info);
        const BYTE* first = data ? static_cast<const BYTE*>(LockResource(data)) : nullptr;
        if (first) {
            bytes.assign(first, first + SizeofResource(module, info));
            ok = true;
        }
    }
    return ok;
}

bool SetControlWidth(TemplateBytes& bytes, DWORD nControlId, short cx)
{
    TemplateWalker walk(bytes);
    WORD version = 0, signature = 0, count = 0;
    DWORD style = 0;
    // dlgVer, signature, helpID, exStyle, style, cDlgItems, x, y, cx, cy.
    if (!walk.Word(version) || !walk.Word(signature) || version != 1 || signature != 0xFFFF ||
        !walk.Skip(8) || !walk.Dword(style) || !walk.Word(count) || !walk.Skip(8))
        return false;
    // Menu, class, title, and the font when the template names one.
    if (!walk.StringOrOrdinal() || !walk.StringOrOrdinal() || !walk.String())
        return false;
    // The 6 bytes are point size, weight, italic flag and character set; the typeface name
    // follows.
    if ((style & (DS_SETFONT | DS_SHELLFONT)) && (!walk.Skip(6) || !walk.String()))
        return false;

    for (WORD i = 0; i < count; ++i) {
        // helpID, exStyle, style, x, y, then cx, cy and the 32-bit id.
        if (!walk.AlignToDword() || !walk.Skip(16))
            return false;
        // The width comes before the id in each item, so its place is remembered until the id is
        // known.
        const size_t cxAt = walk.Position();
        DWORD id = 0;
        WORD extra = 0;
        if (!walk.Skip(4) || !walk.Dword(id))
            return false;
        if (id == nControlId) {
            // Only these two bytes change, so the template keeps its length. A width of 300, or
            // 0x012C, is stored as 0x2C 0x01.
            bytes[cxAt] = static_cast<BYTE>(cx & 0xFF);
            bytes[cxAt + 1] = static_cast<BYTE>((cx >> 8) & 0xFF);
            return true;
        }
        // Class, title and creation data vary in length and must be passed to reach the next item.
        if (!walk.StringOrOrdinal() || !walk.StringOrOrdinal() || !walk.Word(extra) || !walk.Skip(extra))
            return false;
    }
    return false;
}

bool WriteProgramTemplates(const std::wstring& path, const std::vector<ProgramTemplate>& templates)
{
    // FALSE keeps the file's other resources.
    HANDLE update = BeginUpdateResourceW(path.c_str(), FALSE);
    if (!update)
        return false;
    bool ok = true;
    for (const ProgramTemplate& t : templates) {
        // After the first failure no further template is added.
        ok = ok && UpdateResourceW(update, RT_DIALOG, MAKEINTRESOURCEW(t.nId), kLanguage,
                                   const_cast<BYTE*>(t.bytes.data()), static_cast<DWORD>(t.bytes.size()));
    }
    // Discards the changes when one of them failed.
    return EndUpdateResourceW(update, ok ? FALSE : TRUE) && ok;
}
