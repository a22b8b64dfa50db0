#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/math.h"
#include "game/context/screen.h"
#include "scene/group.h"
#include "studio/menu/menu_scroll.h"

namespace morvel::studio {

/// The PNG and JPEG files of a folder, sorted by name (an unreadable folder: none, logged).
std::vector<std::string> picturesIn(const std::string& folder);

/// The `image` tool's picker on a desktop: the user's pictures folder as a list a finger (or
/// the wheel) scrolls; a tap on a row picks that file, a tap on "Cancel" picks none.
class PicturePicker {
public:
    using Picked = std::function<void(const std::string& path)>;
    void open(game::GameContext& ctx, scene::Group& parent, const std::string& folder, Picked picked);
    void close();
    bool isOpen() const { return root_ != nullptr; }
    void touch(game::GameContext& ctx, game::TouchPhase phase, Vec2 p);
    void wheel(double notches) { scroll_.wheel(notches); }
    void frame();
    nlohmann::json dump() const;

private:
    scene::GroupPtr root_, list_;
    std::vector<std::string> files_;
    std::string folder_;
    Picked picked_;
    MenuScroll scroll_;
    double top_ = 0, cx_ = 0, cancelY_ = 0;
};

}  // namespace morvel::studio
