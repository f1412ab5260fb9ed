// Ids of the probe program's dialog, shared with the self-test.
#pragma once

#define IDD_PROBE 100
#define IDC_PROBE_TEXT 1000
#define IDC_PROBE_CHECK 1001
#define IDC_PROBE_OTHER 1002
// Added to the exit code when the check box was ticked.
#define PROBE_CHECKED_FLAG 0x10000
