#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace morvel::curve {

/// Where a point of the chart lands: play position and win rate to SVG units.
struct ChartFrame {
    double left = 56, right = 784, top = 40, bottom = 330;  ///< the plot area in the picture
    int positions = 1;                                      ///< the x axis runs 1 … positions
    double maxRate = 1;                                     ///< the y axis runs 0 … maxRate
    double x(double position) const;
    double y(double rate) const;
};

/// The difficulty curve of a solver report (levels/report.json) as an SVG picture: every
/// measured level a dot, each band's median a step line, one colour per device class.
std::string curveSvg(const nlohmann::json& report);

/// The report's curve as a Markdown table: the median per band and the rank correlation,
/// one column per device class.
std::string curveTable(const nlohmann::json& report);

}  // namespace morvel::curve
