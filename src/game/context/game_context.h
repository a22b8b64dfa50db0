#pragma once
#include <array>
#include <functional>
#include <optional>
#include <memory>
#include <string>

#include "base/color.h"
#include "base/rng.h"
#include "game/catalogue/catalogue.h"
#include "game/context/body_flags.h"
#include "game/context/game_state.h"
#include "game/context/screen.h"
#include "game/context/generation.h"
#include "game/context/stage.h"
#include "game/startup/saved_state.h"
#include "game/catalogue/texts.h"
#include "physics/world.h"
#include "platform/alerts.h"
#include "platform/device_profile.h"
#include "platform/services.h"
#include "platform/storage.h"
#include "platform/timers.h"
#include "platform/virtual_screen.h"
#include "render/font_cache.h"
#include "scene/assets.h"
#include "scene/group.h"
#include "scene/image_node.h"
#include "scene/rect_node.h"
#include "scene/sprite_node.h"
#include "scene/text_node.h"
#include "scene/tween.h"

namespace morvel::game {

/// A data root that keeps the saved values in memory (no files written).
inline constexpr const char* kInMemoryData = ":memory:";

/// Which device services a game opens: the null ones (tests, the solver: every run
/// repeats exactly) or the desktop's, each of the three switches choosing its side.
struct DeviceServices {
    bool desktop = false;       ///< the desktop's services (else every one the null side)
    bool audioDevice = false;   ///< play sound through SDL_mixer
    bool controllers = false;   ///< rumble a game controller
    bool browser = false;       ///< open links in the desktop's browser
    /// A wall clock that stands still (a scripted run: the clock levels' hands, the dates on
    /// level texts and the daily rules read the same time whenever it is replayed).
    bool fixedClock = false;
    /// With the null side: the device volume reads and sets like the desktop's, starting
    /// full, so the solver plays the volume knob's level as `morvel --script` replays it.
    bool desktopVolume = false;
    /// The shared cloud folder; empty: "cloud" inside the data folder.
    std::string cloudDir;
    /// Where the desktop launcher's entry and icon go (a data home); empty: nowhere.
    std::string launcherDir;
    /// The program the launcher's entry starts.
    std::string executable;
    /// Shows a PNG as the window's icon; empty without a window.
    std::function<void(const std::string& png)> windowIcon;
};

/// Everything the game's modules share: the services, the saved and run-time state and the
/// persistent scene. One per game; tests make a fresh one.
struct GameContext {
    GameContext(platform::DeviceProfile device, const std::string& bundleDir, const std::string& dataRoot,
                render::Renderer* renderer, DeviceServices services = {});

    platform::DeviceProfile device;
    platform::VirtualScreen screen;
    DeviceFlags flags;
    bool darkAppearance = false;
    bool simulator = false;
    std::string bundleDir;
    std::string dataDir;  ///< bundle/data: catalogue and texts

    platform::Storage storage;
    platform::TimerQueue timers;
    scene::TweenManager tweens;
    platform::AlertService alerts;
    /// The device: sound, haptics, links, game service, cloud, clock, battery, volume,
    /// flashlight, camera, photos, web, zip and notifications.
    platform::Services services;
    Rng rng;
    render::Renderer* renderer;  ///< null in no-draw mode
    std::shared_ptr<render::FontCache> fonts;
    scene::Assets assets;

    Catalogue catalogue;
    Texts texts;
    SavedState saved;
    PlayState play;
    physics::World world;

    /// One life per level load: `levelLife.after(timers, …)` skips a callback whose level
    /// is gone (timers are never cancelled by a level change).
    Generation levelLife;

    /// Virtual clock: frames since start-up and their time, 1000/60 ms each.
    int frameCount = 0;
    double nowMs = 0;

    /// The whole screen, back to front: background, stage (`gameGroup`), title card, UI, alerts.
    scene::GroupPtr root;
    /// Fills the screen with `backgroundColor`, so captures of the screen carry it too.
    std::shared_ptr<scene::RectNode> background;
    scene::GroupPtr gameGroup;
    scene::GroupPtr titleGroup;
    scene::GroupPtr uiGroup;
    scene::GroupPtr alertGroup;
    Color backgroundColor = colors::white;
    /// The stage group's zoom and offset; its only writer.
    Stage stage{nullptr};

    /// A touch through the whole touch handler, as a finger's would go (the robot's taps);
    /// the game sets it at start-up.
    std::function<void(TouchPhase, double, double)> sendTouch;
    /// The reset question's OK: the fake reset, which loads the first level with its card.
    std::function<void()> fakeReset;
    /// The strip's eight segments, left end first (the strip sets them when it is built); the
    /// props that act on the strip find it here.
    std::array<physics::BodyId, 8> segments{};
    /// The strip's segment i, 1 … 8.
    physics::BodyId segment(int i) const { return segments[static_cast<size_t>(i - 1)]; }
    /// A coin left the screen at the bottom or right: its value goes to the player (the
    /// daily level's currency takes it; until then the game only logs it).
    std::function<void(int value)> collectCoin;
    /// The splash colour of the strip variant in play, when it has one (the looks set it).
    std::optional<Color> variantSplashColor;

    /// The exit alert's "Close game" was chosen: the app ends after this frame.
    bool quitRequested = false;

    /// The prize of finishing every level is switched on by the maker's server.
    bool prizeEnabled = false;
    /// The maker's web server (prize data, words of wisdom); empty: nothing is asked.
    std::string serverUrl;
    /// This installation's gift code as stored (first and eighth letters swapped).
    std::string storedGiftCode;
    /// Where a tap on the pause menu's prize lines goes (the maker's gift page until the
    /// prize data names another).
    std::string prizeLink;
    /// The app's icon is the gold one: the player saw their own gift code on a sheet of the
    /// toilet roll after finishing every level (this run only, as the phones' alternate
    /// icon is set, not saved by the game).
    bool goldIcon = false;
    /// Runs after every leaderboard upload (the prize's recount); set by the game.
    std::function<void()> afterScoreUpload;
    /// Opens the studio's menu (the tap on an own level's victory); the studio sets it, a game
    /// without the studio leaves it empty.
    std::function<void()> openStudioMenu;
    /// The line under the studio's list: the prize data's message in the player's language
    /// (`writeMessage`), empty at start.
    std::string studioMessage;
    /// A test run of the editor's level was won: no photograph, no progress; the studio
    /// reopens its editor on the level, marked as played. The studio sets it.
    std::function<void()> afterTestRunWin;
    /// The strip broke on the editor's level under test (the "Broken Morvel" alert is up,
    /// the level's pictures gone): the studio reopens its editor on the level. The studio
    /// sets it.
    std::function<void()> afterTestRunBroken;
    /// The line under the victory's photo button when a catalogue win at this play position
    /// opens one of the studio's colours, else ""; the studio sets it.
    std::function<std::string(int position)> colorUnlockLine;
    /// Takes a file dropped on the window (the editor's reference photo); the studio sets it.
    std::function<void(const std::string& path)> dropFile;
    /// Runs at the bill's victory, after its finished flag (the achievement check); set by the game.
    std::function<void()> afterBillVictory;

    double W() const { return screen.contentWidth; }
    double H() const { return screen.contentHeight; }
    ProgressContext progress() { return ProgressContext{storage, catalogue, *services.gameService, afterScoreUpload}; }
    /// A picture of the bundle (or an absolute file) drawn at w × h; in no-draw mode it keeps
    /// its size and draws nothing.
    std::shared_ptr<scene::ImageNode> picture(const std::string& path, double w, double h);
    /// A sheet of `count` frames of frameW × frameH, left to right, given in the plain
    /// picture's texels (sheetW × sheetH); the "@2x"/"@4x" files have the same layout larger.
    /// With `drawnUnits` (the longest side the whole sheet is drawn at) the file is chosen by
    /// drawn size, as a picture's is.
    scene::ImageSheetPtr sheet(const std::string& path, int sheetW, int sheetH, int frameW, int frameH, int count,
                               double drawnUnits = 0);
    /// A text in a bundle font, made at `pointSize` and drawn at half that (scale 0.5), as
    /// every text of the game is; the caller places, tints and rescales it.
    scene::TextNodePtr text(const std::string& content, const std::string& bundleFont, double pointSize,
                            double boxWidth = 0, render::TextAlign align = render::TextAlign::Left) const;
    /// A bundle font name like "font/NotoSansCJK-Bold.ttc#2" as a font face.
    render::FontFace fontFace(const std::string& bundleFont) const;
    /// The record on screen: the user level while one is played, else the catalogue's.
    const LevelRecord* currentRecord() const;
    int currentLevelId() const { return catalogue.levelIdAt(play.currentLevelIndex); }
    /// Dark mode: always (mode 2), or following the device's appearance (mode 0). Asked anew
    /// at each use: the device tells no change.
    bool darkMode() const { return saved.darkModeMode == 2 || (saved.darkModeMode == 0 && darkAppearance); }
    /// The device can vibrate: the phones' taptic engine or vibrator, a controller's rumble.
    bool hasVibrator() const;
};

}  // namespace morvel::game
