// The record of the foreground hooks that the monitor's test build keeps
// (hook_record.cpp): the names that the build and the tests reading its
// record share.
#pragma once

// The environment variable that names the record's file. Unset, nothing is
// recorded.
inline constexpr wchar_t kHookRecordVariable[] = L"QSMON_HOOK_RECORD";

// The foreground techniques as the record spells them.
inline constexpr char kPlainTechnique[] = "plain";
inline constexpr char kAttachInputTechnique[] = "attach-input";
