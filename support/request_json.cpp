/*
 * Turns the request fields that a layout selects into JSON members and back. Writing is a plain
 * switch over the layout; reading runs a matching switch through CMemberReader, which looks each
 * expected member up by name, checks it and stores it in a zeroed local record. Faults are
 * gathered rather than returned one by one, so the single TookAll call after the switch decides,
 * and the caller's request is assigned only on success. A field added to a layout must go into
 * both switches under the same name.
 */
#include "support/request_json.h"

#include <cstring>

#include "support/json.h"

namespace {

// Takes the members of an object one by one, and tells at the end whether
// every member was taken and every one was sound.
class CMemberReader {
public:
    explicit CMemberReader(const JsonValue& object) : m_object(object) {}

    // Copies the UTF-16 units, not the UTF-8 text, so that lone surrogates survive. Up to N units
    // are accepted, N of them leaving no room for a terminating zero; a shorter string is padded,
    // so with N = 4 "ab" is stored as a, b, 0, 0.
    template <size_t N>
    void Text(const char* name, LMCHAR (&field)[N])
    {
        const JsonValue* value = Take(name);
        if (!value || value->kind != JsonValue::Kind::String || value->units.size() > N ||
            value->units.find(u'\0') != std::u16string::npos) {
            m_sound = false;
            return;
        }
        for (size_t i = 0; i < N; ++i)
            field[i] = i < value->units.size() ? value->units[i] : 0;
    }

    // least and most must lie within T's range, or the cast below would change the value.
    template <typename T>
    void Number(const char* name, int64_t least, int64_t most, T* field)
    {
        const JsonValue* value = Take(name);
        if (!value || value->kind != JsonValue::Kind::Number || !value->isInteger || value->integer < least ||
            value->integer > most) {
            m_sound = false;
            return;
        }
        *field = static_cast<T>(value->integer);
    }

    void Int32(const char* name, int32_t* field) { Number(name, INT32_MIN, INT32_MAX, field); }

    // Comparing the counts catches unknown and repeated members: with nWParam given twice and
    // nLParam once, two are taken out of three. The kind test matters for RequestLayout::None,
    // where a value that is no object has zero members and would match zero taken.
    bool TookAll() const
    {
        return m_sound && m_object.kind == JsonValue::Kind::Object && m_taken == m_object.members.size();
    }

private:
    const JsonValue* Take(const char* name)
    {
        const JsonValue* value = m_object.Find(name);
        if (value)
            ++m_taken;
        return value;
    }

    const JsonValue& m_object;
    size_t m_taken = 0;
    bool m_sound = true;
};

}  // namespace

void AppendRequestMembers(std::string& json, RequestLayout layout, const LMREQUEST& request)
{
    const LMPAYLOAD& p = request.u;
    switch (layout) {
    case RequestLayout::MsgBox:
        AppendJsonMember(json, "szTitle", p.msgbox.szTitle);
        AppendJsonMember(json, "szText", p.msgbox.szText);
        AppendJsonMember(json, "uType", p.msgbox.uType);
        break;
    case RequestLayout::Params:
        AppendJsonMember(json, "szTitle", p.params.szTitle);
        AppendJsonMember(json, "nParam1", p.params.nParam1);
        AppendJsonMember(json, "nParam2", p.params.nParam2);
        AppendJsonMember(json, "nParam3", p.params.nParam3);
        AppendJsonMember(json, "nParam4", p.params.nParam4);
        break;
    case RequestLayout::Viewer:
        AppendJsonMember(json, "szIniPath", p.viewer.szIniPath);
        break;
    case RequestLayout::Forward:
        AppendJsonMember(json, "nWParam", p.forward.nWParam);
        AppendJsonMember(json, "nLParam", p.forward.nLParam);
        break;
    case RequestLayout::None:
        break;
    }
}

bool ReadRequestMembers(const JsonValue& object, RequestLayout layout, LMREQUEST* request)
{
    // Filled apart from *request, so that a failure halfway through the fields leaves the caller's
    // record as it was.
    LMREQUEST read;
    std::memset(&read, 0, sizeof read);
    read.nCommand = request->nCommand;
    LMPAYLOAD& p = read.u;
    CMemberReader in(object);
    switch (layout) {
    case RequestLayout::MsgBox:
        in.Text("szTitle", p.msgbox.szTitle);
        in.Text("szText", p.msgbox.szText);
        in.Number("uType", 0, UINT32_MAX, &p.msgbox.uType);
        break;
    case RequestLayout::Params:
        in.Text("szTitle", p.params.szTitle);
        in.Int32("nParam1", &p.params.nParam1);
        in.Int32("nParam2", &p.params.nParam2);
        in.Int32("nParam3", &p.params.nParam3);
        in.Int32("nParam4", &p.params.nParam4);
        break;
    case RequestLayout::Viewer:
        in.Text("szIniPath", p.viewer.szIniPath);
        break;
    case RequestLayout::Forward:
        in.Int32("nWParam", &p.forward.nWParam);
        in.Int32("nLParam", &p.forward.nLParam);
        break;
    case RequestLayout::None:
        break;
    }
    if (!in.TookAll())
        return false;
    *request = read;
    return true;
}
