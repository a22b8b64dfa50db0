#pragma once
#include <string>

#include "game/catalogue/level_record.h"
#include "game/catalogue/texts.h"
#include "game/play/props/level_objects.h"
#include "game/play/strip/strip.h"
#include "scene/rect_node.h"
#include "scene/text_node.h"
#include "scene/group.h"
#include "scene/image_node.h"

namespace morvel::game {

struct GameContext;

class TitleCard;

/// The framed photograph of a won level with the game's title and a tagline, the photo
/// button, replay and next arrow, and the camera flash.
class VictoryScreen {
public:
    void build(GameContext& ctx);
    /// The win of the level on screen: "victory", the carrot, the frontier and the finished
    /// flag. False (nothing done) for a level tested from the editor.
    bool recordWin(GameContext& ctx);
    /// Zooms onto the object, takes and saves the photograph, shows it with its buttons.
    void photograph(GameContext& ctx, Strip& strip, const LevelObjects& level, TitleCard& card);
    /// Touches while "victory": the photo button and the tap that goes on. True when the
    /// tap asks for the next level (the caller loads it).
    bool onTouch(GameContext& ctx, bool began, bool moved, bool ended, double x, double y);
    /// The next title card: the photograph slides out and is removed.
    void clearForTitleCard(GameContext& ctx);

    /// The line under the photo button (a studio colour unlocked by this win), or "".
    const std::string& buttonLine() const { return buttonText_->text; }
    const std::string& titleText() const { return title_->text; }
    const std::string& taglineText() const { return tagline_->text; }
    const std::string& photoPath() const { return photoPath_; }
    bool shown() const { return shown_; }

private:
    void openSharePopup(GameContext& ctx);

    scene::GroupPtr photoGroup_;
    scene::ImageNodePtr photo_;
    scene::RectNodePtr frame_;
    scene::TextNodePtr title_, tagline_, buttonText_;
    scene::ImageNodePtr photoButton_, replay_, arrow_;
    scene::RectNodePtr flash_;
    std::string photoPath_;
    bool pressed_ = false;
    bool shown_ = false;
};

/// The tagline: the item word, on/in/under and the name.
std::string victoryTagline(const Texts& texts, const LevelRecord& record);

}  // namespace morvel::game
