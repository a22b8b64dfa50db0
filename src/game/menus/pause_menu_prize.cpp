// The pause menu's prize: the band's three lines from the maker's server, the
// congratulation with the gift code, and the recount after every leaderboard upload.
#include "base/log.h"
#include "game/context/game_context.h"
#include "game/looks/prize.h"
#include "game/menus/pause_menu.h"
#include "game/startup/game_service_rules.h"
#include "game/startup/gift_code.h"

namespace morvel::game {

// Built on the first call and kept for the whole run, so the returned reference stays valid.
const PrizeSettings& prizeSettings() {
    static const PrizeSettings s{MORVEL_PRIZE_PAGE_URL, MORVEL_WEBSITE_URL "/morvelgift"};
    return s;
}

void PauseMenu::requestPrizeData(GameContext& ctx) {
    // The gift page is set before anything can fail, so a run without a server or a usable reply
    // still has a link to open.
    ctx.prizeLink = prizeSettings().giftPage;
    if (ctx.serverUrl.empty()) {
        log("prize: no maker's server in this run");
        return;
    }
    const std::string url = ctx.serverUrl + prizeDataPath(ctx.saved.firstAppVersion);
    // The reply arrives through a callback holding `this` and `ctx` by reference, so both must
    // outlive the request.
    ctx.services.http->get(url, [this, &ctx](const platform::HttpResponse& r) { takePrizeData(ctx, r); });
}

// A failed reply and one that yields no offer end alike: the lines are emptied and so hidden,
// while prizeEnabled and the studio message keep their earlier values.
void PauseMenu::takePrizeData(GameContext& ctx, const platform::HttpResponse& reply) {
    std::optional<PrizeOffer> offer;
    if (reply.ok())
        offer = readPrizeData(reply.body, ctx.flags.android, ctx.flags.systemLanguage, ctx.prizeLink);
    else
        log("no prizeData response", reply.error.empty() ? "status " + std::to_string(reply.status) : reply.error);
    if (!offer) {
        for (const auto& l : prizeLines_) l->text.clear();
    } else {
        noInternet_->visible = false;
        for (size_t i = 0; i < prizeLines_.size(); ++i) prizeLines_[i]->text = offer->lines[i];
        ctx.prizeLink = offer->link;
        if (!offer->studioMessage.empty()) {
            log("write message", offer->studioMessage);
            ctx.studioMessage = offer->studioMessage;
        }
        // Must be set before maybeShowWinCode, which reads it.
        ctx.prizeEnabled = offer->enabled;
        maybeShowWinCode(ctx);
    }
    // One line with text is enough to show all the lines and the band. With the menu closed they
    // stay hidden but keep their new texts.
    bool anyPrize = false;
    for (const auto& l : prizeLines_) anyPrize = anyPrize || !l->text.empty();
    for (const auto& l : prizeLines_) l->visible = anyPrize && isOpen();
    prizeBand_->visible = anyPrize && isOpen();
}

// The gift code appears only when every level is finished and the prize is enabled. This only ever
// shows the text; it does not hide it again when a condition no longer holds.
void PauseMenu::maybeShowWinCode(GameContext& ctx) {
    const int count = ctx.saved.progress.finishedCount();
    const int length = ctx.catalogue.playOrderLength();
    log("so many finished", count, length, ctx.prizeEnabled);
    if (everyLevelFinished(ctx.catalogue, ctx.saved.progress) && ctx.prizeEnabled) {
        prizeText_->text = prizeText(prizeSettings().prizePage, unwindGiftCode(ctx.storedGiftCode));
        prizeText_->visible = true;
    }
}

// Every line opens the same link, so the first one hit ends the search. Lines without text are
// passed over even while visible.
bool PauseMenu::prizeLineTapped(GameContext& ctx, double x, double y) {
    for (const auto& l : prizeLines_) {
        if (!l->visible || l->text.empty() || !tapped(l, x, y)) continue;
        ctx.play.menuHandledTouch = true;
        log("_prizeLink", ctx.prizeLink);
        ctx.services.links->open(ctx.prizeLink);
        return true;
    }
    return false;
}

void PauseMenu::dumpPrize(const GameContext& ctx, nlohmann::json& out) const {
    nlohmann::json lines = nlohmann::json::array();
    for (const auto& l : prizeLines_) lines.push_back(l->text);
    out["prize"] = {{"lines", lines},
                    {"linesShown", !prizeLines_.empty() && prizeLines_[0]->visible},
                    {"bandShown", prizeBand_->visible},
                    {"text", prizeText_->visible ? prizeText_->text : ""},
                    {"enabled", ctx.prizeEnabled},
                    {"link", ctx.prizeLink},
                    {"noInternetIcon", noInternet_->visible}};
}

}  // namespace morvel::game
