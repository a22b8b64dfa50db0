#include "game/game.h"

#include <ctime>

#include "base/log.h"
#include "base/math.h"
#include "physics/world.h"

namespace morvel::game {

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

/// Position placeholders and the buzzer labels in a few records. Record lines count from 1,
/// the name line: record line n is modifier line n − 2.
void patchRecords(GameContext& ctx) {
    Catalogue& c = ctx.catalogue;
    auto lineOf = [](LevelRecord& r, size_t recordLine) -> ModifierLine* {
        if (recordLine < 2 || recordLine - 2 >= r.lines.size()) return nullptr;
        return &r.lines[recordLine - 2];
    };
    auto fillHash = [&](int id, size_t recordLine) {
        LevelRecord* r = c.record(id);
        if (!r) return;
        int pos = c.positionOf(id);
        if (recordLine == 1) {
            r->nameLine.name = replaceHash(r->nameLine.name, pos);
        } else if (ModifierLine* l = lineOf(*r, recordLine); l && l->has(0) && l->fields[0].is_string()) {
            l->fields[0] = replaceHash(l->fields[0].get<std::string>(), pos);
        }
    };
    fillHash(266, 1);
    fillHash(266, 2);
    fillHash(300, 8);
    if (LevelRecord* buzzer = c.record(kBuzzerLevel)) {
        auto setText = [&](size_t recordLine, const std::string& text) {
            if (ModifierLine* l = lineOf(*buzzer, recordLine); l && !l->fields.empty()) l->fields[0] = text;
        };
        setText(4, ctx.texts.buzzerText(1));
        setText(5, ctx.texts.buzzerText(ctx.saved.didResetFile ? 7 : 2));
    }
}

}  // namespace

Game::Game(const GameOptions& options, render::Renderer* renderer) : options_(options) {
    ctx_ = std::make_unique<GameContext>(options.device, options.bundleDir, options.dataRoot, renderer, options.services);
    ctx_->simulator = options.simulator;
    ctx_->darkAppearance = options.dark.value_or(options.device.darkAppearance);
    // Desktop stand-ins for what a phone would do.
    ctx_->hooks.requestReview = [] { log("_requestReview", "the store's review prompt would open here"); };
}

void Game::fakeReset() {
    GameContext& ctx = *ctx_;
    ctx.play.currentLevelIndex = game::fakeReset(ctx.progress(), ctx.saved);
    loadHack();
}

Game::~Game() = default;

void Game::startUp() {
    GameContext& ctx = *ctx_;
    // 1. The random generator: a fixed seed makes a headless run repeatable.
    ctx.rng.seed(options_.seed.value_or(static_cast<uint64_t>(std::time(nullptr))));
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
    {
        // Texts that show today's date ("{today}", "{today:%m/%d/%y}") read it once, here.
        std::time_t now = std::time(nullptr);
        localtime_r(&now, &copt.env.date);
        char today[16];
        std::strftime(today, sizeof today, "%d.%m.%Y", &copt.env.date);
        copt.env.today = today;
    }
    loadCatalogue(ctx.dataDir, copt, ctx.catalogue);
    loadTexts(ctx.dataDir, ctx.flags.systemLanguage, ctx.texts);
    for (const auto& [id, name] : ctx.texts.levelNames)
        if (LevelRecord* r = ctx.catalogue.record(id); r && !name.empty()) r->nameLine.name = name;
    for (const auto& [id, lines] : ctx.texts.levelTexts)
        if (LevelRecord* r = ctx.catalogue.record(id))
            for (const auto& [line, text] : lines)
                if (line >= 2 && static_cast<size_t>(line - 2) < r->lines.size() && r->lines[line - 2].kind == "text" &&
                    !r->lines[line - 2].fields.empty())
                    r->lines[line - 2].fields[0] = text;
    // The buzzer's label needs the reset flag now; the saved files proper are read below.
    if (auto reset = ctx.storage.readJson("didReset.json")) ctx.saved.didResetFile = reset->is_boolean() && reset->get<bool>();
    patchRecords(ctx);
    ctx.fonts->setDefaultFont(ctx.fontFace(ctx.texts.systemFont));

    // 4.–6. The studio and the device facilities (vibration, camera, game service) start
    // here once they exist; the screen starts white.
    ctx.backgroundColor = colors::white;

    // 7. Saved files with their defaults.
    loadSavedState(ctx.storage, ctx.catalogue, ctx.rng, ctx.saved);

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

    // 13. The game service.
    ctx.gameService.signIn();

    // 14. From here on every log line carries the tag.
    logging::installTag();
}

void Game::buildScene() {
    GameContext& ctx = *ctx_;
    menu_.build(ctx, sounds_, [this] { loadHack(); });
    titleCard_.build(ctx);
    victory_.build(ctx);
    sounds_.build(ctx);
    strip_.build(ctx);
    wireHooks();
}

void Game::wireHooks() {
    GameContext& ctx = *ctx_;
    ctx.hooks.parkStrip = [this] { strip_.hideForTitleCard(*ctx_); };
    ctx.hooks.hideVictoryScreen = [this] { victory_.clearForTitleCard(*ctx_); };
    ctx.hooks.newMorvel = [this] { strip_.newMorvel(*ctx_); };
    ctx.hooks.fadeOutMusic = [this] { sounds_.levelLoad(*ctx_); };
    ctx.hooks.resetMenuForLevel = [this] { menu_.resetForLevel(*ctx_); };
    ctx.hooks.victorySounds = [this] { sounds_.victory(*ctx_); };
    ctx.hooks.simulatorWin = [this] {
        GameState s = ctx_->play.gameState();
        if (s == GameState::Playing || s == GameState::Holding) declareVictory();
    };
}

void Game::loadHack() {
    GameContext& ctx = *ctx_;
    loadLevel(ctx, level_);
    const LevelRecord* rec = ctx.currentRecord();
    bool bonus = !ctx.play.isPlayingUserLevel && rec && rec->isBonus;
    titleCard_.show(ctx, bonus);
}

void Game::frame() {
    GameContext& ctx = *ctx_;
    ctx.frameCount++;
    ctx.nowMs = ctx.frameCount * kFrameMs;
    ctx.timers.update(ctx.nowMs);
    ctx.tweens.update(ctx.nowMs);
    ctx.audio.update(ctx.nowMs);
    eachFrame();
    alertOverlay_.update(ctx);
    ctx.background->fill = ctx.backgroundColor;
}

void Game::eachFrame() {
    GameContext& ctx = *ctx_;
    PlayState& play = ctx.play;
    play.levelFrameCount++;
    strip_.panPictureRule(ctx);
    strip_.handRule(ctx);
    offScreenRule();
    victoryRule();
    sounds_.sizzleRule(ctx);
    cook();
    strip_.updateSmoke(ctx);
    if (ctx.hooks.eachFrame) ctx.hooks.eachFrame();
    menu_.hintsRule(ctx);
    menu_.heldArrowsRule(ctx);
    strip_.updateBands(ctx);
    menu_.badgeWobbleRule(ctx);
    ctx.world.step(1 / 60.0, 8, 3);
    handleContacts();
}

void Game::handleContacts() {
    GameContext& ctx = *ctx_;
    PlayState& play = ctx.play;
    for (const auto& e : ctx.world.contactEvents()) {
        // a is the strip's segment, b what it touches.
        uint64_t a = e.bodyUserDataA, b = e.bodyUserDataB;
        Vec2 va = e.velocityA, vb = e.velocityB;
        if (!(a & kIsMorvelPiece)) {
            std::swap(a, b);
            std::swap(va, vb);
        }
        if (!(a & kIsMorvelPiece) || (b & kIsMorvelPiece)) continue;
        bool began = e.phase == physics::ContactEvent::Phase::Began;
        if (b & kIsPan) {
            if (began) {
                play.touchedBase = false;
                play.panContacts++;
                sounds_.panLanding(ctx, va, vb);
            } else {
                play.panContacts = std::max(0, play.panContacts - 1);
            }
        } else if ((b & kIsBase) && began) {
            play.touchedBase = true;
            int segment = (a & kIsLeftEnd) ? 1 : (a & kIsRightEnd) ? Strip::kSegments : 0;
            sounds_.slap(ctx, segment, a, b, va, vb);
        }
    }
}

void Game::offScreenRule() {
    GameContext& ctx = *ctx_;
    if (ctx.play.gameState() != GameState::Playing || strip_.segmentOneRotationFixed(ctx)) return;
    Vec2 p = ctx.world.position(strip_.segment(4));
    Vec2 s = ctx.stage.toScreen(p);
    const double sx = s.x, sy = s.y;
    // No limit at the top: a strip thrown high comes back down.
    if (sx > ctx.W() + 30 || sy > ctx.H() + 30 || sx < -35) {
        ctx.play.morvelIsVegan = false;
        strip_.newMorvel(ctx);
    }
}

void Game::victoryRule() {
    GameContext& ctx = *ctx_;
    PlayState& play = ctx.play;
    if (!play.touchedBase || play.panContacts != 0) return;
    auto speed = [&](int i) {
        Vec2 v = ctx.world.linearVelocity(strip_.segment(i));
        return std::abs(v.x) + std::abs(v.y);
    };
    double threshold = play.weightlessField ? 6 : 3;
    if (speed(1) + speed(Strip::kSegments) < threshold && play.gameState() == GameState::Playing) {
        play.stillFrames++;
        log("v", play.stillFrames);
        if (play.stillFrames >= play.stillFramesNeeded || play.brokenStillRuns >= 3) declareVictory();
    } else if (play.gameState() == GameState::Playing) {
        if (play.stillFrames != 0) {
            play.brokenStillRuns++;
            log("WARNING: no second vFrame");
        }
        play.stillFrames = 0;
    }
}

void Game::declareVictory() {
    GameContext& ctx = *ctx_;
    if (!strip_.anySegmentStatic(ctx)) strip_.setLinearDamping(ctx, 100);
    log("VICTORY");
    ctx.play.setGameState(GameState::None, "victory rule");
    ctx.timers.after(500, [this] { victory_.win(*ctx_, strip_, level_, titleCard_); });
}

void Game::cook() {
    GameContext& ctx = *ctx_;
    PlayState& play = ctx.play;
    bool inPan = play.panContacts > 0 && play.levelFrameCount % 30 == 0;
    if (inPan || play.hotContacts > 0) {
        play.doneness = cut(play.doneness + (play.hotContacts > 0 ? 0.025 : 0.005), 0, 1);
        strip_.applyCookingTint(ctx);
    }
}

void Game::onTouch(TouchPhase phase, double x, double y) {
    GameContext& ctx = *ctx_;
    bool began = phase == TouchPhase::Began, moved = phase == TouchPhase::Moved;
    bool ended = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
    alertOverlay_.update(ctx);
    if (alertOverlay_.handleTouch(ctx, began, ended, x, y)) return;
    ctx.play.touchedOnce = true;
    if (began) {
        strip_.fingerDown(ctx);
        if (ctx.play.gameState() == GameState::Hack) titleCard_.dismiss(ctx);
        victory_.onTouch(ctx, true, false, false, x, y);
        menu_.touchBegan(ctx, x, y);
    } else if (moved) {
        victory_.onTouch(ctx, false, true, false, x, y);
    } else if (ended) {
        strip_.fingerUp(ctx);
        if (victory_.onTouch(ctx, false, false, true, x, y)) {
            if (!ctx.play.isPlayingUserLevel)
                ctx.play.currentLevelIndex = nextLevelPosition(ctx.catalogue, ctx.saved.progress,
                                                               ctx.play.currentLevelIndex, ctx.play.replayMode);
            loadHack();
        }
        // Closing the menu, then the taps on its controls and on the info button.
        menu_.touchEnded(ctx, x, y, phase == TouchPhase::Cancelled);
    }
}

static bool isBackKey(const std::string& name) { return name == "escape" || name == "b" || name == "ac back"; }

void Game::onKey(const std::string& name, bool down) {
    GameContext& ctx = *ctx_;
    if (down && isBackKey(name)) {
        // A screen that owns the key for itself (the studio's) sets the hook.
        if (ctx.hooks.backKey) ctx.hooks.backKey();
        else if (!menu_.backKey(ctx)) log("_backKey", "left to the platform");
    } else if (!down && name == "space" && ctx.simulator) {
        // Only the desktop simulator wins a level by releasing space.
        if (ctx.hooks.simulatorWin && !ctx.play.editorIsOpen) ctx.hooks.simulatorWin();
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

}  // namespace morvel::game
