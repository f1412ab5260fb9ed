/*
 * Turns a tape-width code into display text in two steps: a linear search of a table gives a
 * string id, and the string resource gives the text. The overloads without a table argument use
 * the one chosen by GetTapeWidthTable, while the others accept any table that closes with the end
 * row.
 */
#include "dialogs/tapewidth.h"

#include "framework/resstring.h"
#include "resources/resource.h"

const TAPEWIDTHENTRY g_tapeWidthsExtended[] = {
    {274, IDS_WIDTH_4MM},
    {259, IDS_WIDTH_6MM},
    {260, IDS_WIDTH_9MM},
    {261, IDS_WIDTH_12MM},
    {262, IDS_WIDTH_18MM},
    {263, IDS_WIDTH_24MM},
    {264, IDS_WIDTH_36MM},
    {309, IDS_WIDTH_50MM},
    {275, IDS_WIDTH_24MM_CABLE},
    {277, IDS_WIDTH_24MM_INDEX},
    {276, IDS_WIDTH_36MM_CABLE},
    {299, IDS_CUT_LABEL},
    {1359, IDS_PANDUIT_FLAG},
    {1459, IDS_PANDUIT_MARKER},
    {1559, IDS_PANDUIT_TT_30_41},
    {1560, IDS_PANDUIT_TT_41_56},
    {1561, IDS_PANDUIT_TT_56_71},
    {1562, IDS_PANDUIT_TT_71_99},
    {1659, IDS_PANDUIT_LAM_20_41},
    {1660, IDS_PANDUIT_LAM_30_71},
    {1661, IDS_PANDUIT_LAM_41_81},
    {1662, IDS_PANDUIT_LAM_61_122},
    {0, 0},
};

// The cable and index tapes read as plain widths here, and the wide and
// PANDUIT tapes are not listed.
const TAPEWIDTHENTRY g_tapeWidthsStandard[] = {
    {274, IDS_WIDTH_4MM},
    {259, IDS_WIDTH_6MM},
    {260, IDS_WIDTH_9MM},
    {261, IDS_WIDTH_12MM},
    {262, IDS_WIDTH_18MM},
    {263, IDS_WIDTH_24MM},
    {264, IDS_WIDTH_36MM},
    {275, IDS_WIDTH_24MM},
    {277, IDS_WIDTH_24MM},
    {276, IDS_WIDTH_36MM},
    {299, IDS_CUT_LABEL},
    {0, 0},
};

const TAPEWIDTHENTRY* GetTapeWidthTable()
{
    // Pointer size stands for the build profile: 8 bytes selects the extended table.
    return sizeof(void*) == 8 ? g_tapeWidthsExtended : g_tapeWidthsStandard;
}

int FindWidthStringId(const TAPEWIDTHENTRY* table, int nCode)
{
    // The end row is the only bound, so a table without it would be read past its end. Code 1359
    // in the standard table passes 11 rows, meets {0, 0} and gives 0.
    for (const TAPEWIDTHENTRY* row = table; row->nCode != 0 || row->nStringId != 0; ++row) {
        if (row->nCode == nCode)
            return row->nStringId;
    }
    return 0;
}

int FindWidthStringId(int nCode)
{
    return FindWidthStringId(GetTapeWidthTable(), nCode);
}

BOOL LoadWidthText(const TAPEWIDTHENTRY* table, int nCode, std::wstring& str)
{
    int id = FindWidthStringId(table, nCode);
    // Id 0 means not listed and skips the load, which keeps str untouched.
    return id != 0 && AfxLoadString(static_cast<UINT>(id), str);
}
