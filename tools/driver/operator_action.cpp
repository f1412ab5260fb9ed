#include "tools/driver/operator_action.h"

#include "tools/driver/operator_input.h"

namespace qsui {

Outcome Perform(HWND dialog, const OperatorAction& action)
{
    switch (action.kind) {
    case OperatorAction::Button:
        return ClickButton(dialog, action.buttonId);
    case OperatorAction::Enter:
        return PressEnter(dialog);
    case OperatorAction::Escape:
        return PressEscape(dialog);
    case OperatorAction::AltF4:
        return PressAltF4(dialog);
    }
    return Outcome::Failure("no such operator action");
}

}  // namespace qsui
