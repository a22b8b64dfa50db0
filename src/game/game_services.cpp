// The game's side of the device's services at start-up: the game service (score,
// achievement), the cloud sync with its import offer, the words of wisdom's download.
#include "base/log.h"
#include "game/game.h"
#include "game/startup/cloud_sync.h"
#include "game/startup/game_service_rules.h"

namespace morvel::game {

namespace {

// Both delays count from the same start-up call, so the achievement check falls due two seconds
// before the cloud sync.
constexpr double kAchievementCheckMs = 3000;
constexpr double kCloudSyncMs = 5000;

}  // namespace

void Game::startGameService() {
    GameContext& ctx = *ctx_;
    platform::GameService& service = *ctx.services.gameService;
    service.signIn();
    // The score goes up only if the service already reports signed in here; both timers are set
    // either way.
    if (service.signedIn()) uploadHighScore(ctx.progress(), ctx.saved);
    ctx.timers.after(kAchievementCheckMs, [this] { checkAchievementNow(); });
    ctx.timers.after(kCloudSyncMs, [this] { syncCloud(false); });
}

// Reached from the start-up timer and through ctx.afterBillVictory; a service that draws its own
// views gets no banner from the game.
void Game::checkAchievementNow() {
    GameContext& ctx = *ctx_;
    if (checkAchievement(ctx.progress(), ctx.saved) && !ctx.services.gameService->drawsOwnViews())
        views_.showAchievementBanner(ctx, "Every level finished");
}

void Game::syncCloud(bool force) {
    GameContext& ctx = *ctx_;
    CloudSyncResult r = updateCloud(ctx.progress(), *ctx.services.cloud, ctx.saved, force);
    if (r.changed) {
        views_.showCloudIcon(ctx);
        // The picker and the more menu read the progress anew; the prize recounts.
        menu_.maybeShowWinCode(ctx);
    }
    // Independent of r.changed: a sync can refresh the views above and still go on to the offer.
    if (!r.offerImport) return;
    const Texts& t = ctx.texts;
    // Button 1 runs the sync again with force; another answer leads to a second alert.
    ctx.alerts.show({t.iCloud(1), t.iCloud(2), {t.iCloud(3), t.iCloud(4)}, [this, &ctx](int button) {
                         if (button == 1) {
                             syncCloud(true);
                             return;
                         }
                         const Texts& tx = ctx.texts;
                         std::string message = tx.iCloud(6);
                         // Only the first '#' gives way to the device model; a text without one is
                         // shown as it stands.
                         if (auto at = message.find('#'); at != std::string::npos) message.replace(at, 1, ctx.device.model);
                         ctx.alerts.show({tx.iCloud(5), message, {"Okay"}, [](int) {}});
                     }});
}

void Game::requestWordsOfWisdom() {
    GameContext& ctx = *ctx_;
    // Loaded before the request, so the shipped words are in place while the reply is pending, or
    // when no server is set.
    words_.loadShipped(ctx.bundleDir + "/tex/fuckcsv_test.csv", ctx.rng);
    if (ctx.serverUrl.empty()) return;
    ctx.services.http->get(ctx.serverUrl + "/morvelwords.csv", [this, &ctx](const platform::HttpResponse& r) {
        if (!r.ok()) {
            // An empty error text falls back to the status code, such as "status 404"; the shipped
            // words then stay.
            log("no words of wisdom", r.error.empty() ? "status " + std::to_string(r.status) : r.error);
            return;
        }
        words_.takeDownload(r.body, ctx.rng);
    });
}

}  // namespace morvel::game
