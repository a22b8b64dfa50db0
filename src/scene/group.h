#pragma once
#include <vector>

#include "scene/node.h"

namespace morvel::scene {

/// A node holding others, drawn in order (index 0 at the back). Owns its children.
/// Its anchor is its origin; width()/height() are those of its children's bounds.
class Group : public Node {
public:
    ~Group() override;

    /// Puts `child` in front of all others, taking it out of its previous group first.
    void insert(const NodePtr& child);
    /// Puts `child` at 0-based `index` (clamped to 0 … numChildren()).
    void insertAt(size_t index, const NodePtr& child);
    /// Puts `child` just behind `reference` (a child of this group); in front when it is not.
    void insertBelow(const NodePtr& child, const NodePtr& reference);
    /// Lets go of `child`; false when it is not a child of this group.
    bool remove(const NodePtr& child);
    bool remove(Node* child);
    /// Lets go of every child.
    void clear();

    size_t numChildren() const { return children_.size(); }
    /// The child at 0-based `i`, null when out of range.
    NodePtr childAt(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    /// 0-based position of `child`, or -1.
    int indexOf(const Node* child) const;
    const std::vector<NodePtr>& children() const { return children_; }

    double width() const override { return localBounds().width(); }
    double height() const override { return localBounds().height(); }
    bool usesAnchor() const override { return false; }
    Rect localBounds() const override;

private:
    std::vector<NodePtr> children_;
};

using GroupPtr = std::shared_ptr<Group>;

}  // namespace morvel::scene
