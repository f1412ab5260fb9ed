#include "tools/qssend/replay_report.h"

#include "protocol/lmcommands.h"
#include "support/json.h"

namespace qssend {

namespace {

// An answer (nResult and its layout's fields, integers and strings) as one
// JSON object, its fields in their order.
std::string AnswerJson(const JsonValue& answer)
{
    std::string json = "{";
    for (const auto& member : answer.members) {
        // Whatever is not a string is written from its integer, so an answer must hold nothing but
        // strings and integers; ReadTracedRequest refuses a recorded answer that breaks this.
        if (member.second.kind == JsonValue::Kind::String)
            AppendJsonMember(json, member.first.c_str(), member.second.units);
        else
            AppendJsonMember(json, member.first.c_str(), member.second.integer);
    }
    return json + "}";
}

std::string Join(const std::vector<std::string>& fields, const char* between)
{
    std::string text;
    for (const std::string& field : fields)
        text += (text.empty() ? "" : between) + field;
    return text;
}

}  // namespace

std::string ReplayLine(const TracedRequest& traced, int64_t waitMs, int64_t cutFromMs, const JsonValue& now,
                       const std::vector<std::string>& differing, bool json)
{
    const int32_t code = traced.request.nCommand;
    const CommandInfo* command = FindCommand(code);
    if (!json) {
        const std::string name = std::string(command ? command->name : "unknown") + "(" + std::to_string(code) + ")";
        return traced.time + "  " + name + "  recorded " + AnswerJson(traced.response) + "  now " +
               AnswerJson(now) + "  " + (differing.empty() ? "same" : "different: " + Join(differing, ", ")) +
               "\n";
    }
    std::string line = "{\"time\":\"" + traced.time + "\"";
    AppendJsonMember(line, "cmd", code);
    line += ",\"name\":" + (command ? "\"" + std::string(command->name) + "\"" : std::string("null"));
    AppendJsonMember(line, "wait_ms", waitMs);
    if (cutFromMs > 0)
        AppendJsonMember(line, "cut_from_ms", cutFromMs);
    line += ",\"recorded\":" + AnswerJson(traced.response) + ",\"now\":" + AnswerJson(now);
    line += std::string(",\"same\":") + (differing.empty() ? "true" : "false");
    line += ",\"differing\":[" + (differing.empty() ? "" : "\"" + Join(differing, "\",\"") + "\"") + "]}\n";
    return line;
}

std::string ReplaySummary(const ReplayCounts& counts, bool json)
{
    if (json) {
        std::string line = "{";
        AppendJsonMember(line, "replayed", static_cast<int64_t>(counts.replayed));
        AppendJsonMember(line, "same", static_cast<int64_t>(counts.same));
        AppendJsonMember(line, "different", static_cast<int64_t>(counts.different));
        AppendJsonMember(line, "skipped", static_cast<int64_t>(counts.skipped));
        AppendJsonMember(line, "pauses_cut", static_cast<int64_t>(counts.pausesCut));
        return line + "}\n";
    }
    return "replayed " + std::to_string(counts.replayed) + ", same " + std::to_string(counts.same) + ", different " +
           std::to_string(counts.different) + ", skipped " + std::to_string(counts.skipped) +
           (counts.pausesCut ? ", pauses cut " + std::to_string(counts.pausesCut) : std::string()) + "\n";
}

}  // namespace qssend
