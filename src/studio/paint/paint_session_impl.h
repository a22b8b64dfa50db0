#pragma once
// The painting state shared by the session's files (not part of the editor's seam).
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/context/game_context.h"
#include "studio/paint/layer_painter.h"
#include "studio/paint/paint_controls.h"
#include "studio/paint/paint_objects.h"
#include "studio/paint/paint_rules.h"
#include "studio/paint/paint_session.h"

namespace morvel::studio {

enum class LayerId { Background = 0, Foreground = 1, Eyes = 2 };

/// One object painted in this visit; undo hides it, nothing removes it.
struct PaintedObject {
    scene::NodePtr node;
    LayerId layer = LayerId::Foreground;
    const char* kind = "";
    /// Set for objects painted with the reference picture.
    scene::MeshNodePtr imageFill;
    /// The image fill waits for the next refill (shows plain red until then).
    bool waiting = false;
    double lineWidth = 0;
};

struct PaintSession::Impl {
    Impl(game::GameContext& ctx, PaintLayers layers, int slot, bool hasReference);

    game::GameContext& ctx;
    PaintLayers layers;
    int slot;
    bool referenceAvailable;
    std::array<std::unique_ptr<LayerPainter>, 3> painters;
    scene::ImageSheetPtr sheet;
    PaintControls controls;

    std::vector<PaintedObject> objects;
    /// Per stroke that can be undone: the length of `objects` when it began.
    std::vector<size_t> strokes;
    int color = 0;
    int brush = 2;
    /// Per colour: steps taken through its run of stops.
    std::vector<int> gradientSteps;

    bool drawing = false;
    std::optional<Vec2> previous;
    Vec2 strokeStart;
    LayerId target = LayerId::Foreground;
    std::unique_ptr<PaintedLine> penLine, eyeEraseLine;
    scene::MeshNodePtr penEnd;
    double penWidth = 0;
    /// The line brush's dots of the current stroke, first made first.
    std::vector<size_t> lineDots;
    bool onBackground = false, eyesPainted = false;
    render::TexturePtr reference;

    const EditorColor& currentColor() const { return editorColorData()[static_cast<size_t>(color)]; }
    LayerPainter& painter(LayerId id) { return *painters[static_cast<size_t>(id)]; }
    std::string referenceName() const { return "ref_" + std::to_string(slot) + ".png"; }
    /// The reference picture as a texture (null in no-draw mode or when it cannot be read).
    const render::TexturePtr& referencePicture();

    size_t add(LayerId layer, const scene::NodePtr& node, const char* kind, bool moving);
    /// Gives an image-painted object the part of the reference picture under it.
    void fillImage(PaintedObject& object);
    /// The colour of the next piece painted: a run of stops advances.
    Color nextColor();

    void tapColor(int index);
    void tapBrush(int b);
    void undo();

    void paintPoint(game::TouchPhase phase, Vec2 p, double zoom);
    void paintLineBrush(bool began, Vec2 p);
    void paintSmoothPen(bool began, Vec2 p, double zoom);
    void paintStamps(bool began, Vec2 p, double zoom);
    void paintEye(bool began, Vec2 p);
    void stamp(Vec2 at, double zoom);
};

}  // namespace morvel::studio
