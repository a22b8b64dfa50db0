#include "studio/outline/shape_passes.h"

#include <cmath>

#include "physics/outline_tracer.h"

namespace morvel::studio {

namespace {

/// A trace of two points becomes a sliver of a triangle: its third point is the midpoint
/// nudged by one unit down and right.
void widenTwoPoints(FlatOutline& o) {
    if (o.size() != 4) return;
    o.push_back((o[0] + o[2]) / 2 + 1);
    o.push_back((o[1] + o[3]) / 2 + 1);
}

/// A frame outline as texel points of the working picture (the frame's −500 … 500 over it).
std::vector<Vec2> onWorkingPicture(const FlatOutline& frame) {
    std::vector<Vec2> points;
    const double half = kWorkingSide / 2.0;
    for (size_t i = 0; i + 1 < frame.size(); i += 2) points.push_back({frame[i] + half, frame[i + 1] + half});
    return points;
}

/// Manhattan length of the open path from the first point to the last.
double manhattanPath(const nlohmann::json& o) {
    double total = 0;
    for (size_t i = 2; i + 1 < o.size(); i += 2)
        total += std::fabs(o[i].get<double>() - o[i - 2].get<double>()) +
                 std::fabs(o[i + 1].get<double>() - o[i - 1].get<double>());
    return total;
}

}  // namespace

FlatOutline firstRegion(const uint8_t* pixels, int width, int height, int strideBytes, int stepBytes) {
    physics::TraceOptions options;
    options.coarseness = 5;
    options.maxOutlines = 1;
    auto outlines = stepBytes == 4 ? physics::traceOutlinesRgba(pixels, width, height, strideBytes, options)
                                   : physics::traceOutlines(pixels, width, height, strideBytes, options);
    FlatOutline flat;
    if (outlines.empty()) return flat;
    for (const Vec2& p : outlines.front()) {
        flat.push_back(p.x);
        flat.push_back(p.y);
    }
    return flat;
}

FlatOutline toOutlineFrame(const FlatOutline& pixels, int sourceSize) {
    FlatOutline frame(pixels.size());
    const double s = sourceSize, scale = 1000.0 / s;
    for (size_t i = 0; i < pixels.size(); ++i) frame[i] = (pixels[i] - s / 2) * scale;
    return frame;
}

std::optional<TracedShapes> traceShapeList(const FlatOutline& first, int sourceSize, const AlphaCanvas& working,
                                           const RegionTracer& tracer, const std::function<void()>& onTooManyShapes) {
    if (first.empty()) return std::nullopt;
    std::vector<FlatOutline> slots;
    slots.push_back(toOutlineFrame(first, sourceSize));
    widenTwoPoints(slots[0]);

    TracedShapes result;
    double band = kEraseBand;
    AlphaCanvas pass(kWorkingSide);
    // Each pass draws the picture afresh with every shape found so far erased, band and all:
    // a band that narrows again after a retry gives back what the wider one took.
    for (int passes = 0; static_cast<int>(slots.size()) < kShapeSlots; ++passes) {
        pass.alpha = working.alpha;
        for (const FlatOutline& found : slots) {
            auto polygon = onWorkingPicture(found);
            erasePolygon(pass, polygon);
            eraseStroke(pass, polygon, band);
        }
        FlatOutline candidate = tracer(pass);
        if (candidate.empty()) break;
        if (passes > kMostPasses || static_cast<int>(slots.size()) == kShapeSlots - 1) {
            result.tooManyShapes = true;
            if (onTooManyShapes) onTooManyShapes();
            break;
        }
        if (candidate.size() < 6) {
            // A leftover rim: erase the same shapes with a wider band next time.
            band += kEraseBandRetry;
            if (candidate.size() != 4) continue;
            widenTwoPoints(candidate);
            slots.push_back(toOutlineFrame(candidate, kWorkingSide));
            continue;
        }
        slots.push_back(toOutlineFrame(candidate, kWorkingSide));
        band = kEraseBand;
    }

    result.shape = nlohmann::json::array();
    for (int i = 0; i < kShapeSlots; ++i) {
        if (i >= static_cast<int>(slots.size())) {
            result.shape.push_back(tracedPlaceholderOutline());
            continue;
        }
        nlohmann::json outline = nlohmann::json::array();
        for (double v : slots[size_t(i)]) outline.push_back(static_cast<long long>(std::floor(v + 0.5)));
        result.shape.push_back(manhattanPath(outline) < kSmallestPath ? tracedPlaceholderOutline() : outline);
    }
    return result;
}

}  // namespace morvel::studio
