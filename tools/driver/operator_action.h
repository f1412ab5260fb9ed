// One way for the operator to end a dialog, for tables of cases: a button
// pressed by its id, or Enter, Esc or Alt+F4 (uiharness/operator_input.h).
//
//   const OperatorAction kCases[] = {OperatorAction::Click(IDOK),
//                                    OperatorAction::Key(OperatorAction::Escape)};
//   ASSERT_TRUE(Succeeded(Perform(dialog, kCases[i])));
#pragma once

#include <windows.h>

#include "tools/driver/outcome.h"

namespace qsui {

struct OperatorAction {
    enum Kind { Button, Enter, Escape, AltF4 };
    Kind kind;
    int buttonId;  // for Button

    static constexpr OperatorAction Click(int id) { return OperatorAction{Button, id}; }
    static constexpr OperatorAction Key(Kind key) { return OperatorAction{key, 0}; }
};

Outcome Perform(HWND dialog, const OperatorAction& action);

}  // namespace qsui
