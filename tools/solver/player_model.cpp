#include "solver/player_model.h"

#include <algorithm>
#include <cmath>

#include "game/game.h"

namespace morvel::solver {

namespace {

constexpr double kFrameMs = 1000.0 / 60;
constexpr double kPlayerTapX = 192, kPlayerTapY = 300;
constexpr double kZ95 = 1.96;
constexpr double kZ99 = 2.576;

/// splitmix64: the same numbers on every compiler, unlike the standard distributions.
struct Draw {
    uint64_t state;
    uint64_t next() {
        state += 0x9E3779B97F4A7C15ull;
        uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double in(double low, double high) { return low + (high - low) * static_cast<double>(next() >> 11) * 0x1p-53; }
};

/// Frames from now until the player acts: a delay from the range, off by the jitter, and at
/// least the next frame (no one acts before what they react to).
int delayFrames(Draw& d, double lowMs, double highMs, double jitterMs) {
    double ms = d.in(lowMs, highMs) + d.in(-jitterMs, jitterMs);
    return std::max(1, static_cast<int>(std::lround(ms / kFrameMs)));
}

}  // namespace

PlayerAttempt playAsPlayer(const RunSettings& settings, int position, const PlayerModel& model, uint64_t seed) {
    PlayerAttempt a;
    Draw d{seed};
    StartedGame started = startGame(settings, position, 1);
    game::Game& g = *started.game;
    game::GameContext& ctx = g.context();
    a.result.levelId = ctx.currentLevelId();
    int playedStrip = 0;  // the count of strips handed out when this one arrived
    int downAt = delayFrames(d, model.readMinMs, model.readMaxMs, model.jitterMs), upAt = 0;
    a.cardTapFrame = downAt;
    bool released = false;
    auto holdFrames = [&] { return std::max(1, static_cast<int>(std::lround(d.in(model.holdMinMs, model.holdMaxMs) / kFrameMs))); };
    for (int frame = 1; frame <= model.maxFrames; ++frame) {
        if (frame == downAt) {
            g.onTouch(game::TouchPhase::Began, kPlayerTapX, kPlayerTapY);
            upAt = frame + holdFrames();
            a.taps.push_back({downAt, upAt});
            downAt = 0;
        } else if (frame == upAt) {
            g.onTouch(game::TouchPhase::Ended, kPlayerTapX, kPlayerTapY);
            upAt = 0;
        }
        g.frame();
        a.result.frames = frame;
        const auto& play = ctx.play;
        if (play.gameState() == game::GameState::Victory) {
            a.result.won = true;
            a.result.victoryFrame = frame;
            a.result.stateHash = std::to_string(ctx.world.stateHash());
            return a;
        }
        // A strip handed out after the one that arrived: that one was lost.
        if (a.arrivalFrame != 0 && ctx.saved.morvelCount > playedStrip) {
            a.missed = true;
            return a;
        }
        bool fingerBusy = downAt != 0 || upAt != 0;
        if (play.gameState() == game::GameState::Holding && !g.strip().handMoving() && a.arrivalFrame == 0) {
            a.arrivalFrame = frame;
            playedStrip = ctx.saved.morvelCount;
            if (!fingerBusy) downAt = frame + delayFrames(d, model.releaseMinMs, model.releaseMaxMs, model.jitterMs);
        }
        if (play.gameState() == game::GameState::Playing) {
            if (!released) a.releaseFrame = a.taps.empty() ? 0 : a.taps.back().first;
            released = true;
            // A landing in the pan, or the strip still lying there once the finger is up
            // again: the player flips.
            if (play.panContacts > 0 && !fingerBusy) {
                a.landingFrames.push_back(frame);
                downAt = frame + delayFrames(d, model.reactMinMs, model.reactMaxMs, model.jitterMs);
            }
        }
    }
    return a;
}

double wilsonHalfWidth(int wins, int n) {
    if (n <= 0) return 1;
    double p = static_cast<double>(wins) / n, z2 = kZ95 * kZ95;
    return kZ95 * std::sqrt(p * (1 - p) / n + z2 / (4.0 * n * n)) / (1 + z2 / n);
}

std::pair<double, double> wilsonInterval(int wins, int n, double z) {
    if (n <= 0) return {0, 1};
    double p = static_cast<double>(wins) / n, z2 = z * z;
    double centre = (p + z2 / (2.0 * n)) / (1 + z2 / n);
    double half = z * std::sqrt(p * (1 - p) / n + z2 / (4.0 * n * n)) / (1 + z2 / n);
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

std::vector<double> judgedLines(int position, int regular) {
    if (position < 1 || position > regular) return {};
    constexpr double kWall = 0.015;  // below it a regular level must be a listed wall
    if (position <= 5) return {0.30, kWall};   // the welcome: the first win within a minute
    if (position <= 30) return {0.12, kWall};  // the learning
    return {kWall};
}

SampleVerdict sampleVerdict(int wins, int n, double precision, const std::vector<double>* lines) {
    if (wilsonHalfWidth(wins, n) <= precision) return SampleVerdict::Precise;
    // Far from every line the level is judged by, more strips would not change a verdict;
    // a noisier estimate flattens the rank correlation on average rather than steepening it.
    // The sample is looked at after every batch, so the verdict takes the wider 99 % interval:
    // a 95 % one, asked up to 47 times, would often stop on a lucky run.
    const auto interval = wilsonInterval(wins, n, kZ99);
    const double low = interval.first, high = interval.second;
    if (lines && std::all_of(lines->begin(), lines->end(), [&](double l) { return low > l || high < l; }))
        return SampleVerdict::ClearOfLines;
    return SampleVerdict::More;
}

int worstCaseStrips(double precision) {
    return static_cast<int>(std::ceil(kZ95 * kZ95 * 0.25 / (precision * precision)));
}

WinRate sampleWinRate(const RunSettings& settings, int position, const PlayerModel& model, double precision,
                      uint64_t seed, const std::vector<double>* lines) {
    constexpr int kBatch = 50, kLeast = 100;
    const int most = std::max(kLeast, worstCaseStrips(precision));
    WinRate w;
    while (w.strips < most) {
        for (int i = 0; i < kBatch && w.strips < most; ++i) {
            // Every strip its own player: the draws of one do not follow from another's.
            PlayerAttempt a = playAsPlayer(settings, position, model, seed * 0x100000001B3ull + static_cast<uint64_t>(w.strips));
            w.frames += a.result.frames;
            w.wins += a.result.won;
            w.strips++;
        }
        if (w.strips < kLeast) continue;
        SampleVerdict v = sampleVerdict(w.wins, w.strips, precision, lines);
        if (v != SampleVerdict::More) {
            w.clearOfLines = v == SampleVerdict::ClearOfLines;
            break;
        }
    }
    return w;
}

}  // namespace morvel::solver
