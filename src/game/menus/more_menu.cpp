/*
 * Puts together the text, the buttons and the answers of one alert and hands it to ctx.alerts;
 * nothing is drawn here. The chosen button's number comes back through the callback, which opens a
 * link or calls into the pause menu.
 */
#include "game/menus/more_menu.h"

#include "base/log.h"
#include "game/menus/pause_menu.h"
#include "game/context/game_context.h"
#include "game/startup/game_service_rules.h"
#include "game/startup/gift_code.h"

namespace morvel::game {

const MoreMenuSettings& moreMenuSettings() {
    // Filled on the first call from the build's macros and kept for the whole run, so the returned
    // reference stays valid.
    static const MoreMenuSettings s{MORVEL_AUTHOR_NAME,         MORVEL_CONTACT_ADDRESS,
                                    MORVEL_WEBSITE_URL,         MORVEL_DEVELOPER_PAGE_IOS,
                                    MORVEL_DEVELOPER_PAGE_ANDROID, MORVEL_DEVELOPER_PAGE_DESKTOP};
    return s;
}

std::string progressLabel(const GameContext& ctx) {
    // The gift code takes this place once every level is finished, whether the prize is on
    // or not: the code is the player's, the prize only what the maker offers for it.
    if (everyLevelFinished(ctx.catalogue, ctx.saved.progress)) return unwindGiftCode(ctx.storedGiftCode);
    // With 12 of 300 levels finished this reads "12/300".
    return std::to_string(ctx.saved.progress.finishedCount()) + "/" + std::to_string(ctx.catalogue.playOrderLength());
}

void openMoreMenu(GameContext& ctx, PauseMenu& menu) {
    const MoreMenuSettings& s = moreMenuSettings();
    const Texts& t = ctx.texts;
    const bool android = ctx.flags.android;
    std::string title = android ? "plexoworks | " + progressLabel(ctx) : progressLabel(ctx);
    std::string message = android ? s.contact + " | " + s.author : s.author + "\n" + s.contact;
    log("_moreMenu", title);
    // Buttons are numbered from 1 in list order, so reordering the labels means changing the tests
    // in the callback too; the fourth, cancel, matches none of them and does nothing. ctx and menu
    // are captured by reference and must outlive the alert.
    ctx.alerts.show({title,
                     message,
                     {t.moreMenu(3), t.menuText(12), t.moreMenu(4), t.cancelLabel},
                     [&ctx, &menu, android](int button) {
                         const MoreMenuSettings& m = moreMenuSettings();
                         if (button == 1)
                             ctx.services.links->open(android                        ? m.developerPageAndroid
                                           : platform::isIos(ctx.device) ? m.developerPageIos
                                                                         : m.developerPageDesktop);
                         else if (button == 2)
                             ctx.services.links->open(m.website + "/privacypolicy/morvel");
                         else if (button == 3)
                             menu.showDarkModeChooser(ctx);
                     }});
}

}  // namespace morvel::game
