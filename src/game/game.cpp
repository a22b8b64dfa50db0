#include "game/game.h"

#include "base/log.h"
#include "game/automation/state_dump.h"
#include "game/looks/app_icon.h"
#include "game/startup/record_patches.h"
#include "game/startup/gift_code.h"
#include "base/math.h"
#include "physics/world.h"
#include "game/context/game_context.h"

namespace morvel::game {

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;
// The physics of one frame: sub-steps, and the solver's iterations in each.
constexpr int kPhysicsSubSteps = 10;
constexpr int kVelocityIterations = 6;
constexpr int kPositionIterations = 2;

}  // namespace

Game::Game(const GameOptions& options, render::Renderer* renderer) : options_(options) {
    ctx_ = std::make_unique<GameContext>(options.device, options.bundleDir, options.dataRoot, renderer, options.services);
    ctx_->simulator = options.simulator;
    ctx_->darkAppearance = options.dark.value_or(options.device.darkAppearance);
    ctx_->serverUrl = options.serverUrl;
    while (!ctx_->serverUrl.empty() && ctx_->serverUrl.back() == '/') ctx_->serverUrl.pop_back();
}

void Game::fakeReset() {
    GameContext& ctx = *ctx_;
    ctx.play.currentLevelIndex = game::fakeReset(ctx.progress(), ctx.saved);
    loadHack();
}

Game::~Game() = default;

bool Game::startUp() {
    GameContext& ctx = *ctx_;
    // 0. The data folder is this copy's alone: two copies on one folder would each save
    // what they hold over the other's progress. Holding it, no other copy is mid-save, so
    // the temp files left in it are those of saves a kill cut short.
    if (!options_.dataFolderHeldElsewhere) dataLock_ = ctx.storage.lockDataFolder();
    if (dataLock_) ctx.storage.clearStaleTempFiles();
    // 1. The random generator: a fixed seed makes a headless run repeatable.
    ctx.rng.seed(options_.seed.value_or(static_cast<uint64_t>(ctx.services.clock->now())));
    // 2. Physics at 72 units per metre. Box2D sweeps either everything or nothing; the
    // strip's segments are bullets, so sweeping stays on and a fast toss never passes
    // through a thin outline.
    ctx.world.setContinuous(true);

    // 3. Catalogue, play orders and texts; the device flags.
    ctx.flags.platformName = ctx.device.platformName;
    ctx.flags.model = ctx.device.model;
    ctx.flags.android = platform::isAndroid(ctx.device);
    ctx.flags.iPadOne = platform::iPadOneFlag(ctx.device);
    ctx.flags.systemLanguage = detectSystemLanguage(ctx.device.locale);
    CatalogueOptions copt;
    copt.android = ctx.flags.android;
    copt.env.iPadOne = ctx.flags.iPadOne;
    setRecordDate(copt.env, ctx.services.clock->localNow());
    bool haveCatalogue = loadCatalogue(ctx.dataDir, copt, ctx.catalogue);
    loadTexts(ctx.dataDir, ctx.flags.systemLanguage, ctx.texts);
    applyLevelTexts(ctx.texts, ctx.catalogue);
    ctx.fonts->setDefaultFont(ctx.fontFace(ctx.texts.systemFont));
    if (!dataLock_) {
        sayDataFolderTaken();
        return haveCatalogue;
    }
    // The buzzer's label needs the reset flag now; the saved files proper are read below.
    if (auto reset = ctx.storage.readJson("didReset.json", kSavedValueBytes)) ctx.saved.didResetFile = reset->is_boolean() && reset->get<bool>();
    patchRecords(ctx.texts, ctx.saved.didResetFile, ctx.catalogue);

    // 4.–6. The studio and the device facilities (vibration, camera, game service) start
    // here once they exist; the screen starts white.
    ctx.backgroundColor = colors::white;

    // 7. Saved files with their defaults, and this installation's gift code.
    loadSavedState(ctx.storage, ctx.catalogue, ctx.rng, ctx.saved);
    ctx.storedGiftCode = loadOrMakeGiftCode(ctx.storage, ctx.rng);
    ctx.afterScoreUpload = [this] { menu_.maybeShowWinCode(*ctx_); };
    ctx.afterBillVictory = [this] { checkAchievementNow(); };

    // 8. Start position.
    int start = chooseStartPosition(ctx.catalogue, ctx.saved.progress);

    // 9. Persistent scene objects.
    buildScene();

    // 10. Bonus rule and the first level.
    ctx.play.currentLevelIndex = applyBonusRule(ctx.catalogue, ctx.saved.progress, start);
    if (options_.startPosition > 0) {
        // A script or the solver stands at a chosen level, unlocked as the picker would.
        int p = std::clamp(options_.startPosition, 1, std::max(1, ctx.catalogue.playOrderLength()));
        advanceFrontierInPicker(ctx.catalogue, ctx.saved, p);
        ctx.play.currentLevelIndex = p;
    }
    loadHack();

    // 11. A repeating timer lets go of decoded pictures no level holds any more.
    ctx.timers.every(1000, [this] { ctx_->assets.clearCache(); });

    // 12. The words of wisdom: the shipped list, the maker's asked for.
    requestWordsOfWisdom();

    // 13. The game service: the score now, the achievement and the cloud sync later.
    startGameService();

    // 14. From here on every log line carries the tag.
    logging::installTag();
    return haveCatalogue;
}

void Game::sayDataFolderTaken() {
    GameContext& ctx = *ctx_;
    log("storage: another copy of the game is using the data folder (" +
        (options_.dataFolderHeldElsewhere ? std::string("held by another page") : ctx.storage.lockPath()) +
        "); this one closes and touches no saved file");
    ctx.backgroundColor = colors::white;
    screens_.show(ctx, alertOverlay_);
    ctx.alerts.show({ctx.texts.takenAlert(1), ctx.texts.takenAlert(2), {ctx.texts.takenAlert(3)},
                     [&ctx](int) { ctx.quitRequested = true; }});
}

void Game::buildScene() {
    GameContext& ctx = *ctx_;
    auto loadHack = [this] { this->loadHack(); };
    ctx.sendTouch = [this](TouchPhase phase, double x, double y) { onTouch(phase, x, y); };
    ctx.fakeReset = [this] { fakeReset(); };
    menu_.build(ctx, sounds_, loadHack);
    menu_.setGameServiceViews(&views_);
    menu_.maybeShowWinCode(ctx);
    menu_.requestPrizeData(ctx);
    play_.build(ctx, sounds_, words_, screens_, loadHack);
    sounds_.build(ctx);
    // The saved looks: variant, skin tone, then each accessory worn.
    Strip& strip = play_.strip();
    strip.changeMorvelMod(ctx, ctx.saved.morvelMod);
    strip.changeSkinColor(ctx, ctx.saved.skinColor);
    for (const std::string& name : std::vector<std::string>(ctx.saved.handAccessoires)) strip.showAccessoire(ctx, name, true);
    if (ctx.renderer) showWindowIconAtStartUp(ctx);
    screens_.show(ctx, menu_);
    screens_.show(ctx, alertOverlay_);
}

void Game::loadHack() {
    GameContext& ctx = *ctx_;
    // The level goes: the music fades out, the menu's hints stop; then the next one is
    // built and its card shows.
    sounds_.levelLoad(ctx);
    menu_.resetForLevel(ctx);
    play_.loadLevelAndCard(ctx);
}

void Game::frame() {
    GameContext& ctx = *ctx_;
    ctx.frameCount++;
    ctx.nowMs = ctx.frameCount * kFrameMs;
    ctx.timers.update(ctx.nowMs);
    // Web replies and the player's answers to the device's dialogs, on this thread.
    ctx.services.poll();
    ctx.tweens.update(ctx.nowMs);
    ctx.services.audio->update(ctx.nowMs);
    if (dataLock_) {
        eachFrame();
    } else if (!ctx.alerts.current()) {
        ctx.quitRequested = true;  // the alert that says why went away
    }
    alertOverlay_.update(ctx);
    ctx.background->fill = ctx.backgroundColor;
}

void Game::eachFrame() {
    GameContext& ctx = *ctx_;
    for (int step = 1; step <= kFramePhases; ++step) {
        const auto phase = static_cast<FramePhase>(step);
        play_.frame(ctx, phase);
        screens_.frame(ctx, phase);
    }
    // Ten sub-steps a frame keep the strip's light hinges within their limits; the frame's
    // contacts arrive folded, once per pair, for handleContacts.
    if (ctx.play.physicsPaused) return;
    ctx.world.step(1 / 60.0, kVelocityIterations, kPositionIterations, kPhysicsSubSteps);
    play_.handleContacts(ctx);
}

void Game::onTouch(TouchPhase phase, double x, double y) {
    GameContext& ctx = *ctx_;
    alertOverlay_.update(ctx);
    if (screens_.modalTakes(ctx, phase, x, y)) {
        // A finger the alert takes has left the pan: it swings down, and the next strip is
        // not let go on arrival.
        if (ctx.play.fingerDown) play_.liftFinger(ctx);
        return;
    }
    ctx.play.touchedOnce = true;
    screens_.touch(ctx, phase, x, y);
    play_.afterTouch(ctx, x, y);
}

void Game::onDrop(const std::string& path) {
    if (ctx_->dropFile) ctx_->dropFile(path);
    else log("_drop", "nothing takes a dropped file here:", path);
}

static bool isBackKey(const std::string& name) { return name == "escape" || name == "b" || name == "ac back"; }

void Game::onKey(const std::string& name, bool down) {
    GameContext& ctx = *ctx_;
    if (!dataLock_) {
        if (down && isBackKey(name)) screens_.backKey(ctx);
        return;
    }
    if (down && (name == "volumeup" || name == "volumedown" || name == "+" || name == "-")) {
        // The volume keys, as a phone's buttons: a sixteenth of the range a press.
        auto& volume = *ctx.services.volume;
        const double step = (name == "volumeup" || name == "+") ? 1.0 / 16 : -1.0 / 16;
        if (auto now = volume.volume()) volume.setVolume(*now + step);
        return;
    }
    if (down && isBackKey(name)) {
        // The studio's editor and level menu stand above the pause menu and play, so the
        // key is theirs while they are up; a test run of the editor's level ignores it.
        const PlayState& p = ctx.play;
        if (p.editorIsActive && !p.editorIsOpen && !p.userLevelMenuIsOpen)
            log("_backKey", "ignored while the editor's level is tested");
        else if (!screens_.backKey(ctx))
            log("_backKey", "left to the platform");
    } else if (!down && name == "space" && ctx.simulator && !ctx.play.editorIsOpen) {
        // Only the desktop simulator wins a level by releasing space.
        GameState s = ctx.play.gameState();
        if (s == GameState::Playing || s == GameState::Holding) play_.declareVictory(ctx);
    }
}

void Game::draw(render::Renderer& renderer, int pixelW, int pixelH) {
    GameContext& ctx = *ctx_;
    platform::VirtualScreen view = ctx.screen;
    platform::fitToDrawable(view, pixelW, pixelH);
    renderer.beginFrame(pixelW, pixelH, ctx.backgroundColor);
    renderer.setViewport(static_cast<int>(std::lround(view.offsetXPx)), static_cast<int>(std::lround(view.offsetYPx)),
                         static_cast<int>(std::lround(ctx.W() * view.pixelScale)),
                         static_cast<int>(std::lround(ctx.H() * view.pixelScale)));
    renderer.setProjection(ctx.W(), ctx.H());
    sceneRenderer_.draw(*ctx.root, renderer);
    renderer.endFrame();
    drawCalls_ = renderer.drawCallsLastFrame();
}

nlohmann::json Game::stateDump() const {
    const GameContext& ctx = *ctx_;
    nlohmann::json j;
    dumpContext(ctx, j);
    if (!dataLock_) {
        // No level was built: only the alert that says why is up.
        j["dataFolderTaken"] = true;
        screens_.dump(ctx, j);
        return j;
    }
    play_.dump(ctx, j);
    sounds_.dump(ctx, j);
    screens_.dump(ctx, j);
    views_.dump(j);
    j["giftCode"] = unwindGiftCode(ctx.storedGiftCode);
    j["goldIcon"] = ctx.goldIcon;
    j["appIcons"] = ctx.services.appIcon->history();
    j["words"] = {{"downloaded", words_.downloaded()}, {"entries", words_.entries().size()}};
    j["drawCalls"] = drawCalls_;
    return j;
}

}  // namespace morvel::game
