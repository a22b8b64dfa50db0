#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace morvel::studio {

/// Places in a shape list; the last always holds the placeholder, so at most 19 shapes.
constexpr int kShapeSlots = 20;
/// The side of every difference mask, whatever the size of the pictures compared.
constexpr int kMaskSize = 500;

/// A traced shape list: exactly 20 flat outlines (x1, y1, x2, y2 … whole numbers) in the
/// 1000-unit square centred on the picture, the placeholder where no shape is.
struct TracedShapes {
    nlohmann::json shape;
    bool tooManyShapes = false;
};

/// Traces the picture `folder`/`fileName`, `sourceSize` pixels square, one separate opaque
/// region after another. Nothing when it holds no opaque pixel (or cannot be read: logged).
/// `onTooManyShapes` runs once when a 20th shape turns up (the editor shows "Many Shapes").
std::optional<TracedShapes> traceOutlines(const std::string& folder, const std::string& fileName, int sourceSize,
                                          const std::function<void()>& onTooManyShapes = {});

}  // namespace morvel::studio
