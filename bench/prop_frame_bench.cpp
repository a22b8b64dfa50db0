// Frame CPU time on the heaviest prop level against the plain pancake, in one run: the same
// strip dropped into the same place again and again, so the liquid splashes its drops while
// the coins spin and float. No drawing: the game's own work and the physics of a frame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "base/log.h"
#include "bench_game.h"

using namespace morvel;
using Clock = std::chrono::steady_clock;

namespace {

struct Figures {
    double meanMs = 0, p95Ms = 0;
    int drops = 0;  ///< drops flying at the end, a sign the liquid splashed
    double awakeShare = 0;  ///< of the frames, those in which the strip was awake
    double bodies = 0;      ///< bodies in the world, on average
};

/// Plays the level (a catalogue position, or the record as a user level) for `frames`
/// frames after its card and the strip's release, and times each frame.
Figures timeLevel(const std::string& bundle, int position, const game::LevelRecord* record, int frames, int dropEvery) {
    game::Game g(bench::inMemoryGame("desktop", bundle), nullptr);
    g.startUp();
    auto& ctx = g.context();
    if (record) {
        ctx.play.isPlayingUserLevel = true;
        ctx.play.actualUserLevelData = *record;
    } else {
        ctx.play.currentLevelIndex = position;
    }
    g.loadHack();
    g.onTouch(game::TouchPhase::Began, 192, 300);
    g.onTouch(game::TouchPhase::Ended, 192, 300);
    for (int i = 0; i < 60; ++i) g.frame();
    g.onTouch(game::TouchPhase::Began, 192, 300);

    std::vector<double> ms;
    double awake = 0, bodies = 0;
    ms.reserve(static_cast<size_t>(frames));
    const double H = ctx.H();
    for (int f = 0; f < frames; ++f) {
        if (f % dropEvery == 0)
            for (int i = 1; i <= 8; ++i) {
                auto b = g.strip().segment(i);
                ctx.world.setTransform(b, {255 + 10.0 * (i - 1), H / 2 - 10}, -90);
                ctx.world.setLinearVelocity(b, {0, 900});
            }
        auto start = Clock::now();
        g.frame();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        awake += ctx.world.isAwake(g.strip().segment(4)) ? 1 : 0;
        bodies += ctx.world.bodyCount();
    }
    Figures out;
    for (double m : ms) out.meanMs += m;
    out.meanMs /= static_cast<double>(ms.size());
    out.awakeShare = awake / frames;
    out.bodies = bodies / frames;
    std::sort(ms.begin(), ms.end());
    out.p95Ms = ms[ms.size() * 95 / 100];
    auto dump = g.stateDump();
    if (dump.contains("props") && dump["props"].contains("splash")) out.drops = dump["props"]["splash"]["dropsFlying"];
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    logging::setQuiet(true);
    std::string bundle = argc > 1 ? argv[1] : MORVEL_BUNDLE_DIR;
    const int frames = 6000;

    // The soup pot's liquid with four coins about it: the most a level's props do at once.
    game::LevelRecord heaviest;
    heaviest.nameLine = {"Soup-Pot", 290, 50, 240, {}};
    heaviest.lines = {{"splash", {290, 20, 150, 230, 120, 40, 1.2}},
                      {"gravCoin", {200, -140, 5}},
                      {"gravCoin", {340, -150, 3}},
                      {"coin", {250, -60, 1}},
                      {"coin", {330, -60, 2}}};

    // Every 40 frames: a splash before the last one's drops are gone, the most drops at
    // once; every 240 frames: a strip every four seconds, as a player tosses.
    for (int every : {40, 240}) {
        Figures pancake = timeLevel(bundle, 1, nullptr, frames, every);
        Figures soup = timeLevel(bundle, 37, nullptr, frames, every);
        Figures heavy = timeLevel(bundle, 0, &heaviest, frames, every);
        std::printf("frame CPU, no drawing, %d frames a level, the strip dropped every %d frames\n", frames, every);
        std::printf("  %-34s %8s %8s %7s %6s %7s %7s\n", "level", "mean ms", "p95 ms", "x plain", "drops", "awake",
                    "bodies");
        auto row = [&](const char* name, const Figures& f) {
            std::printf("  %-34s %8.4f %8.4f %7.2f %6d %6.0f%% %7.1f\n", name, f.meanMs, f.p95Ms, f.meanMs / pancake.meanMs,
                        f.drops, 100 * f.awakeShare, f.bodies);
        };
        row("pancake (plain)", pancake);
        row("soup pot (liquid)", soup);
        row("liquid with drops and four coins", heavy);
    }
    std::printf("  target: the heaviest <= 2 x the plain level and <= 0.33 ms a frame\n");
    return 0;
}
