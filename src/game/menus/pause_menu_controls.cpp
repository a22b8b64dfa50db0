// The pause menu's controls: the level picker and its held arrows, the taps on the
// switches, the skip, the studio and the dark mode chooser, and the hints beside the
// info button.
#include <cmath>

#include "base/log.h"
#include "base/math.h"
#include "game/looks/sounds.h"
#include "game/menus/more_menu.h"
#include "game/menus/pause_menu.h"
#include "game/menus/game_service_views.h"
#include "game/context/game_context.h"
#include "base/trig.h"

namespace morvel::game {

namespace {

/// Room between the level number and each arrow.
constexpr double kArrowGap = 8;
/// Where the arrows stand when the number is short.
constexpr double kArrowDistance = 60;

/// The arrows keep their place beside a short number and move out for a wide one: "(#200)"
/// in the Chinese and Korean headline font is wider than the room between them.
void placeArrowsBeside(const scene::TextNode& number, scene::Node& left, scene::Node& right) {
    // The width is taken as drawn, scale included, and abs() keeps it positive for a mirrored
    // node. With a 20 wide arrow, a number 40 wide needs 20 + 8 + 10 = 38 and keeps the distance
    // of 60; one 100 wide needs 50 + 8 + 10 = 68 and pushes both arrows out.
    const double halfNumber = number.width() * std::abs(number.xScale) / 2;
    const double halfArrow = right.width() * std::abs(right.xScale) / 2;
    const double distance = std::max(kArrowDistance, halfNumber + kArrowGap + halfArrow);
    left.x = number.x - distance;
    right.x = number.x + distance;
}

}  // namespace

// Moves the pick by the sign of `step` and redraws the picker; a step of 0 only redraws. Returns
// whether the picked level is finished, or nullopt in a user level, which has nothing to pick. A
// real step marks the touch as handled, so the judgement in touchEnded keeps the menu open.
std::optional<bool> PauseMenu::upValLevel(GameContext& ctx, int step) {
    PlayState& play = ctx.play;
    if (step != 0) play.menuHandledTouch = true;
    if (play.isPlayingUserLevel) {
        leftArrow_->visible = rightArrow_->visible = levelName_->visible = false;
        levelNumber_->text = ctx.texts.userLevelText(4);
        return std::nullopt;
    }
    leftArrow_->visible = rightArrow_->visible = levelName_->visible = true;
    Progress& progress = ctx.saved.progress;
    // This has to come before the clamp, whose upper end is lastLevelAbs: `progress` refers into
    // ctx.saved, so a frontier moved by the call counts at once.
    if (play.currentLevelIndex > progress.lastLevelAbs)
        advanceFrontierInPicker(ctx.catalogue, ctx.saved, play.currentLevelIndex);
    // The picker never shows a locked level.
    play.pickedLevelIndex = std::clamp(play.pickedLevelIndex + (step > 0) - (step < 0), 1, std::max(1, progress.lastLevelAbs));
    // The dimming is also state: heldArrowsRule takes an alpha of exactly 1 on both arrows to mean
    // that the pick is between the ends.
    rightArrow_->alpha = play.pickedLevelIndex == progress.lastLevelAbs ? 0.3 : 1;
    leftArrow_->alpha = play.pickedLevelIndex == 1 ? 0.3 : 1;
    const int id = ctx.catalogue.levelIdAt(play.pickedLevelIndex);
    const bool finished = progress.finished(id);
    const std::string n = std::to_string(play.pickedLevelIndex);
    // Brackets mark a level not finished yet: "#12" is done, "(#12)" is not.
    levelNumber_->text = finished ? "#" + n : "(#" + n + ")";
    placeArrowsBeside(*levelNumber_, *leftArrow_, *rightArrow_);
    const LevelRecord* rec = ctx.catalogue.record(id);
    levelName_->text = play.pickedLevelIndex == play.currentLevelIndex || !rec ? "" : pickerDisplayName(rec->nameLine.name);
    return finished;
}

// A tap counts only if the press and the release both fall inside the node's bounds, so a finger
// sliding onto a control does not trigger it. A hidden or fully faded ancestor rules the node out
// too, while a merely dimmed one still reacts.
bool PauseMenu::tapped(const scene::NodePtr& node, double x, double y) const {
    if (!node) return false;
    for (const scene::Node* n = node.get(); n; n = n->parent())
        if (!n->visible || n->alpha <= 0) return false;
    scene::Rect r = node->contentBounds();
    auto inside = [&](double px, double py) { return px >= r.xMin && px <= r.xMax && py >= r.yMin && py <= r.yMax; };
    return inside(x, y) && inside(downX_, downY_);
}

void PauseMenu::touchBegan(GameContext& ctx, double x, double y) {
    // The press point is kept even while the menu is closed, because touchEnded tests the info
    // button against it as well.
    downX_ = x;
    downY_ = y;
    if (!isOpen()) return;
    PlayState& play = ctx.play;
    // Arrows act on the press, not the release. The first step is made here, and a counter of 1
    // starts the hold that heldArrowsRule carries on until touchEnded sets it back to 0.
    for (const auto& [arrow, direction] : {std::pair{leftArrow_, -1}, std::pair{rightArrow_, +1}}) {
        if (!tapped(arrow, x, y)) continue;
        upValLevel(ctx, direction);
        play.holdingUpVal = direction;
        play.holdingUpValCounter = 1;
        play.replayMode = false;
    }
}

void PauseMenu::touchEnded(GameContext& ctx, double x, double y, bool cancelled) {
    PlayState& play = ctx.play;
    play.holdingUpVal = 0;
    play.holdingUpValCounter = 0;

    // Closing: the touch is judged 10 ms later, after every control had its say.
    if (play.gameState() == GameState::Menu) {
        // Leaving the Menu state at once keeps another release within the 10 ms from queuing a
        // second judgement.
        play.setGameState(GameState::None, "menu tap judged");
        // The flag is read when the timer fires, so it includes what the code below sets in this
        // same call and what an arrow set on the press.
        ctx.timers.after(10, [this, &ctx] {
            PlayState& p = ctx.play;
            if (!p.menuHandledTouch) {
                close(ctx, false);
            } else {
                p.setGameState(GameState::Menu, "a menu control took the tap");
                // Cleared for the next touch, which would otherwise count as handled wherever it
                // landed.
                p.menuHandledTouch = false;
            }
            ctx.tweens.cancelAll(infoButton_);
            ctx.tweens.to(infoButton_, {{scene::TweenProp::Rotation, 0}}, 200, 0, scene::Easing::InOutSine);
        });
    }
    // A cancelled touch has ended the hold and queued the judgement above, but it must not set off
    // a control.
    if (cancelled) return;

    // The leaderboard view over the menu: any tap closes it, and the menu stays.
    if (views_ && views_->leaderboardOpen()) {
        views_->hideLeaderboard();
        play.menuHandledTouch = true;
        return;
    }
    if (isOpen()) {
        if (tapped(mute_, x, y)) toggleSwitch(ctx, ctx.saved.soundOn, "soundOn", *mute_);
        if (tapped(vibra_, x, y)) toggleSwitch(ctx, ctx.saved.vibraOn, "vibraOn", *vibra_);
        if (tapped(leaderboard_, x, y)) {
            play.menuHandledTouch = true;
            log("_showLeaderboard");
            ctx.services.gameService->showLeaderboard(kLeaderboardId);
            // The game's own leaderboard view is needed only when the service does not draw one
            // itself.
            if (views_ && !ctx.services.gameService->drawsOwnViews()) views_->showLeaderboard(ctx);
        }
        prizeLineTapped(ctx, x, y);
        if (tapped(more_, x, y)) {
            play.menuHandledTouch = true;
            openMoreMenu(ctx, *this);
        }
        if (tapped(studioButton_, x, y)) {
            play.menuHandledTouch = true;
            if (studio_)
                studio_->openStudio(ctx);
            else
                log("_buildMenu", "Morvel Studio is not in this build yet");
        }
        for (int mode = 0; mode < 3; ++mode)
            if (tapped(darkModeButtons_[static_cast<size_t>(mode)], x, y)) chooseDarkMode(ctx, mode);
        // In a user level the number line is the way back to the studio, and hitting it rules out
        // a skip by the same tap.
        if (play.isPlayingUserLevel && tapped(levelNumber_, x, y)) {
            if (studio_) studio_->backToStudio(ctx);
        } else if (tapped(skipLine1_, x, y) || tapped(skipLine2_, x, y) ||
                   (!levelName_->text.empty() && tapped(levelName_, x, y))) {
            // Only drawn words skip: the empty name line under the number is no target.
            skipAction(ctx);
        }
    }
    // Outside the isOpen() block because this is the button that opens the closed menu.
    if (tapped(infoButton_, x, y)) open(ctx);
}

void PauseMenu::skipAction(GameContext& ctx) {
    // The skip leaves the touch unhandled, so the menu closes as for any tap.
    if (!skipLine1_->visible) return;
    ctx.timers.after(10, [this, &ctx] {
        PlayState& p = ctx.play;
        // The index stops at the end of the play order: with 200 levels, 199 goes to 200 and 200
        // stays. The inner max keeps it at 1 when the order is empty.
        p.currentLevelIndex = std::min(p.currentLevelIndex + 1, std::max(1, ctx.catalogue.playOrderLength()));
        p.waitingForReward = true;
        log("_skipLevel", p.currentLevelIndex);
        ctx.timers.after(500, [this, &ctx] {
            ctx.play.waitingForReward = false;
            loadHack_();
        });
    });
}

// `value` is the caller's own field in ctx.saved, so the setting changes at once. `name` gives the
// file it is written to: "soundOn" goes to soundOn.json.
void PauseMenu::toggleSwitch(GameContext& ctx, bool& value, const std::string& name, scene::SpriteNode& button) {
    ctx.play.menuHandledTouch = true;
    value = !value;
    ctx.storage.writeJson(name + ".json", value);
    button.setFrame(value ? 1 : 2);  // frame 1 on, 2 off
    log("_" + name, value);
}

// The chooser takes the place of the prize lines, so they are hidden before its buttons appear.
void PauseMenu::showDarkModeChooser(GameContext& ctx) {
    for (const auto& l : prizeLines_) l->visible = false;
    for (const auto& b : darkModeButtons_) b->visible = true;
    highlightDarkMode(ctx.saved.darkModeMode);
}

// The buttons not chosen stay at 0.15 rather than 0, since tapped() refuses a node with no alpha.
// A mode that matches no button leaves them all faint.
void PauseMenu::highlightDarkMode(int mode) {
    for (size_t i = 0; i < darkModeButtons_.size(); ++i) darkModeButtons_[i]->alpha = static_cast<int>(i) == mode ? 1 : 0.15;
}

// Stores the choice and marks its button; the level's pictures are not swapped here, as
// applyDarkPictures runs only while loadLevel builds a level.
void PauseMenu::chooseDarkMode(GameContext& ctx, int mode) {
    ctx.play.menuHandledTouch = true;
    highlightDarkMode(mode);
    ctx.saved.darkModeMode = mode;
    ctx.storage.writeJson("darkModeMode.json", mode);
    log("_darkModeMode", mode);
}

// Brightens the button in pink for 500 ms, then fades it from 4000 ms on and restores its usual
// tint at about 4500 ms. Earlier tweens are cancelled first so that two flashes do not pull at the
// same alpha.
void PauseMenu::flashInfoButton(GameContext& ctx) {
    ctx.tweens.cancelAll(infoButton_);
    infoButton_->tint = kMenuPink;
    infoButton_->alpha = 0.5;
    ctx.tweens.to(infoButton_, {{scene::TweenProp::Alpha, 1}}, 500, 0, scene::Easing::InOutSine);
    std::weak_ptr<scene::Node> weak = infoButton_;
    ctx.tweens.to(infoButton_, {{scene::TweenProp::Alpha, 0.5}}, 500, 4000, scene::Easing::InOutSine, [weak] {
        if (auto b = weak.lock()) {
            b->tint = kInfoButtonTint;
            b->alpha = 1;
        }
    });
}

// Slides the hint in from 500 ms on by moving its anchor from 0 to 1 while it fades in, then plays
// both backwards from `outAfterMs`. That time must not come before 500 + `inMs`, or the two moves
// overlap; the skip hint comes in from 500 to 1000 ms and leaves from 3500 to 4000 ms.
void PauseMenu::slideHint(GameContext& ctx, const scene::TextNodePtr& hint, double inMs, double outAfterMs,
                          bool hideAfter) {
    ctx.tweens.cancelAll(hint);
    std::weak_ptr<scene::TextNode> weak = hint;
    auto anchor = [weak](double v) {
        if (auto h = weak.lock()) h->anchorX = v;
    };
    ctx.tweens.toValue(hint, 0, 1, anchor, inMs, 500, scene::Easing::InOutSine);
    ctx.tweens.to(hint, {{scene::TweenProp::Alpha, 1}}, inMs, 500, scene::Easing::InOutSine);
    ctx.tweens.toValue(hint, 1, 0, anchor, inMs, outAfterMs, scene::Easing::InOutSine);
    ctx.tweens.to(hint, {{scene::TweenProp::Alpha, 0}}, inMs, outAfterMs, scene::Easing::InOutSine, [weak, hideAfter] {
        if (auto h = weak.lock(); h && hideAfter) h->visible = false;
    });
}

// Expects one call per frame: a count standing still on a matching frame would restart the hint
// with each call. The skip hint comes at frames 0, 1800, 3600 and so on while the level is live;
// the daily text comes at frame 180, and hiding it afterwards keeps it from returning by itself.
void PauseMenu::hintsRule(GameContext& ctx) {
    const PlayState& play = ctx.play;
    const bool live = play.gameState() == GameState::Playing || play.gameState() == GameState::Holding;
    if (!play.isPlayingUserLevel && live && play.levelFrameCount % 1800 == 0) {
        slideHint(ctx, skipHint_, 500, 3500, false);
        flashInfoButton(ctx);
    }
    if (play.levelFrameCount == 180 && newDailyLevelText_->visible) {
        slideHint(ctx, newDailyLevelText_, 600, 4500, true);
        flashInfoButton(ctx);
    }
}

void PauseMenu::heldArrowsRule(GameContext& ctx) {
    PlayState& play = ctx.play;
    if (play.holdingUpValCounter <= 0) return;
    play.holdingUpValCounter++;
    // The hold waits first, then steps on every fourth count: the press sets 1, and the repeated
    // steps fall on 24, 28, 32.
    if (play.holdingUpValCounter <= 20 || play.holdingUpValCounter % 4 != 0) return;
    // In a user level this is nullopt, which does not equal false, so the pause below is not
    // taken.
    std::optional<bool> finished = upValLevel(ctx, play.holdingUpVal);
    // A skipped level between the ends holds the picker for a moment, with a tick.
    if (finished == false && leftArrow_->alpha == 1 && rightArrow_->alpha == 1) {
        // Going back to 5 puts the next step at 24 again, 19 calls later instead of 4.
        play.holdingUpValCounter = 5;
        sounds_->pickerStop(ctx);
    }
}

void PauseMenu::badgeWobbleRule(GameContext& ctx) {
    if (!isOpen() || studioBadge_->alpha <= 0) return;
    // The pose is worked out afresh from the frame count, so no error builds up. The different
    // rates keep turn, width and height out of step, and each scale stays within 0.985 and 1.015.
    const double f = ctx.play.levelFrameCount;
    studioBadge_->rotation = trig::sin(0.015 * f);
    studioBadge_->xScale = 1 + 0.015 * trig::sin(0.02 * f);
    studioBadge_->yScale = 1 + 0.015 * trig::sin(0.01 * f);
}

// Unlike touchEnded, this also drops the handled mark, so a hold broken off here does not keep the
// menu open on a later tap.
void PauseMenu::releaseHeldArrow(GameContext& ctx) {
    PlayState& play = ctx.play;
    play.holdingUpVal = 0;
    play.holdingUpValCounter = 0;
    play.menuHandledTouch = false;
}

}  // namespace morvel::game
