/*
 * Finds where a level's pictures can be seen, leaving out their transparent margins. drawnPictures
 * walks the main picture, its layers and then the props' nodes, and collect goes down through
 * groups to the image nodes. For each of these it measures the showing texels as fractions of the
 * decoded picture, scales them to the node's size and maps them to content units. One `seen` set
 * is shared by the whole walk, so a node reached by two ways is listed once.
 */
#include "game/play/drawn_bounds.h"

#include <set>

#include "game/context/game_context.h"
#include "game/play/props/level_objects.h"
#include "scene/group.h"
#include "scene/image_node.h"

namespace morvel::game {

namespace {

// An antialiased edge fades out over a texel or two; only what a player sees counts.
constexpr uint8_t kShowingAlpha = 24;

/// The box of the texels that show, as fractions 0 … 1 of the picture; empty when none do.
scene::Rect opaqueFractions(const render::Image& img) {
    scene::Rect r;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.alphaAt(x, y) > kShowingAlpha) {
                r.add(Vec2{static_cast<double>(x) / img.width, static_cast<double>(y) / img.height});
                // The far corner is added too, so that a texel counts with its full area: in a
                // picture 10 wide, column 3 alone spans 0.3 to 0.4.
                r.add(Vec2{static_cast<double>(x + 1) / img.width, static_cast<double>(y + 1) / img.height});
            }
    return r;
}

void collect(GameContext& ctx, const scene::NodePtr& node, std::set<const scene::Node*>& seen,
             std::vector<DrawnPicture>& out) {
    // The insert comes last, so only nodes that passed the visibility tests are remembered.
    if (!node || !node->visible || node->alpha <= 0 || !seen.insert(node.get()).second) return;
    if (auto group = std::dynamic_pointer_cast<scene::Group>(node)) {
        for (const auto& child : group->children()) collect(ctx, child, seen, out);
        return;
    }
    auto picture = std::dynamic_pointer_cast<scene::ImageNode>(node);
    if (!picture || picture->path.empty() || picture->width() <= 0 || picture->height() <= 0) return;
    auto img = ctx.assets.loadImage(picture->path, std::max(picture->width(), picture->height()));
    if (!img || img->empty()) return;
    scene::Rect f = opaqueFractions(*img);
    if (f.empty()) return;
    const double w = picture->width(), h = picture->height();
    DrawnPicture d{picture->path, {}};
    // All four corners are mapped because on a turned picture any of them may be the outermost.
    for (Vec2 corner : {Vec2{f.xMin, f.yMin}, Vec2{f.xMax, f.yMin}, Vec2{f.xMin, f.yMax}, Vec2{f.xMax, f.yMax}})
        d.bounds.add(picture->localToContent({corner.x * w, corner.y * h}));
    out.push_back(std::move(d));
}

}  // namespace

std::vector<DrawnPicture> drawnPictures(GameContext& ctx, const LevelObjects& level) {
    std::vector<DrawnPicture> out;
    std::set<const scene::Node*> seen;
    collect(ctx, level.levelImage, seen, out);
    for (const auto& node : {level.levelImageB, level.levelImageC, level.levelImageD}) collect(ctx, node, seen, out);
    for (const auto& prop : level.props)
        for (const auto& node : prop->nodes) collect(ctx, node, seen, out);
    return out;
}

}  // namespace morvel::game
