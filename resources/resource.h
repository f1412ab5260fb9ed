// Resource numbers shared by the resource script and the code.
#pragma once

// Icon group
#define IDI_QSMON 101

// Dialog templates
#define IDD_TAPECHECK 1001
#define IDD_TAPEFEED 1002
#define IDD_TAPEFEEDCUT 1003
#define IDD_PRINTING 1004
#define IDD_DAKOKUCHECK 1005  // not carried by default
#define IDD_SUMIJICHECK 1006  // not carried by default
#define IDD_DAKOKUPRINT 1007  // not carried
#define IDD_INSTANTPRINTING 1008  // not carried
#define IDD_REPRINTCONFIRM 1009
#define IDD_CLEANING 1010
#define IDD_TAPECHECKREMAIN 1011
#define IDD_PRINTINGEX 1012

// Control ids (1 and 2 are IDOK and IDCANCEL)
#define IDC_SETWIDTH 2001
#define IDC_LOADEDWIDTH 2002
#define IDC_DONTSHOW 2003
#define IDC_LOWREMAIN 2004
#define IDC_PRINTSTATUS 2011
#define IDC_PRINTCOPIES 2012
#define IDC_RESUMEPAGE 2013
#define IDC_RESUME 2014
#define IDC_PRINTMIDDLE 2017

// Strings
#define IDS_WIDTH_CODE_MM 3001   // "%2dmm": a code the width table does not list
#define IDS_WIDTH_MM 3002        // "%2dmm": a width given in millimetres
#define IDS_WIDTH_4MM 3003
#define IDS_WIDTH_6MM 3004
#define IDS_WIDTH_9MM 3005
#define IDS_WIDTH_12MM 3006
#define IDS_WIDTH_18MM 3007
#define IDS_WIDTH_24MM 3008
#define IDS_WIDTH_36MM 3009
#define IDS_WIDTH_50MM 3010
#define IDS_WIDTH_100MM 3011
#define IDS_ADDRESS_LABEL 3012
#define IDS_CUT_LABEL 3013
#define IDS_WIDTH_24MM_CABLE 3020
#define IDS_WIDTH_36MM_CABLE 3021
#define IDS_WIDTH_24MM_INDEX 3022
#define IDS_PANDUIT_FLAG 3031
#define IDS_PANDUIT_MARKER 3032
#define IDS_PANDUIT_TT_30_41 3033
#define IDS_PANDUIT_TT_41_56 3034
#define IDS_PANDUIT_TT_56_71 3035
#define IDS_PANDUIT_TT_71_99 3036
#define IDS_PANDUIT_LAM_20_41 3037
#define IDS_PANDUIT_LAM_30_71 3038
#define IDS_PANDUIT_LAM_41_81 3039
#define IDS_PANDUIT_LAM_61_122 3040
#define IDS_VIEWER_EXE 3100
#define IDS_PRINTING 3101
#define IDS_DUMMY 3102
#define IDS_PRINT_COPIES 3103    // "打印张数(%4d)"
#define IDS_RESUME_PAGE 3104     // "从第 %4d 页恢复打印"
#define IDS_INSTANT_PRINTING 3105
#define IDS_LOW_REMAIN 3200
#define IDS_SHORT_LABEL_NOTE 3201
