// The tape-width tables: which string of the string table names a tape-width
// code. Each build profile has its own table; both are compiled into every
// build, and the profile picks the one the program shows.
//
//   Code   extended profile        standard profile
//   263    "24mm"                  "24mm"
//   275    "24mm(线缆用)"          "24mm"
//   309    "50mm 标签带"           not listed
//   1560   "PANDUIT Turn-Tell ..." not listed
//
// A table is searched from the top; the first row with the code wins. Each
// table ends with the row {0, 0}, so code 0 is never found.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

struct TAPEWIDTHENTRY {
    int32_t nCode;
    int32_t nStringId;
};

// The extended profile's table: 22 rows and the end row.
extern const TAPEWIDTHENTRY g_tapeWidthsExtended[];
// The standard profile's table: 11 rows and the end row.
extern const TAPEWIDTHENTRY g_tapeWidthsStandard[];

// The table of the profile this program was built in: the extended one in
// 64-bit builds, the standard one in 32-bit builds.
const TAPEWIDTHENTRY* GetTapeWidthTable();

// The string id of the first row of table whose code is nCode; 0 when the
// search reaches the end row.
int FindWidthStringId(const TAPEWIDTHENTRY* table, int nCode);

// The same in the profile's own table.
int FindWidthStringId(int nCode);

// Loads the text that table gives nCode into str and returns TRUE; returns
// FALSE, leaving str alone, when the table does not list nCode.
BOOL LoadWidthText(const TAPEWIDTHENTRY* table, int nCode, std::wstring& str);
