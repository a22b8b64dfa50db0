#include "game/play/level_scene.h"

#include <algorithm>

#include "base/log.h"
#include "game/context/game_context.h"
#include "game/play/special/special_makers.h"

namespace morvel::game {

namespace {

/// The dark versions of the level's pictures ("DARK" names which), on a dark screen.
void applyDarkPictures(LevelBuild& b) {
    GameContext& ctx = b.ctx;
    bool dark = ctx.darkMode();
    ctx.backgroundColor = dark ? Color(85 / 255.0f, 85 / 255.0f, 85 / 255.0f, 1) : colors::white;
    if (!dark || b.userLevel) return;
    const ModifierLine* targets = b.rec.firstLine("DARK");
    if (!targets) return;
    bool cameraStandIn = b.showsCameraStandIn();
    auto swap = [&](const scene::NodePtr& node, const std::string& suffix) {
        auto img = std::dynamic_pointer_cast<scene::ImageNode>(node);
        if (!img) return;
        std::string path = basePicturePath("d_" + std::to_string(b.rec.id) + suffix);
        img->texture = ctx.assets.texture(path, std::max(img->width(), img->height()));
        img->path = path;
    };
    LevelObjects& level = b.level;
    for (size_t i = 0; i < targets->fields.size(); ++i) {
        std::string t = targets->text(i);
        if (t == "") swap(level.levelImage, "");
        else if (t == "image" && !cameraStandIn) swap(level.levelImageB, "i");
        else if (t == "b") swap(level.levelImageB, "b");
        else if (t == "c") swap(level.levelImageC, "c");
        else if (t == "d") swap(level.levelImageD, "d");
        else if (t == "eye") swap(level.levelImageC, "eye");
    }
}

/// Runs the registry's makers of every line, in line order, at one of the two passes.
void buildLines(LevelBuild& b, PropMaker PropKind::*pass) {
    for (size_t i = 0; i < b.rec.lines.size(); ++i) {
        const ModifierLine& line = b.rec.lines[i];
        const PropKind* kind = findPropKind(line.kind);
        if (!kind || !(kind->*pass)) continue;
        b.lineIndex = i;
        if (auto prop = (kind->*pass)(b, line)) b.level.props.push_back(std::move(prop));
    }
}

/// The main picture's outline, or the object's own outlines from a "shape20" line. It is
/// made last, after every layer of the lines.
void buildMainBody(LevelBuild& b, const std::vector<std::vector<Vec2>>& traced) {
    const uint64_t flags = kIsBase | kIsMainBody | (b.mainMakesLeftSound ? uint64_t{kMakesLeftSound} : 0);
    LevelObjects& level = b.level;
    if (b.hasShape20) {
        bool firstBouncy = b.rec.hasLine("shape20FirstBouncy");
        for (size_t i = 0; i < b.shape20.size(); ++i) {
            bool special = firstBouncy && i == 0;
            level.mainBody = b.staticBody({b.shape20[i]}, special ? 0.5 : b.bounce, special ? 0.03 : b.friction, false, -1,
                                          flags, nullptr);
        }
        level.mainChains = static_cast<int>(b.shape20.size());
    } else {
        level.mainBody = b.staticBody(traced, b.bounce, b.friction, false, -1, flags, nullptr);
        level.mainChains = static_cast<int>(traced.size());
    }
}

/// A level's pictures, decoded side by side before the build asks for them one by one: its
/// object, the layers beside it and, in dark mode, the dark ones that replace them, and what
/// the makers of its lines read (a coin's sheet, the toilet roll's mask).
void prefetchLevelPictures(const LevelBuild& b, const std::string& pictureKey) {
    const LevelRecord& rec = b.rec;
    std::vector<scene::PictureRequest> requests;
    const bool dark = b.ctx.darkMode() && rec.firstLine("DARK");
    // What is drawn: the object under its key (a language's own picture), the layers under
    // the level id, and in dark mode the dark ones, all at the object's size.
    for (const char* suffix : {"", "b", "c", "d", "i_b"}) {
        const bool object = *suffix == '\0';
        requests.push_back({basePicturePath(pictureKey + suffix), rec.nameLine.size, false, object});
        requests.push_back({basePicturePath(std::to_string(rec.id) + suffix), rec.nameLine.size, false, !object});
        if (dark) requests.push_back({basePicturePath("d_" + std::to_string(rec.id) + suffix), rec.nameLine.size, false, true});
    }
    // The display picture is only drawn: nothing to decode for it without drawing. Without a
    // live camera window a mirror shows its stand-in picture there instead.
    const char* display = b.showsCameraStandIn() ? "x" : "i";
    requests.push_back({basePicturePath(pictureKey + display), rec.nameLine.size, true});
    requests.push_back({basePicturePath(std::to_string(rec.id) + display), rec.nameLine.size, true});
    for (const ModifierLine& line : rec.lines)
        if (const PropKind* kind = findPropKind(line.kind); kind && kind->pictures) kind->pictures(b, line, requests);
    b.ctx.assets.prefetch(requests);
}

}  // namespace

void removeLevel(GameContext& ctx, LevelObjects& level) {
    for (auto& prop : level.props) prop->remove(ctx);
    for (const scene::NodePtr& node : {scene::NodePtr(level.levelImage), level.userLevelBackground}) {
        if (!node) continue;
        ctx.tweens.cancelAll(node);
        node->removeSelf();
    }
    for (auto body : level.bodies)
        if (!level.propOf(body)) ctx.world.destroyBody(body);
    level = LevelObjects{};
}

void stageTransformFor(const LevelRecord& record, double W, double H, int iPadOne, double& s, double& ox,
                       double& oy) {
    s = 1;
    ox = (W - 384) / 2;
    switch (record.nameLine.scale.kind) {
        case ScaleField::Kind::Number: s = record.nameLine.scale.value; break;
        case ScaleField::Kind::FitY: s = 0.9 + (H - 831) * 0.00115; break;
        case ScaleField::Kind::Left: ox += 100 + 85 * (1 - iPadOne); break;
        case ScaleField::Kind::Absent: break;
    }
    const ModifierLine* plusY = record.firstLine("plusY");
    double dy = plusY ? plusY->number(0) : 0;
    oy = (1 - s) * H / 2 + 30 + dy;
}

void loadLevel(GameContext& ctx, LevelObjects& level, GameSounds* sounds, WordsOfWisdom* words) {
    PlayState& play = ctx.play;
    bool userLevel = play.isPlayingUserLevel && play.actualUserLevelData.has_value();
    const LevelRecord* recPtr = ctx.currentRecord();
    static const LevelRecord kEmpty = [] {
        LevelRecord r;
        r.nameLine = {"", 290, 60, 200, {}};
        return r;
    }();
    if (!recPtr) {
        log("loadLevel: no record at position", play.currentLevelIndex);
        recPtr = &kEmpty;
    }
    const LevelRecord& rec = *recPtr;

    // Replay mode: an old finished level far behind the frontier.
    if (!userLevel && play.currentLevelIndex + 10 < ctx.saved.progress.lastLevelAbs &&
        ctx.saved.progress.finished(rec.id))
        play.replayMode = true;

    ctx.world.setGravity({0, 9.8});
    play.weightlessField = false;
    play.touchedBase = false;
    play.cameraPermissionLevel = false;
    play.cursorLevel = false;
    play.setGameState(GameState::Loading, "loadLevel");
    play.levelFrameCount = 0;

    removeLevel(ctx, level);
    // The fonts of levels before the last one go, with the glyphs they keep.
    if (ctx.fonts) ctx.fonts->closeFontsUnusedSinceLastCall();
    // A light switched on in the last level goes off with it.
    if (ctx.services.flashlight->isOn()) ctx.services.flashlight->setOn(false);

    if (!userLevel && play.currentLevelIndex == kReviewPromptPosition && platform::isIos(ctx.device)) {
        double version = std::atof(ctx.device.osVersion.c_str());
        if (version >= 10.3) ctx.timers.after(500, [] { log("_requestReview", "the store's review prompt would open here"); });
    }

    level.pictureKey = pictureKeyFor(rec, ctx.flags.systemLanguage, userLevel);
    play.cameraPermissionLevel = rec.hasLine("cameraPermission");
    play.cursorLevel = rec.hasLine("cursor");

    LevelBuild b(ctx, level, rec, userLevel, sounds, words);
    if (!userLevel) prefetchLevelPictures(b, level.pictureKey);

    // Main picture.
    std::shared_ptr<const render::Image> mainImage;
    if (userLevel) {
        std::string fg = ctx.storage.documentsPath("fg_" + std::to_string(play.atEditorLevel) + ".png");
        mainImage = ctx.assets.loadImage(fg);
        level.levelImage = std::make_shared<scene::ImageNode>(mainImage ? ctx.assets.texture(fg) : nullptr,
                                                              mainImage ? rec.nameLine.size : 1000,
                                                              mainImage ? rec.nameLine.size : 1000, fg);
    } else {
        std::string path = basePicturePath(level.pictureKey);
        level.levelImage = b.picture(path, rec.nameLine.size, rec.nameLine.size);
        mainImage = ctx.assets.loadImage(path, rec.nameLine.size);
    }
    level.levelImage->name = "levelImage";
    b.place(level.levelImage, false);
    // Tested from the editor, the level stands on the studio's tiles, over the screen's
    // background colour and under the stage.
    if (userLevel && play.editorIsActive) {
        auto tiles = ctx.picture("tex/userlevel_bg.png", ctx.W(), ctx.H());
        tiles->x = ctx.W() / 2;
        tiles->y = ctx.H() / 2;
        tiles->blend = render::BlendMode::Multiply;
        tiles->name = "userLevelBackground";
        ctx.root->insertBelow(tiles, ctx.gameGroup);
        level.userLevelBackground = tiles;
    }
    if (!userLevel && play.cameraPermissionLevel) level.levelImage->visible = false;

    double scale = 1, offsetX = 0, offsetY = 0;
    stageTransformFor(rec, ctx.W(), ctx.H(), ctx.flags.iPadOne, scale, offsetX, offsetY);
    ctx.stage.place(scale, offsetX, offsetY);

    std::vector<std::vector<Vec2>> traced;
    if (userLevel)
        traced = {{{-10, -3000}, {0, -3010}, {0, -3000}}};
    else if (mainImage)
        traced = traceStageOutlines(*mainImage, rec.nameLine.size);

    ctx.play.stillFramesNeeded = 2;
    buildLines(b, &PropKind::atLine);
    // Without a liquid, only a strip variant with a splash colour splashes.
    if (!rec.hasLine("splash") && ctx.variantSplashColor) level.props.push_back(makeVariantSplashes());
    applyDarkPictures(b);
    buildLines(b, &PropKind::afterPictures);
    buildMainBody(b, traced);
    addLevelExtras(b);
}

}  // namespace morvel::game
