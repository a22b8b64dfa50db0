// The state dump of the automation interface: what tests and tools read after a run.
#include "base/log.h"
#include "game/game.h"

namespace morvel::game {

// Gathers one flat JSON snapshot from the shared context, the loaded level and the title card,
// with small nested objects for the device, card and alert. It reads through a const context that
// must already be set, since the pointer is followed unchecked.
nlohmann::json Game::stateDump() const {
    const GameContext& ctx = *ctx_;
    nlohmann::json j;
    const LevelRecord* rec = ctx.currentRecord();
    j["frame"] = ctx.frameCount;
    j["gameState"] = gameStateName(ctx.play.gameState);
    j["currentLevelIndex"] = ctx.play.currentLevelIndex;
    // A user level reports id 0, whatever the catalogue position beside it says.
    j["levelId"] = ctx.play.isPlayingUserLevel ? 0 : ctx.currentLevelId();
    // The record pointer can be null; the name is then empty text, so the key stays present.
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
    // Any mode other than Letterbox is reported as zoomEven.
    j["scaleMode"] = ctx.screen.scaleMode == platform::ScaleMode::Letterbox ? "letterbox" : "zoomEven";
    j["stageScale"] = ctx.stageScale;
    j["stageOffset"] = {ctx.stageOffsetX, ctx.stageOffsetY};
    j["stillFramesNeeded"] = ctx.play.stillFramesNeeded;
    j["replayMode"] = ctx.play.replayMode;
    // Copied as raw JSON, so readers must accept null, a string or a number.
    j["firstAppVersion"] = ctx.saved.firstAppVersion;
    j["isFirstRun"] = ctx.saved.isFirstRun;
    j["backgroundColor"] = {ctx.backgroundColor.r, ctx.backgroundColor.g, ctx.backgroundColor.b};
    // The texts are filled in every state; only "visible" tells whether the Hack state is on.
    j["titleCard"] = {{"headline", titleCard_.headlineText()},
                      {"lines", titleCard_.lineTexts()},
                      {"usedLines", titleCard_.layout().usedLines},
                      {"visible", ctx.play.gameState == GameState::Hack}};
    // With no current alert the key holds null rather than being left out.
    if (const platform::Alert* a = ctx.alerts.current())
        j["alert"] = {{"title", a->title}, {"message", a->message}, {"buttons", a->buttons}};
    else
        j["alert"] = nullptr;
    j["drawCalls"] = drawCalls_;
    // Sent as decimal text because JSON readers that keep numbers as doubles round integers above
    // 2^53.
    j["stateHash"] = std::to_string(ctx.world.stateHash());
    return j;
}

}  // namespace morvel::game
