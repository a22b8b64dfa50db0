#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "solver/solver.h"

namespace morvel::solver {

/// Spearman's rank correlation of the pairs' first and second values (tied values share
/// their mean rank); 0 for fewer than two pairs or when one side is constant.
double rankCorrelation(const std::vector<std::pair<double, double>>& pairs);

/// The median of the values (the mean of the middle two for an even count); 0 when empty.
double median(std::vector<double> values);

/// A stretch of the play order whose median win rate the report gives.
struct PositionBand {
    int from = 0, to = 0;  ///< play positions, both inclusive
    int levels = 0;        ///< measured levels in it
    double median = 0;     ///< their median win rate per strip
};

/// The bands 1–5, 6–30, 31–60, 61–120, then every 60 to `length`, with the medians of the
/// measured levels (`byPosition`: position → win rate).
std::vector<PositionBand> positionBands(const std::vector<std::pair<int, double>>& byPosition, int length);

/// One device class's part of the report: the levels, the curve's figures and a summary. The
/// first `regular` positions are the curve; the bonus levels and the bill after them get a
/// band of their own and stay out of the rank correlation.
nlohmann::json deviceReport(const std::string& device, const std::vector<LevelOutcome>& outcomes, int length,
                            int regular, const std::string& summary);
/// Recomputes a part's bands and rank correlation from its levels, length and regularLength.
void refreshCurve(nlohmann::json& part);

struct PlayerModel;
/// The player model's numbers and a sentence that tells them, for the report.
nlohmann::json playerDescription(const PlayerModel& m);

/// Puts a device's part into the report (keeping the other classes', and the class's own
/// levels the part did not measure, within its play order's length) and renders it as
/// Markdown: the curve per class, then every level's win rate on every class.
nlohmann::json mergeReport(nlohmann::json report, const std::string& device, nlohmann::json part,
                           const nlohmann::json& player);
std::string reportMarkdown(const nlohmann::json& report);

}  // namespace morvel::solver
