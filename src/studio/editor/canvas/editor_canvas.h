#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "base/math.h"
#include "scene/canvas_node.h"
#include "scene/group.h"
#include "scene/image_node.h"

namespace morvel::game {
struct GameContext;
}

namespace morvel::studio {

/// The editor's square canvas in the middle of the screen, back to front: the tiled ground,
/// the background, foreground and eye layers (R × R each) and the reference layer (1000 ×
/// 1000) with its grey reference and the movable photo. It zooms to 2 under the zoom handle.
class EditorCanvas {
public:
    /// Builds the group at the screen's centre and loads the slot's pictures into it.
    void build(game::GameContext& ctx, scene::Group& parent, int slot, int resolution);
    void destroy(game::GameContext& ctx);

    /// With `behind` the background layer stands in front of the foreground layer.
    void orderLayers(bool behind);
    /// Zoomed: scale 2 with its centre at `centre`; reset: scale 1 at the screen's centre.
    void zoom(Vec2 centre);
    void resetZoom();
    bool zoomed() const { return group->xScale >= 1.5; }
    /// True when the screen point lies on the canvas as shown.
    bool contains(Vec2 screen) const;
    /// A screen point in layer units (R across) from the layers' centre.
    Vec2 toLayer(Vec2 screen) const;
    /// The eyes look toward the finger; (0, 0) lets them rest after a short while.
    void lookAtFinger(game::GameContext& ctx, Vec2 screen);

    /// The reference picture: the grey reference from "ref_<n>.png" and the movable photo.
    void loadReference(game::GameContext& ctx, int slot);
    /// The grey reference made again from "ref_<n>.png" as last saved (after painting tools
    /// are chosen); nothing changes when there is no such picture.
    void refreshGreyReference(game::GameContext& ctx, int slot);
    /// A delivered picture becomes the movable photo, its longer side 1000 units, centred.
    bool placePhoto(game::GameContext& ctx, const std::string& path);
    /// The photo's width as shown in reference units.
    double photoShownWidth() const { return photo ? photo->width() * photo->xScale : 0; }

    /// Renders the layers that changed, so the window can draw them (canvases do not nest
    /// while drawing), and asks the window for a new picture; each frame before the drawing.
    void prepareDrawing(game::GameContext& ctx);

    nlohmann::json dump() const;

    /// The canvas's centre on screen (the group stands in the window's own units).
    Vec2 screenPosition() const;

    /// The 370-unit window the canvas shows through, so a zoomed canvas stays in its square.
    scene::CanvasNodePtr window;
    scene::GroupPtr group;
    scene::NodePtr ground;
    scene::CanvasNodePtr background, foreground, eyes, reference;
    scene::ImageNodePtr greyReference, photo;
    double maskScale = 0.5;
    Vec2 maskOffset;
    bool hasBackground = false, hasEyePicture = false, hasReference = false;
    int resolution = 1500;

private:
    scene::CanvasNodePtr makeLayer(game::GameContext& ctx, double side, const std::string& picture);
    void placeGroup(Vec2 screen);
    Vec2 centre_;
    int eyeRests_ = 0;
};

}  // namespace morvel::studio
