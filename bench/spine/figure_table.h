// The bench's result: one row per figure, the project's value beside its
// floor's, measured in the same run, and whether their ratio meets the goal.
// A row may print a second floor beside the first: the goal is held against
// the first only.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct Figure {
    Figure(std::string name, std::string unit, double project, double floor, double goal, std::string floorName);

    // The same figure with another floor printed beside the one its ratio
    // and goal are taken against.
    Figure Beside(double otherFloor, std::string otherFloorName) const;

    std::string name;   // what is measured
    std::string unit;   // of project and floors
    double project = 0;
    double floor = 0;
    double goal = 0;    // the highest ratio that passes; 0: no goal
    std::string floorName;
    double other = 0;   // the floor printed beside; 0: none
    std::string otherName;

    double Ratio() const { return floor > 0 ? project / floor : 0; }
    double OtherRatio() const { return other > 0 ? project / other : 0; }
    bool HasGoal() const { return goal > 0; }
    bool Passes() const { return HasGoal() && floor > 0 && Ratio() <= goal; }
};

// The table for people: figure, project, floor, ratio, goal, pass, and the
// other floor with the project's ratio to it.
std::string FormatTable(const std::vector<Figure>& figures);

// The same as a JSON object with a "figures" array; extra holds further
// members already written ("name":value pairs, comma-separated) or nothing.
std::string FormatJson(const std::vector<Figure>& figures, const std::string& extra);

}  // namespace bench
