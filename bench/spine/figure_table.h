// The bench's result: one row per figure, the project's value beside its
// floor's, measured in the same run, and whether their ratio meets the goal.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct Figure {
    std::string name;   // what is measured
    std::string unit;   // of project and floor
    double project = 0;
    double floor = 0;
    double goal = 0;    // the highest ratio that passes; 0: no goal
    std::string floorName;

    double Ratio() const { return floor > 0 ? project / floor : 0; }
    bool HasGoal() const { return goal > 0; }
    bool Passes() const { return HasGoal() && floor > 0 && Ratio() <= goal; }
};

// The table for people: figure, project, floor, ratio, goal, pass.
std::string FormatTable(const std::vector<Figure>& figures);

// The same as a JSON object with a "figures" array; extra holds further
// members already written ("name":value pairs, comma-separated) or nothing.
std::string FormatJson(const std::vector<Figure>& figures, const std::string& extra);

}  // namespace bench
