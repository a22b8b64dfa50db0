/*
 * Carries a level from its title card to the victory photograph. Loading swaps the level and shows
 * the card; dismissing the card schedules a strip; contacts from the physics step become counters
 * in ctx.play, and the per-frame rules read those counters to decide on a win, a replacement strip
 * or the end of a test run. A win passes through two steps, the freeze and, half a second later,
 * the recording and the photograph. build has to run before everything else, because the pointers
 * and the loader are empty until then.
 */
#include "game/play/play.h"

#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "base/math.h"
#include "game/context/game_context.h"

namespace morvel::game {

void Play::build(GameContext& ctx, GameSounds& sounds, WordsOfWisdom& words, ScreenStack& screens,
                 std::function<void()> loadHack) {
    // Only addresses are kept, so sounds, words and screens must outlive this object.
    sounds_ = &sounds;
    words_ = &words;
    screens_ = &screens;
    loadHack_ = std::move(loadHack);
    card_.build(ctx);
    victory_.build(ctx);
    strip_.build(ctx);
    special_.build(ctx);
    screens.show(ctx, panScreen_);
}

void Play::loadLevelAndCard(GameContext& ctx) {
    // Timers made for the old level's props find it gone.
    ctx.levelLife.renew();
    // Props may set timers on levelLife while they are being made, as a coin does for its first
    // spin, so the renewal has to come before the load; afterwards it would cut off the new
    // level's own timers.
    loadLevel(ctx, level_, sounds_, words_);
    if (const LevelRecord* rec = ctx.currentRecord())
        strip_.showClone(rec->hasLine("clone"), {rec->nameLine.x, rec->nameLine.y + ctx.H() / 2});
    // The card: the strip leaves the stage, the last photograph slides out.
    strip_.hideForTitleCard(ctx);
    victory_.clearForTitleCard(ctx);
    screens_->hide(ctx, photoScreen_);
    const LevelRecord* rec = ctx.currentRecord();
    // A user level is never announced as a bonus, whatever record is current.
    card_.show(ctx, !ctx.play.isPlayingUserLevel && rec && rec->isBonus);
    screens_->show(ctx, cardScreen_);
}

void Play::dismissTitleCard(GameContext& ctx) {
    card_.dismiss(ctx);
    screens_->hide(ctx, cardScreen_);
    // The camera permission level: its object, the system's question, shows once the card
    // goes (a device without a live camera window asks nothing).
    if (ctx.play.cameraPermissionLevel && !ctx.play.isPlayingUserLevel && level_.levelImage)
        level_.levelImage->visible = true;
    // The strip comes whatever happens meanwhile: timers outlive level changes.
    ctx.timers.after(200, [this, &ctx] { newMorvel(ctx); });
}

void Play::newMorvel(GameContext& ctx) {
    strip_.newMorvel(ctx);
    // The props hear of the new strip only after it has been made, so they can look at it.
    for (auto& prop : level_.props) prop->newStrip(ctx);
}

void Play::declareVictory(GameContext& ctx) {
    // Heavy damping brings a loose strip to rest; a strip with a static segment is already held.
    if (!strip_.anySegmentStatic(ctx)) strip_.setLinearDamping(ctx, 100);
    log("VICTORY");
    // Leaving Playing at once keeps victoryRule from declaring the same win again, and
    // offScreenRule from replacing the strip, during the 500 ms wait.
    ctx.play.setGameState(GameState::None, "victory rule");
    // The win belongs to this level: a load meanwhile (a skip, the picker) drops it.
    ctx.levelLife.after(ctx.timers, 500, [this, &ctx] { win(ctx); });
}

void Play::win(GameContext& ctx) {
    // When no win is recorded there are no sounds and no photograph; a test run from the editor
    // only reports back through its callback.
    if (!victory_.recordWin(ctx)) {
        if (ctx.play.editorIsActive && ctx.afterTestRunWin) ctx.afterTestRunWin();
        return;
    }
    sounds_->victory(ctx);
    // Comes before the photograph, so that what the props change here is in the picture.
    for (auto& prop : level_.props) prop->beforePhotograph(ctx);
    victory_.photograph(ctx, strip_, level_, card_);
    screens_->show(ctx, photoScreen_);
}

void Play::goOn(GameContext& ctx, int nextPosition) {
    // The index is set first because the loader reads it to find the level.
    ctx.play.currentLevelIndex = nextPosition;
    loadHack_();
}

void Play::afterTouch(GameContext& ctx, double x, double y) {
    for (auto& prop : level_.props) prop->touch(ctx, x, y);
    special_.touch(x, y);
}

void Play::frame(GameContext& ctx, FramePhase phase) {
    if (phase == FramePhase::Animations) special_.frame(ctx);
    // Play's own work precedes the props' in the same phase, so a prop sees the counters and the
    // strip as these rules left them. Phases without a case here, such as Fields and Coins, still
    // reach the props.
    switch (phase) {
        case FramePhase::LevelFrameCount: ctx.play.levelFrameCount++; break;
        case FramePhase::PanAndHand:
            strip_.panPictureRule(ctx);
            strip_.handRule(ctx);
            break;
        case FramePhase::OffScreen: offScreenRule(ctx); break;
        case FramePhase::Victory: victoryRule(ctx); break;
        case FramePhase::Sizzle: sounds_->sizzleRule(ctx); break;
        case FramePhase::Cooking: cook(ctx); break;
        case FramePhase::SmokeAndFireTruck: strip_.updateSmoke(ctx); break;
        case FramePhase::Bands: strip_.updateBands(ctx); break;
        case FramePhase::Variants: strip_.variantEffects(ctx); break;
        case FramePhase::BrokenStrip: brokenStripRule(ctx); break;
        default: break;
    }
    for (auto& prop : level_.props) prop->frame(ctx, phase);
}

void Play::offScreenRule(GameContext& ctx) {
    // Only a strip in play is replaced, not one that is still held or has just won.
    if (ctx.play.gameState() != GameState::Playing || strip_.segmentOneRotationFixed(ctx)) return;
    // Segment 4 stands for the whole strip. On a screen 320 wide and 480 high it is lost beyond x
    // 350, below y 510 or left of x -35.
    Vec2 s = ctx.stage.toScreen(ctx.world.position(strip_.segment(4)));
    // No limit at the top: a strip thrown high comes back down.
    if (s.x > ctx.W() + 30 || s.y > ctx.H() + 30 || s.x < -35) {
        ctx.play.morvelIsVegan = false;
        newMorvel(ctx);
    }
}

void Play::victoryRule(GameContext& ctx) {
    PlayState& play = ctx.play;
    // The object must have been touched since the last landing in the pan, and no segment may
    // still be in contact with the pan.
    if (!play.touchedBase || play.panContacts != 0) return;
    // Adds the absolute components instead of taking the length: a velocity of (3, 4) counts as 7,
    // not 5.
    auto speed = [&](int i) {
        Vec2 v = ctx.world.linearVelocity(strip_.segment(i));
        return std::abs(v.x) + std::abs(v.y);
    };
    double threshold = play.weightlessField ? 6 : 3;
    // A prop that moves under the strip keeps frames from counting as still, however slow the
    // strip is, and breaks a run already begun.
    const bool carried = std::any_of(level_.props.begin(), level_.props.end(),
                                     [&](const auto& prop) { return prop->movesUnderTheStrip(ctx); });
    // The two ends are judged together: 1.4 and 1.5 make 2.9 and pass the threshold of 3, while
    // 1.6 and 1.5 do not.
    if (!carried && speed(1) + speed(Strip::kSegments) < threshold && play.gameState() == GameState::Playing) {
        play.stillFrames++;
        log("v", play.stillFrames);
        // After three broken runs a single still frame is enough, so a strip that keeps trembling
        // can still win.
        if (play.stillFrames >= play.stillFramesNeeded || play.brokenStillRuns >= 3) declareVictory(ctx);
    } else if (play.gameState() == GameState::Playing) {
        // Only a run that had begun counts as broken. Four still frames and then a movement add
        // one to brokenStillRuns; further moving frames add nothing.
        if (play.stillFrames != 0) {
            play.brokenStillRuns++;
            log("WARNING: no second vFrame");
        }
        play.stillFrames = 0;
    }
}

void Play::brokenStripRule(GameContext& ctx) {
    const PlayState& play = ctx.play;
    // Applies only to a test run: the editor is active but closed, the strip has touched the
    // object, and there is a callback to return with.
    if (!play.editorIsActive || play.editorIsOpen || !play.touchedBase || !ctx.afterTestRunBroken) return;
    const GameState state = play.gameState();
    // A held strip is judged only while the hand is at rest.
    if (state != GameState::Playing && !(state == GameState::Holding && !strip_.handMoving())) return;
    constexpr double kTornApart = 30;  // stage units between neighbouring segments' centres
    for (int i = 1; i < Strip::kSegments; ++i) {
        const Vec2 d = ctx.world.position(strip_.segment(i + 1)) - ctx.world.position(strip_.segment(i));
        // Centres offset by (18, 24) are exactly 30 apart and still count as joined; only a larger
        // gap is a tear.
        const double gap = std::sqrt(d.x * d.x + d.y * d.y);
        if (gap <= kTornApart) continue;
        log("broken strip: segments", i, "and", i + 1, "are", gap, "apart; back to the editor");
        const Texts& t = ctx.texts;
        ctx.alerts.show({t.userLevelText(5), t.userLevelText(6), {t.userLevelText(7)}, nullptr});
        // The level the strip broke on goes; the editor opens over the play scene.
        for (const scene::NodePtr& node : {scene::NodePtr(level_.levelImage), level_.levelImageB, level_.levelImageC}) {
            if (!node) continue;
            // Tweens go first, so that none keeps working on a node that has left the stage.
            ctx.tweens.cancelAll(node);
            node->removeSelf();
        }
        ctx.afterTestRunBroken();
        // The first tear ends the check; a second one would raise another alert and call the
        // editor again.
        return;
    }
}

void Play::cook(GameContext& ctx) {
    PlayState& play = ctx.play;
    // In the pan, doneness grows only on every thirtieth level frame: from 0 to 1 takes 200 steps
    // of 0.005, or 6000 frames. Hot contacts add 0.025 in each frame, so 40 frames do the same,
    // and they replace the pan's step instead of adding to it.
    bool inPan = play.panContacts > 0 && play.levelFrameCount % 30 == 0;
    if (inPan || play.hotContacts > 0) {
        play.doneness = cut(play.doneness + (play.hotContacts > 0 ? 0.025 : 0.005), 0, 1);
        strip_.applyCookingTint(ctx);
    }
}

void Play::handleContacts(GameContext& ctx) {
    PlayState& play = ctx.play;
    for (const auto& e : ctx.world.contactEvents()) {
        SegmentContact c;
        c.began = e.phase == physics::ContactEvent::Phase::Began;
        c.segment = e.bodyA;
        c.other = e.bodyB;
        c.segmentFlags = e.bodyUserDataA;
        c.otherFlags = e.bodyUserDataB;
        c.segmentVelocity = e.velocityA;
        c.otherVelocity = e.velocityB;
        c.point = e.point;
        // The strip may be either body of the pair. After the swap the segment fields always
        // describe the strip's side, which the code below and the props rely on.
        if (!(c.segmentFlags & kIsMorvelPiece)) {
            std::swap(c.segment, c.other);
            std::swap(c.segmentFlags, c.otherFlags);
            std::swap(c.segmentVelocity, c.otherVelocity);
        }
        // Drops pairs without the strip and pairs of two strip pieces.
        if (!(c.segmentFlags & kIsMorvelPiece) || (c.otherFlags & kIsMorvelPiece)) continue;
        if (c.otherFlags & kIsPan) {
            if (c.began) {
                // Landing in the pan voids an earlier touch, so the strip has to reach the object
                // again before it can win.
                play.touchedBase = false;
                // Counts contacts, not landings: several segments in the pan each add to it, and 0
                // means that the whole strip is clear.
                play.panContacts++;
                sounds_->panLanding(ctx, c.segmentVelocity, c.otherVelocity);
            } else {
                // An end whose beginning was not counted must not push the count below 0, or
                // victoryRule's test for 0 would fail.
                play.panContacts = std::max(0, play.panContacts - 1);
            }
        } else if (c.otherFlags & kIsBase) {
            if (c.began) {
                // Stays set when the contact ends; a strip that bounces on the object has still
                // touched it.
                play.touchedBase = true;
                // The sound is told 1 for the left end, the last segment's number for the right
                // end and 0 for the pieces between.
                int segment = (c.segmentFlags & kIsLeftEnd) ? 1 : (c.segmentFlags & kIsRightEnd) ? Strip::kSegments : 0;
                sounds_->slap(ctx, segment, c.segmentFlags, c.otherFlags, c.segmentVelocity, c.otherVelocity);
            }
        }
        // Pan contacts are passed on too, and the counters above are already up to date when the
        // props are called.
        dispatchSegmentContact(ctx, level_, c, (c.otherFlags & kIsBase) != 0);
    }
}

void Play::dump(const GameContext& ctx, nlohmann::json& j) const {
    const PlayState& play = ctx.play;
    const LevelRecord* rec = ctx.currentRecord();
    j["gameState"] = gameStateName(play.gameState());
    j["currentLevelIndex"] = play.currentLevelIndex;
    j["levelId"] = play.isPlayingUserLevel ? 0 : ctx.currentLevelId();
    j["levelName"] = rec ? rec->nameLine.name : "";
    j["levelPicture"] = level_.pictureKey;
    // Visible means that the picture exists, is switched on and still has a parent on the stage.
    j["levelImageVisible"] = level_.levelImage && level_.levelImage->visible && level_.levelImage->parent();
    j["mainBodyChains"] = level_.mainChains;
    j["stageScale"] = ctx.stage.scale();
    j["stageOffset"] = {ctx.stage.offsetX(), ctx.stage.offsetY()};
    j["stillFramesNeeded"] = play.stillFramesNeeded;
    j["levelFrameCount"] = play.levelFrameCount;
    j["replayMode"] = play.replayMode;
    j["titleCard"] = {{"headline", card_.headlineText()},
                      {"lines", card_.lineTexts()},
                      {"controls", card_.controlsTexts()},
                      {"usedLines", card_.layout().usedLines},
                      {"headlineFont", card_.headlineFont()},
                      {"lineFont", card_.lineFont()},
                      {"visible", play.gameState() == GameState::Hack}};
    nlohmann::json strip = nlohmann::json::array();
    for (int i = 1; i <= Strip::kSegments; ++i) {
        physics::BodyId b = strip_.segment(i);
        Vec2 p = ctx.world.position(b), v = ctx.world.linearVelocity(b);
        strip.push_back({{"x", p.x}, {"y", p.y}, {"angle", ctx.world.angleDeg(b)}, {"vx", v.x}, {"vy", v.y}});
    }
    j["strip"] = strip;
    j["doneness"] = play.doneness;
    j["panContacts"] = play.panContacts;
    j["hotContacts"] = play.hotContacts;
    j["touchedBase"] = play.touchedBase;
    j["stillFrames"] = play.stillFrames;
    j["brokenStillRuns"] = play.brokenStillRuns;
    j["handTarget"] = {strip_.handTarget().x, strip_.handTarget().y};
    j["panAngle"] = ctx.world.angleDeg(strip_.panBody());
    j["panPictureRotation"] = strip_.panPictureRotation();
    j["looks"] = strip_.dumpLooks(ctx);
    // Outside the Victory state the entry is null, so texts left from an earlier win are not
    // reported.
    if (play.gameState() == GameState::Victory)
        j["victory"] = {{"title", victory_.titleText()}, {"tagline", victory_.taglineText()}, {"photo", victory_.photoPath()}, {"buttonLine", victory_.buttonLine()}};
    else
        j["victory"] = nullptr;
    // All props write into one object, which lets several coins append to the same array; the key
    // is left out when nothing was written.
    nlohmann::json props = nlohmann::json::object();
    for (const auto& prop : level_.props) prop->dump(props);
    if (!props.empty()) j["props"] = props;
    special_.dump(ctx, j);
    int tweets = 0;
    for (const auto& node : ctx.gameGroup->children()) tweets += node->name == "tweet" && node->visible;
    j["tweetsOnStage"] = tweets;
}

}  // namespace morvel::game
