// The state dump of the automation interface: what tests and tools read after a run.
#include "game/automation/state_dump.h"
#include "game/context/game_context.h"

namespace morvel::game {

namespace {

void dumpDevice(const GameContext& ctx, nlohmann::json& j) {
    j["systemLanguage"] = ctx.flags.systemLanguage;
    j["device"] = {{"profile", ctx.device.id},     {"platform", ctx.device.platformName},
                   {"model", ctx.device.model},    {"android", ctx.flags.android},
                   {"iPadOne", ctx.flags.iPadOne}, {"pixelWidth", ctx.device.pixelWidth},
                   {"pixelHeight", ctx.device.pixelHeight}};
    j["contentWidth"] = ctx.W();
    j["contentHeight"] = ctx.H();
    // Two names cover the whole range: a mode other than Letterbox is written as "zoomEven".
    j["scaleMode"] = ctx.screen.scaleMode == platform::ScaleMode::Letterbox ? "letterbox" : "zoomEven";
    j["darkMode"] = ctx.darkMode();
    j["backgroundColor"] = {ctx.backgroundColor.r, ctx.backgroundColor.g, ctx.backgroundColor.b};
}

void dumpSaved(const GameContext& ctx, nlohmann::json& j) {
    const SavedState& s = ctx.saved;
    j["lastLevelRel"] = s.progress.lastLevelRel;
    j["lastLevelAbs"] = s.progress.lastLevelAbs;
    j["finishedCount"] = s.progress.finishedCount();
    // Level ids, not play positions, in rising order. The loop covers the same kFinishedFlags
    // entries that finishedCount() counts, so the list is as long as that number says.
    nlohmann::json finished = nlohmann::json::array();
    for (int id = 1; id <= kFinishedFlags; ++id)
        if (s.progress.finished(id)) finished.push_back(id);
    j["finishedLevels"] = finished;
    j["playOrderLength"] = ctx.catalogue.playOrderLength();
    j["lastNormalLevel"] = ctx.catalogue.lastNormalLevel;
    j["firstAppVersion"] = s.firstAppVersion;
    j["isFirstRun"] = s.isFirstRun;
    j["morvelCount"] = s.morvelCount;
    j["soundOn"] = s.soundOn;
    j["vibraOn"] = s.vibraOn;
    j["darkModeMode"] = s.darkModeMode;
}

/// Texture memory alive now: the GL textures when drawing; in a no-draw run what the scene's
/// pictures would take, from the sizes of the files the assets would pick.
void dumpTextureMemory(const GameContext& ctx, nlohmann::json& j) {
    // A null renderer marks a no-draw run. The estimate then dereferences ctx.root, so the scene
    // has to exist by this point.
    const bool drawing = ctx.renderer != nullptr;
    j["textureBytes"] = drawing ? ctx.renderer->textureBytes() : ctx.assets.sceneTextureMemory(*ctx.root);
    j["textureBytesFrom"] = drawing ? "liveTextures" : "scenePictures";
}

void dumpServices(const GameContext& ctx, nlohmann::json& j) {
    nlohmann::json haptics = nlohmann::json::array();
    for (const auto& h : ctx.services.haptics->recorded()) {
        // An "impact" entry carries its style and the other kinds their ms value, so a reader has
        // to look at kind before it can interpret strength.
        nlohmann::json strength = h.kind == "impact" ? nlohmann::json(h.style) : nlohmann::json(h.ms);
        haptics.push_back({{"kind", h.kind}, {"strength", strength}, {"frame", h.frame}});
    }
    j["haptics"] = haptics;
    j["openedUrls"] = ctx.services.links->opened();
    j["leaderboardsShown"] = ctx.services.gameService->leaderboardsShown();
}

}  // namespace

// Keys are set directly in out, and an equal key already there is overwritten. out has to be a
// JSON object or null, since operator[] with a string key throws on other types.
void dumpContext(const GameContext& ctx, nlohmann::json& out) {
    out["frame"] = ctx.frameCount;
    dumpDevice(ctx, out);
    dumpSaved(ctx, out);
    dumpServices(ctx, out);
    dumpTextureMemory(ctx, out);
    // As text the hash keeps every digit; a JSON reader that holds numbers as doubles would round
    // integers above 2^53.
    out["stateHash"] = std::to_string(ctx.world.stateHash());
}

}  // namespace morvel::game
