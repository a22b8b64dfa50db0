#pragma once
#include <functional>
#include <vector>

#include "base/math.h"
#include "game/context/screen.h"
#include "scene/group.h"
#include "scene/rect_node.h"
#include "scene/sprite_node.h"

namespace morvel::studio {

/// The paint controls under the canvas: the colour strip (a swatch per colour, the ring on the
/// current one, locks), the divider, the five brushes and undo. They only show and hit-test;
/// what a tap means is the session's.
class PaintControls {
public:
    struct Actions {
        std::function<void(int colorIndex)> tapColor;
        std::function<void(int brush)> tapBrush;
        std::function<void()> tapUndo;
        std::function<void(Vec2 screenPoint)> look;
    };

    /// Lays the controls into `parent` for a screen of w × h content units.
    void build(scene::Group& parent, const scene::ImageSheetPtr& sheet, double w, double h, Actions actions);
    void setVisible(bool visible);
    /// A touch on the screen; true when a control took it.
    bool touch(game::TouchPhase phase, Vec2 point);

    void showCurrentColor(int colorIndex, bool onBlack);
    void showLocked(int colorIndex, bool locked);
    void showImageAvailable(bool available);
    void showBrush(int brush);
    void showUndoAvailable(bool available);

    /// Where things stand, for tests and the dump.
    double stripOffset() const { return strip_ ? strip_->x : 0; }
    Vec2 swatchCentre(int colorIndex) const;
    Vec2 brushCentre(int brush) const;
    Vec2 undoCentre() const;
    bool undoAvailable() const { return undo_ && undo_->alpha >= 1; }

private:
    enum class Held { None, Strip, Brush, Undo };

    scene::GroupPtr root_, strip_;
    std::vector<scene::SpriteNodePtr> swatches_, rings_, locks_, brushes_;
    scene::SpriteNodePtr undo_;
    Actions actions_;
    double stripTop_ = 0, screenW_ = 0, stripMin_ = 0;
    Held held_ = Held::None;
    int heldBrush_ = 0;
    Vec2 downAt_, lastAt_;
    bool dragged_ = false;
};

}  // namespace morvel::studio
