/*
 * Mirrors the alert held by ctx.alerts as nodes in ctx.alertGroup and sends button taps back to
 * it. update compares the current alert's id with the drawn one and rebuilds the nodes and hit
 * boxes when they differ; handleTouch tests touches against those boxes and answers with a button
 * number. Touches and the back key ask ctx.alerts whether an alert is open, while shownId_ tells
 * what is drawn, so the two can differ until the next update.
 */
#include "game/menus/alert_overlay.h"

#include "scene/text_node.h"
#include "game/context/game_context.h"

namespace morvel::game {

namespace {
const Color kButtonText(0.0f, 0.478f, 1.0f);
const Color kPressed(0.85f, 0.85f, 0.87f);
constexpr double kBoxWidth = 270;
constexpr double kButtonHeight = 44;
}  // namespace

void AlertOverlay::update(GameContext& ctx) {
    const platform::Alert* current = ctx.alerts.current();
    // Id 0 stands for no alert, so an open alert needs a non-zero id to be drawn. The one test
    // covers opening, closing and one alert replacing another.
    if ((current ? current->id : 0) == shownId_) return;
    ctx.alertGroup->clear();
    buttons_.clear();
    // A press begun on the old alert must not count as a press on the new one's button of the same
    // number.
    pressed_ = 0;
    shownId_ = current ? current->id : 0;
    shownTitle_ = current ? current->title : "";
    shownMessage_ = current ? current->message : "";
    if (!current) return;

    const double W = ctx.W(), H = ctx.H();
    const Texts& t = ctx.texts;
    auto dim = std::make_shared<scene::RectNode>(W, H, Color(0, 0, 0, 0.4f));
    dim->x = W / 2;
    dim->y = H / 2;
    ctx.alertGroup->insert(dim);

    auto text = [&](const std::string& s, const std::string& font, double points, double box) {
        return ctx.text(s, font, points * 2, box * 2, render::TextAlign::Center);
    };
    auto title = text(current->title, t.systemBoldFont, 17, kBoxWidth - 32);
    auto message = text(current->message, t.systemFont, 13, kBoxWidth - 32);
    bool stacked = current->buttons.size() > 2;
    // Texts are made at twice their drawn size, hence the halves. With heights 40 and 60 this
    // gives 20 + 20 + 6 + 30 + 20 = 96; two buttons share one row for a box of 140, three stack
    // for 96 + 132 = 228.
    double textHeight = 20 + title->height() * 0.5 + 6 + message->height() * 0.5 + 20;
    double buttonsHeight = stacked ? kButtonHeight * static_cast<double>(current->buttons.size()) : kButtonHeight;
    double boxHeight = textHeight + buttonsHeight;
    double top = H / 2 - boxHeight / 2;
    double left = W / 2 - kBoxWidth / 2;

    auto box = std::make_shared<scene::RectNode>(kBoxWidth, boxHeight, Color(0.97f, 0.97f, 0.97f, 0.98f));
    box->cornerRadius = 14;
    box->x = W / 2;
    box->y = H / 2;
    ctx.alertGroup->insert(box);
    title->tint = colors::black;
    title->x = W / 2;
    title->anchorY = 0;
    title->y = top + 20;
    ctx.alertGroup->insert(title);
    message->tint = colors::black;
    message->x = W / 2;
    message->anchorY = 0;
    // These offsets repeat the sums in textHeight; change both together or the text runs into the
    // buttons.
    message->y = title->y + title->height() * 0.5 + 6;
    ctx.alertGroup->insert(message);

    double y = top + textHeight;
    size_t count = current->buttons.size();
    for (size_t i = 0; i < count; ++i) {
        double bw = stacked ? kBoxWidth : kBoxWidth / static_cast<double>(count);
        double bx = stacked ? left : left + bw * static_cast<double>(i);
        double by = stacked ? y + kButtonHeight * static_cast<double>(i) : y;
        auto bg = std::make_shared<scene::RectNode>(bw, kButtonHeight, colors::transparent);
        bg->x = bx + bw / 2;
        bg->y = by + kButtonHeight / 2;
        ctx.alertGroup->insert(bg);
        auto rule = std::make_shared<scene::RectNode>(bw, 0.5, Color(0.75f, 0.75f, 0.78f));
        rule->x = bx + bw / 2;
        rule->y = by;
        ctx.alertGroup->insert(rule);
        if (!stacked && i > 0) {
            auto sep = std::make_shared<scene::RectNode>(0.5, kButtonHeight, Color(0.75f, 0.75f, 0.78f));
            sep->x = bx;
            sep->y = by + kButtonHeight / 2;
            ctx.alertGroup->insert(sep);
        }
        auto label = text(current->buttons[i], i + 1 == count ? t.systemBoldFont : t.systemFont, 17, bw - 8);
        label->tint = kButtonText;
        label->x = bx + bw / 2;
        label->y = by + kButtonHeight / 2;
        ctx.alertGroup->insert(label);
        // Numbers start at 1 because 0 means no button in hit and pressed_. The background is kept
        // so that handleTouch can tint it.
        buttons_.push_back({bx, by, bx + bw, by + kButtonHeight, static_cast<int>(i + 1), bg});
    }
}

bool AlertOverlay::handleTouch(GameContext& ctx, bool began, bool ended, double x, double y) {
    if (!ctx.alerts.current()) return false;
    int hit = 0;
    // Edges are inclusive and the loop does not stop, so a point on a shared edge goes to the
    // later button.
    for (const auto& b : buttons_)
        if (x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1) hit = b.number;
    for (auto& b : buttons_) b.background->fill = (hit != 0 && b.number == hit && !ended) ? kPressed : colors::transparent;
    if (began) pressed_ = hit;
    if (ended) {
        // Only a release on the button where the touch began answers; sliding to another one and
        // letting go gives 0.
        int chosen = (hit != 0 && hit == pressed_) ? hit : 0;
        pressed_ = 0;
        if (chosen) ctx.alerts.answer(chosen);
    }
    return true;
}

bool AlertOverlay::modal(const GameContext& ctx) const { return ctx.alerts.current() != nullptr; }

void AlertOverlay::touch(GameContext& ctx, TouchPhase phase, double x, double y) {
    handleTouch(ctx, phase == TouchPhase::Began, phase == TouchPhase::Ended || phase == TouchPhase::Cancelled, x, y);
}

bool AlertOverlay::backKey(GameContext& ctx) {
    if (!ctx.alerts.current()) return false;
    ctx.alerts.dismiss();
    return true;
}

void AlertOverlay::dump(const GameContext& ctx, nlohmann::json& out) const {
    if (const platform::Alert* a = ctx.alerts.current())
        out["alert"] = {{"title", a->title}, {"message", a->message}, {"buttons", a->buttons}};
    else
        out["alert"] = nullptr;
    // What the player sees of it, with the places of the buttons to tap.
    if (!open()) {
        out["alertDrawn"] = nullptr;
        return;
    }
    // An explicit array keeps an alert without buttons as [] instead of null.
    nlohmann::json buttons = nlohmann::json::array();
    for (const auto& b : buttons_) buttons.push_back({b.x0, b.y0, b.x1, b.y1});
    out["alertDrawn"] = {{"title", shownTitle_}, {"message", shownMessage_}, {"buttons", buttons}};
}

}  // namespace morvel::game
