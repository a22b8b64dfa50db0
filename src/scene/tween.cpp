/*
 * Animates node properties and plain values against the clock passed to update. The two creation
 * methods queue a tween, and update carries it from waiting through its first step to completion,
 * writing through set or the apply callback. Targets are held weakly, so a tween whose target has
 * died is dropped without its completion callback. Callbacks run in the middle of update and may
 * change the list, which is why tweens are found again by handle.
 */
#include "scene/tween.h"

#include <algorithm>

namespace morvel::scene {

double TweenManager::get(const Node& node, TweenProp prop) {
    switch (prop) {
        case TweenProp::X: return node.x;
        case TweenProp::Y: return node.y;
        case TweenProp::Rotation: return node.rotation;
        case TweenProp::XScale: return node.xScale;
        case TweenProp::YScale: return node.yScale;
        case TweenProp::Alpha: return node.alpha;
        case TweenProp::Width: return node.width();
        case TweenProp::Height: return node.height();
    }
    return 0;
}

void TweenManager::set(Node& node, TweenProp prop, double value) {
    switch (prop) {
        case TweenProp::X: node.x = value; break;
        case TweenProp::Y: node.y = value; break;
        case TweenProp::Rotation: node.rotation = value; break;
        case TweenProp::XScale: node.xScale = value; break;
        case TweenProp::YScale: node.yScale = value; break;
        case TweenProp::Alpha: node.alpha = value; break;
        case TweenProp::Width: node.setWidth(value); break;
        case TweenProp::Height: node.setHeight(value); break;
    }
}

TweenHandle TweenManager::to(const NodePtr& node, std::vector<TweenValue> props, double timeMs, double delayMs,
                             Easing easing, std::function<void()> onComplete) {
    // A null node queues nothing and returns 0, so onComplete will not run either.
    if (!node) return 0;
    Tween t;
    t.handle = nextHandle_++;
    t.node = node;
    // The raw pointer serves as an identity for cancelAll to compare, which works without locking
    // the weak reference.
    t.nodeKey = node.get();
    // The 0 is a placeholder: update reads the real start value when the delay has passed, so
    // changes made to the node in the meantime are respected.
    for (const TweenValue& p : props) t.channels.push_back({p.prop, 0, p.value});
    // Counts from the time of the latest update, not from the moment of the call; a negative delay
    // counts as 0.
    t.startMs = nowMs_ + std::max(0.0, delayMs);
    t.timeMs = std::max(0.0, timeMs);
    t.easing = easing;
    t.onComplete = std::move(onComplete);
    tweens_.push_back(std::move(t));
    return tweens_.back().handle;
}

TweenHandle TweenManager::toValue(std::weak_ptr<const void> owner, double from, double to,
                                  std::function<void(double)> apply, double timeMs, double delayMs, Easing easing,
                                  std::function<void()> onComplete) {
    if (owner.expired() || !apply) return 0;
    Tween t;
    t.handle = nextHandle_++;
    t.owner = std::move(owner);
    t.apply = std::move(apply);
    t.valueFrom = from;
    t.valueTo = to;
    t.startMs = nowMs_ + std::max(0.0, delayMs);
    t.timeMs = std::max(0.0, timeMs);
    t.easing = easing;
    t.onComplete = std::move(onComplete);
    tweens_.push_back(std::move(t));
    return tweens_.back().handle;
}

void TweenManager::cancel(TweenHandle handle) {
    // Cancelling drops the tween where it stands: the target keeps its current value and
    // onComplete is not called.
    std::erase_if(tweens_, [&](const Tween& t) { return t.handle == handle; });
}

void TweenManager::cancelAll(const NodePtr& node) { cancelAll(node.get()); }

void TweenManager::cancelAll(const Node* node) {
    if (!node) return;
    std::erase_if(tweens_, [&](const Tween& t) { return t.nodeKey == node; });
}

void TweenManager::clear() { tweens_.clear(); }

bool TweenManager::isActive(TweenHandle handle) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return t.handle == handle; });
}

void TweenManager::update(double nowMs) {
    // The clock never runs backwards; an earlier time leaves it where it was.
    nowMs_ = std::max(nowMs_, nowMs);
    // Callbacks may add or cancel tweens: walk the handles that exist now, look each up fresh.
    std::vector<TweenHandle> handles;
    handles.reserve(tweens_.size());
    // Tweens added by callbacks during this pass are not in the list, so they take their first
    // step in a later update.
    for (const Tween& t : tweens_) handles.push_back(t.handle);

    for (TweenHandle h : handles) {
        auto it = std::find_if(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return t.handle == h; });
        // An earlier callback in this pass has cancelled this tween.
        if (it == tweens_.end()) continue;
        // Tested before the target is locked, so a tween whose target dies during the delay stays
        // listed until its start time.
        if (nowMs_ < it->startMs) continue;
        // This lock and the owner's below keep the target alive through the whole step, including
        // its callbacks.
        NodePtr node = it->node.lock();
        const bool isValue = static_cast<bool>(it->apply);
        std::shared_ptr<const void> owner = isValue ? it->owner.lock() : nullptr;
        if (isValue ? !owner : !node) {
            tweens_.erase(it);
            continue;
        }
        if (!it->started) {
            // The flag makes the start values be read once; reading them on each step would
            // restart the curve from the moving value.
            it->started = true;
            if (node)
                for (Channel& c : it->channels) c.from = get(*node, c.prop);
        }
        // A zero duration finishes on its first step and avoids the division. Started at 1000 with
        // a length of 400, a tween at 1100 has progress 0.25.
        const double progress = it->timeMs <= 0 ? 1 : std::min(1.0, (nowMs_ - it->startMs) / it->timeMs);
        const bool done = progress >= 1;
        // The last step lands exactly on the end values whatever the curve does near 1.
        const double k = done ? 1 : ease(it->easing, progress);
        if (isValue) {
            // A copy: the callback may add tweens and move the one it lives in.
            const std::function<void(double)> apply = it->apply;
            apply(done ? it->valueTo : it->valueFrom + (it->valueTo - it->valueFrom) * k);
        } else {
            // With k = 0.25, a channel going from 10 to 50 is set to 20.
            for (const Channel& c : it->channels) set(*node, c.prop, done ? c.to : c.from + (c.to - c.from) * k);
        }
        if (done) {
            // apply() may have cancelled or added tweens; find this one again before erasing.
            auto again = std::find_if(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return t.handle == h; });
            if (again == tweens_.end()) continue;
            // The callback is moved out and the tween erased before the call, so isActive is
            // already false inside it and the callback can change the list without destroying the
            // function being run.
            std::function<void()> onComplete = std::move(again->onComplete);
            tweens_.erase(again);
            if (onComplete) onComplete();
        }
    }
}

}  // namespace morvel::scene
