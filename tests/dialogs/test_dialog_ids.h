// Resource numbers of the test programs' own dialog templates. They lie
// outside the program's range, so that they never meet its templates.
#pragma once

#define IDD_TEST_PROBE 9001        // every control a confirmation binds
#define IDD_TEST_BADCONTROL 9002   // a control of a class nobody registered
#define IDD_TEST_MISSING 9005      // deliberately not among the resources

#define IDC_TEST_TEXT 2001
#define IDC_TEST_CHECK 2003
