#pragma once
#include <nlohmann/json.hpp>

#include "scene/canvas_node.h"
#include "scene/group.h"
#include "scene/image_node.h"
#include "studio/editor/canvas/editor_canvas.h"
#include "studio/editor/canvas/editor_geometry.h"
#include "studio/files/user_level_file.h"

namespace morvel::game {
struct GameContext;
}

namespace morvel::studio {

/// The `position` tool's view: the pan marker and a picture of the canvas, placed as the level
/// will place the object, in a 370-unit square over the canvas. Redrawn each frame it shows.
class PositionPreview {
public:
    void build(game::GameContext& ctx, scene::Group& parent);
    void destroy();
    void setVisible(bool on);
    bool visible() const { return canvas_ && canvas_->visible; }

    /// Takes a new picture of the canvas (with `behind` the pan marker shows through at 30 %)
    /// and places it from the record at once; returns the placement to save.
    Placement rebuild(game::GameContext& ctx, EditorCanvas& canvas, const UserLevelFile& record, bool behind);
    /// Moves the picture by a finger's motion (screen units), kept within its limits.
    void drag(Vec2 screenDelta);
    /// The size buttons: false when the picture stays.
    bool smaller();
    bool bigger();
    /// The placement of the picture as it stands, the group moved to it in 400 ms.
    Placement place(game::GameContext& ctx);

    /// Re-renders the preview (each frame while it is visible).
    void frame(game::GameContext& ctx);
    nlohmann::json dump() const;

private:
    void apply(game::GameContext& ctx, const Placement& p, bool animated);
    scene::CanvasNodePtr canvas_, capture_;
    scene::GroupPtr group_;
    scene::ImageNodePtr pan_;
    Vec2 picture_;
    double width_ = 0;
};

}  // namespace morvel::studio
