// The state dump of the automation interface: what tests and tools read after a run.
#include "base/log.h"
#include "game/game.h"

namespace morvel::game {

nlohmann::json Game::stateDump() const {
    const GameContext& ctx = *ctx_;
    nlohmann::json j;
    const LevelRecord* rec = ctx.currentRecord();
    j["frame"] = ctx.frameCount;
    j["gameState"] = gameStateName(ctx.play.gameState());
    j["currentLevelIndex"] = ctx.play.currentLevelIndex;
    j["levelId"] = ctx.play.isPlayingUserLevel ? 0 : ctx.currentLevelId();
    j["levelName"] = rec ? rec->nameLine.name : "";
    j["levelPicture"] = level_.pictureKey;
    j["mainBodyChains"] = level_.mainChains;
    j["lastLevelRel"] = ctx.saved.progress.lastLevelRel;
    j["lastLevelAbs"] = ctx.saved.progress.lastLevelAbs;
    j["finishedCount"] = ctx.saved.progress.finishedCount();
    j["playOrderLength"] = ctx.catalogue.playOrderLength();
    j["lastNormalLevel"] = ctx.catalogue.lastNormalLevel;
    j["systemLanguage"] = ctx.flags.systemLanguage;
    j["device"] = {{"profile", ctx.device.id},     {"platform", ctx.device.platformName},
                   {"model", ctx.device.model},    {"android", ctx.flags.android},
                   {"iPadOne", ctx.flags.iPadOne}, {"pixelWidth", ctx.device.pixelWidth},
                   {"pixelHeight", ctx.device.pixelHeight}};
    j["contentWidth"] = ctx.W();
    j["contentHeight"] = ctx.H();
    j["scaleMode"] = ctx.screen.scaleMode == platform::ScaleMode::Letterbox ? "letterbox" : "zoomEven";
    j["stageScale"] = ctx.stage.scale();
    j["stageOffset"] = {ctx.stage.offsetX(), ctx.stage.offsetY()};
    j["stillFramesNeeded"] = ctx.play.stillFramesNeeded;
    j["levelFrameCount"] = ctx.play.levelFrameCount;
    j["replayMode"] = ctx.play.replayMode;
    j["firstAppVersion"] = ctx.saved.firstAppVersion;
    j["isFirstRun"] = ctx.saved.isFirstRun;
    j["backgroundColor"] = {ctx.backgroundColor.r, ctx.backgroundColor.g, ctx.backgroundColor.b};
    j["titleCard"] = {{"headline", titleCard_.headlineText()},
                      {"lines", titleCard_.lineTexts()},
                      {"usedLines", titleCard_.layout().usedLines},
                      {"headlineFont", titleCard_.headlineFont()},
                      {"lineFont", titleCard_.lineFont()},
                      {"visible", ctx.play.gameState() == GameState::Hack}};
    if (const platform::Alert* a = ctx.alerts.current())
        j["alert"] = {{"title", a->title}, {"message", a->message}, {"buttons", a->buttons}};
    else
        j["alert"] = nullptr;
    const PlayState& play = ctx.play;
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
    j["morvelCount"] = ctx.saved.morvelCount;
    j["handTarget"] = {strip_.handTarget().x, strip_.handTarget().y};
    j["panAngle"] = ctx.world.angleDeg(strip_.panBody());
    j["panPictureRotation"] = strip_.panPictureRotation();
    if (play.gameState() == GameState::Victory)
        j["victory"] = {{"title", victory_.titleText()}, {"tagline", victory_.taglineText()}, {"photo", victory_.photoPath()}};
    else
        j["victory"] = nullptr;
    nlohmann::json finished = nlohmann::json::array();
    for (int id = 1; id <= kFinishedFlags; ++id)
        if (ctx.saved.progress.finished(id)) finished.push_back(id);
    j["finishedLevels"] = finished;
    j["menuOpen"] = menu_.isOpen();
    j["pickedLevelIndex"] = play.pickedLevelIndex;
    j["stateBeforeMenu"] = gameStateName(play.stateBeforeMenu);
    j["waitingForReward"] = play.waitingForReward;
    j["menu"] = menu_.dump(ctx);
    j["soundOn"] = ctx.saved.soundOn;
    j["vibraOn"] = ctx.saved.vibraOn;
    j["darkModeMode"] = ctx.saved.darkModeMode;
    j["darkMode"] = ctx.darkMode();
    nlohmann::json channels = nlohmann::json::object();
    for (int c : {1, 2, 3, 4, 5, 10}) {
        const platform::ChannelState& ch = ctx.audio.channel(c);
        std::string file = ch.path;
        if (auto at = file.rfind("/audio/"); at != std::string::npos) file = file.substr(at + 1);
        channels[std::to_string(c)] = {{"volume", ch.volume}, {"playing", ch.playing}, {"paused", ch.paused}, {"sound", file}};
    }
    j["channels"] = channels;
    j["sizzleLevel"] = sounds_.sizzleLevel();
    j["audioDevice"] = ctx.audio.deviceOpen();
    nlohmann::json haptics = nlohmann::json::array();
    for (const auto& h : ctx.haptics.recorded()) {
        nlohmann::json strength = h.kind == "impact" ? nlohmann::json(h.style) : nlohmann::json(h.ms);
        haptics.push_back({{"kind", h.kind}, {"strength", strength}, {"frame", h.frame}});
    }
    j["haptics"] = haptics;
    j["openedUrls"] = ctx.urls.opened();
    j["leaderboardsShown"] = ctx.gameService.leaderboardsShown;
    j["drawCalls"] = drawCalls_;
    j["stateHash"] = std::to_string(ctx.world.stateHash());
    return j;
}

}  // namespace morvel::game
