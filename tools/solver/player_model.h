#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "solver/solver.h"

namespace morvel::solver {

/// How a human-like player meets a level: each delay is drawn from its range for every
/// action, then shifted by up to ±jitter (ms), and never comes before the frame that
/// prompted it.
struct PlayerModel {
    double readMinMs = 500, readMaxMs = 2500;        ///< reading the title card before the tap
    double releaseMinMs = 100, releaseMaxMs = 750;   ///< from the hand's arrival to the release
    double holdMinMs = 70, holdMaxMs = 420;          ///< how long a finger stays down
    double reactMinMs = 100, reactMaxMs = 250;       ///< from seeing the strip in the pan to the flip
    double jitterMs = 100;                           ///< timing error on every delay, ±
    int maxFrames = 900;                             ///< an attempt gives up after 15 s
};

/// What the player did in one attempt, for tests and the log: frames of each finger down.
struct PlayerAttempt {
    TrialResult result;
    int cardTapFrame = 0;      ///< the tap that dismissed the title card
    int arrivalFrame = 0;      ///< the frame the hand arrived with the strip
    int releaseFrame = 0;      ///< the finger that let the strip go
    /// The frames the player saw the strip in the pan (a landing, or still lying there when the
    /// finger came up) and decided to flip.
    std::vector<int> landingFrames;
    std::vector<std::pair<int, int>> taps;  ///< every finger down and up, card tap first
    bool missed = false;       ///< the strip was lost and a new one came
};

/// One strip played by the player on a fresh game at `position`: the card, the release, and
/// a flip whenever the strip is in the pan, until the victory, the strip's loss or the frame
/// limit.
PlayerAttempt playAsPlayer(const RunSettings& settings, int position, const PlayerModel& model, uint64_t seed);

/// The player's win rate per strip, sampled until the 95 % interval is narrow enough.
struct WinRate {
    int wins = 0;
    int strips = 0;
    long long frames = 0;
    bool clearOfLines = false;  ///< stopped because the interval lay clear of every line it is judged by
    double rate() const { return strips ? static_cast<double>(wins) / strips : 0; }
};

/// Half the width of the 95 % Wilson interval of `wins` out of `n`.
double wilsonHalfWidth(int wins, int n);
/// The Wilson interval of `wins` out of `n` for the normal quantile `z` (1.96: 95 %): [low, high].
std::pair<double, double> wilsonInterval(int wins, int n, double z = 1.96);
/// The win rates per strip a level at `position` is held to by the designed curve (its
/// band's floor and the walls' line); a bonus level or the bill, after the `regular` levels,
/// is held to none.
std::vector<double> judgedLines(int position, int regular);
/// Strips that give ±precision at the worst rate (one half): 1.96² / (4 precision²).
int worstCaseStrips(double precision);
/// Whether a sample of `wins` out of `n` strips is enough.
enum class SampleVerdict {
    More,          ///< play another batch
    Precise,       ///< the interval is as narrow as the precision
    ClearOfLines,  ///< the 99 % interval lies wholly above or below every line (none given: never)
};
SampleVerdict sampleVerdict(int wins, int n, double precision, const std::vector<double>* lines);

/// Plays strips in batches of 50 until the interval's half-width is at most `precision`, or
/// until the 99 % interval lies wholly above or below every one of `lines` (at least 100 strips, at
/// most worstCaseStrips). With no lines given, only the precision stops it.
WinRate sampleWinRate(const RunSettings& settings, int position, const PlayerModel& model, double precision,
                      uint64_t seed, const std::vector<double>* lines = nullptr);

}  // namespace morvel::solver
