/*
 * Builds the studio's home screen out of scene nodes and turns touches on it into the callbacks
 * held in actions_. Entering lays out the cover, logo, back button and rows; after that each
 * animation step advances the scroll and shifts the list group by its offset. A touch is matched
 * to a row through the same rowY that placed the row, so drawing and hit testing agree as long as
 * both use it. The menu changes no level itself: play, edit and delete go out as a slot number.
 * Rows are built only on entering, so the coin count and message must be set before that to show.
 */
#include "studio/menu/studio_menu.h"

#include "base/log.h"
#include "game/context/game_context.h"
#include "studio/files/editor_colors.h"

namespace morvel::studio {

namespace {

const Color kMenuGrey{225 / 255.0f, 225 / 255.0f, 230 / 255.0f, 1};
const Color kDailyPink{242 / 255.0f, 145 / 255.0f, 139 / 255.0f, 1};
const Color kShopPeach{236 / 255.0f, 176 / 255.0f, 145 / 255.0f, 1};
// Rows stand 100 apart and are 76 high, which leaves a gap of 24 between neighbours: a tap there
// hits no row, and no tap can match two.
constexpr double kRowW = 300, kRowH = 76, kRowStep = 100;
// A tap this far right of a level row's centre is on its "more" button.
constexpr double kMoreFrom = 80;
// The scroll advances by this fixed step on each call, not by measured time, so its pace follows
// the rate at which frames arrive.
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr const char* kSheet = "tex/editor_sheet.png";
constexpr int kBackFrame = 54, kBackPressedFrame = 64, kMoreFrame = 80;

}  // namespace

// Rows hang from the logo, so the result is right only once enter has set logoY_. With logoY_ at
// 110, row 0 stands at 220 and row 2 at 420.
double StudioMenu::rowY(size_t i) const { return logoY_ + 10 + kRowStep * static_cast<double>(i + 1); }

void StudioMenu::enter(game::GameContext& ctx) {
    const double W = ctx.W(), H = ctx.H();
    root_ = std::make_shared<scene::Group>();
    root_->name = "studioMenu";
    ctx.uiGroup->insert(root_);
    // Eight units larger than the screen and centred on it, so it reaches 4 past every edge.
    cover_ = std::make_shared<scene::RectNode>(W + 8, H + 8, kMenuGrey);
    cover_->x = W / 2;
    cover_->y = H / 2;
    root_->insert(cover_);
    // The rows get a group of their own: scrolling then moves a single y, while the cover, logo
    // and back button stay where they are.
    list_ = std::make_shared<scene::Group>();
    root_->insert(list_);
    // A safe area of 44 puts the logo at 114, or at 144 where iPadOne counts as 1. The rows move
    // down with it through rowY.
    logoY_ = ctx.device.safeAreaTop + 70 + 30 * ctx.flags.iPadOne;
    logo_ = ctx.picture("tex/studio_icon_menu.png", 204.8, 94);
    logo_->x = W / 2;
    logo_->y = logoY_;
    // The white logo would vanish in the grey of the cover; it takes the studio's pink.
    logo_->tint = kDailyPink;
    root_->insert(logo_);
    back_ = std::make_shared<scene::SpriteNode>(ctx.sheet(kSheet, 640, 640, 64, 64, 100), kBackFrame);
    back_->setWidth(64);
    back_->setHeight(64);
    back_->x = 30;
    back_->y = 40;
    root_->insert(back_);
    // This comes last because it needs list_ to insert into and logoY_ to place the rows.
    buildRows(ctx);
}

// Reads the level rows from storage and adds their nodes to list_ in the order of rows_. It only
// adds nodes and removes none, so it relies on the fresh group that enter makes; a second call on
// the same list_ would stack new rows over the old ones.
void StudioMenu::buildRows(game::GameContext& ctx) {
    const game::Texts& t = ctx.texts;
    rows_ = menuRows(ownLevelRows(ctx.storage, t.studioText(3, 1)), t.studioText(8, 1), t.studioText(8, 4),
                     t.studioText(8, 2), t.studioText(8, 3));
    const bool small = smallTextureMode(ctx.device);
    const double cx = ctx.W() / 2;
    for (size_t i = 0; i < rows_.size(); ++i) {
        // This is a copy taken before the row is finished: the stencil and sub values found below
        // must be written to rows_[i], or dump would not report them.
        const MenuRow row = rows_[i];
        const double y = rowY(i);
        auto box = std::make_shared<scene::RectNode>(kRowW, kRowH, colors::white);
        box->cornerRadius = 14;
        box->stroke = colors::white;
        box->strokeWidth = 2;
        box->x = cx;
        box->y = y;
        Color text = colors::black;
        if (row.kind == RowKind::Daily || row.kind == RowKind::Shop) {
            box->fill = box->stroke = row.kind == RowKind::Daily ? kDailyPink : kShopPeach;
            text = colors::white;
        } else if (row.kind == RowKind::New || row.kind == RowKind::Import || row.damaged) {
            box->fill = Color(0, 0, 0, 0.01f);
            box->stroke = Color(0.5f, 0.5f, 0.5f, 0.5f);
            text = Color(0.4f, 0.4f, 0.4f, 1);
        }
        // A hidden import row only has its nodes made invisible. It stays in rows_, so the
        // indexes, the places of other rows and the scroll extent are the same as when it shows.
        const bool hidden = small && row.kind == RowKind::Import;
        box->visible = !hidden;
        list_->insert(box);
        auto label = ctx.text(row.shown, t.headlineFont, 50, 0, render::TextAlign::Center);
        label->x = cx;
        label->y = y;
        label->tint = text;
        label->visible = !hidden;
        list_->insert(label);
        // The hand-drawn name stands for the written one when it can be read.
        const std::string stencil = "name_" + std::to_string(row.slot) + ".png";
        if (row.kind == RowKind::Level && !row.damaged && ctx.storage.exists(stencil)) {
            const std::string path = ctx.storage.documentsPath(stencil);
            if (ctx.assets.loadImage(path)) {
                // At three quarters the picture is 187.5 wide and 56.25 high. It fits inside the
                // 300 by 76 box and ends 93.75 from the centre, just short of the "more" button.
                auto name = ctx.picture(path, 250, 75);
                name->xScale = name->yScale = 0.75;
                name->x = cx;
                name->y = y;
                name->tint = colors::black;
                list_->insert(name);
                label->visible = false;
                rows_[i].stencil = true;
            } else {
                log("studio: the name picture " + stencil + " cannot be read; the written name shows");
            }
        }
        // Under the shop its Morcoins; over the level of the day the "new" badge until today's
        // level is finished (which the daily levels will tell).
        if (row.kind == RowKind::Shop) {
            // The count is turned into text here, so a later setMorcoins shows only when the rows
            // are built again.
            auto coins = ctx.text(std::to_string(morcoins_) + " " + t.studioText(17, 7), t.systemBoldFont, 26, 0,
                                  render::TextAlign::Center);
            coins->x = cx;
            coins->y = y + 20;
            coins->tint = colors::white;
            list_->insert(coins);
            rows_[i].sub = coins->text;
        }
        if (row.kind == RowKind::Daily) {
            auto badge = ctx.picture("tex/new_icon.png", 90, 90);
            badge->x = cx;
            badge->y = y - 15;
            // The badge goes beneath the label so that the row's text stays readable over it.
            list_->insertBelow(badge, label);
        }
        if (row.kind == RowKind::Level) {
            auto more = std::make_shared<scene::SpriteNode>(ctx.sheet(kSheet, 640, 640, 64, 64, 100), kMoreFrame);
            more->setWidth(64 * 0.7);
            more->setHeight(64 * 0.7);
            // The button is 44.8 wide and so covers 97.6 to 142.4 right of the centre. The tap
            // zone starts at kMoreFrom, 80, which gives the finger some room on the left; move
            // both together.
            more->x = cx + 120;
            more->y = y + 20;
            more->tint = Color(0, 0, 0, 1);
            more->alpha = 0.3;
            list_->insert(more);
        }
    }
    // The message line under the list: what the prize data last said to the studio.
    message_ = ctx.text(ctx.studioMessage, t.systemFont, 26, 600, render::TextAlign::Center);
    message_->x = cx;
    // Were rows_ empty, size() - 1 would wrap to the largest size_t and the i + 1 in rowY would
    // wrap back to 0, giving logoY_ + 10 rather than a wild position.
    message_->y = rowY(rows_.size() - 1) + 60;
    message_->alpha = 0.4;
    message_->visible = !small;
    list_->insert(message_);
    // With the last row at 1080 and a screen 1000 high, the content is 1156 and the list scrolls
    // by at most 156. scroll_ outlives exit, so an offset from an earlier visit is kept, clamped
    // to the new extent.
    scroll_.setExtent(rowY(rows_.size() - 1) + kRowH, ctx.H());
}

// Dropping the groups also serves as the signal that the menu is down: frame does nothing without
// list_, and a pending back key does nothing without root_.
void StudioMenu::exit(game::GameContext& ctx) {
    if (root_) root_->removeSelf();
    root_.reset();
    list_.reset();
    rows_.clear();
}

void StudioMenu::frame(game::GameContext& ctx, game::FramePhase phase) {
    // Acting in one phase only keeps the scroll from advancing several times within a frame.
    if (phase != game::FramePhase::Animations || !list_) return;
    scroll_.frame(kFrameMs);
    list_->y = -scroll_.offset();
}

// Where a touch begins decides who owns it. One that begins on the back button never presses
// scroll_, so its later moves do not drag the list. Any phase other than Began and Moved ends the
// touch, but only Ended can trigger an action.
void StudioMenu::touch(game::GameContext& ctx, game::TouchPhase phase, double x, double y) {
    const bool onBack = std::abs(x - back_->x) < 32 && std::abs(y - back_->y) < 32;
    if (phase == game::TouchPhase::Began) {
        backPressed_ = onBack;
        back_->setFrame(onBack ? kBackPressedFrame : kBackFrame);
        if (!onBack) scroll_.press(y, ctx.nowMs);
        return;
    }
    if (phase == game::TouchPhase::Moved) {
        scroll_.drag(y, ctx.nowMs);
        return;
    }
    scroll_.release(ctx.nowMs);
    back_->setFrame(kBackFrame);
    if (backPressed_) {
        backPressed_ = false;
        // Leaving needs the finger to go down and come up on the button; sliding off it first
        // cancels.
        if (onBack && phase == game::TouchPhase::Ended && actions_.leave) actions_.leave();
        return;
    }
    if (phase != game::TouchPhase::Ended || scroll_.dragged()) return;
    // Adding the offset undoes the shift made in frame. A tap at 300 with the list scrolled by 120
    // is at 420 in the list, the place of row 2 when logoY_ is 110.
    const double listY = y + scroll_.offset();
    for (size_t i = 0; i < rows_.size(); ++i)
        if (std::abs(listY - rowY(i)) <= kRowH / 2 && std::abs(x - ctx.W() / 2) <= kRowW / 2) {
            tapRow(ctx, i, x);
            return;
        }
}

void StudioMenu::tapRow(game::GameContext& ctx, size_t i, double x) {
    // A copy, because an action may lead to exit, which clears rows_ and would leave a reference
    // dangling.
    const MenuRow row = rows_[i];
    log("press btn", rowKindName(row.kind), row.slot);
    switch (row.kind) {
        case RowKind::Level:
            // A damaged level cannot be played or edited: only its delete is offered.
            if (row.damaged)
                askDelete(ctx, row);
            else if (x - ctx.W() / 2 > kMoreFrom)
                askOptions(ctx, row);
            else if (actions_.play)
                actions_.play(row.slot);
            break;
        case RowKind::New: {
            // Slot 0 stands for "none free", so it must not reach the edit action.
            int slot = newLevelSlot(rows_);
            if (slot == 0)
                log("studio: every slot from 1 to 100 holds a level; delete one to make a new level");
            else if (actions_.edit)
                actions_.edit(slot);
            break;
        }
        case RowKind::Daily: log("_openDailyLevel", "the level of the day is not in this build yet"); break;
        case RowKind::Shop: log("_buildShop", "the shop is not in this build yet"); break;
        case RowKind::Import: log("_importImage", "the import is not in this build yet"); break;
    }
}

// The answer comes after tapRow's local row may be gone, so the handler captures the row by value.
// Buttons count from 1, and the third leads to no action. ctx is held by reference and has to
// outlive the alert and the timer.
void StudioMenu::askOptions(game::GameContext& ctx, const MenuRow& row) {
    const game::Texts& t = ctx.texts;
    const int slot = row.slot;
    ctx.alerts.show({row.title, "", {t.studioText(9, 1), t.studioText(9, 2), t.studioText(9, 5)},
                     [this, &ctx, row, slot](int button) {
                         if (button == 1 && actions_.edit) actions_.edit(slot);
                         // The timer lets this alert's handler return before the next question is
                         // shown.
                         if (button == 2) ctx.timers.after(10, [this, &ctx, row] { askDelete(ctx, row); });
                     }});
}

void StudioMenu::askDelete(game::GameContext& ctx, const MenuRow& row) {
    const game::Texts& t = ctx.texts;
    const int slot = row.slot;
    ctx.alerts.show({row.title, t.studioText(9, 3), {t.studioText(9, 4), t.studioText(9, 5)}, [this, slot](int button) {
                         // Only the slot is passed on; rows_ and the nodes keep the deleted level
                         // until the rows are built anew.
                         if (button == 1 && actions_.remove) actions_.remove(slot);
                     }});
}

bool StudioMenu::backKey(game::GameContext& ctx) {
    // The key leaves the studio a moment later, as the back button does.
    ctx.timers.after(10, [this] {
        // root_ is checked when the timer fires, not when the key is pressed: if the menu was left
        // in between, leave is not called a second time.
        if (actions_.leave && root_) actions_.leave();
    });
    return true;
}

void StudioMenu::dump(const game::GameContext& ctx, nlohmann::json& out) const {
    nlohmann::json rows = nlohmann::json::array();
    for (size_t i = 0; i < rows_.size(); ++i) {
        const MenuRow& r = rows_[i];
        // The y given is the row's present place on screen, so a touch at that height is matched
        // to the same row once touch adds the offset back.
        nlohmann::json j = {{"kind", rowKindName(r.kind)}, {"text", r.shown}, {"y", rowY(i) - scroll_.offset()}};
        if (!r.sub.empty()) j["sub"] = r.sub;
        if (r.kind == RowKind::Level) {
            j["slot"] = r.slot;
            j["title"] = r.title;
            j["damaged"] = r.damaged;
            j["stencil"] = r.stencil;
        }
        rows.push_back(j);
    }
    out["studioMenu"] = {{"rows", rows},
                         {"scroll", scroll_.offset()},
                         {"newLevelSlot", newLevelSlot(rows_)},
                         {"message", message_ ? message_->text : ""},
                         {"messageShown", message_ && message_->visible}};
}

}  // namespace morvel::studio
