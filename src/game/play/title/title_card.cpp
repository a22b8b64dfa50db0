/*
 * Puts up the card that covers a level before play and takes it away on the first touch. build()
 * makes the nodes once and has to run first, because the other methods use them unchecked. show()
 * gathers the level's facts into a TitleCardInput, lets layoutTitleCard() choose words, scales and
 * positions, and copies the result onto the nodes. dismiss() only fades the nodes, so show() has
 * to restore tint, alpha and position each time. The cover and gradient serve a second time as the
 * backdrop of the victory photograph.
 */
#include "game/play/title/title_card.h"

#include "base/log.h"
#include "base/math.h"
#include "game/context/game_context.h"

namespace morvel::game {

namespace {
const scene::VerticalGradient kSalmon{Color(0.965f, 0.796f, 0.733f), Color(1.0f, 0.584f, 0.557f)};
const scene::VerticalGradient kOrange{Color(1.0f, 0.694f, 0.243f), Color(1.0f, 0.506f, 0.243f)};
const scene::VerticalGradient kBlue{Color(0.247f, 0.769f, 0.882f), Color(0.161f, 0.671f, 0.882f)};
}  // namespace

void TitleCard::build(GameContext& ctx) {
    const double W = ctx.W(), H = ctx.H();
    const Texts& t = ctx.texts;
    cover_ = std::make_shared<scene::RectNode>(W, H, colors::white);
    cover_->x = W / 2;
    cover_->y = H / 2;
    cover_->name = "titleCover";
    gradient_ = std::make_shared<scene::RectNode>(W, H, colors::white);
    gradient_->gradient = kSalmon;
    gradient_->x = W / 2;
    gradient_->y = H / 2;
    gradient_->blend = render::BlendMode::Multiply;
    gradient_->name = "titleGradient";

    headline_ = ctx.text(t.menuText(8) + " #1", t.headlineFont, titleHeadlinePointSize(t));
    headline_->x = W / 2;
    headline_->y = H * 0.2;
    headline_->name = "titleHeadline";
    // All six lines share one font and point size; show() measures with lines_[0] alone and relies
    // on that. The positions set here hold only until show() replaces them.
    for (size_t i = 0; i < lines_.size(); ++i) {
        auto line = ctx.text("", t.lineFont, titleLinePointSize(t));
        line->x = W / 2;
        line->y = H / 2 - 100 + 42.0 * static_cast<double>(i + 1);
        // With the anchor at 0, x is the line's left edge, which is what layout_.linesX supplies.
        // The controls lines keep the default anchor and sit at W / 2.
        line->anchorX = 0;
        line->xScale = line->yScale = t.titleLineScale;
        line->name = "titleLine" + std::to_string(i + 1);
        lines_[i] = line;
    }
    for (size_t i = 0; i < controls_.size(); ++i) {
        auto line = ctx.text("", t.lineFont, titleLinePointSize(t));
        line->x = W / 2;
        line->name = "titleControls" + std::to_string(i + 1);
        line->visible = false;
        controls_[i] = line;
    }
    upperRule_ = std::make_shared<scene::RectNode>(300, 2, colors::white);
    lowerRule_ = std::make_shared<scene::RectNode>(300, 2, colors::white);
    upperRule_->name = "titleRuleUpper";
    lowerRule_->name = "titleRuleLower";

    ctx.titleGroup->insert(cover_);
    ctx.titleGroup->insert(gradient_);
    ctx.titleGroup->insert(headline_);
    for (auto& l : lines_) ctx.titleGroup->insert(l);
    for (auto& l : controls_) ctx.titleGroup->insert(l);
    ctx.titleGroup->insert(upperRule_);
    ctx.titleGroup->insert(lowerRule_);
}

// False changes nothing: the gradient keeps the colours the last show() gave it, blue after a
// bonus card included.
void TitleCard::setGradientColours(bool carrot) {
    if (carrot) gradient_->gradient = kOrange;
}

// Reverses what dismiss() did to the backdrop, which left the cover at alpha 0 and the gradient
// hidden.
void TitleCard::showBehindPhotograph() {
    gradient_->visible = true;
    cover_->alpha = 1;
    cover_->visible = true;
}

std::array<std::string, 2> TitleCard::controlsTexts() const {
    std::array<std::string, 2> out;
    for (size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i]->visible) out[i] = controls_[i]->text;
    return out;
}

std::array<std::string, 6> TitleCard::lineTexts() const {
    std::array<std::string, 6> out;
    for (size_t i = 0; i < lines_.size(); ++i) out[i] = lines_[i]->text;
    return out;
}

void TitleCard::show(GameContext& ctx, bool bonusColours) {
    const double W = ctx.W(), H = ctx.H();
    PlayState& play = ctx.play;
    ctx.play.setGameState(GameState::Hack, "title card");

    // The cover dims the level; the gradient tints it.
    ctx.tweens.cancel(coverFade_);
    cover_->alpha = 1;
    cover_->visible = true;
    // The handle is kept so that dismiss() can stop this fade if the touch comes before it has
    // finished.
    coverFade_ = ctx.tweens.to(cover_, {{scene::TweenProp::Alpha, 0.4}}, 400, 10);
    gradient_->gradient = bonusColours ? kBlue : kSalmon;
    gradient_->visible = true;

    const LevelRecord* rec = ctx.currentRecord();
    // Stands in when there is no current record, since layoutTitleCard() dereferences the pointer.
    // It lives on this stack frame, so the input must not be kept after show() returns.
    LevelRecord empty;
    TitleCardInput in;
    in.record = rec ? rec : &empty;
    in.position = play.currentLevelIndex;
    in.isUserLevel = play.isPlayingUserLevel;
    // User levels are ruled out first, so one can never get the wording of the bill or of a
    // catalogue bonus.
    in.isBill = !in.isUserLevel && ctx.currentLevelId() == ctx.catalogue.billLevel;
    in.isCatalogueBonus = !in.isUserLevel && in.record->isBonus;
    in.userLevelAuthor = play.currentUserLevelAuthor;
    in.systemLanguage = ctx.flags.systemLanguage;
    in.morvelMod = ctx.saved.morvelMod;
    in.morvelIsVegan = play.morvelIsVegan;
    in.contentWidth = W;
    in.titleLineScale = ctx.texts.titleLineScale;
    in.teachControls = !ctx.saved.controlsLearned && !play.isPlayingUserLevel;
    auto lineProbe = lines_[0];
    // Returns the width before scaling; the layout multiplies it by the line scale itself.
    in.measureLine = [&ctx, lineProbe](const std::string& s) {
        double w = 0, h = 0;
        ctx.fonts->measureText(s, lineProbe->font, lineProbe->pointSize, w, h);
        return w;
    };
    // The layout turns this width into the headline's scale: with W = 384 and a headline 1000
    // wide, (384 - 40) / 1000 gives 0.344, within the limits 0.1 and 0.5.
    in.measureHeadline = [this, &ctx](const std::string& s) {
        double w = 0, h = 0;
        ctx.fonts->measureText(s, headline_->font, headline_->pointSize, w, h);
        return w;
    };
    layout_ = layoutTitleCard(in, ctx.texts);
    if (layout_.setsOneStillFrame) play.stillFramesNeeded = 1;

    headline_->text = layout_.headline;
    headline_->xScale = headline_->yScale = layout_.headlineScale;
    headline_->tint = colors::white;
    headline_->alpha = 1;
    headline_->visible = true;
    // A fade started by dismiss() may still be running and would pull the alpha back to 0.
    ctx.tweens.cancelAll(headline_);

    for (size_t i = 0; i < lines_.size(); ++i) {
        auto& line = lines_[i];
        ctx.tweens.cancelAll(line);
        line->text = layout_.lines[i];
        line->xScale = line->yScale = layout_.lineScales[i];
        line->x = layout_.linesX;
        // lineY counts from 1 and centres the block by usedLines: with two lines they stand at H /
        // 2 - 20 and H / 2 + 22. Unused lines have empty text.
        line->y = layout_.lineY(static_cast<int>(i + 1), H);
        line->tint = colors::white;
        line->alpha = 1;
        line->visible = true;
    }

    for (size_t i = 0; i < controls_.size(); ++i) {
        auto& line = controls_[i];
        ctx.tweens.cancelAll(line);
        line->text = layout_.controls[i];
        line->xScale = line->yScale = layout_.controlsScales[i];
        line->x = W / 2;
        line->y = layout_.controlsY(static_cast<int>(i + 1), H);
        line->tint = colors::white;
        line->alpha = 1;
        // The layout fills these texts only when teachControls is set, so otherwise both lines
        // stay hidden.
        line->visible = !line->text.empty();
    }

    for (auto* rule : {&upperRule_, &lowerRule_}) {
        ctx.tweens.cancelAll(*rule);
        (*rule)->setWidth(layout_.ruleWidth);
        (*rule)->x = W / 2;
        (*rule)->tint = colors::white;
        (*rule)->alpha = 1;
        (*rule)->visible = true;
        (*rule)->xScale = 0.01;
    }
    // The heights follow the number of lines: with two, the rules stand at H / 2 - 60 and H / 2 +
    // 67. Both grow from a hundredth of their width, the lower one taking longer.
    upperRule_->y = layout_.upperRuleY(H);
    lowerRule_->y = layout_.lowerRuleY(H);
    ctx.tweens.to(upperRule_, {{scene::TweenProp::XScale, 1}}, 500, 0, scene::Easing::OutCirc);
    ctx.tweens.to(lowerRule_, {{scene::TweenProp::XScale, 1}}, 800, 0, scene::Easing::OutCirc);
}

void TitleCard::dismiss(GameContext& ctx) {
    ctx.play.setGameState(GameState::None, "title card touched");
    if (!ctx.play.isPlayingUserLevel)
        advanceFrontierOnTitleCard(ctx.progress(), ctx.saved, ctx.play.currentLevelIndex);

    gradient_->visible = false;
    // Left running, the fade would overwrite the alpha of 0 set next and leave the level dimmed.
    ctx.tweens.cancel(coverFade_);
    cover_->alpha = 0;

    auto fade = [&ctx](const scene::NodePtr& node, double ms) {
        node->tint = colors::salmon;
        ctx.tweens.to(node, {{scene::TweenProp::Alpha, 0}}, ms, 0, scene::Easing::InOutQuad);
    };
    // Later lines vanish sooner: the first takes 900 ms, the sixth 400 ms. The headline, at 1200
    // ms, is the last to go.
    for (size_t i = 0; i < lines_.size(); ++i) fade(lines_[i], 1000 - 100.0 * static_cast<double>(i + 1));
    for (auto& l : controls_)
        if (l->visible) fade(l, 1000);
    fade(headline_, 1200);
    fade(upperRule_, 800);
    fade(lowerRule_, 800);
}

}  // namespace morvel::game
