#pragma once
#include <vector>

#include "scene/canvas_node.h"
#include "scene/group.h"

namespace morvel::studio {

/// Paints on one of the editor's layers without drawing every painted object each frame.
/// The layer keeps a picture of what has settled (its loaded picture and every object that
/// no longer changes); a render draws newly settled objects into it once, then shows it with
/// the objects still moving (the current stroke's line, end disc, line-brush dots, eye) over
/// it. Everything stays in the layer's content group, so a full render draws the same.
class LayerPainter {
public:
    /// Hooks into `layer` (its drawer) and puts the group of painted objects, origin at the
    /// layer's centre, at the front of its content.
    LayerPainter(scene::CanvasNodePtr layer, int resolution);
    ~LayerPainter();
    LayerPainter(const LayerPainter&) = delete;
    LayerPainter& operator=(const LayerPainter&) = delete;

    const scene::CanvasNodePtr& layer() const { return layer_; }
    /// The painted objects, in layer units with (0, 0) at the layer's centre.
    scene::Group& painted() { return *painted_; }

    /// Adds an object in front of the others; `moving` keeps it out of the settled picture
    /// until settle().
    void add(const scene::NodePtr& node, bool moving);
    /// The moving objects will not change again: they go into the settled picture.
    void settle();
    /// Objects changed or were hidden: the next render draws the whole layer anew.
    void redrawAll();
    /// Asks the layer for a render at the next draw.
    void changed() { layer_->invalidate(); }

    /// Full renders so far (for tests: painting a point must not cause one).
    int fullRenders() const { return fullRenders_; }

private:
    void draw(render::Renderer& renderer, const render::RenderTargetPtr& target);
    bool contentChanged() const;
    void drawNodes(render::Renderer& renderer, const std::vector<scene::NodePtr>& nodes);

    scene::CanvasNodePtr layer_;
    scene::GroupPtr painted_;
    render::RenderTargetPtr settled_;
    const render::Renderer* settledOwner_ = nullptr;
    std::vector<scene::NodePtr> moving_, toSettle_;
    // The content's children at the last full render: the editor may swap its pictures.
    std::vector<const scene::Node*> contentAtFullRender_;
    bool full_ = true;
    int fullRenders_ = 0;
};

}  // namespace morvel::studio
