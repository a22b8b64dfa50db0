#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "game/context/game_context.h"
#include "game/context/screen_stack.h"
#include "game/looks/sounds.h"
#include "game/looks/words_of_wisdom.h"
#include "game/menus/game_service_views.h"
#include "game/menus/alert_overlay.h"
#include "game/menus/pause_menu.h"
#include "game/play/play.h"
#include "scene/scene_renderer.h"

namespace morvel::game {

/// How a game is started.
struct GameOptions {
    platform::DeviceProfile device;
    std::string bundleDir;
    std::string dataRoot;  ///< documents and temp below it; empty = the XDG folders
    std::optional<bool> dark;
    std::optional<uint64_t> seed;
    bool simulator = false;
    /// Sound, rumble and browser of the desktop; tests leave them off.
    DeviceServices services;
    /// Start at this play position instead of the saved one (scripts, the solver).
    int startPosition = 0;
    /// The maker's web server; empty: the game asks it nothing.
    std::string serverUrl;
    /// Another copy holds the saved files (the browser's other tab, told by the page): this
    /// one shows so, as it does when the data folder's lock is taken, and writes nothing.
    bool dataFolderHeldElsewhere = false;
};

/// The whole game: start-up, the per-frame update, the touch and key handlers, drawing and
/// the state dump. One thread calls everything, one frame after another.
class Game {
public:
    /// `renderer` may be null: the game then runs without drawing.
    Game(const GameOptions& options, render::Renderer* renderer);
    ~Game();

    /// Runs start-up in its fixed order and shows the first level's title card; false when
    /// the bundle has no readable level catalogue (the game is then blank, with no level).
    bool startUp();
    /// One frame: timers, tweens, the per-frame update, the physics step.
    void frame();
    /// Screen-wide touch handler, content units.
    void onTouch(TouchPhase phase, double x, double y);
    /// The mouse wheel, in notches (positive toward the user).
    void onWheel(double notches) { screens_.wheel(*ctx_, notches); }
    /// A file dropped on the window (or a script's "drop"): the studio's editor takes a
    /// picture; with nothing to take it the drop is logged and passed over.
    void onDrop(const std::string& path);
    /// Keys by lower-case name ("escape", "b", "space").
    void onKey(const std::string& name, bool down);
    /// A script's fling: the strip lies flat at a stage point with a velocity (units/s);
    /// false when no strip is held or in play.
    bool flingStrip(Vec2 at, Vec2 velocity) { return play_.flingStrip(*ctx_, at, velocity); }
    /// Draws the frame into the renderer's current framebuffer of pixelW × pixelH.
    void draw(render::Renderer& renderer, int pixelW, int pixelH);
    /// Loads the level at play.currentLevelIndex and shows its title card.
    void loadHack();
    /// A new strip in the hand (the studio's menu hands one out as it opens and closes).
    void newMorvel() { play_.newMorvel(*ctx_); }
    /// The buzzer level's reset: progress forgotten for this run, the first level again.
    void fakeReset();

    /// The state dump of the automation interface.
    nlohmann::json stateDump() const;
    /// Another copy of the game holds the data folder: this one only says so, in an alert
    /// that closes it, and reads and writes no saved file.
    bool dataFolderTaken() const { return dataLock_ == nullptr; }
    /// Asked to close (the exit alert's "Close game").
    bool quitRequested() const { return ctx_->quitRequested; }

    GameContext& context() { return *ctx_; }
    const GameContext& context() const { return *ctx_; }
    const LevelObjects& level() const { return play_.level(); }
    const TitleCard& titleCard() const { return play_.titleCard(); }
    const Strip& strip() const { return play_.strip(); }
    /// The shop's three looks (a script's "shop" lines stand in for the shop).
    void changeMorvelMod(const std::string& name) { play_.strip().changeMorvelMod(*ctx_, name); }
    void changeSkinColor(int tone) { play_.strip().changeSkinColor(*ctx_, tone); }
    void showAccessoire(const std::string& name, bool on) { play_.strip().showAccessoire(*ctx_, name, on); }
    const VictoryScreen& victoryScreen() const { return play_.victory(); }
    const PauseMenu& pauseMenu() const { return menu_; }
    PauseMenu& pauseMenu() { return menu_; }
    const GameSounds& sounds() const { return sounds_; }
    ScreenStack& screens() { return screens_; }
    int drawCallsLastFrame() const { return drawCalls_; }
    /// The words the toilet roll prints on its sheets.
    WordsOfWisdom& words() { return words_; }
    /// The leaderboard view, the achievement banner and the cloud icon.
    GameServiceViews& gameServiceViews() { return views_; }

private:
    void buildScene();
    void eachFrame();
    void sayDataFolderTaken();
    /// Signs in, uploads the score and plans the achievement check and the cloud sync.
    void startGameService();
    void checkAchievementNow();
    /// The cloud sync; without `force` a cloud that is ahead brings the import offer.
    void syncCloud(bool force);
    /// The shipped words, and the maker's list asked for.
    void requestWordsOfWisdom();

    std::unique_ptr<GameContext> ctx_;
    std::unique_ptr<platform::DataFolderLock> dataLock_;
    GameOptions options_;
    GameSounds sounds_;
    Play play_;
    PauseMenu menu_;
    AlertOverlay alertOverlay_;
    GameServiceViews views_;
    WordsOfWisdom words_;
    ScreenStack screens_;
    scene::SceneRenderer sceneRenderer_;
    int drawCalls_ = 0;
};

}  // namespace morvel::game
