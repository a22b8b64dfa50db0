// Replays every stored solution without drawing and prints how far the strip's hinges give:
// the worst bend between neighbouring segments (and how far past the limit) while the hand
// holds the strip and in play, and the widest gap a hinge opens.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/log.h"
#include "bench_game.h"
#include "game/automation/automation_script.h"

using namespace morvel;

namespace {

// Plays each script in a fresh game without a renderer, sending its touches at their frame numbers
// and sampling the strip's strain after frames in which it is held or in play. Worst keeps a
// running maximum with the level and frame where it occurred. One Figures collects these maxima
// over all replays, so main prints only after the last one. Held and in-play bends are kept apart
// because their limits differ.
struct Worst {
    double value = 0;
    std::string where;
    // A tie keeps the earlier place. If nothing rises above 0, where stays empty and prints as
    // empty brackets.
    void take(double v, const std::string& level, int frame) {
        if (v <= value) return;
        value = v;
        where = level + " frame " + std::to_string(frame);
    }
};

struct Figures {
    Worst heldBend, heldOver, playBend, playOver, stretch, span;
    int replays = 0;
    long long frames = 0;
};

void replay(const std::string& bundle, const std::string& name, const std::string& text, Figures& out) {
    game::Script script;
    std::string error;
    // A script that does not parse is reported and left before replays is raised, so the printed
    // count covers only scripts that ran.
    if (!game::parseScript(text, script, error)) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
        return;
    }
    game::GameOptions opt = bench::inMemoryGame("desktop", bundle);
    opt.startPosition = script.startPosition;
    opt.seed = script.seed.value_or(1);
    game::Game g(opt, nullptr);
    g.startUp();
    game::GameContext& ctx = g.context();
    size_t next = 0;
    for (int frame = 1; frame <= script.lastFrame(); ++frame) {
        // The cursor only moves forward, so events must be sorted by frame, starting at 1 or
        // later; one with an earlier frame would hold back all that follow. Several events of one
        // frame go in together, in order, before the game steps.
        for (; next < script.events.size() && script.events[next].frame == frame; ++next) {
            const auto& e = script.events[next];
            if (e.kind == game::ScriptEvent::Kind::Down) g.onTouch(game::TouchPhase::Began, e.x, e.y);
            else if (e.kind == game::ScriptEvent::Kind::Up) g.onTouch(game::TouchPhase::Ended, e.x, e.y);
            else if (e.kind == game::ScriptEvent::Kind::Move) g.onTouch(game::TouchPhase::Moved, e.x, e.y);
        }
        g.frame();
        out.frames++;
        const game::GameState s = ctx.play.gameState();
        // The frame is already counted here, so the printed total also includes frames that gave
        // no strain sample.
        if (s != game::GameState::Holding && s != game::GameState::Playing) continue;
        const auto strain = g.strip().jointStrain(ctx);
        if (s == game::GameState::Holding) {
            out.heldBend.take(strain.bendDeg, name, frame);
            out.heldOver.take(strain.overLimitDeg, name, frame);
        } else {
            out.playBend.take(strain.bendDeg, name, frame);
            out.playOver.take(strain.overLimitDeg, name, frame);
        }
        out.stretch.take(strain.stretch, name, frame);
        out.span.take(strain.spanUnits, name, frame);
    }
    out.replays++;
}

}  // namespace

int main(int argc, char** argv) {
    logging::setQuiet(true);
    std::string bundle = argc > 1 ? argv[1] : MORVEL_BUNDLE_DIR;
    std::string folder = argc > 2 ? argv[2] : MORVEL_SOURCE_DIR "/levels/solutions";
    std::vector<std::filesystem::path> files;
    for (const auto& f : std::filesystem::directory_iterator(folder))
        if (f.path().extension() == ".txt") files.push_back(f.path());
    // Directory order is unspecified; sorting makes the place reported for a tie the same on every
    // run.
    std::sort(files.begin(), files.end());
    Figures fig;
    for (const auto& f : files) {
        std::ifstream in(f);
        std::stringstream text;
        text << in.rdbuf();
        replay(bundle, f.stem().string(), text.str(), fig);
    }
    auto line = [](const char* what, const Worst& w, const char* unit) {
        std::printf("  %-34s %7.2f %-6s (%s)\n", what, w.value, unit, w.where.c_str());
    };
    std::printf("strip hinges over %d stored solutions, %lld frames (limits: 5 deg while the hand brings "
                "the strip, 13 deg after)\n", fig.replays, fig.frames);
    line("held: worst bend", fig.heldBend, "deg");
    line("held: worst bend past the limit", fig.heldOver, "deg");
    line("in play: worst bend", fig.playBend, "deg");
    line("in play: worst bend past the limit", fig.playOver, "deg");
    // The stretch is a fraction of the spacing, so 0.05 prints as 5.00 %.
    line("worst hinge gap, per spacing", Worst{fig.stretch.value * 100, fig.stretch.where}, "%");
    line("widest neighbour centres", fig.span, "units");
    return 0;
}
