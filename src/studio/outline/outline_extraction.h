#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace morvel::platform {
class TimerQueue;
}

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

/// The outline the tracing leaves in a slot without a shape: a tiny triangle far above the
/// picture (−10, −10000, 0, −10010, 0, −10000).
nlohmann::json tracedPlaceholderOutline();

/// Compares `folder`/`fileA` with `folder`/`fileB` (each stretched to size × size) and writes
/// "pre_" + `outName` (white where they differ by 0.08 or more in a channel, black where they
/// agree) and then `outName` (black, opaque where they differ, transparent where they agree),
/// both size × size. With `timers` the mask follows the first picture 100 ms later on the
/// game's clock, else at once; `onDone` runs after it is written, true when both pictures
/// were read and both files written (false: logged, and nothing or only the first written).
void differenceMask(const std::string& folder, const std::string& fileA, const std::string& fileB,
                    const std::string& outName, int size, const std::function<void(bool)>& onDone = {},
                    platform::TimerQueue* timers = nullptr);

}  // namespace morvel::studio
