/*
 * Keeps the screens on show sorted by layer and hands them touches, frame steps, the wheel and the
 * back key. Touches and frames run upward through the screens, while the wheel and the back key
 * run downward and stop at the first taker. A touch is not tested for modal screens in touch
 * itself, so modalTakes has to be asked first.
 */
#include "game/context/screen_stack.h"
#include "game/context/game_context.h"

#include <algorithm>

namespace morvel::game {

void ScreenStack::show(GameContext& ctx, Screen& screen) {
    if (isUp(screen)) return;
    // Finds the first screen of a higher layer: with Play and Alert up, PauseMenu goes between
    // them. Within one layer the newcomer lands on top.
    auto at = std::upper_bound(screens_.begin(), screens_.end(), screen.layer(),
                               [](ScreenLayer layer, const Screen* s) { return layer < s->layer(); });
    screens_.insert(at, &screen);
    screen.enter(ctx);
}

void ScreenStack::hide(GameContext& ctx, Screen& screen) {
    auto it = std::find(screens_.begin(), screens_.end(), &screen);
    if (it == screens_.end()) return;
    // Removed before exit runs, so the screen already counts as down there; show likewise inserts
    // before enter.
    screens_.erase(it);
    screen.exit(ctx);
}

bool ScreenStack::isUp(const Screen& screen) const {
    return std::find(screens_.begin(), screens_.end(), &screen) != screens_.end();
}

bool ScreenStack::modalTakes(GameContext& ctx, TouchPhase phase, double x, double y) {
    for (auto it = screens_.rbegin(); it != screens_.rend(); ++it)
        if ((*it)->modal(ctx)) {
            (*it)->touch(ctx, phase, x, y);
            // Returning at once matters: the touch may have changed screens_, which would leave
            // the iterator invalid.
            return true;
        }
    return false;
}

void ScreenStack::touch(GameContext& ctx, TouchPhase phase, double x, double y) {
    // A screen may put others up or take them down while it handles the touch (the
    // victory's tap loads the next level's card); the touch goes on to those that were up.
    const std::vector<Screen*> up = screens_;
    for (Screen* s : up) s->touch(ctx, phase, x, y);
}

void ScreenStack::frame(GameContext& ctx, FramePhase phase) {
    // Walks a copy because a step may show or hide screens; one hidden midway still gets this
    // step.
    const std::vector<Screen*> up = screens_;
    for (Screen* s : up) s->frame(ctx, phase);
}

bool ScreenStack::wheel(GameContext& ctx, double notches) {
    const std::vector<Screen*> up = screens_;
    for (auto it = up.rbegin(); it != up.rend(); ++it)
        if ((*it)->wheel(ctx, notches)) return true;
    return false;
}

bool ScreenStack::backKey(GameContext& ctx) {
    const std::vector<Screen*> up = screens_;
    for (auto it = up.rbegin(); it != up.rend(); ++it)
        if ((*it)->backKey(ctx)) return true;
    return false;
}

void ScreenStack::dump(const GameContext& ctx, nlohmann::json& out) const {
    nlohmann::json names = nlohmann::json::array();
    for (const Screen* s : screens_) names.push_back(s->name());
    out["screens"] = names;
    // The screens write into the same object as the list of names, so their keys must differ from
    // "screens".
    for (const Screen* s : screens_) s->dump(ctx, out);
}

}  // namespace morvel::game
