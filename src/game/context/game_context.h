#pragma once
#include <functional>
#include <memory>
#include <string>

#include "base/color.h"
#include "base/rng.h"
#include "game/catalogue/catalogue.h"
#include "game/context/game_state.h"
#include "game/context/stage.h"
#include "game/startup/saved_state.h"
#include "game/catalogue/texts.h"
#include "physics/world.h"
#include "platform/alerts.h"
#include "platform/audio.h"
#include "platform/device_profile.h"
#include "platform/game_service.h"
#include "platform/haptics.h"
#include "platform/storage.h"
#include "platform/timers.h"
#include "platform/url_opener.h"
#include "platform/virtual_screen.h"
#include "render/font_cache.h"
#include "scene/assets.h"
#include "scene/group.h"
#include "scene/image_node.h"
#include "scene/rect_node.h"
#include "scene/sprite_node.h"
#include "scene/tween.h"

namespace morvel::game {

/// Flags of bodies (and the pictures they belong to) that the collision handler tests.
/// Stored in a body's user data.
enum BodyFlag : uint64_t {
    kIsBase = 1u << 0,        ///< part of the object: touching it counts as touching the object
    kIsPan = 1u << 1,
    kIsMorvelPiece = 1u << 2,
    kIsLeftEnd = 1u << 3,
    kIsRightEnd = 1u << 4,
    kIsLayerB = 1u << 5,
    kIsLayerC = 1u << 6,
    kIsLayerD = 1u << 7,
    kIsMainBody = 1u << 8,
    kMakesLeftSound = 1u << 9,   ///< slaps on it come from the left
    kMakesRightSound = 1u << 10, ///< slaps on it come from the right
};

/// Hooks that later parts of the game fill in: pause menu, sounds, strip, victory, studio.
/// Each defaults to doing nothing so play runs without them.
struct GameHooks {
    std::function<void()> fadeOutMusic;
    std::function<void()> flashlightOff;
    std::function<void()> hideTweetPictures;
    std::function<void()> resetMenuForLevel;
    std::function<void()> parkStrip;           ///< loadHack: strip off stage, hand hidden
    std::function<void()> hideVictoryScreen;   ///< loadHack: photo, frame, buttons away
    std::function<void()> newMorvel;           ///< 200 ms after the title card goes
    std::function<void()> showCloneBands;
    std::function<void(double x, double y)> fingerDown;
    std::function<void(double x, double y)> fingerUp;
    std::function<void()> eachFrame;            ///< the strip, props and menus per frame
    std::function<void()> requestReview;       ///< the store's review prompt
    std::function<void()> simulatorWin;        ///< the simulator's space key
    std::function<void()> backKey;             ///< a screen that takes the back key for itself
    std::function<void()> victorySounds;       ///< the shutter and the music coming back
    std::function<void()> openStudio;          ///< the pause menu's studio button
    /// The menu's "Back to Morvel Studio" while a user level is played.
    std::function<void()> backToStudio;
};

/// A data root that keeps the saved values in memory (no files written).
inline constexpr const char* kInMemoryData = ":memory:";

/// Which device services a game opens (tests open none).
struct DeviceServices {
    bool audioDevice = false;   ///< play sound through SDL_mixer
    bool controllers = false;   ///< rumble a game controller
    bool browser = false;       ///< open links in the desktop's browser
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
    platform::NullGameService gameService;
    platform::NullCloudStore cloud;
    platform::Audio audio;
    platform::Haptics haptics;
    platform::UrlOpener urls;
    Rng rng;
    render::Renderer* renderer;  ///< null in no-draw mode
    std::shared_ptr<render::FontCache> fonts;
    scene::Assets assets;

    Catalogue catalogue;
    Texts texts;
    SavedState saved;
    PlayState play;
    physics::World world;
    GameHooks hooks;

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

    /// The exit alert's "Close game" was chosen: the app ends after this frame.
    bool quitRequested = false;

    /// The prize of finishing every level is switched on by the maker's server.
    bool prizeEnabled = false;

    /// The pause menu's texts for the level on screen ("#3" and the skip line).
    std::string menuLevelNumberText;
    std::string menuSkipLine;

    double W() const { return screen.contentWidth; }
    double H() const { return screen.contentHeight; }
    ProgressContext progress() { return ProgressContext{storage, catalogue, gameService}; }
    /// A picture of the bundle (or an absolute file) drawn at w × h; in no-draw mode it keeps
    /// its size and draws nothing.
    std::shared_ptr<scene::ImageNode> picture(const std::string& path, double w, double h);
    /// A sheet of `count` frames of frameW × frameH, left to right, given in the plain
    /// picture's texels (sheetW × sheetH); the "@2x"/"@4x" files have the same layout larger.
    scene::ImageSheetPtr sheet(const std::string& path, int sheetW, int sheetH, int frameW, int frameH, int count);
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
