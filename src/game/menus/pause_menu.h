#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/context/frame_phase.h"
#include "game/context/screen.h"
#include "platform/http.h"
#include "scene/sprite_node.h"
#include "scene/text_node.h"
#include "base/color.h"
#include "scene/group.h"
#include "scene/image_node.h"
#include "scene/rect_node.h"

namespace morvel::game {

struct GameContext;

class GameSounds;
class GameServiceViews;

/// The way into the level maker from the pause menu; the studio gives it at start-up
/// (without one the studio button only logs).
class StudioEntrance {
public:
    virtual ~StudioEntrance() = default;
    /// The studio button: the studio's menu opens.
    virtual void openStudio(GameContext& ctx) = 0;
    /// "Back to Morvel Studio" while a user level is played.
    virtual void backToStudio(GameContext& ctx) = 0;
};

/// The prize's addresses (settings of the build).
struct PrizeSettings {
    std::string prizePage;  ///< where the gift code is redeemed ("/morvelcode" below it)
    std::string giftPage;   ///< the prize lines' link until the prize data names another
};
const PrizeSettings& prizeSettings();

/// The pink of the game's menus and hints.
inline const Color kMenuPink(1.0f, 0.5843f, 0.5569f);
/// The info button and the switches: faint black.
inline const Color kInfoButtonTint(0.0f, 0.0f, 0.0f, 0.15f);

/// The info button and the pause menu over the level: the level picker with its held
/// arrows, the skip offer, the leaderboard, the studio entry, the sound and vibration
/// switches, the prize band, the "more" entry and the dark mode chooser; the hints beside
/// the info button and the back key. Built once; only shown and hidden after. It stays on
/// the screen stack: the info button is always there.
class PauseMenu : public Screen {
public:
    const char* name() const override { return "pauseMenu"; }
    ScreenLayer layer() const override { return ScreenLayer::PauseMenu; }
    void touch(GameContext& ctx, TouchPhase phase, double x, double y) override;
    /// While the menu is open the back key closes it (loading a picked level).
    bool backKey(GameContext& ctx) override;
    /// The menu's, the picker's and the hints' fields of the state dump.
    void dump(const GameContext& ctx, nlohmann::json& out) const override;
    /// Its steps of the per-frame update: the hints, the held arrows, the badge's wobble.
    void frame(GameContext& ctx, FramePhase phase) override;
    void setStudioEntrance(StudioEntrance* studio) { studio_ = studio; }
    /// Where the leaderboard entry opens the game's own leaderboard view.
    void setGameServiceViews(GameServiceViews* views) { views_ = views; }

    /// `loadHack` loads the level at currentLevelIndex with its title card.
    void build(GameContext& ctx, GameSounds& sounds, std::function<void()> loadHack);

    /// A level is loading: the hints stop and hide.
    void resetForLevel(GameContext& ctx);
    /// The info button's tap. Opens only while "playing" or "holding"; the colours and what
    /// the menu shows are brought up to date in every state.
    void open(GameContext& ctx);
    /// Refreshes the picker and moves it by `step` (< 0 back, > 0 forward, 0 refresh only).
    /// True when the shown level is finished; nothing while a user level is played.
    std::optional<bool> upValLevel(GameContext& ctx, int step = 0);

    /// The screen-wide touch handler's part: a touch beginning (the arrows) …
    void touchBegan(GameContext& ctx, double x, double y);
    /// … and ending: closing the menu, then the taps on the menu's controls and the info button.
    void touchEnded(GameContext& ctx, double x, double y, bool cancelled);

    /// Asks the maker's server for the prize data (once, when the menu is built).
    void requestPrizeData(GameContext& ctx);
    /// The prize data's answer: the band's lines, the link, the prize switch, the recount.
    void takePrizeData(GameContext& ctx, const platform::HttpResponse& reply);
    /// Recounts the finished levels; with every level finished and the prize on, the
    /// congratulation with the gift code shows.
    void maybeShowWinCode(GameContext& ctx);

    /// "Change dark mode" of the more menu: the chooser shows where the prize lines were.
    void showDarkModeChooser(GameContext& ctx);

    bool isOpen() const { return menu_ && menu_->visible; }
    /// On the screen: the picker's left arrow, its level number and its right arrow.
    std::array<scene::Rect, 3> pickerBounds() const {
        return {leftArrow_->contentBounds(), levelNumber_->contentBounds(), rightArrow_->contentBounds()};
    }

private:
    bool prizeLineTapped(GameContext& ctx, double x, double y);
    void dumpPrize(const GameContext& ctx, nlohmann::json& out) const;
    void hintsRule(GameContext& ctx);
    void heldArrowsRule(GameContext& ctx);
    void badgeWobbleRule(GameContext& ctx);
    void close(GameContext& ctx, bool rotateAtOnce);
    /// No arrow is held any more and no control has the touch (the menu went away).
    void releaseHeldArrow(GameContext& ctx);
    void skipAction(GameContext& ctx);
    /// The sound and vibration switches: the value, its file "<name>.json" and the button's frame.
    void toggleSwitch(GameContext& ctx, bool& value, const std::string& name, scene::SpriteNode& button);
    void chooseDarkMode(GameContext& ctx, int mode);
    /// The chooser's button of `mode` at full alpha, the others faint.
    void highlightDarkMode(int mode);
    void flashInfoButton(GameContext& ctx);
    void slideHint(GameContext& ctx, const scene::TextNodePtr& hint, double inMs, double outAfterMs, bool hideAfter);
    void colourForDarkMode(GameContext& ctx);
    bool tapped(const scene::NodePtr& node, double x, double y) const;
    scene::TextNodePtr text(GameContext& ctx, const std::string& s, const std::string& font, double size,
                            Color colour, double boxWidth = 0, render::TextAlign align = render::TextAlign::Center);

    GameSounds* sounds_ = nullptr;
    StudioEntrance* studio_ = nullptr;
    GameServiceViews* views_ = nullptr;
    std::function<void()> loadHack_;

    scene::GroupPtr menu_;
    scene::ImageNodePtr infoButton_;
    scene::TextNodePtr skipHint_, newDailyLevelText_;
    scene::RectNodePtr overlay_, prizeBand_, studioBackground_;
    scene::TextNodePtr levelNumber_, levelName_, prizeText_, skipLine1_, skipLine2_, leaderboard_, more_;
    std::vector<scene::TextNodePtr> prizeLines_;
    scene::ImageNodePtr leftArrow_, rightArrow_, playGamesIcon_, noInternet_, studioButton_, studioBadge_;
    scene::SpriteNodePtr mute_, vibra_;
    std::vector<scene::ImageNodePtr> darkModeButtons_;

    double downX_ = -1e9, downY_ = -1e9;
    /// "Tap here to skip <name>" for the level on screen.
    std::string skipLineText_;
};

}  // namespace morvel::game
