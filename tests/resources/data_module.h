// A program file opened as data, so that its resources can be read whatever
// its processor architecture, and the resources it carries.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "base/handle.h"

// A resource type or name as text: "#24" for an ordinal, the name itself
// otherwise.
std::wstring ResourceIdText(LPCWSTR id);

struct ResourceKey {
    std::wstring type;
    std::wstring name;
    WORD language = 0;

    bool operator<(const ResourceKey& other) const;
    bool operator==(const ResourceKey& other) const;
};

class CDataModule {
public:
    explicit CDataModule(const std::wstring& path);
    ~CDataModule();
    CDataModule(const CDataModule&) = delete;
    CDataModule& operator=(const CDataModule&) = delete;

    bool IsOpen() const { return m_module.IsValid(); }
    DWORD OpenError() const { return m_dwError; }

    // The bytes of one resource in one language; nothing when it is absent.
    std::optional<std::vector<BYTE>> Find(LPCWSTR type, WORD name, WORD language) const;

    // Every resource the module carries, sorted. Empty when enumeration
    // failed.
    std::vector<ResourceKey> List() const;

private:
    CModule m_module;
    DWORD m_dwError = 0;
};
