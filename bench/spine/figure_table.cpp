/*
 * Turns the figures into a text table and a JSON object. Both take ratios and verdicts from
 * Figure's own methods and differ only in decimals and in how they show an absent value. The
 * verdict uses the unrounded ratio: with a goal of 1.10, a ratio of 1.104 prints as 1.10 in the
 * table and still fails.
 */
#include "bench/spine/figure_table.h"

#include <cstdio>
#include <utility>

#include "support/json.h"

namespace bench {

namespace {

std::string Number(double v, int decimals)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
    return buffer;
}

// Widens char by char without decoding, so names and units must be plain ASCII to come out right.
std::u16string Wide(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

}  // namespace

Figure::Figure(std::string name, std::string unit, double project, double floor, double goal, std::string floorName)
    : name(std::move(name)), unit(std::move(unit)), project(project), floor(floor), goal(goal),
      floorName(std::move(floorName))
{
}

// Works on a copy: the figure it is called on keeps its own second floor, and the first floor and
// goal carry over unchanged.
Figure Figure::Beside(double otherFloor, std::string otherFloorName) const
{
    Figure f = *this;
    f.other = otherFloor;
    f.otherName = std::move(otherFloorName);
    return f;
}

std::string FormatTable(const std::vector<Figure>& figures)
{
    std::string out;
    char line[512];
    std::snprintf(line, sizeof line, "%-52s %12s %12s %-10s %7s %6s %5s %12s %7s\n", "figure", "project", "floor",
                  "unit", "ratio", "goal", "pass", "other floor", "ratio");
    out += line;
    for (const Figure& f : figures) {
        // The strings made by Number live until the whole call ends, which keeps their c_str()
        // pointers valid here. Widths are minimums: a name over 52 characters pushes its row to
        // the right.
        std::snprintf(line, sizeof line, "%-52s %12s %12s %-10s %7s %6s %5s %12s %7s\n", f.name.c_str(),
                      Number(f.project, 1).c_str(), Number(f.floor, 1).c_str(), f.unit.c_str(),
                      f.floor > 0 ? Number(f.Ratio(), 2).c_str() : "-",
                      f.HasGoal() ? ("<=" + Number(f.goal, 2)).c_str() : "-",
                      f.HasGoal() ? (f.Passes() ? "yes" : "no") : "-",
                      f.other > 0 ? Number(f.other, 1).c_str() : "-",
                      f.other > 0 ? Number(f.OtherRatio(), 2).c_str() : "-");
        out += line;
    }
    return out;
}

std::string FormatJson(const std::vector<Figure>& figures, const std::string& extra)
{
    std::string out = "{";
    // extra goes in as it stands, with only the comma added, so it must be valid members without a
    // trailing comma.
    if (!extra.empty())
        out += extra + ",";
    out += "\"figures\":[";
    for (size_t i = 0; i < figures.size(); ++i) {
        const Figure& f = figures[i];
        if (i)
            out += ",";
        // Without a goal, goal and pass are null. A missing floor is not null: it shows as 0.000
        // with a ratio of 0.0000.
        out += "{\"name\":" + JsonString(Wide(f.name)) + ",\"unit\":" + JsonString(Wide(f.unit)) +
               ",\"floor_program\":" + JsonString(Wide(f.floorName)) + ",\"project\":" + Number(f.project, 3) +
               ",\"floor\":" + Number(f.floor, 3) + ",\"ratio\":" + Number(f.Ratio(), 4) +
               ",\"goal\":" + (f.HasGoal() ? Number(f.goal, 2) : std::string("null")) +
               ",\"pass\":" + (f.HasGoal() ? (f.Passes() ? "true" : "false") : "null") +
               ",\"other_program\":" + JsonString(Wide(f.otherName)) + ",\"other\":" + Number(f.other, 3) +
               ",\"other_ratio\":" + Number(f.OtherRatio(), 4) + "}";
    }
    out += "]}";
    return out;
}

}  // namespace bench
