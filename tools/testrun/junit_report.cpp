#include "tools/testrun/junit_report.h"

#include <cstdint>
#include <cstdio>

#include "support/utf8.h"
#include "tools/testrun/run_tally.h"

namespace qstestrun {

namespace {

const char kReplacement[] = "\xEF\xBF\xBD";

bool XmlAllows(uint32_t code)
{
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || code >= 0x10000;
}

std::string Seconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

std::string Attribute(const char* name, const std::string& value)
{
    return std::string(" ") + name + "=\"" + XmlText(value) + "\"";
}

std::string CaseOutput(const CaseResult& c)
{
    std::string text;
    for (size_t i = 0; i < c.lines.size(); ++i) {
        if (c.linesLeftOut && i == c.lines.size() / 2)
            text += "[... " + std::to_string(c.linesLeftOut) + " lines ...]\n";
        text += c.lines[i] + "\n";
    }
    return text;
}

}  // namespace

std::string XmlText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        uint32_t code = 0;
        const size_t length = Utf8Sequence(text, at, &code);
        if (length == 0 || !XmlAllows(code)) {
            out += kReplacement;
            at += length ? length : 1;
            continue;
        }
        switch (code) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out.append(text, at, length);
        }
        at += length;
    }
    return out;
}

std::string JunitReport(const std::string& name, const std::vector<ProgramRun>& runs)
{
    const RunTally all = TallyOf(runs);
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml += "<testsuites" + Attribute("name", name) + Attribute("tests", std::to_string(all.Cases())) +
           Attribute("failures", std::to_string(all.failed)) + Attribute("skipped", std::to_string(all.skipped)) +
           Attribute("time", Seconds(all.seconds)) + ">\n";
    for (const ProgramRun& run : runs) {
        const RunTally tally = TallyOf({run});
        xml += "  <testsuite" + Attribute("name", run.name) + Attribute("tests", std::to_string(tally.Cases())) +
               Attribute("failures", std::to_string(tally.failed)) +
               Attribute("skipped", std::to_string(tally.skipped)) + Attribute("time", Seconds(run.seconds)) + ">\n";
        for (const CaseResult& c : run.cases) {
            // GoogleTest's split: the suite before the first dot.
            const size_t dot = c.name.find('.');
            const bool own = c.name == ProgramCaseName(run.name) || dot == std::string::npos;
            xml += "    <testcase" + Attribute("classname", own ? run.name : c.name.substr(0, dot)) +
                   Attribute("name", own ? c.name : c.name.substr(dot + 1)) + Attribute("time", Seconds(c.seconds));
            if (c.outcome == CaseOutcome::Passed) {
                xml += "/>\n";
                continue;
            }
            xml += ">\n";
            if (c.outcome == CaseOutcome::Skipped)
                xml += "      <skipped" + Attribute("message", c.why) + "/>\n";
            else
                xml += "      <failure" + Attribute("message", c.why.empty() ? "failed" : c.why) + ">" +
                       XmlText(CaseOutput(c)) + "</failure>\n";
            xml += "    </testcase>\n";
        }
        xml += "  </testsuite>\n";
    }
    xml += "</testsuites>\n";
    return xml;
}

}  // namespace qstestrun
