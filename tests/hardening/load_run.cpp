#include "hardening/load_run.h"

#include <algorithm>
#include <chrono>
#include <sstream>

#include "tools/driver/relay_sender.h"

namespace qshard {

namespace {

uint64_t MicrosecondsSince(std::chrono::steady_clock::time_point start)
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
}

}  // namespace

// Nearest-rank percentile over a sorted copy, so roundTripUs keeps its sending order. With 4
// samples, p = 50 gives 0.5 * 3 + 0.5 = 2, the third smallest, and p = 100 gives 3.5, cut to index
// 3, the largest. No samples give 0.
uint32_t LoadResult::PercentileUs(double p) const
{
    if (roundTripUs.empty())
        return 0;
    std::vector<uint32_t> sorted(roundTripUs);
    std::sort(sorted.begin(), sorted.end());
    size_t i = static_cast<size_t>(p / 100.0 * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(i, sorted.size() - 1)];
}

void LoadResult::Append(const LoadResult& later)
{
    sent += later.sent;
    answeredRight += later.answeredRight;
    answeredWrong += later.answeredWrong;
    lost += later.lost;
    reconnects += later.reconnects;
    // Times are summed, which fits runs made one after the other; for runs side by side the sum
    // exceeds the time that passed.
    elapsedUs += later.elapsedUs;
    roundTripUs.insert(roundTripUs.end(), later.roundTripUs.begin(), later.roundTripUs.end());
    if (firstProblem.empty())
        firstProblem = later.firstProblem;
}

std::string LoadResult::Serialize() const
{
    std::ostringstream out;
    out << "sent=" << sent << "\nright=" << answeredRight << "\nwrong=" << answeredWrong << "\nlost=" << lost
        << "\nreconnects=" << reconnects << "\nelapsed_us=" << elapsedUs << "\np50_us=" << PercentileUs(50)
        << "\np99_us=" << PercentileUs(99) << "\nmax_us=" << PercentileUs(100) << "\nproblem=" << firstProblem
        << "\n";
    return out.str();
}

// Reads the lines in any order and skips unknown keys, the percentiles among them, since
// roundTripUs cannot be rebuilt from them. True needs the five counted fields: sent, right, wrong,
// lost and elapsed_us. Reconnects and problem may be absent and then keep what *result held
// before.
bool LoadResult::Parse(const std::string& text, LoadResult* result)
{
    std::istringstream in(text);
    std::string line;
    int fields = 0;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        // Split at the first '=', so a problem text that contains one stays whole.
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        auto number = [&value]() { return static_cast<uint64_t>(std::strtoull(value.c_str(), nullptr, 10)); };
        if (key == "sent") result->sent = number(), ++fields;
        else if (key == "right") result->answeredRight = number(), ++fields;
        else if (key == "wrong") result->answeredWrong = number(), ++fields;
        else if (key == "lost") result->lost = number(), ++fields;
        else if (key == "reconnects") result->reconnects = number();
        else if (key == "elapsed_us") result->elapsedUs = number(), ++fields;
        else if (key == "problem") result->firstProblem = value;
    }
    return fields == 5;
}

LoadResult RunLoad(const LoadPlan& plan)
{
    LoadResult result;
    const IdentityNames names = ExpectedIdentity();
    result.roundTripUs.reserve(static_cast<size_t>(plan.steps));
    qsui::RelayClient client;
    const auto start = std::chrono::steady_clock::now();
    for (uint64_t i = 0; i < plan.steps; ++i) {
        // The position in the whole stream, not in this run: a plan with a later firstStep goes on
        // where an earlier one stopped.
        const uint64_t index = plan.firstStep + i;
        const MixStep step = MakeMixStep(plan.kind, plan.sender, index);
        if (!client.IsOpen()) {
            const int status = client.Open(plan.server, plan.timeoutMs);
            if (status != RTOU_OK) {
                // A failed connect uses up its step as sent and lost. The client stays closed, so
                // the next step tries to open it again and the loop still ends after plan.steps
                // rounds.
                ++result.sent;
                ++result.lost;
                if (result.firstProblem.empty())
                    result.firstProblem = "step " + std::to_string(index) + ": cannot connect, " +
                                          qsui::RelayStatusName(status);
                continue;
            }
        }
        const auto sentAt = std::chrono::steady_clock::now();
        const qsui::Reply reply = client.Send(step.request, plan.timeoutMs);
        ++result.sent;
        if (reply.status != RTOU_OK) {
            ++result.lost;
            ++result.reconnects;
            // Closing makes the next step open a new connection, so a late response to this
            // request cannot be taken for the answer to the next one.
            client.Close();
            if (result.firstProblem.empty())
                result.firstProblem = "step " + std::to_string(index) + ": " + reply.Describe();
            continue;
        }
        // Recorded before the answer is checked, so wrong answers are timed as well and lost ones
        // are not.
        result.roundTripUs.push_back(static_cast<uint32_t>(MicrosecondsSince(sentAt)));
        const std::string wrong = CheckMixAnswer(step, reply.response, reply.size, names);
        if (wrong.empty()) {
            ++result.answeredRight;
        } else {
            ++result.answeredWrong;
            if (result.firstProblem.empty())
                result.firstProblem = "step " + std::to_string(index) + ": " + wrong;
        }
    }
    result.elapsedUs = MicrosecondsSince(start);
    return result;
}

}  // namespace qshard
