#pragma once
#include <functional>
#include <memory>

#include "base/math.h"
#include "game/context/screen.h"
#include "scene/canvas_node.h"
#include "scene/group.h"

namespace morvel::game {
struct GameContext;
}

namespace morvel::studio {

/// The editor's three paint layers. Each is an R × R-unit canvas (R = `canvasResolution`)
/// whose content has (0, 0) at its top-left corner; the editor owns them, shows them and
/// saves them, painting adds objects to their content groups and invalidates them.
struct PaintLayers {
    scene::CanvasNodePtr background, foreground, eyes;
    int resolution = 1500;
};

/// The painting of one editor visit: the colour strip, the five brushes and undo under the
/// canvas, and the objects a finger lays on the layers (line brush, smooth pen, stamps, eyes,
/// gradients, image fills, the eraser). Made when the editor opens, dropped when it closes.
class PaintSession {
public:
    /// `slot` is the slot being edited (its reference picture is "ref_<slot>.png" in the
    /// documents folder); `hasReference` when that picture existed at opening.
    PaintSession(game::GameContext& ctx, PaintLayers layers, int slot, bool hasReference);
    ~PaintSession();
    PaintSession(const PaintSession&) = delete;
    PaintSession& operator=(const PaintSession&) = delete;

    /// Builds the colour strip, the brushes and undo into `parent` (screen content units;
    /// the canvas centred on the screen, its bottom edge at cy + 185).
    void buildControls(scene::Group& parent);
    /// Shown while `background` or `foreground` is chosen.
    void setControlsVisible(bool visible);

    /// A touch on the screen while the controls are shown: true when the strip, a brush or
    /// undo took it (the editor then passes it on no further).
    bool controlsTouch(game::TouchPhase phase, Vec2 screenPoint);
    /// A touch on the canvas while `background` (onBackground) or `foreground` is chosen,
    /// at `layerPoint` in layer units (R across, origin at the layer's centre), with the
    /// canvas zoom (1 or 2). `screenPoint` is for the eyes that follow the finger.
    void canvasTouch(game::TouchPhase phase, Vec2 layerPoint, Vec2 screenPoint, bool onBackground, double zoom);

    /// A stroke is under way (a touch that began on the canvas and has not ended).
    bool drawing() const;
    /// No stroke can be undone: the editor's save then writes no layer picture.
    bool nothingPainted() const;
    /// Something was painted on the background layer in this visit.
    bool paintedOnBackground() const;
    /// The eye layer holds a painted pupil (the editor then shows and saves it).
    bool paintedEyes() const;

    /// The `image` tool delivered a reference picture: the "image" colour is available.
    void setReferenceAvailable();
    /// The reference picture was saved anew: image-painted objects wait for a refill.
    void resetEverythingWithRefImage();
    /// `background` or `foreground` was chosen: waiting objects are filled again from the
    /// reference picture.
    void refillFromReference();

    /// Where the eyes look: the editor's `lookAtFinger` (a screen point; (0, 0) lets them rest).
    std::function<void(Vec2 screenPoint)> lookAtFinger;

    /// For the state dump and tests.
    nlohmann::json dump() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace morvel::studio
