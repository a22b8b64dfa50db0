/*
 * Searches for tap schedules that win a level by playing each candidate on a newly started game.
 * solveLevel first checks that the level can be played, then draws schedules from one random
 * state, runs them through runTrial and keeps the best-scoring misses as parents for mutated ones.
 * drive is the frame loop shared by trials and script replays, and eventsOf turns taps into
 * touches for both trials and written scripts. Trials and written scripts share seed 1 and the
 * same tap point, so a stored schedule meets the conditions it was found under.
 */
#include "solver/solver.h"

#include <algorithm>
#include <chrono>
#include <sstream>

#include "base/math.h"
#include "game/automation/automation_script.h"
#include "game/game.h"
#include "solver/player_model.h"
#include "studio/studio.h"

namespace morvel::solver {

namespace {

constexpr int kDismissFrame = 10;
constexpr double kTapX = 192, kTapY = 300;

uint64_t nextRandom(uint64_t& s) {
    // splitmix64: small, fast and the same everywhere.
    s += 0x9E3779B97F4A7C15ull;
    uint64_t z = s;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// Both ends are inclusive: -5 to 5 takes the remainder by 11. `high` must not be below `low`,
// since high = low - 1 would divide by zero.
int randomIn(uint64_t& s, int low, int high) { return low + static_cast<int>(nextRandom(s) % static_cast<uint64_t>(high - low + 1)); }

}  // namespace

game::GameOptions gameOptions(const RunSettings& settings, int position, uint64_t seed) {
    game::GameOptions opt;
    // An unknown device name falls back to the desktop profile without an error. The fallback is
    // looked up on every call, so a "desktop" profile must exist.
    opt.device = platform::profileByName(settings.device).value_or(*platform::profileByName("desktop"));
    opt.device.locale = "en-US";
    opt.bundleDir = settings.bundleDir;
    opt.dataRoot = game::kInMemoryData;
    opt.seed = seed;
    opt.startPosition = position;
    // The executable's desktop volume: a stored solution replays there as it was found.
    opt.services.desktopVolume = true;
    return opt;
}

// With a slot set, `position` is ignored and the game starts at 0. The slot file goes into storage
// after the game's start-up but before the studio is created. The studio is given a reference to
// the game, which stays valid when the result is moved because the game lives on the heap.
StartedGame startGame(const RunSettings& settings, int position, uint64_t seed) {
    StartedGame started;
    started.game = std::make_unique<game::Game>(gameOptions(settings, settings.slot > 0 ? 0 : position, seed), nullptr);
    started.game->startUp();
    if (settings.slot > 0) {
        started.game->context().storage.writeJson(studio::slotFileName(settings.slot), settings.slotFile);
        auto own = std::make_shared<studio::Studio>(*started.game);
        own->startUp();
        own->playLevel(settings.slot);
        started.studio = own;
    }
    return started;
}

namespace {

/// Runs a game through timed touches; stops at the victory screen, or once the strip was
/// replaced after the last tap (a miss), or at the frame limit.
TrialResult drive(game::Game& g, const std::vector<game::ScriptEvent>& events, int maxFrames, bool stopOnMiss) {
    TrialResult r;
    game::GameContext& ctx = g.context();
    r.levelId = ctx.currentLevelId();
    size_t next = 0;
    int lastTouchFrame = 0;
    for (const auto& e : events)
        if (e.kind != game::ScriptEvent::Kind::End) lastTouchFrame = std::max(lastTouchFrame, e.frame);
    for (int frame = 1; frame <= maxFrames; ++frame) {
        // The cursor advances only on an exact frame match, so events must be in ascending order
        // and start at frame 1 or later; an earlier one would hold back all that follow. Touches
        // are delivered before the frame is stepped.
        for (; next < events.size() && events[next].frame == frame; ++next) {
            const auto& e = events[next];
            if (e.kind == game::ScriptEvent::Kind::Down) g.onTouch(game::TouchPhase::Began, e.x, e.y);
            else if (e.kind == game::ScriptEvent::Kind::Up) g.onTouch(game::TouchPhase::Ended, e.x, e.y);
            else if (e.kind == game::ScriptEvent::Kind::Move) g.onTouch(game::TouchPhase::Moved, e.x, e.y);
        }
        g.frame();
        r.frames = frame;
        const auto& play = ctx.play;
        if (play.touchedBase) r.touchedObject = true;
        if (play.gameState() == game::GameState::Holding || play.gameState() == game::GameState::Playing) {
            const auto strain = g.strip().jointStrain(ctx);
            // The reference picks which maximum this frame feeds, keeping the strain in the hand
            // apart from the strain in play.
            double& over = play.gameState() == game::GameState::Holding ? r.heldOverLimitDeg : r.playOverLimitDeg;
            over = std::max(over, strain.overLimitDeg);
            // Turns the span into a share beyond the rest spacing: centres 1.1 spacings apart give
            // 0.1.
            r.stretch = std::max(r.stretch, strain.spanUnits / game::Strip::kSegmentSpacing - 1);
        }
        if (const auto& img = g.level().levelImage) {
            Vec2 p = ctx.world.position(g.strip().segment(4));
            r.closest = std::min(r.closest, len(p.x, p.y, img->x, img->y));
        }
        if (play.gameState() == game::GameState::Victory) {
            r.won = true;
            r.victoryFrame = frame;
            r.stateHash = std::to_string(ctx.world.stateHash());
            return r;
        }
        // A strip lost before the last touch does not end the run at once, because the remaining
        // taps still have to be played. The check then fires on the first frame after them.
        if (stopOnMiss && frame > lastTouchFrame && ctx.saved.morvelCount > 1) return r;
    }
    return r;
}

std::vector<game::ScriptEvent> eventsOf(const Schedule& s) {
    std::vector<game::ScriptEvent> ev;
    auto add = [&](int frame, game::ScriptEvent::Kind k) {
        game::ScriptEvent e;
        e.frame = frame;
        e.kind = k;
        e.x = kTapX;
        e.y = kTapY;
        ev.push_back(e);
    };
    add(kDismissFrame, game::ScriptEvent::Kind::Down);
    add(kDismissFrame + 1, game::ScriptEvent::Kind::Up);
    for (auto [down, up] : s.taps) {
        add(down, game::ScriptEvent::Kind::Down);
        add(up, game::ScriptEvent::Kind::Up);
    }
    // drive needs frame order. The sort is stable, so events on the same frame keep the order in
    // which they were added.
    std::stable_sort(ev.begin(), ev.end(), [](const auto& a, const auto& b) { return a.frame < b.frame; });
    return ev;
}

// Ranks misses, higher being better. A run that touched the object and came within 50 units scores
// 950, while one that passed at 20 without touching scores -20.
double score(const TrialResult& r) { return (r.touchedObject ? 1000.0 : 0.0) - r.closest; }

// Shifts each tap by up to 5 frames and changes its hold by up to 4, keeping the hold at 1 or
// more. No tap starts before frame 12, as the dismissing touch occupies frames 10 and 11.
Schedule mutate(const Schedule& s, uint64_t& state) {
    Schedule m = s;
    for (auto& [down, up] : m.taps) {
        int shift = randomIn(state, -5, 5);
        int hold = std::max(1, up - down + randomIn(state, -4, 4));
        down = std::max(kDismissFrame + 2, down + shift);
        up = down + hold;
    }
    // Separates taps that now overlap or meet, keeping their holds: after (65, 79), a tap at (70,
    // 75) moves to (80, 85). One forward pass is enough because each tap is compared with its
    // already moved predecessor.
    for (size_t i = 1; i < m.taps.size(); ++i)
        if (m.taps[i].first <= m.taps[i - 1].second) {
            int hold = m.taps[i].second - m.taps[i].first;
            m.taps[i].first = m.taps[i - 1].second + 1;
            m.taps[i].second = m.taps[i].first + hold;
        }
    return m;
}

}  // namespace

Schedule randomSchedule(uint64_t& state) {
    Schedule s;
    // The hand arrives about 49 frames after the card is dismissed; the release comes after.
    int down = randomIn(state, 60, 110);
    int up = down + randomIn(state, 1, 40);
    s.taps.push_back({down, up});
    int flips = randomIn(state, 1, 2);
    for (int i = 0; i < flips; ++i) {
        // Counting from the previous release keeps the taps in order with a gap of at least 3
        // frames. The latest possible release is 150 + 2 × 125 = frame 400, well inside the
        // default limit of 900.
        down = up + randomIn(state, 3, 90);
        up = down + randomIn(state, 1, 35);
        s.taps.push_back({down, up});
    }
    return s;
}

std::string scheduleToScript(int position, const std::string& device, const Schedule& s, int endFrame, int trials,
                             int slot) {
    std::ostringstream out;
    if (slot > 0) out << "start slot " << slot << " seed 1 device " << device << "\n";
    else out << "start " << position << " seed 1 device " << device << "\n";
    out << "# found by the level solver after " << trials << " trials\n";
    for (const auto& e : eventsOf(s)) {
        if (e.frame > endFrame) continue;  // the run ends at the victory: later taps never happen
        if (e.kind == game::ScriptEvent::Kind::Down)
            out << e.frame << " down " << kTapX << " " << kTapY << "\n";
        else
            out << e.frame << " up\n";
    }
    out << endFrame << " end\n";
    return out.str();
}

// Seed 1 is fixed here, so trials of a level differ only in their schedule. The run may end early
// on a miss.
TrialResult runTrial(const RunSettings& settings, int position, const Schedule& s) {
    StartedGame g = startGame(settings, position, 1);
    return drive(*g.game, eventsOf(s), settings.maxFrames, true);
}

TrialResult replayScript(const RunSettings& settings, const std::string& text, std::string& error) {
    game::Script script;
    if (!game::parseScript(text, script, error)) return {};
    RunSettings onItsDevice = settings;
    if (!script.device.empty()) onItsDevice.device = script.device;
    // The script and the settings must name the same slot, 0 meaning the play order, because the
    // slot's level comes from the settings and not from the script. A mismatch returns an empty
    // result with `error` set.
    if (script.startSlot != onItsDevice.slot) {
        error = script.startSlot ? "plays slot " + std::to_string(script.startSlot) + ": give its slot file"
                                 : "plays the play order, not a slot";
        return {};
    }
    StartedGame started = startGame(onItsDevice, script.startPosition, script.seed.value_or(1));
    game::Game& g = *started.game;
    // Misses do not stop a replay; without a victory it runs to the script's last frame.
    TrialResult r = drive(g, script.events, std::max(script.lastFrame(), 1), false);
    r.won = g.context().play.gameState() == game::GameState::Victory;
    if (r.won && r.stateHash.empty()) r.stateHash = std::to_string(g.context().world.stateHash());
    return r;
}

LevelOutcome solveLevel(const SearchSettings& settings, int position) {
    auto start = std::chrono::steady_clock::now();
    LevelOutcome out;
    out.position = position;
    {
        StartedGame probe = startGame(settings.run, position, 1);
        const auto& ctx = probe.game->context();
        out.levelId = ctx.currentLevelId();
        const game::LevelRecord* rec = ctx.currentRecord();
        out.name = rec ? rec->nameLine.name : "";
        auto missing = rec ? game::unbuiltKinds(*rec) : std::vector<std::string>{};
        if (!missing.empty()) {
            out.status = "waiting for feature " + missing.front();
            for (size_t i = 1; i < missing.size(); ++i) out.status += ", " + missing[i];
            return out;
        }
    }
    // Mixing in the position gives each level its own repeatable sequence: seed 1 at position 5
    // starts from 1000008.
    uint64_t state = settings.seed * 1000003ull + static_cast<uint64_t>(position);
    std::vector<std::pair<double, Schedule>> best;
    // Three fifths of the trials are purely random, 2400 of the default 4000; the rest mutate
    // earlier misses.
    const int broad = std::max(1, settings.maxTrials * 3 / 5);
    for (int t = 0; t < settings.maxTrials; ++t) {
        Schedule s;
        // The empty check also protects the parent pick below, whose random range would otherwise
        // have no values.
        if (t < broad || best.empty()) {
            s = randomSchedule(state);
        } else {
            s = mutate(best[static_cast<size_t>(randomIn(state, 0, static_cast<int>(best.size()) - 1))].second, state);
        }
        TrialResult r = runTrial(settings.run, position, s);
        out.trials++;
        out.frames += r.frames;
        if (r.won) {
            out.status = "solved";
            out.schedule = s;
            out.win = r;
            break;
        }
        best.push_back({score(r), s});
        std::sort(best.begin(), best.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        // Only the eight best misses remain as parents, and mutated schedules compete for these
        // places too.
        if (best.size() > 8) best.resize(8);
    }
    if (out.status.empty()) out.status = "unsolved";
    if (settings.precision > 0) {
        const std::vector<double> lines = judgedLines(position, settings.regular);
        // The win rate is sampled even when the search found no solution. Its seed depends on the
        // position alone, so changing the search seed leaves the sampling seed as it was.
        WinRate w = sampleWinRate(settings.run, position, PlayerModel{}, settings.precision,
                                  0xD1FFull + static_cast<uint64_t>(position), settings.regular > 0 ? &lines : nullptr);
        out.clearOfLines = w.clearOfLines;
        out.frames += w.frames;
        out.strips = w.strips;
        out.wins = w.wins;
        out.difficulty = w.rate();
    }
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return out;
}

}  // namespace morvel::solver
