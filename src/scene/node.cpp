/*
 * Reorders a node among its siblings and works out its transforms and bounds. Order changes go
 * through the parent Group, while the content-space results are built from localTransform and the
 * virtual size and bounds methods.
 */
#include "scene/node.h"

#include "scene/group.h"

namespace morvel::scene {

void Node::removeSelf() {
    if (parent_) parent_->remove(this);
}

void Node::toFront() {
    if (!parent_) return;
    // This local reference keeps the node alive while the group reorders it; shared_from_this
    // throws if no shared_ptr owns the node.
    NodePtr self = shared_from_this();
    Group* p = parent_;
    p->insert(self);
}

void Node::toBack() {
    if (!parent_) return;
    NodePtr self = shared_from_this();
    Group* p = parent_;
    p->insertAt(0, self);
}

Affine Node::localTransform() const {
    Affine t = Affine::translate(x, y) * Affine::rotateDeg(rotation) * Affine::scale(xScale, yScale);
    // The rightmost factor applies first, so the anchor shift is in unscaled units: width 100 with
    // anchorX 0.5 shifts by -50 before scaling.
    if (usesAnchor()) t = t * Affine::translate(-anchorX * width(), -anchorY * height());
    return t;
}

Affine Node::contentTransform() const {
    Affine t = localTransform();
    for (const Group* p = parent_; p; p = p->parent()) t = p->localTransform() * t;
    return t;
}

Rect Node::localBounds() const {
    Rect r;
    if (width() <= 0 && height() <= 0) return r;
    r.add(Vec2{0, 0});
    r.add(Vec2{width(), height()});
    return r;
}

Rect Node::contentBounds() const {
    const Rect local = localBounds();
    Rect out;
    if (local.empty()) return out;
    // Rotation can make any corner the extreme one, so all four are mapped.
    const Affine t = contentTransform();
    out.add(t.apply({local.xMin, local.yMin}));
    out.add(t.apply({local.xMax, local.yMin}));
    out.add(t.apply({local.xMin, local.yMax}));
    out.add(t.apply({local.xMax, local.yMax}));
    return out;
}

}  // namespace morvel::scene
