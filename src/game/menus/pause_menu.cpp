/*
 * Builds the menu's nodes once and afterwards changes their visibility, text and look. open saves
 * the game state and starts the picker at the current level, play.pickedLevelIndex holds the
 * choice meanwhile, and close restores the state and loads the picked level if it differs.
 * Touches, per-frame rules and dumps come in through the Screen methods and work on the same
 * nodes, so build has to run before them. resetForLevel brings the menu and its hints back to rest
 * when a level loads.
 */
#include "game/menus/pause_menu.h"

#include <cmath>

#include "base/log.h"
#include "base/math.h"
#include "game/menus/more_menu.h"
#include "game/startup/saved_state.h"
#include "game/looks/sounds.h"
#include "game/context/game_context.h"

namespace morvel::game {

namespace {

const Color kBandColour(0.4f, 0.4f, 0.5f, 0.8f);
const Color kBandColourDark(0.0f, 0.0f, 0.0f, 0.8f);
const Color kOverlayColour(1.0f, 1.0f, 1.0f, 0.9f);
const Color kOverlayColourDark(0.6f, 0.6f, 0.6f, 0.9f);
constexpr double kBandHeight = 110;
constexpr int kPrizeLines = 3;

}  // namespace

scene::TextNodePtr PauseMenu::text(GameContext& ctx, const std::string& s, const std::string& font, double size,
                                   Color colour, double boxWidth, render::TextAlign align) {
    // Only the font size follows textScaleFactor; boxWidth is passed on as given. Callers state it
    // at twice the drawn width, like the 2 * W - 50 of the level name.
    auto n = ctx.text(s, font, size * ctx.texts.textScaleFactor, boxWidth, align);
    n->tint = colour;
    return n;
}

// Insertion order is drawing order, later nodes in front, so moving a block can hide it behind
// another. Call this once: prizeLines_ and darkModeButtons_ are appended to, not cleared.
void PauseMenu::build(GameContext& ctx, GameSounds& sounds, std::function<void()> loadHack) {
    sounds_ = &sounds;
    loadHack_ = std::move(loadHack);
    const Texts& t = ctx.texts;
    const double W = ctx.W(), H = ctx.H(), cx = W / 2, cy = H / 2;

    menu_ = std::make_shared<scene::Group>();
    menu_->name = "pauseMenu";
    menu_->visible = false;
    ctx.uiGroup->insert(menu_);

    overlay_ = std::make_shared<scene::RectNode>(W, H, kOverlayColour);
    overlay_->x = cx;
    overlay_->y = cy;
    menu_->insert(overlay_);

    // The prize band sits behind the controls, and the studio's pink hangs from it.
    const double bandY = std::max(0.66 * H, cy + 100);
    // bandY is the 0.66 mark on tall screens and 100 below the middle on short ones, with the
    // change at H = 625: H 800 gives 528, H 568 gives 384 instead of about 375.
    prizeBand_ = std::make_shared<scene::RectNode>(W, kBandHeight, kBandColour);
    prizeBand_->x = cx;
    prizeBand_->y = bandY;
    prizeBand_->visible = false;
    menu_->insert(prizeBand_);
    for (int i = 0; i < kPrizeLines; ++i) {
        auto line = text(ctx, "", t.lineFont, 30, colors::white);
        line->x = cx;
        // The lines sit 30 above, on and 30 below the band's middle. They start empty; open shows
        // them once one has text.
        line->y = bandY - 30 + 30.0 * i;
        line->visible = false;
        menu_->insert(line);
        prizeLines_.push_back(line);
    }
    studioBackground_ = std::make_shared<scene::RectNode>(W + 4, 1000, Color(kMenuPink.r, kMenuPink.g, kMenuPink.b, 0.9f));
    studioBackground_->x = cx;
    studioBackground_->anchorY = 0;
    studioBackground_->y = bandY + kBandHeight / 2;
    menu_->insert(studioBackground_);
    studioButton_ = ctx.picture("tex/studio_icon_white.png", 204.8, 94);
    studioButton_->x = cx;
    // A weighted point between the band and the bottom edge: with H 800 and bandY 528 it is 248.16
    // + 424 = 672.16.
    studioButton_->y = 0.47 * bandY + 0.53 * H;
    menu_->insert(studioButton_);
    studioBadge_ = ctx.picture("tex/studio_newlevel.png", 204.8, 94);
    studioBadge_->x = studioButton_->x;
    studioBadge_->y = studioButton_->y;
    studioBadge_->anchorX = 0.15;
    studioBadge_->anchorY = 0.55;
    studioBadge_->alpha = 0;
    menu_->insert(studioBadge_);

    levelNumber_ = text(ctx, "#1", t.headlineFont, 60, kMenuPink);
    levelNumber_->x = cx;
    levelNumber_->y = cy - 65;
    menu_->insert(levelNumber_);
    levelName_ = text(ctx, "", t.lineFont, 38, kMenuPink, 2 * W - 50, render::TextAlign::Center);
    levelName_->x = cx;
    levelName_->anchorY = 0;
    levelName_->y = levelNumber_->y + 16;
    menu_->insert(levelName_);
    leftArrow_ = ctx.picture("tex/arrow_small.png", 50, 50);
    rightArrow_ = ctx.picture("tex/arrow_small.png", 50, 50);
    leftArrow_->xScale = -1;
    leftArrow_->x = cx - 60;
    rightArrow_->x = cx + 60;
    for (auto& a : {leftArrow_, rightArrow_}) {
        a->y = levelNumber_->y;
        a->tint = kMenuPink;
        menu_->insert(a);
    }
    prizeText_ = text(ctx, "", t.lineFont, 26, Color(0.5f, 0, 0));
    prizeText_->x = cx;
    prizeText_->y = 0.2 * cy;
    prizeText_->visible = false;
    menu_->insert(prizeText_);

    skipLine1_ = text(ctx, t.skipLabel, t.headlineFont, 60, colors::black);
    skipLine1_->x = cx;
    skipLine1_->y = cy - 200;
    menu_->insert(skipLine1_);
    skipLine2_ = text(ctx, "to skip level", t.lineFont, 38, colors::black);
    skipLine2_->x = cx;
    skipLine2_->y = skipLine1_->y + 30;
    menu_->insert(skipLine2_);

    const bool android = ctx.flags.android;
    const bool ios = platform::isIos(ctx.device);
    std::string board = ios ? "Game Center" : android ? "Google Play Leaderboards" : t.leaderboardLabel;
    leaderboard_ = text(ctx, board, t.headlineFont, 56, kMenuPink);
    leaderboard_->x = cx;
    leaderboard_->y = cy + 10;
    menu_->insert(leaderboard_);
    if (android) {
        playGamesIcon_ = ctx.picture("tex/playgames.png", 24, 24);
        // Text is drawn at half its made size, so a quarter of width() is half the drawn label. A
        // width of 200 puts the icon's middle at cx - 68, and its 12-unit half leaves a gap of 6.
        playGamesIcon_->x = cx - leaderboard_->width() * 0.25 - 18;
        playGamesIcon_->y = leaderboard_->y;
        menu_->insert(playGamesIcon_);
    }

    more_ = text(ctx, "\n" + t.moreMenu(1) + "\n", t.lineFont, 38, colors::black, 0, render::TextAlign::Right);
    more_->anchorX = 1;
    more_->x = W - 14;
    more_->y = H - 34;
    more_->alpha = 0.2;
    menu_->insert(more_);

    // A switch: two 54-unit frames, 1 on and 2 off, faint black like the info button.
    auto switchButton = [&](const std::string& sheet, bool on, double x, double y) {
        auto b = std::make_shared<scene::SpriteNode>(ctx.sheet(sheet, 108, 54, 54, 54, 2), on ? 1 : 2);
        b->setWidth(54);
        b->setHeight(54);
        b->tint = kInfoButtonTint;
        b->x = x;
        b->y = y;
        menu_->insert(b);
        return b;
    };
    mute_ = switchButton("tex/mutesheet.png", ctx.saved.soundOn, 30, more_->y);
    // vibra_ stays null on other devices, so its users have to test it first.
    if (android && ctx.device.hasVibrator) vibra_ = switchButton("tex/vibrationsheet.png", ctx.saved.vibraOn, 75, more_->y - 2);
    noInternet_ = ctx.picture("tex/noInternetIcon.png", 27, 27);
    noInternet_->tint = Color(0, 0, 0, 0.1f);
    noInternet_->x = 30;
    noInternet_->y = bandY + 35;
    menu_->insert(noInternet_);

    // The chooser takes the prize lines' place in the band: lower down it would reach into
    // the studio's pink and, on tall phones, cover the studio button.
    const double chooserY = bandY;
    for (int mode = 0; mode < 3; ++mode) {
        auto b = ctx.picture("tex/darkmode_type" + std::to_string(mode) + ".png", 90, 90);
        // Modes 0, 1 and 2 land at cx - 80, cx and cx + 80. The vector's index is the mode, so
        // keep the order.
        b->x = cx + 80.0 * (mode - 1);
        b->y = chooserY;
        b->visible = false;
        menu_->insert(b);
        darkModeButtons_.push_back(b);
    }
    mute_->toFront();
    if (vibra_) vibra_->toFront();
    noInternet_->toFront();
    more_->toFront();

    // The info button and its hints stand in front of the menu.
    infoButton_ = ctx.picture("tex/info_button_plus.png", 44, 44);
    infoButton_->name = "infoButton";
    infoButton_->x = W - 32;
    infoButton_->y = 27;
    infoButton_->tint = kInfoButtonTint;
    // Goes into uiGroup, not menu_, so it stays visible while the menu is hidden.
    ctx.uiGroup->insert(infoButton_);
    skipHint_ = text(ctx, t.menuText(13), t.headlineFont, 50, kMenuPink);
    skipHint_->anchorX = 0;
    // Anchored by its left edge at W - 12, the hint would run off the right side; resetForLevel
    // returns it to this anchor.
    skipHint_->x = infoButton_->x + 20;
    skipHint_->y = infoButton_->y + 30;
    skipHint_->alpha = 0;
    ctx.uiGroup->insert(skipHint_);
    newDailyLevelText_ = text(ctx, t.userLevelText(10), t.headlineFont, 50, kMenuPink, 0, render::TextAlign::Right);
    newDailyLevelText_->anchorX = 0;
    newDailyLevelText_->anchorY = 0;
    newDailyLevelText_->x = infoButton_->x + 20;
    newDailyLevelText_->y = infoButton_->y + 20;
    newDailyLevelText_->visible = false;
    ctx.uiGroup->insert(newDailyLevelText_);
}

void PauseMenu::resetForLevel(GameContext& ctx) {
    // A level load ends whatever the menu was doing: a menu reopened while a skip waits must
    // not stand live over the next level.
    menu_->visible = false;
    for (const auto& b : darkModeButtons_) b->visible = false;
    releaseHeldArrow(ctx);
    for (const auto& hint : {skipHint_, newDailyLevelText_}) {
        // Cancel first: a tween still running would write its own values over the ones set here.
        ctx.tweens.cancelAll(hint);
        hint->anchorX = 0;
        hint->alpha = 0;
    }
    newDailyLevelText_->visible = false;
    ctx.tweens.cancelAll(infoButton_);
    infoButton_->tint = kInfoButtonTint;
    infoButton_->alpha = 1;
    infoButton_->rotation = 0;
    // The skip offer names the level being loaded.
    const LevelRecord* rec = ctx.currentRecord();
    // A bonus level's name and the numbered level's name say "level" already.
    const bool nameIsALevel = rec && (rec->isBonus || rec->id == kOwnNumberLevel);
    // Only stored here; the text node takes it at the next open. Without a record the name is
    // passed as empty.
    skipLineText_ = skipOfferLine(ctx.texts, rec ? rec->nameLine.name : "", nameIsALevel);
}

void PauseMenu::colourForDarkMode(GameContext& ctx) {
    bool dark = ctx.darkMode();
    overlay_->fill = dark ? kOverlayColourDark : kOverlayColour;
    prizeBand_->fill = dark ? kBandColourDark : kBandColour;
}

void PauseMenu::open(GameContext& ctx) {
    PlayState& play = ctx.play;
    colourForDarkMode(ctx);
    if (play.gameState() == GameState::Playing || play.gameState() == GameState::Holding) {
        // Saved before the change, because close returns to this state, be it Playing or Holding.
        play.stateBeforeMenu = play.gameState();
        play.setGameState(GameState::Menu, "info button");
        menu_->visible = true;
        // Starting from the current level means that closing without a pick loads nothing.
        play.pickedLevelIndex = play.currentLevelIndex;
        // The turn replaces a hint's flash: the button takes its faint black again at once.
        ctx.tweens.cancelAll(infoButton_);
        infoButton_->tint = kInfoButtonTint;
        infoButton_->alpha = 1;
        ctx.tweens.to(infoButton_, {{scene::TweenProp::Rotation, 45}}, 200, 0, scene::Easing::InOutSine);
        upValLevel(ctx);
    }
    const bool user = play.isPlayingUserLevel;
    // The offer needs the current index to equal progress.lastLevelAbs, so a level at another
    // index shows none; user levels and billLevel are left out too.
    const bool skip = !user && ctx.currentLevelId() != ctx.catalogue.billLevel &&
                      play.currentLevelIndex == ctx.saved.progress.lastLevelAbs;
    skipLine1_->visible = skipLine2_->visible = skip;
    studioButton_->visible = studioBadge_->visible = studioBackground_->visible = !user;
    bool anyPrize = false;
    for (const auto& l : prizeLines_) anyPrize = anyPrize || !l->text.empty();
    for (const auto& l : prizeLines_) l->visible = anyPrize;
    prizeBand_->visible = anyPrize;
    // The chooser shares the band with the prize lines, so it is put away whenever the menu opens.
    for (const auto& b : darkModeButtons_) b->visible = false;
    skipLine2_->text = skipLineText_.empty() ? "to skip level" : skipLineText_;
    double unscaled = skipLine2_->width();
    // Shrinks a long offer to fit W - 10, within 0.1 and 0.5. At W 320 a width of 1000 gives 310 /
    // 1000 = 0.31, while 400 gives 0.775 and is cut to 0.5. The test avoids dividing by a zero
    // width.
    skipLine2_->xScale = skipLine2_->yScale = unscaled > 0 ? cut((ctx.W() - 10) / unscaled, 0.1, 0.5) : 0.5;
}

void PauseMenu::close(GameContext& ctx, bool rotateAtOnce) {
    PlayState& play = ctx.play;
    play.setGameState(play.stateBeforeMenu, "menu closed");
    menu_->visible = false;
    releaseHeldArrow(ctx);
    if (rotateAtOnce) {
        // The opening turn takes 200 ms and may still be running; left alone it would turn the
        // button again after the reset. Without rotateAtOnce the rotation is not touched here.
        ctx.tweens.cancelAll(infoButton_);
        infoButton_->rotation = 0;
    }
    // While a reward is awaited no level is loaded here. currentLevelIndex has to be set first,
    // since loadHack_ takes no argument and loads the level at that index.
    if (play.pickedLevelIndex != play.currentLevelIndex && !play.waitingForReward) {
        log("load new");
        play.currentLevelIndex = play.pickedLevelIndex;
        loadHack_();
    }
}

// A cancelled touch goes to touchEnded as well, marked by the last argument, so a touch that began
// is still brought to an end. Other phases are ignored.
void PauseMenu::touch(GameContext& ctx, TouchPhase phase, double x, double y) {
    if (phase == TouchPhase::Began)
        touchBegan(ctx, x, y);
    else if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled)
        touchEnded(ctx, x, y, phase == TouchPhase::Cancelled);
}

bool PauseMenu::backKey(GameContext& ctx) {
    if (ctx.play.gameState() != GameState::Menu) return false;
    close(ctx, true);
    return true;
}

// The phases let the caller run each rule at its own point of the frame; a phase not listed does
// nothing.
void PauseMenu::frame(GameContext& ctx, FramePhase phase) {
    switch (phase) {
        case FramePhase::Hints: hintsRule(ctx); break;
        case FramePhase::HeldArrows: heldArrowsRule(ctx); break;
        case FramePhase::Badge: badgeWobbleRule(ctx); break;
        default: break;
    }
}

void PauseMenu::dump(const GameContext& ctx, nlohmann::json& out) const {
    const PlayState& play = ctx.play;
    out["menuOpen"] = isOpen();
    out["pickedLevelIndex"] = play.pickedLevelIndex;
    out["stateBeforeMenu"] = gameStateName(play.stateBeforeMenu);
    out["waitingForReward"] = play.waitingForReward;
    nlohmann::json j;
    j["levelNumber"] = levelNumber_->text;
    // A hidden name is written as empty text, though the node may still hold a level's name.
    j["levelName"] = levelName_->visible ? levelName_->text : "";
    j["leftArrowAlpha"] = leftArrow_->alpha;
    j["rightArrowAlpha"] = rightArrow_->alpha;
    j["skipOffer"] = skipLine1_->visible ? nlohmann::json({skipLine1_->text, skipLine2_->text}) : nlohmann::json(nullptr);
    j["studioButton"] = studioButton_->visible;
    j["vibrationSwitch"] = vibra_ != nullptr;
    j["leaderboard"] = leaderboard_->text;
    j["overlayColor"] = {overlay_->fill.r, overlay_->fill.g, overlay_->fill.b, overlay_->fill.a};
    j["prizeBandColor"] = {prizeBand_->fill.r, prizeBand_->fill.g, prizeBand_->fill.b, prizeBand_->fill.a};
    dumpPrize(ctx, j);
    nlohmann::json chooser = nullptr;
    // The first button stands for the whole chooser, as open and resetForLevel hide them together.
    // The index relies on build having filled the vector.
    if (darkModeButtons_[0]->visible) {
        chooser = nlohmann::json::array();
        for (const auto& b : darkModeButtons_) chooser.push_back(b->alpha);
    }
    j["darkModeChooser"] = chooser;
    j["infoButton"] = {{"rotation", infoButton_->rotation},
                       {"alpha", infoButton_->alpha},
                       {"tint", {infoButton_->tint.r, infoButton_->tint.g, infoButton_->tint.b, infoButton_->tint.a}}};
    j["skipHintAlpha"] = skipHint_->alpha;
    out["menu"] = j;
}

}  // namespace morvel::game
