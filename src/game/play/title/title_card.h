#pragma once
#include <array>

#include "game/play/title/title_card_layout.h"
#include "scene/rect_node.h"
#include "scene/text_node.h"
#include "scene/tween.h"

namespace morvel::game {

struct GameContext;

/// The card shown over each new level: headline, two rules and up to six lines asking to
/// put the morvel on the object. Built once; every level reuses it.
class TitleCard {
public:
    /// Builds the cover, gradient, texts and rules into ctx.titleGroup.
    void build(GameContext& ctx);
    /// Lays the card out for the level just loaded (gameState becomes "hack").
    void show(GameContext& ctx, bool bonusColours);
    /// The first touch on the card: away it goes and the frontier may advance (the caller
    /// brings the new strip 200 ms later).
    void dismiss(GameContext& ctx);

    /// The victory screen's card: the gradient (orange for a carrot) behind a white cover.
    void setGradientColours(bool carrot);
    void showBehindPhotograph();

    const std::string& headlineText() const { return headline_->text; }
    /// The font files the headline and the name lines are drawn with ("file#face").
    std::string headlineFont() const { return headline_->font.path + "#" + std::to_string(headline_->font.faceIndex); }
    std::string lineFont() const { return lines_[0]->font.path + "#" + std::to_string(lines_[0]->font.faceIndex); }
    std::array<std::string, 6> lineTexts() const;
    /// The controls lines as shown (empty once a level was won).
    std::array<std::string, 2> controlsTexts() const;
    const TitleCardLayout& layout() const { return layout_; }
    scene::RectNodePtr cover() const { return cover_; }
    scene::RectNodePtr gradient() const { return gradient_; }

private:
    scene::RectNodePtr cover_, gradient_;
    scene::TextNodePtr headline_;
    std::array<scene::TextNodePtr, 6> lines_;
    std::array<scene::TextNodePtr, 2> controls_;
    scene::RectNodePtr upperRule_, lowerRule_;
    TitleCardLayout layout_;
    scene::TweenHandle coverFade_ = 0;
};

}  // namespace morvel::game
