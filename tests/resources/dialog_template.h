// An extended dialog template (DLGTEMPLATEEX and its DLGITEMTEMPLATEEX rows)
// read field by field from its bytes.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// A field that holds either a 16-bit ordinal (after 0xFFFF) or a string.
struct SzOrOrdinal {
    bool isOrdinal = false;
    WORD ordinal = 0;
    std::wstring text;
};

struct DialogItemEx {
    DWORD helpId = 0;
    DWORD exStyle = 0;
    DWORD style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    DWORD id = 0;
    SzOrOrdinal windowClass;
    SzOrOrdinal title;
    std::vector<BYTE> creationData;
};

struct DialogTemplateEx {
    WORD version = 0;
    WORD signature = 0;
    DWORD helpId = 0;
    DWORD exStyle = 0;
    DWORD style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    SzOrOrdinal menu;
    SzOrOrdinal windowClass;
    std::wstring title;
    // Present only with DS_SETFONT or DS_SHELLFONT.
    WORD pointSize = 0;
    WORD weight = 0;
    BYTE italic = 0;
    BYTE charset = 0;
    std::wstring face;
    std::vector<DialogItemEx> items;
};

// Reads the template in data. Returns false, with a reason in error, when
// the bytes are not a well-formed extended template or hold more than it.
bool ParseDialogTemplateEx(const std::vector<BYTE>& data, DialogTemplateEx& out, std::string& error);
