// Robo Chef's soak: the robot is switched on at its level and plays on alone for 20 minutes
// of game time (72,000 frames, no drawing). Its one-second rhythm wins some levels and never
// others, so a level it has not won in a minute is won for it (the desktop simulator's space)
// and it goes on from the photograph: the soak walks the play order. Prints the resident
// memory at the start, after 1, 5 and 10 minutes and every 10 minutes after, and how far the
// robot got.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "base/log.h"
#include "bench_game.h"

using namespace morvel;

namespace {

constexpr int kRoboChefPosition = 196;
constexpr int kMinutes = 20;
constexpr int kFramesAMinute = 60 * 60;
constexpr int kHelpAfter = 60 * 60;  ///< frames on one level before it is won for the robot

/// This process's resident set in MB (Linux), 0 where it cannot be read.
double residentMB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

/// The heap's bytes in use in MB: what a leak would grow, whatever the allocator keeps.
double heapInUseMB() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

}  // namespace

/// Optional argument: minutes of game time (default 20).
int main(int argc, char** argv) {
    const int minutes = argc > 1 ? std::max(1, std::atoi(argv[1])) : kMinutes;
    const int frames = minutes * 60 * 60;
    logging::setQuiet(true);
    game::GameOptions opt = bench::inMemoryGame("iphone", MORVEL_BUNDLE_DIR);
    opt.startPosition = kRoboChefPosition;
    opt.simulator = true;
    game::Game g(opt, nullptr);
    if (!g.startUp()) {
        std::printf("no level catalogue in %s\n", MORVEL_BUNDLE_DIR);
        return 1;
    }
    game::GameContext& ctx = g.context();
    // The card goes, the hand brings a strip, and the strip rises into the switch's foot from
    // 10 units below (inside the robot's head, whose outline stops nothing from within).
    g.onTouch(game::TouchPhase::Began, ctx.W() / 2, ctx.H() / 2);
    g.onTouch(game::TouchPhase::Ended, ctx.W() / 2, ctx.H() / 2);
    for (int f = 0; f < 40; ++f) g.frame();
    const auto outline = g.stateDump()["props"]["roboChefSwitch"]["outline"];
    const double x = (outline["left"].get<double>() + outline["right"].get<double>()) / 2;
    g.flingStrip({x, outline["bottom"].get<double>() + 18}, {0, -600});
    for (int f = 0; f < 20; ++f) g.frame();
    if (!ctx.play.roboChefOn) {
        std::printf("the strip did not switch Robo Chef on\n");
        return 1;
    }
    // The switch's level is won at once (the desktop simulator's space), before the robot's
    // own tosses could fall past the switch and turn it off; from the next level on the robot
    // is alone.
    g.onKey("space", true);
    g.onKey("space", false);

    const double startMB = residentMB(), startHeapMB = heapInUseMB();
    double lowMB = startMB, highMB = startMB;
    std::set<int> levelsSeen{ctx.currentLevelId()};
    int victories = 0, helped = 0, framesOnLevel = 0, level = ctx.play.currentLevelIndex;
    bool inVictory = false;
    std::printf("Robo Chef soak: %d frames (%d min of game time) from play position %d, no drawing\n", frames,
                minutes, kRoboChefPosition);
    std::printf("  %8s %8s %8s %9s %9s %6s  %s\n", "minute", "RSS MB", "heap MB", "position", "victories", "robot",
                "state");
    std::printf("  %8d %8.1f %8.1f %9d %9d %6s\n", 0, startMB, startHeapMB, ctx.play.currentLevelIndex, victories, "on");
    for (int f = 1; f <= frames; ++f) {
        g.frame();
        if (ctx.play.currentLevelIndex != level) level = ctx.play.currentLevelIndex, framesOnLevel = 0;
        if (++framesOnLevel >= kHelpAfter && ctx.play.gameState() == game::GameState::Playing) {
            helped++;
            g.onKey("space", true);
            g.onKey("space", false);
        }
        const bool victory = ctx.play.gameState() == game::GameState::Victory;
        if (victory && !inVictory) victories++, framesOnLevel = 0;
        inVictory = victory;
        levelsSeen.insert(ctx.currentLevelId());
        const int minute = f % kFramesAMinute == 0 ? f / kFramesAMinute : 0;
        if (minute == 1 || minute == 5 || (minute > 0 && minute % 10 == 0)) {
            const double mb = residentMB();
            lowMB = std::min(lowMB, mb), highMB = std::max(highMB, mb);
            std::printf("  %8d %8.1f %8.1f %9d %9d %6s  %s\n", minute, mb, heapInUseMB(), ctx.play.currentLevelIndex, victories,
                        ctx.play.roboChefOn ? "on" : "off", g.stateDump()["gameState"].get<std::string>().c_str());
        }
    }
    const double endMB = residentMB();
    const double endHeapMB = heapInUseMB();
    std::printf("RSS start %.1f MB, end %.1f MB (%+.1f MB), lowest %.1f, highest %.1f\n", startMB, endMB,
                endMB - startMB, lowMB, highMB);
    std::printf("heap in use start %.1f MB, end %.1f MB (%+.1f MB)\n", startHeapMB, endHeapMB, endHeapMB - startHeapMB);
    // What of the resident growth is freed memory the allocator kept (its arenas' high water).
    malloc_trim(0);
    std::printf("RSS after the allocator hands back its free memory: %.1f MB\n", residentMB());
    std::printf("levels played: %zu, victories: %d (%d of them won for the robot after a minute), play position %d -> %d, "
                "robot %s at the end\n",
                levelsSeen.size(), victories, helped, kRoboChefPosition, ctx.play.currentLevelIndex,
                ctx.play.roboChefOn ? "on" : "off");
    return 0;
}
