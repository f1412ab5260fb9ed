// The result of a harness step that can fail: success, or a message that
// tells what was expected and what was found instead.
#pragma once

#include <string>
#include <utility>

namespace qsui {

struct Outcome {
    bool ok = false;
    std::string message;

    explicit operator bool() const { return ok; }

    static Outcome Success() { return Outcome{true, std::string()}; }
    static Outcome Failure(std::string why) { return Outcome{false, std::move(why)}; }
};

}  // namespace qsui
