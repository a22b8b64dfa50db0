#pragma once
// A real game object on the virtual clock, with the strip let go and helpers that put the strip
// and a flat object where a rule must (or must not) fire.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/log.h"
#include "game/game.h"

namespace morvel::game::fixtures {

namespace fs = std::filesystem;

/// How the play tests start a game: a device profile in a language (English unless told),
/// seed 5, no drawing.
inline std::unique_ptr<Game> startedGame(const std::string& device, const std::string& bundleDir,
                                         const std::string& dataRoot, const std::string& locale = "en-US") {
    GameOptions opt;
    opt.device = *platform::profileByName(device);
    opt.device.locale = locale;
    opt.bundleDir = bundleDir;
    opt.dataRoot = dataRoot;
    opt.seed = 5;
    auto game = std::make_unique<Game>(opt, nullptr);
    game->startUp();
    return game;
}

/// A game started in memory (the desktop in English, seed 5) at its first title card.
class StartedGame : public ::testing::Test {
protected:
    void SetUp() override {
        logging::setQuiet(true);
        logging::resetTag();
        game = startedGame("desktop", MORVEL_BUNDLE_DIR, kInMemoryData);
    }
    void TearDown() override {
        game.reset();
        logging::resetTag();
    }
    GameContext& ctx() { return game->context(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) game->frame();
    }
    void tap(double x, double y) {
        game->onTouch(TouchPhase::Began, x, y);
        game->onTouch(TouchPhase::Ended, x, y);
    }

    std::unique_ptr<Game> game;
};

class PlayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        logging::setQuiet(true);
        logging::resetTag();
        root = fs::temp_directory_path() / ("morvel-play-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "documents");
    }
    void TearDown() override {
        game.reset();
        logging::resetTag();
        fs::remove_all(root);
    }

    /// A saved file the game reads at start-up.
    void writeDocument(const std::string& name, const std::string& text) {
        std::ofstream(root / "documents" / name) << text;
    }
    /// Starts the game (seed 5), dismisses the title card at frame 10, waits for the hand to
    /// bring the strip and lets it go: the game is "playing".
    void startAndRelease(const std::string& device = "desktop") {
        game = startedGame(device, MORVEL_BUNDLE_DIR, root.string());
        tap(10);
        frames(60);  // the hand brings the strip and arrives
        ASSERT_EQ(ctx().play.gameState(), GameState::Holding);
        game->onTouch(TouchPhase::Began, 200, 300);  // releases the strip
        ASSERT_EQ(ctx().play.gameState(), GameState::Playing);
    }

    GameContext& ctx() { return game->context(); }
    physics::World& world() { return ctx().world; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) game->frame();
    }
    void tap(int atFrameCount) {
        while (ctx().frameCount < atFrameCount) game->frame();
        game->onTouch(TouchPhase::Began, 200, 300);
        game->onTouch(TouchPhase::Ended, 200, 300);
    }
    /// A flat object whose top is at topY; with kIsBase touching it counts as touching the object.
    void addTable(double x0, double x1, double topY, uint64_t flags = kIsBase) {
        physics::BodyDef def;
        def.position = {(x0 + x1) / 2, topY + 20};
        def.userData = flags;
        auto body = world().createBody(def);
        physics::FixtureDef f;
        f.friction = 0.9;
        f.userData = flags;
        world().addBox(body, x1 - x0, 40, f);
    }
    /// The strip lying flat from x0 to the right at height y (its centre line), moving down at
    /// `fallSpeed` units/s (0: at rest).
    void layStrip(double x0, double y, double fallSpeed = 0) {
        for (int i = 1; i <= Strip::kSegments; ++i) {
            auto b = game->strip().segment(i);
            world().setTransform(b, {x0 + 10.0 * (i - 1), y}, -90);
            world().setLinearVelocity(b, {0, fallSpeed});
            world().setAngularVelocity(b, 0);
        }
    }

    fs::path root;
    std::unique_ptr<Game> game;
};

}  // namespace morvel::game::fixtures
