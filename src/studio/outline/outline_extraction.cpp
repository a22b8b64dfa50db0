/*
 * Does two separate jobs on picture files: it traces the opaque regions of one picture into a
 * shape list, and it writes the mask of where two pictures differ. Tracing loads the picture and
 * hands the later passes an in-memory canvas. The mask is made in two stages joined by a file, the
 * second reading back what the first wrote, so that file must stay in place until the second has
 * run.
 */
#include "studio/outline/outline_extraction.h"

#include <filesystem>
#include <memory>

#include "base/log.h"
#include "platform/timers.h"
#include "render/image.h"
#include "studio/outline/difference_picture.h"
#include "studio/outline/shape_passes.h"

namespace morvel::studio {

namespace {

/// How long the mask waits after its first picture, on the game's clock.
constexpr double kMaskDelayMs = 100;

std::string inFolder(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

/// A mask is written whole: to a temporary name first, then renamed over the old one.
bool savePngWhole(const std::string& path, const render::Image& picture) {
    // The temporary file lies beside its target, so the rename stays within one folder and a
    // reader finds either the old picture or the complete new one.
    const std::string temporary = path + ".part";
    if (!render::savePng(temporary, picture)) return false;
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        // Logged before the clean-up, which reuses ec and would overwrite the reason.
        log("_differenceMask", path, "not renamed", ec.message());
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace

nlohmann::json tracedPlaceholderOutline() { return nlohmann::json::array({-10, -10000, 0, -10010, 0, -10000}); }

// The passes' working pictures stay in memory: nothing reads a pass's picture but the pass.
std::optional<TracedShapes> traceOutlines(const std::string& folder, const std::string& fileName, int sourceSize,
                                          const std::function<void()>& onTooManyShapes) {
    render::Image picture;
    if (!render::loadImage(inFolder(folder, fileName), picture)) return std::nullopt;
    if (sourceSize <= 0) {
        log("_traceOutlines", "bad source size", sourceSize, fileName);
        return std::nullopt;
    }
    // The first outline is found at the picture's own size; the tracer passed on below works on
    // the stretched canvas. A picture without a region ends here, before the canvas is made.
    FlatOutline first = firstRegion(picture.rgba.data(), picture.width, picture.height, picture.width * 4, 4);
    if (first.empty()) return std::nullopt;
    AlphaCanvas working = stretchedAlpha(picture, kWorkingSide);
    // Only the alpha canvas is needed from here on, so the full picture is released before the
    // passes run.
    picture = {};
    auto tracer = [](const AlphaCanvas& c) { return firstRegion(c.alpha.data(), c.side, c.side, c.side, 1); };
    return traceShapeList(first, sourceSize, working, tracer, onTooManyShapes);
}

void differenceMask(const std::string& folder, const std::string& fileA, const std::string& fileB,
                    const std::string& outName, int size, const std::function<void(bool)>& onDone,
                    platform::TimerQueue* timers) {
    // Holds a copy of onDone, because with timers it is called after this function has returned
    // and the caller's reference may be gone.
    auto finish = [onDone](bool ok) {
        if (onDone) onDone(ok);
    };
    render::Image a, b;
    if (size <= 0 || !render::loadImage(inFolder(folder, fileA), a) || !render::loadImage(inFolder(folder, fileB), b)) {
        log("_differenceMask", "not made", fileA, fileB, size);
        return finish(false);
    }
    const std::string preName = inFolder(folder, "pre_" + outName);
    if (!savePngWhole(preName, levelledDifference(a, b, size))) return finish(false);
    // Everything is captured by value for the same reason, and the pictures a and b are not kept
    // alive during the wait.
    auto second = [preName, outPath = inFolder(folder, outName), size, finish] {
        render::Image pre;
        if (!render::loadImage(preName, pre)) return finish(false);
        // The first stage wrote this file at the wanted size, so stretching happens only if it has
        // been replaced by one of another size.
        render::Image mask = pre.width == size && pre.height == size ? std::move(pre) : stretchedPicture(pre, size);
        differenceToMask(mask);
        finish(savePngWhole(outPath, mask));
    };
    // Without timers onDone runs before this function returns. A failure in the first stage is
    // also reported at once, even with timers, so callers must be ready for both.
    if (timers) timers->after(kMaskDelayMs, second);
    else second();
}

}  // namespace morvel::studio
