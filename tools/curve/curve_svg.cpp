/*
 * Turns the solver report's per-class figures into two views: an SVG chart and a Markdown table.
 * For the chart, extent first scans the classes for the axis limits, and ChartFrame then maps
 * positions and rates to picture units with them, so the limits must be set before anything is
 * drawn. Both views walk the classes in the JSON object's key order, which keeps colours, legend
 * entries and table columns in the same sequence. A report without classes still gives a grid with
 * its axes, or a bare table header.
 */
#include "curve/curve_svg.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

namespace morvel::curve {

namespace {

// Colours apart for readers with a colour vision deficiency: blue, orange, green, purple.
const char* const kColours[] = {"#1f77b4", "#e8710a", "#2ca02c", "#9467bd"};

// One decimal in fixed notation, so coordinates never come out in exponent form: 184.96 becomes
// "185.0".
std::string num(double v) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(1) << v;
    return s.str();
}

// Works on one source character at a time, so the ampersands of the entities it writes are not
// escaped a second time.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

/// The play order's length and the largest win rate over every class.
void extent(const nlohmann::json& devices, int& positions, double& maxRate) {
    // Starting at 1 keeps the axis valid when there are no levels; a level without a position
    // counts as position 1.
    positions = 1;
    // Stays 0 when no level has a numeric rate; the rounding below then still gives 0.1, so
    // ChartFrame::y never divides by zero. A largest rate of 0.42 gives 0.5, an exact 0.3 is
    // pushed on to 0.4 by the small addend, and 1.0 is clamped back to 1.0.
    maxRate = 0;
    for (const auto& [name, d] : devices.items())
        for (const auto& l : d["levels"]) {
            positions = std::max(positions, l.value("position", 1));
            // A level may carry a null rate; it still counts for the length of the x axis.
            if (l["winRate"].is_number()) maxRate = std::max(maxRate, l["winRate"].get<double>());
        }
    // Up to the next 10 % above the largest rate, so the dots never touch the top.
    maxRate = std::clamp(std::ceil(maxRate * 10 + 1e-9) / 10, 0.1, 1.0);
}

}  // namespace

// Position 1 lands on the left edge and the last position on the right one: with 101 positions,
// position 51 gives 56 + 728 * 50 / 100 = 420. A single position has no span to divide by and
// stays at the left edge.
double ChartFrame::x(double position) const {
    return left + (right - left) * (positions > 1 ? (position - 1) / (positions - 1) : 0);
}

// SVG's y grows downwards, so the height is taken off the bottom edge: with maxRate 0.5 a rate of
// 0.25 gives 330 - 290 * 0.5 = 185. Rates beyond the axis are held at its ends.
double ChartFrame::y(double rate) const { return bottom - (bottom - top) * std::clamp(rate / maxRate, 0.0, 1.0); }

std::string curveSvg(const nlohmann::json& report) {
    const nlohmann::json devices = report.contains("devices") ? report["devices"] : nlohmann::json::object();
    ChartFrame f;
    extent(devices, f.positions, f.maxRate);
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"400\" viewBox=\"0 0 800 400\" "
           "font-family=\"sans-serif\" font-size=\"12\">\n"
        << "<rect width=\"800\" height=\"400\" fill=\"white\"/>\n"
        << "<text x=\"400\" y=\"22\" text-anchor=\"middle\" font-size=\"15\">Win rate per strip by play position"
           "</text>\n";
    // Grid and axes: a line every 10 % (every 5 % below 30 %), a tick every 50 positions.
    double step = f.maxRate <= 0.3 ? 0.05 : 0.1;
    // The small tolerance keeps the top line when repeated additions of the step drift just above
    // maxRate; lround hides the same drift in the labels.
    for (double r = 0; r <= f.maxRate + 1e-9; r += step)
        svg << "<line x1=\"" << num(f.left) << "\" x2=\"" << num(f.right) << "\" y1=\"" << num(f.y(r)) << "\" y2=\""
            << num(f.y(r)) << "\" stroke=\"#ddd\"/>\n<text x=\"" << num(f.left - 6) << "\" y=\"" << num(f.y(r) + 4)
            << "\" text-anchor=\"end\">" << std::lround(r * 100) << " %</text>\n";
    // The ticks are 1, 50, 100, 150 and so on, because positions count from 1; with 120 positions
    // the last tick is 100.
    for (int p = 1; p <= f.positions; p = p == 1 ? 50 : p + 50)
        svg << "<text x=\"" << num(f.x(p)) << "\" y=\"" << num(f.bottom + 16) << "\" text-anchor=\"middle\">" << p
            << "</text>\n";
    svg << "<text x=\"" << num((f.left + f.right) / 2) << "\" y=\"" << num(f.bottom + 34)
        << "\" text-anchor=\"middle\">play position</text>\n"
        << "<line x1=\"" << num(f.left) << "\" x2=\"" << num(f.right) << "\" y1=\"" << num(f.bottom) << "\" y2=\""
        << num(f.bottom) << "\" stroke=\"#333\"/>\n";
    // Colours go by place in key order and repeat after the fourth class, so a new class whose
    // name sorts earlier shifts the colours of those behind it.
    size_t colour = 0;
    double legendX = f.left;
    for (const auto& [name, d] : devices.items()) {
        const char* c = kColours[colour++ % std::size(kColours)];
        svg << "<g class=\"device\" data-device=\"" << escaped(name) << "\">\n";
        for (const auto& l : d["levels"])
            if (l["winRate"].is_number())
                svg << "<circle cx=\"" << num(f.x(l["position"].get<double>())) << "\" cy=\""
                    << num(f.y(l["winRate"].get<double>())) << "\" r=\"2\" fill=\"" << c << "\" fill-opacity=\"0.45\"/>\n";
        // Each band with measured levels adds two points at its median's height, one at either
        // end. With 101 positions and maxRate 0.5, a band 1 to 51 with median 0.25 adds
        // "56.0,185.0 420.0,185.0". A band with no levels is skipped before its median is read,
        // and the line runs straight on to the next band.
        std::ostringstream steps;
        for (const auto& b : d["bands"]) {
            if (b["levels"].get<int>() == 0) continue;
            double y = f.y(b["median"].get<double>());
            steps << num(f.x(b["from"].get<double>())) << "," << num(y) << " " << num(f.x(b["to"].get<double>())) << ","
                  << num(y) << " ";
        }
        svg << "<polyline class=\"medians\" points=\"" << steps.str() << "\" fill=\"none\" stroke=\"" << c
            << "\" stroke-width=\"2.5\"/>\n</g>\n";
        // num keeps one decimal only; the correlation is shown with two.
        std::ostringstream rho;
        rho << std::fixed << std::setprecision(2) << d.value("rankCorrelation", 0.0);
        svg << "<rect x=\"" << num(legendX) << "\" y=\"" << num(f.bottom + 48) << "\" width=\"14\" height=\"4\" fill=\""
            << c << "\"/>\n<text x=\"" << num(legendX + 20) << "\" y=\"" << num(f.bottom + 54) << "\">"
            << escaped(name) << " (rank correlation " << rho.str() << ")</text>\n";
        // Legend entries sit in columns of 240 units: x is 56, then 296, then 536.
        legendX += 240;
    }
    svg << "</svg>\n";
    return svg.str();
}

std::string curveTable(const nlohmann::json& report) {
    const nlohmann::json devices = report.contains("devices") ? report["devices"] : nlohmann::json::object();
    std::ostringstream md;
    md << "| positions |";
    for (const auto& [name, d] : devices.items()) md << " " << name << " |";
    md << "\n|---|";
    for (size_t i = 0; i < devices.size(); ++i) md << "---:|";
    md << "\n";
    // The rows below take their bands from the first class, so without one the table ends after
    // its header.
    if (devices.empty()) return md.str();
    // The first class sets the rows, and the others are read by the same index: all classes must
    // have the same bands in the same order.
    const auto& bands = devices.begin().value()["bands"];
    for (size_t b = 0; b < bands.size(); ++b) {
        md << "| " << bands[b]["from"].get<int>() << "–" << bands[b]["to"].get<int>() << " |";
        for (const auto& [name, d] : devices.items()) {
            const auto& band = d["bands"][b];
            // Medians are fractions, so 0.425 prints as "42.5 %". A band without levels prints a
            // dash and its median is not touched.
            md << " " << (band["levels"].get<int>() ? num(band["median"].get<double>() * 100) + " %" : "—") << " |";
        }
        md << "\n";
    }
    md << "| rank correlation |";
    for (const auto& [name, d] : devices.items()) {
        std::ostringstream rho;
        rho << std::fixed << std::setprecision(2) << d.value("rankCorrelation", 0.0);
        md << " " << rho.str() << " |";
    }
    md << "\n";
    return md.str();
}

}  // namespace morvel::curve
