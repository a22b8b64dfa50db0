// Resident texture memory across the whole play order, per device profile: each level is
// loaded with its title card and played into for a second, without drawing, and the scene's
// pictures are counted at the sizes the profile's files have. Prints the largest figure per
// profile and where it stands; the phones' budget is 96 MB.
#include <algorithm>
#include <cstdio>
#include <string>

#include "base/log.h"
#include "bench_game.h"

using namespace morvel;

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kBudgetMB = 96;

struct Peak {
    double mb = 0;
    int position = 0;
};

Peak walkPlayOrder(const std::string& profile) {
    game::Game g(bench::inMemoryGame(profile, MORVEL_BUNDLE_DIR), nullptr);
    g.startUp();
    Peak peak;
    const int positions = g.context().catalogue.playOrderLength();
    for (int p = 1; p <= positions; ++p) {
        g.context().play.currentLevelIndex = p;
        g.loadHack();
        g.onTouch(game::TouchPhase::Began, 192, 300);  // the card goes, the hand brings a strip
        g.onTouch(game::TouchPhase::Ended, 192, 300);
        for (int f = 0; f < 60; ++f) g.frame();
        double mb = g.stateDump()["textureBytes"].get<double>() / kMiB;
        if (mb > peak.mb) peak = {mb, p};
    }
    return peak;
}

}  // namespace

int main() {
    logging::setQuiet(true);
    std::printf("resident textures over the play order (no drawing; budget %.0f MB)\n", kBudgetMB);
    for (const auto& p : platform::builtInProfiles()) {
        Peak peak = walkPlayOrder(p.id);
        std::printf("  %-15s %7.1f MB at position %3d  %s\n", p.id.c_str(), peak.mb, peak.position,
                    peak.mb <= kBudgetMB ? "within" : "OVER");
    }
    return 0;
}
