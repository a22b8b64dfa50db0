/*
 * Drives a PaintSession as a finger would and lets tests inspect the result. start builds the
 * game, then the canvases, then the session and its controls; the other helpers rely on it having
 * run, since the pointers are null before. Strokes reach the session in layer units and taps in
 * screen points, and what they painted is read back from the session's dump. Tests call start
 * again to begin a case with empty canvases.
 */
#pragma once
// A game with the editor's three layers made by hand and a painting session on them.
#include <gtest/gtest.h>

#include <memory>

#include "base/log.h"
#include "game/game.h"
#include "studio/files/editor_colors.h"
#include "studio/paint/paint_session.h"

namespace morvel::studio {

class PaintFixture : public ::testing::Test {
protected:
    /// `renderer` null: no drawing, only the painted objects.
    void start(render::Renderer* renderer = nullptr, int resolution = 1500, int lastLevel = 1) {
        logging::setQuiet(true);
        game::GameOptions opt;
        opt.device = *platform::profileByName("desktop");
        opt.device.locale = "en-US";
        opt.bundleDir = MORVEL_BUNDLE_DIR;
        opt.dataRoot = game::kInMemoryData;
        opt.seed = 3;
        game = std::make_unique<game::Game>(opt, renderer);
        ASSERT_TRUE(game->startUp());
        ctx().saved.progress.lastLevelAbs = lastLevel;
        layers.resolution = resolution;
        // At 0.2 a layer of 1500 units becomes a raster 300 pixels wide.
        const double ppu = renderer ? 0.2 : 1;  // small rasters keep the pixel tests quick
        layers.background = std::make_shared<scene::CanvasNode>(resolution, resolution, ppu);
        layers.foreground = std::make_shared<scene::CanvasNode>(resolution, resolution, ppu);
        layers.eyes = std::make_shared<scene::CanvasNode>(resolution, resolution, ppu);
        for (auto* l : {&layers.background, &layers.foreground, &layers.eyes}) (*l)->clearOnRender = false;
        session = std::make_unique<PaintSession>(ctx(), layers, 1, false);
        controls = std::make_shared<scene::Group>();
        session->buildControls(*controls);
    }
    game::GameContext& ctx() { return game->context(); }

    /// A stroke on the canvas through the given layer points.
    void stroke(std::initializer_list<Vec2> points, bool onBackground = false, double zoom = 1) {
        // A stroke of one point is Began and Ended with no Moved. The list must not be empty, as
        // its last point is read again for the lift.
        auto phase = game::TouchPhase::Began;
        for (Vec2 p : points) {
            session->canvasTouch(phase, p, {100, 300}, onBackground, zoom);
            phase = game::TouchPhase::Moved;
        }
        session->canvasTouch(game::TouchPhase::Ended, *(points.end() - 1), {100, 300}, onBackground, zoom);
    }
    void tap(Vec2 screenPoint) {
        EXPECT_TRUE(session->controlsTouch(game::TouchPhase::Began, screenPoint));
        session->controlsTouch(game::TouchPhase::Ended, screenPoint);
    }
    /// The strip's swatch of the colour named `name`, on screen.
    Vec2 swatch(const std::string& name) {
        const auto& table = editorColorData();
        for (size_t i = 0; i < table.size(); ++i)
            if (table[i].name == name) return {50.0 * (i + 1), ctx().H() / 2 + 185 + 40};
        ADD_FAILURE() << "no colour " << name;
        return {};
    }
    /// Brush i's button, on screen.
    Vec2 brush(int i) {
        // Button 3 sits at the centre and the others 60 apart, with 1 pulled in by 16 and 5 by 10:
        // brush 1 is at cx - 104, brush 5 at cx + 110.
        const double cx = ctx().W() / 2, divider = ctx().H() / 2 + 265;
        // At a height of 800 the divider is at 665 and the blend gives 725.75, which is clamped to
        // 715.
        const double y = std::clamp(0.55 * divider + 0.45 * ctx().H(), divider + 30, divider + 50);
        return {cx + (i - 3) * 60 + (i == 1 ? 16 : 0) - (i == 5 ? 10 : 0), y};
    }
    Vec2 undoButton() { return {30, brush(1).y}; }
    void choose(const std::string& colour, int brushNumber) {
        tap(swatch(colour));
        tap(brush(brushNumber));
    }
    nlohmann::json objects() { return session->dump()["objects"]; }

    // Members are destroyed in reverse order, so the session goes before the layers and the game
    // whose context it was given.
    std::unique_ptr<game::Game> game;
    PaintLayers layers;
    std::unique_ptr<PaintSession> session;
    scene::GroupPtr controls;
};

}  // namespace morvel::studio
