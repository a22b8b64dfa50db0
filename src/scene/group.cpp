/*
 * Keeps both directions of the tree in step: children_ owns the nodes, and each child's parent_ is
 * a plain pointer back. Every change of the list sets or clears that pointer too, and insertion
 * goes through insertAt(), so a node sits in one group at a time.
 */
#include "scene/group.h"

#include <algorithm>

namespace morvel::scene {

Group::~Group() {
    // A child that someone else still owns outlives the group and must not point back to it.
    for (auto& c : children_) c->parent_ = nullptr;
}

void Group::insert(const NodePtr& child) { insertAt(children_.size() + 1, child); }

void Group::insertAt(size_t index, const NodePtr& child) {
    if (!child) return;
    // A group inside itself would be drawn forever.
    for (const Node* up = this; up; up = up->parent())
        if (up == child.get()) return;
    // Hold the child while it changes groups: its old group may be its only owner.
    NodePtr keep = child;
    // Taken out first, so `index` counts the list without the child: in [A, B, C], moving A to 2
    // gives [B, C, A].
    if (child->parent_ == this) {
        const int old = indexOf(child.get());
        children_.erase(children_.begin() + old);
    } else if (child->parent_) {
        child->parent_->remove(child.get());
    }
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), keep);
    keep->parent_ = this;
}

void Group::insertBelow(const NodePtr& child, const NodePtr& reference) {
    if (!child || child == reference) return;
    // Removed before the lookup, as its removal may shift the reference: in [A, B, C], putting A
    // below C finds C at 1 and gives [B, A, C].
    if (child->parent_ == this) remove(child);
    const int at = reference ? indexOf(reference.get()) : -1;
    insertAt(at < 0 ? children_.size() : static_cast<size_t>(at), child);
}

bool Group::remove(const NodePtr& child) { return remove(child.get()); }

bool Group::remove(Node* child) {
    const int i = indexOf(child);
    if (i < 0) return false;
    // Keeps the child alive past the erase, for the write to parent_.
    NodePtr keep = children_[i];
    children_.erase(children_.begin() + i);
    keep->parent_ = nullptr;
    return true;
}

void Group::clear() {
    for (auto& c : children_) c->parent_ = nullptr;
    children_.clear();
}

int Group::indexOf(const Node* child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<int>(i);
    return -1;
}

Rect Group::localBounds() const {
    Rect out;
    for (const auto& c : children_) {
        const Rect r = c->localBounds();
        if (r.empty()) continue;
        // All four corners are mapped, since under a rotation two opposite ones would not span the
        // box.
        const Affine t = c->localTransform();
        out.add(t.apply({r.xMin, r.yMin}));
        out.add(t.apply({r.xMax, r.yMin}));
        out.add(t.apply({r.xMin, r.yMax}));
        out.add(t.apply({r.xMax, r.yMax}));
    }
    return out;
}

}  // namespace morvel::scene
