#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "scene/easing.h"
#include "scene/node.h"

namespace morvel::scene {

/// The node properties a tween can drive.
enum class TweenProp { X, Y, Rotation, XScale, YScale, Alpha, Width, Height };

/// One property and the value it ends at.
struct TweenValue {
    TweenProp prop;
    double value;
};

/// 0 means "no tween".
using TweenHandle = uint64_t;

/// Tweens driven by the game's virtual clock (milliseconds). Start values are read when a
/// tween begins (after its delay). Nodes are held weakly: a node that dies ends its tweens
/// quietly, without onComplete. Callbacks may start and cancel tweens.
class TweenManager {
public:
    /// Moves `node`'s properties to the given values over timeMs after delayMs, counted from
    /// the last update() time. onComplete runs once the end values are set.
    TweenHandle to(const NodePtr& node, std::vector<TweenValue> props, double timeMs, double delayMs = 0,
                   Easing easing = Easing::Linear, std::function<void()> onComplete = {});
    /// A tween of a plain value: `apply` gets from … to while `owner` lives (any shared
    /// object; expiry ends the tween quietly).
    TweenHandle toValue(std::weak_ptr<const void> owner, double from, double to, std::function<void(double)> apply,
                        double timeMs, double delayMs = 0, Easing easing = Easing::Linear,
                        std::function<void()> onComplete = {});
    /// Stops one tween where it is (no onComplete); unknown handles are ignored.
    void cancel(TweenHandle handle);
    /// Stops every tween of `node`.
    void cancelAll(const NodePtr& node);
    void cancelAll(const Node* node);
    /// Stops everything.
    void clear();

    /// Advances all tweens to nowMs (the virtual clock; never goes back).
    void update(double nowMs);
    double nowMs() const { return nowMs_; }
    bool isActive(TweenHandle handle) const;
    size_t activeCount() const { return tweens_.size(); }

    /// A property's current value on `node`.
    static double get(const Node& node, TweenProp prop);
    static void set(Node& node, TweenProp prop, double value);

private:
    struct Channel {
        TweenProp prop;
        double from = 0, to = 0;
    };
    struct Tween {
        TweenHandle handle = 0;
        std::weak_ptr<Node> node;
        const Node* nodeKey = nullptr;
        std::weak_ptr<const void> owner;
        std::function<void(double)> apply;
        double valueFrom = 0, valueTo = 0;
        std::vector<Channel> channels;
        double startMs = 0, timeMs = 0;
        Easing easing = Easing::Linear;
        std::function<void()> onComplete;
        bool started = false;
    };

    std::vector<Tween> tweens_;
    TweenHandle nextHandle_ = 1;
    double nowMs_ = 0;
};

}  // namespace morvel::scene
