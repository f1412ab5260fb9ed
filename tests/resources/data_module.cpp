#include "data_module.h"

#include <algorithm>
#include <tuple>

std::wstring ResourceIdText(LPCWSTR id)
{
    // An ordinal is a number below 65536 held in the pointer itself, so it must not be read as a
    // string; 24 becomes "#24".
    if (IS_INTRESOURCE(id))
        return L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(id));
    return id;
}

bool ResourceKey::operator<(const ResourceKey& other) const
{
    // Ordinals compare as text here, so "#10" sorts before "#2".
    return std::tie(type, name, language) < std::tie(other.type, other.name, other.language);
}

bool ResourceKey::operator==(const ResourceKey& other) const
{
    return type == other.type && name == other.name && language == other.language;
}

CDataModule::CDataModule(const std::wstring& path)
{
    m_module.Reset(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    // The 32-bit Wine refuses to map a 64-bit program as an image (error 193,
    // where Windows maps it); as a plain data file its resources read the same.
    if (!m_module && GetLastError() == ERROR_BAD_EXE_FORMAT)
        m_module.Reset(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!m_module)
        m_dwError = GetLastError();
}

CDataModule::~CDataModule() = default;

std::optional<std::vector<BYTE>> CDataModule::Find(LPCWSTR type, WORD name, WORD language) const
{
    if (!m_module)
        return std::nullopt;
    HRSRC found = FindResourceExW(m_module.Get(), type, MAKEINTRESOURCEW(name), language);
    if (!found)
        return std::nullopt;
    const DWORD size = SizeofResource(m_module.Get(), found);
    HGLOBAL loaded = LoadResource(m_module.Get(), found);
    const BYTE* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    if (!data && size != 0)
        return std::nullopt;
    return std::vector<BYTE>(data, data + size);
}

namespace {

struct ListState {
    HMODULE module;
    std::vector<ResourceKey>* keys;
    std::wstring type;
    std::wstring name;
    bool failed = false;
};

// The enumeration callbacks let no exception out.
BOOL CALLBACK OnLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param)
{
    auto* state = reinterpret_cast<ListState*>(param);
    try {
        state->keys->push_back({state->type, state->name, language});
        return TRUE;
    } catch (...) {
        state->failed = true;
        return FALSE;
    }
}

BOOL CALLBACK OnName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR param)
{
    auto* state = reinterpret_cast<ListState*>(param);
    try {
        state->name = ResourceIdText(name);
    } catch (...) {
        state->failed = true;
        return FALSE;
    }
    EnumResourceLanguagesW(module, type, name, OnLanguage, param);
    // An exception caught in OnLanguage arrives here through the shared flag, and returning FALSE
    // ends the name enumeration as well.
    return !state->failed;
}

BOOL CALLBACK OnType(HMODULE module, LPWSTR type, LONG_PTR param)
{
    auto* state = reinterpret_cast<ListState*>(param);
    try {
        state->type = ResourceIdText(type);
    } catch (...) {
        state->failed = true;
        return FALSE;
    }
    EnumResourceNamesW(module, type, OnName, param);
    return !state->failed;
}

}  // namespace

std::vector<ResourceKey> CDataModule::List() const
{
    std::vector<ResourceKey> keys;
    if (!m_module)
        return keys;
    ListState state{m_module.Get(), &keys, {}, {}};
    if (!EnumResourceTypesW(m_module.Get(), OnType, reinterpret_cast<LONG_PTR>(&state)) || state.failed)
        return {};
    std::sort(keys.begin(), keys.end());
    return keys;
}
