// What the operator reads on a dialog or message box, as one line of text.
#pragma once

#include <string>

#include "tools/driver/window_info.h"

namespace qsop {

// The caption in corner brackets, then every visible text in tab order:
// static texts as they read (a line break shown as " / "), push buttons as
// [text] (marked "disabled" when greyed), check boxes as [x] or [ ] and
// their text. Parts are separated by " | ". UTF-8.
std::string DescribeForOperator(const qsui::WindowInfo& window);

// How the operator names a control in what they did: its text without the
// mnemonic marker, or "control ID" when it has none.
std::string ControlName(const qsui::WindowInfo& window, int id);

}  // namespace qsop
