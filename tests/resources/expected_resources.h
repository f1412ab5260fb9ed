// What the program's resources must hold: the tables the resource tests
// compare against. Numbers are written out as they appear in the compiled
// bytes, independently of the resource script.
#pragma once

#include <windows.h>

#include <vector>

constexpr WORD kLangChinesePrc = 2052;
constexpr WORD kLangEnglishUs = 1033;

constexpr WORD kButtonAtom = 0x0080;
constexpr WORD kStaticAtom = 0x0082;
constexpr DWORD kNoId = 0xFFFFFFFF;

struct ExpectedControl {
    DWORD id;
    WORD classAtom;
    DWORD style;
    const wchar_t* text;  // nullptr: the text is the ordinal below
    WORD textOrdinal;
    short x, y, cx, cy;
};

struct ExpectedTemplate {
    WORD id;
    DWORD style;
    const wchar_t* face;
    WORD pointSize;
    WORD weight;
    BYTE italic;
    BYTE charset;
    short cx, cy;
    std::vector<ExpectedControl> controls;
};

const std::vector<ExpectedTemplate>& ExpectedTemplates();

// Templates that the code names but the program does not carry.
const std::vector<WORD>& MissingTemplateIds();

struct ExpectedString {
    UINT id;
    const wchar_t* text;
};

// Every carried string; ids not listed are absent.
const std::vector<ExpectedString>& ExpectedStrings();

struct ExpectedIconImage {
    BYTE width;   // 0 stands for 256
    BYTE height;
    BYTE colorCount;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    WORD resourceId;
    bool png;
};

constexpr WORD kIconGroupId = 101;

const std::vector<ExpectedIconImage>& ExpectedIconImages();
