/*
 * Carries a won level from the saved result to a framed photograph that can be shared. recordWin()
 * stores the progress and sets the Victory state, without which onTouch() ignores touches.
 * photograph() then captures the level, dresses the picture with words, captures that again for
 * the file and lays out the buttons. onTouch() opens the share question or reports a tap
 * elsewhere, and clearForTitleCard() slides the picture away. build() has to come first;
 * photoPath_ links the capture to sharing and is empty when there is nothing to share.
 */
#include "game/play/victory/victory_screen.h"

#include <algorithm>

#include "base/log.h"
#include "base/math.h"
#include "game/play/title/title_card.h"
#include "render/image.h"
#include "scene/scene_renderer.h"
#include "game/context/game_context.h"

namespace morvel::game {

namespace {

const Color kFlash(1.0f, 0.98f, 0.98f);
constexpr double kPhotoMargin = 50;   // the photograph leaves out 50 units left and right
constexpr double kPhotoTopBottom = 150;

}  // namespace

// Builds the sentence under the title from the placement phrase and the object's name.
std::string victoryTagline(const Texts& texts, const LevelRecord& rec) {
    std::string name = rec.nameLine.name;
    // Hyphens in a name mark the title card's line breaks; here the name runs on one line, so
    // "red-pen-cap" becomes "red pen cap".
    std::replace(name.begin(), name.end(), '-', ' ');
    const Placement placement = placementOf(rec);
    const bool isIn = placement == Placement::In;
    // Without the language's own words for "under", the phrase falls back to text 3, the one used
    // when the object is neither in nor under.
    const bool under = placement == Placement::Under && !texts.morvelUnderData.empty();
    // Korean puts the name before the phrase, so it returns before the joining below.
    if (texts.language == "ko") return name + " " + texts.menuText(isIn ? 4 : 3);
    // Chinese and Japanese write the phrase and the name without a blank between them.
    const std::string joiner = texts.language == "zh" || texts.language == "ja" ? "" : " ";
    std::string phrase = isIn ? texts.menuText(4) : under ? texts.morvelUnder(2) : texts.menuText(3);
    joinPhraseAndName(texts, phrase, name);
    // An empty phrase gives the name alone, without a leading blank.
    return phrase.empty() ? name : phrase + joiner + name;
}

void VictoryScreen::build(GameContext& ctx) {
    const double W = ctx.W();
    photoGroup_ = std::make_shared<scene::Group>();
    photoGroup_->name = "photoGroup";
    ctx.uiGroup->insert(photoGroup_);
    title_ = ctx.text("Morvel \xE2\x80\x93 The Game", "font/AbhayaLibre-ExtraBold.ttf", 36);
    // The tagline carries the object's name: it takes the language's line font (Abhaya Libre
    // Regular where that has the letters).
    tagline_ = ctx.text("Morvel on any object", ctx.texts.lineFont, 26);
    for (auto& t : {title_, tagline_}) {
        t->tint = colors::salmon;
        t->visible = false;
        t->x = W / 2;
        photoGroup_->insert(t);
    }
    auto picture = [&](const std::string& path, double size, double x) {
        auto n = ctx.picture(path, size, size);
        n->x = x;
        // Parked above the screen until photograph() gives the pictures their height.
        n->y = -1000;
        ctx.uiGroup->insert(n);
        return n;
    };
    photoButton_ = picture("tex/photo_button.png", 100, W / 2);
    photoButton_->name = "photoButton";
    replay_ = picture("tex/replay.png", 70, 55);
    arrow_ = picture("tex/arrow.png", 80, W - 50);
    buttonText_ = ctx.text("", "font/AbhayaLibre-Medium.ttf", 40, 600, render::TextAlign::Center);
    buttonText_->x = W / 2;
    buttonText_->y = -1000;
    ctx.uiGroup->insert(buttonText_);
    flash_ = std::make_shared<scene::RectNode>(W, ctx.H(), kFlash);
    flash_->x = W / 2;
    flash_->y = ctx.H() / 2;
    flash_->alpha = 0;
    ctx.uiGroup->insert(flash_);
}

// Returns false, with nothing changed or saved, when there is no current record or the level is
// being tested from the editor.
bool VictoryScreen::recordWin(GameContext& ctx) {
    PlayState& play = ctx.play;
    if (!ctx.currentRecord()) return false;
    // A level tested from the editor goes back to the editor; the studio brings that.
    if (play.editorIsActive) return false;
    play.setGameState(GameState::Victory, "win");
    learnControls(ctx.progress().storage, ctx.saved);
    // Cleared at each win, so it is true only for the win at the vegan level itself. photograph()
    // reads it to keep the carrot title and words off that one picture, although morvelIsVegan is
    // already set.
    play.veganVictory = false;
    bool catalogue = !play.isPlayingUserLevel;
    if (catalogue) {
        if (ctx.currentLevelId() == ctx.catalogue.veganLevel) {
            play.morvelIsVegan = true;
            play.veganVictory = true;
        }
        // The flag is saved before the frontier: a kill between the two leaves the won
        // level flagged under the frontier, which the start rule steps past; the other
        // order left the frontier beyond a level that was never flagged.
        markFinished(ctx.progress(), ctx.saved, play.currentLevelIndex);
        advanceFrontierOnVictory(ctx.progress(), ctx.saved, play.currentLevelIndex);
        // The bill is the last level: the achievement is checked once its flag is set.
        if (ctx.currentLevelId() == ctx.catalogue.billLevel && ctx.afterBillVictory) ctx.afterBillVictory();
    }
    return true;
}

// Needs a current record, which recordWin() has checked: rec is used without a test. The order
// matters, as the level is captured before anything is laid over it, and the words are in place
// before the second capture.
void VictoryScreen::photograph(GameContext& ctx, Strip& strip, const LevelObjects& level, TitleCard& card) {
    PlayState& play = ctx.play;
    const double W = ctx.W(), H = ctx.H();
    const LevelRecord* rec = ctx.currentRecord();
    const bool catalogue = !play.isPlayingUserLevel;
    // Keeps the pan and hand out of the picture; they are shown again right after the capture.
    strip.setPanAndHandVisible(false);
    // Takes the first number of the record's first line of that kind, or the fallback when the
    // record has no such line.
    auto lineNumber = [&](const char* kind, double fallback) {
        const ModifierLine* l = rec->firstLine(kind);
        return l ? l->number(0, fallback) : fallback;
    };
    double photoY = lineNumber("photoY", 0), photoS = lineNumber("photoS", 1), photoX = lineNumber("photoX", 0);
    if (catalogue && ctx.currentLevelId() == ctx.catalogue.billLevel && !ctx.prizeEnabled) photoY = -220;

    // Zoom so that the object sits in the middle of the photograph.
    double s = ctx.stage.scale() * photoS;
    Vec2 object = level.levelImage ? Vec2{level.levelImage->x, level.levelImage->y} : Vec2{0, 0};
    // The offset cancels the object's scaled position: with W = 384, s = 1.5 and object.x = 100 it
    // is 192 - 150 = 42, and 100 * 1.5 + 42 lands on 192, the middle. Vertically the object sits
    // 30 units below the middle, before photoY is added.
    ctx.stage.place(s, -object.x * s + W / 2 + photoX, -object.y * s + H / 2 + 30 + photoY);

    // A content width of 384 gives a photograph 284 wide; at a device scale of 2 it is captured
    // 568 pixels wide.
    const double photoW = W - 2 * kPhotoMargin, photoH = H - 2 * kPhotoTopBottom;
    render::Image shot;
    scene::SceneRenderer sr;
    const double scale = ctx.screen.deviceScale();
    ctx.background->fill = ctx.backgroundColor;
    if (ctx.renderer) {
        scene::Rect area;
        area.add(Vec2{kPhotoMargin, kPhotoTopBottom});
        area.add(Vec2{W - kPhotoMargin, H - kPhotoTopBottom});
        sr.capture(*ctx.root, *ctx.renderer, area, static_cast<int>(std::lround(photoW * scale)),
                   static_cast<int>(std::lround(photoH * scale)), shot);
    }
    strip.setPanAndHandVisible(true);

    // Drops a picture left from an earlier call. The new node is made even without a renderer,
    // with a null texture, so the placing below needs no special case.
    if (photo_) photo_->removeSelf();
    // The shot is taken at the screen's own pixels and drawn at that size: it needs no mipmaps.
    photo_ = std::make_shared<scene::ImageNode>(
        ctx.renderer && !shot.empty() ? ctx.renderer->createTexture(shot, std::max(shot.width, shot.height)) : nullptr,
        photoW, photoH, "photograph");
    photo_->name = "photograph";
    const double top = 50 + 0.3 * ctx.device.safeAreaTop;
    photo_->x = W / 2;
    photo_->y = top + photoH / 2;
    // Index 0 puts the picture behind the title and tagline, which stay in the group from win to
    // win.
    photoGroup_->insertAt(0, photo_);
    ctx.tweens.cancelAll(photo_);
    // clearForTitleCard() slid the title and tagline off to the left, so x is set again, and the
    // tweens are cancelled below in case that slide is still running.
    title_->x = W / 2;
    title_->y = top + 30;
    title_->visible = true;
    title_->toFront();
    tagline_->x = W / 2;
    tagline_->y = title_->y + 18;
    ctx.tweens.cancelAll(title_);
    ctx.tweens.cancelAll(tagline_);

    std::string tagline = victoryTagline(ctx.texts, *rec);
    std::string title = "Morvel \xE2\x80\x93 The Game";
    card.setGradientColours(false);
    // The carrot wording takes precedence over a chosen morvelMod; only one of the two
    // replacements is applied.
    if (play.morvelIsVegan && !play.veganVictory) {
        title = "Carrot \xE2\x80\x93 The Game";
        tagline = veganizeText(ctx.texts, tagline);
        card.setGradientColours(true);
    } else if (ctx.saved.morvelMod != "morvel") {
        const std::string& word = ctx.texts.shopName(ctx.saved.morvelMod);
        title = changeMorvelForOtherWord(ctx.texts, title, word);
        tagline = changeMorvelForOtherWord(ctx.texts, tagline, word);
    }
    title_->text = title;
    tagline_->text = tagline;
    double tw = tagline_->width();
    // Shrinks a long tagline to fit the photograph: with W = 384 and a width of 685, 274 / 685
    // gives 0.4. A width of 0 would divide by zero, so it gets 0.5.
    tagline_->xScale = tagline_->yScale = tw > 0 ? cut((W - 110) / tw, 0.1, 0.5) : 0.5;
    tagline_->visible = true;
    photoGroup_->toFront();

    // The photograph with its words, at the screen's own resolution, for sharing.
    photoPath_.clear();
    // photoPath_ is set only when both the capture and the JPEG succeed; otherwise it stays empty
    // and openSharePopup() declines.
    if (ctx.renderer) {
        render::Image saved;
        scene::Rect area;
        area.add(Vec2{W / 2 - photoW / 2, top});
        area.add(Vec2{W / 2 + photoW / 2, top + photoH});
        // Captures photoGroup_ alone, so the frame, buttons and flash, which hang in uiGroup, stay
        // out of the file.
        if (sr.capture(*photoGroup_, *ctx.renderer, area, static_cast<int>(std::lround(photoW * scale)),
                       static_cast<int>(std::lround(photoH * scale)), saved)) {
            std::string path = ctx.storage.tempPath("img.jpg");
            if (render::saveJpeg(path, saved, 92)) photoPath_ = path;
        }
    } else {
        log("win: no photograph in a run that draws nothing");
    }

    // The cover is opaque, so it goes up only once the level has been captured.
    card.showBehindPhotograph();
    if (frame_) frame_->removeSelf();
    // Reaches 4.5 units beyond the photograph on every side.
    frame_ = std::make_shared<scene::RectNode>(photoW + 9, photoH + 9, colors::transparent);
    frame_->stroke = colors::white;
    frame_->strokeWidth = 3;
    frame_->x = photo_->x;
    frame_->y = photo_->y;
    frame_->name = "photoFrame";
    ctx.uiGroup->insert(frame_);

    strip.park(ctx);

    const double buttonsY = top + photoH + 85;
    photoButton_->y = buttonsY;
    photoButton_->xScale = photoButton_->yScale = 1;
    pressed_ = false;
    buttonText_->y = buttonsY + 50;
    // A catalogue win at a colour's level tells that the studio's colour is open now.
    buttonText_->text = catalogue && ctx.colorUnlockLine ? ctx.colorUnlockLine(play.currentLevelIndex) : "";
    arrow_->y = buttonsY;
    replay_->y = buttonsY;
    replay_->visible = false;
    for (auto& n : {photoButton_, arrow_}) {
        n->visible = true;
        n->toFront();
    }
    buttonText_->visible = true;
    buttonText_->toFront();

    // Starts opaque above everything placed so far. Its falling alpha also serves onTouch() as the
    // measure of when touches begin to count.
    flash_->toFront();
    flash_->alpha = 1;
    ctx.tweens.cancelAll(flash_);
    ctx.tweens.to(flash_, {{scene::TweenProp::Alpha, 0}}, 1500, 0, scene::Easing::OutSine);
    shown_ = true;
}

// Returns true only when a finger lifts without a press held on the photo button and the flash has
// dropped below 0.8. Opening the share question returns false.
bool VictoryScreen::onTouch(GameContext& ctx, bool began, bool moved, bool ended, double x, double y) {
    if (ctx.play.gameState() != GameState::Victory) return false;
    double d = len(x, y, photoButton_->x, photoButton_->y);
    if (began && d < 50) {
        pressed_ = true;
        photoButton_->xScale = photoButton_->yScale = 0.95;
    } else if (moved && pressed_ && d > 50) {
        // Sliding off the button gives up the press for good; coming back without lifting does not
        // renew it.
        pressed_ = false;
        photoButton_->xScale = photoButton_->yScale = 1;
    } else if (ended) {
        // A press always ends with its finger; it only counts once the flash has faded.
        const bool wasPressed = pressed_;
        pressed_ = false;
        photoButton_->xScale = photoButton_->yScale = 1;
        // Comes after the press is reset, so a touch that is ignored here cannot leave the button
        // shrunk.
        if (flash_->alpha >= 0.8) return false;
        if (wasPressed) {
            openSharePopup(ctx);
            return false;
        }
        return true;
    }
    return false;
}

void VictoryScreen::openSharePopup(GameContext& ctx) {
    if (photoPath_.empty()) {
        log("share: no photograph to share");
        return;
    }
    const Texts& t = ctx.texts;
    // The callback holds its own copy of the path, because photoPath_ may be cleared by a later
    // win. ctx is held by reference and has to outlive the alert.
    std::string source = photoPath_;
    ctx.alerts.show({t.shareTextAt(1), t.shareTextAt(2), {t.shareTextAt(3), t.cancelLabel.empty() ? "Cancel" : t.cancelLabel},
                     [&ctx, source](int button) {
                         if (button != 1) return;
                         platform::SavedPhoto saved = ctx.services.photos->saveImage(source);
                         std::string where = saved.ok() ? saved.path : saved.error;
                         log("_savePhoto", where);
                         // The answer opens an alert of its own where the question was.
                         std::string msg = ctx.texts.shareTextAt(saved.ok() ? 4 : 5);
                         // Only the first "#" is replaced, by the path or the error; a text
                         // without one is shown as it is.
                         auto at = msg.find('#');
                         if (at != std::string::npos) msg.replace(at, 1, where);
                         ctx.alerts.show({ctx.texts.shareTextAt(1), msg, {"OK"}, nullptr});
                     }});
}

void VictoryScreen::clearForTitleCard(GameContext& ctx) {
    const double W = ctx.W();
    for (auto& n : {photoButton_, replay_, arrow_}) n->visible = false;
    buttonText_->visible = false;
    // Moves a node's centre to -W / 2. At W = 384 that is -192, which puts the right edge of the
    // 284 wide photograph at -50, off the screen. A null node is skipped.
    auto slideOut = [&](scene::NodePtr node, bool removeAfter) {
        if (!node) return;
        // The callback holds the node weakly, so it does not keep it alive and does nothing if the
        // node is gone by then.
        std::weak_ptr<scene::Node> weak = node;
        ctx.tweens.to(node, {{scene::TweenProp::X, -W / 2}}, 500, 10, scene::Easing::InBack, [weak, removeAfter] {
            if (auto n = weak.lock(); n && removeAfter) n->removeSelf();
        });
    };
    slideOut(photo_, true);
    slideOut(frame_, true);
    // Released at once, while the nodes are still sliding, so a following photograph() builds new
    // ones and does not cut the slide short. The title and tagline are reused, so they are moved
    // but not removed.
    photo_.reset();
    frame_.reset();
    if (title_->visible) slideOut(title_, false);
    if (tagline_->visible) slideOut(tagline_, false);
    shown_ = false;
}

}  // namespace morvel::game
