#include "game/play/level_scene.h"

#include <algorithm>

#include "base/log.h"
#include "physics/outline_tracer.h"
#include "scene/rect_node.h"

namespace morvel::game {

namespace {

constexpr double kTraceFrame = 2048;   // outlines are measured in a 2048-texel frame
constexpr double kTraceCoarseness = 5;  // texels of that frame

bool listsLanguage(const ModifierLine* line, const std::string& lang) {
    if (!line) return false;
    for (size_t i = 0; i < line->fields.size(); ++i)
        if (line->text(i) == lang) return true;
    return false;
}

struct Builder {
    Builder(GameContext& c, LevelObjects& l, const LevelRecord& r, bool user) : ctx(c), level(l), rec(r), userLevel(user) {}
    GameContext& ctx;
    LevelObjects& level;
    const LevelRecord& rec;
    bool userLevel;
    double bounce = 0;
    double friction = 0.9;
    std::vector<std::vector<Vec2>> shape20;
    bool hasShape20 = false;
    bool sideSounds = false;

    double W() const { return ctx.W(); }
    double H() const { return ctx.H(); }
    Vec2 objectPlace() const { return {rec.nameLine.x, rec.nameLine.y + H() / 2}; }

    scene::ImageNodePtr picture(const std::string& path, double w, double h) {
        // Decoded once: the texture is made from the cached picture the tracer reads too.
        if (!ctx.assets.loadImage(path)) log("loadLevel: picture missing", path);
        return ctx.picture(path, w, h);
    }

    /// A transparent stand-in for a user level picture that cannot be loaded.
    scene::NodePtr transparentStandIn() {
        auto r = std::make_shared<scene::RectNode>(1000, 1000, colors::transparent);
        return r;
    }

    void place(const scene::NodePtr& node, bool toBack) {
        Vec2 p = objectPlace();
        node->x = p.x;
        node->y = p.y;
        ctx.gameGroup->insert(node);
        if (toBack) node->toBack();
    }

    physics::BodyId staticBody(const std::vector<std::vector<Vec2>>& chains, double b, double f, bool sensor,
                               int16_t group, uint64_t flags) {
        physics::BodyDef def;
        def.type = physics::BodyType::Static;
        def.position = objectPlace();
        def.userData = flags;
        physics::BodyId body = ctx.world.createBody(def);
        physics::FixtureDef fix;
        fix.friction = f;
        fix.bounce = b;
        fix.isSensor = sensor;
        fix.groupIndex = group;
        fix.userData = flags;
        for (const auto& chain : chains) ctx.world.addChainLoop(body, chain, fix);
        level.bodies.push_back(body);
        return body;
    }

    /// A layer picture with its own traced body at the object's place.
    scene::ImageNodePtr tracedLayer(const std::string& path, bool sensor, uint64_t layerFlag) {
        auto node = picture(path, rec.nameLine.size, rec.nameLine.size);
        place(node, false);
        if (auto img = ctx.assets.loadImage(path))
            staticBody(traceStageOutlines(*img, rec.nameLine.size), bounce, friction, sensor, 0, kIsBase | layerFlag);
        return node;
    }

    std::string idPicture(const std::string& suffix) const {
        return basePicturePath(std::to_string(rec.id) + suffix);
    }

    void displayPicture(const ModifierLine& line, bool hideMain) {
        std::string path;
        scene::NodePtr node;
        bool cameraStandIn = rec.hasLine("cam") && !cameraWindowAvailable();
        if (cameraStandIn) {
            path = idPicture("x");
        } else if (userLevel) {
            std::string bg = ctx.storage.documentsPath("bg_" + std::to_string(ctx.play.atEditorLevel) + ".png");
            if (ctx.assets.loadImage(bg))
                node = picture(bg, rec.nameLine.size, rec.nameLine.size);
            else
                node = transparentStandIn();
        } else if (listsLanguage(rec.firstLine("imageLanguages"), ctx.flags.systemLanguage)) {
            path = idPicture("i_" + ctx.flags.systemLanguage);
        } else {
            path = idPicture("i");
        }
        if (!node) node = picture(path, rec.nameLine.size, rec.nameLine.size);
        place(node, line.flag(0));
        level.levelImageB = node;
        if (hideMain && !userLevel && level.levelImage) level.levelImage->visible = false;
    }

    bool cameraWindowAvailable() const { return false; }  // the desktop has no live camera window

    void text(const std::string& content, double x, double y, const std::string& style) {
        const Texts& t = ctx.texts;
        std::string font = t.systemFont;
        double size = 28;
        double box = 0;
        render::TextAlign align = render::TextAlign::Left;
        double anchorX = 0, anchorY = 0.5, scale = 0.5, rotation = 0;
        Color color = colors::black;
        bool toBack = false;
        bool hidden = false;
        if (style == "bold") {
            font = t.systemBoldFont;
        } else if (style == "battery") {
            font = t.systemBoldFont;
            anchorX = 0.5;
            color = colors::white;
            scale = 0.7;
        } else if (style == "bill" || style == "hiddenGiftCode") {
            font = "tex/mono_a.otf";
            size = 24;
            hidden = style == "hiddenGiftCode";
        } else if (style == "serif") {
            font = "font/AbhayaLibre-Regular.ttf";
            size = 44;
        } else if (style == "small") {
            size = 20;
        } else if (style == "serifBox") {
            font = "font/AbhayaLibre-Regular.ttf";
            size = 46;
            box = 460;
            anchorY = 0;
            toBack = true;
        } else if (style == "letter") {
            font = "font/Daniel-Black.otf";
            size = 25;
            box = 300;
            align = render::TextAlign::Right;
            anchorX = 1;
            color = Color(0, 0, 0, 0.8f);
            rotation = 90;
        } else if (style == "buzzer") {
            font = t.systemBoldFont;
            size = 24;
            box = 300;
            align = render::TextAlign::Center;
            anchorX = 0.5;
        } else if (style == "right") {
            anchorX = 1;
            color = Color(2.0f / 3, 2.0f / 3, 2.0f / 3, 1);
        }
        auto node = std::make_shared<scene::TextNode>(ctx.fonts, content, ctx.fontFace(font), size * t.textScaleFactor,
                                                      box, align);
        node->x = x;
        node->y = y + H() / 2;
        node->anchorX = anchorX;
        node->anchorY = anchorY;
        node->xScale = node->yScale = scale;
        node->rotation = rotation;
        node->tint = color;
        node->visible = !hidden;
        node->name = "levelText:" + style;
        ctx.gameGroup->insert(node);
        if (toBack) node->toBack();
        level.levelTexts.push_back(node);
    }

    void bonusMessage(const ModifierLine& line) {
        double dx = (line.kind == "1b" || line.kind == "2b" || line.kind == "3b") ? 20 : 0;
        const Texts& t = ctx.texts;
        auto node = std::make_shared<scene::TextNode>(ctx.fonts, line.text(0), ctx.fontFace(t.systemFont),
                                                      34 * t.textScaleFactor);
        node->x = rec.nameLine.x - 70 + dx;
        node->y = rec.nameLine.y + H() / 2;
        node->anchorX = 0;
        node->xScale = node->yScale = 0.5;
        node->tint = colors::white;
        node->name = "bonusMessage";
        ctx.gameGroup->insert(node);
        level.levelTexts.push_back(node);
    }

    void firstPass() {
        for (size_t i = 0; i < rec.lines.size(); ++i) {
            const ModifierLine& line = rec.lines[i];
            const std::string& k = line.kind;
            if (k == "bounce") {
                bounce = line.number(0);
            } else if (k == "friction") {
                friction = line.number(0, 0.9);
                ctx.play.stillFramesNeeded = 1;
            } else if (k == "tolerance") {
                ctx.play.stillFramesNeeded = static_cast<int>(line.number(0, 2));
            } else if (k == "mainToBack") {
                if (level.levelImage) level.levelImage->toBack();
            } else if (k == "shape20") {
                readShape20(line);
            } else if (k == "b" || k == "c" || k == "d") {
                bool sensor = line.text(0) == "noCollider";
                uint64_t flag = k == "b" ? kIsLayerB : k == "c" ? kIsLayerC : kIsLayerD;
                auto node = tracedLayer(idPicture(k), sensor, flag);
                node->name = "layer" + k;
                (k == "b" ? level.levelImageB : k == "c" ? level.levelImageC : level.levelImageD) = node;
            } else if (k == "image") {
                displayPicture(line, true);
            } else if (k == "spray" || k == "load" || k == "band" || k == "blink") {
                displayPicture(line, false);
            } else if (k == "image_b" || k == "darkbg" || k == "image_c") {
                auto node = picture(idPicture("i_b"), rec.nameLine.size, rec.nameLine.size);
                if (k == "darkbg") node->xScale = node->yScale = 3;
                place(node, k != "darkbg");
                (k == "image_c" ? level.levelImageD : level.levelImageC) = node;
            } else if (k == "bonus3c") {
                level.levelImageB = tracedLayer(basePicturePath("bonus3c"), false, kIsLayerB);
            } else if (k == "text") {
                text(line.text(0), line.number(1), line.number(2), line.text(3, "normal"));
            } else if (i == 0 && !userLevel && rec.isBonus) {
                bonusMessage(line);
            }
            // The props of the later kinds are set up here, in line order, once they exist.
        }
    }

    void readShape20(const ModifierLine& line) {
        hasShape20 = true;
        shape20.clear();
        const double s = rec.nameLine.size / 1000.0;
        auto addChain = [&](const nlohmann::json& flat) {
            std::vector<Vec2> chain;
            if (flat.is_array())
                for (size_t j = 0; j + 1 < flat.size(); j += 2)
                    if (flat[j].is_number() && flat[j + 1].is_number())
                        chain.push_back({flat[j].get<double>() * s, flat[j + 1].get<double>() * s});
            shape20.push_back(std::move(chain));
        };
        // The chains come as one field holding 20 lists, or as 20 fields.
        if (line.fields.size() == 1 && line.fields[0].is_array() && !line.fields[0].empty() &&
            line.fields[0][0].is_array()) {
            for (const auto& c : line.fields[0]) addChain(c);
        } else {
            for (const auto& c : line.fields) addChain(c);
        }
    }

    void darkMode() {
        bool dark = ctx.darkMode();
        ctx.backgroundColor = dark ? Color(85 / 255.0f, 85 / 255.0f, 85 / 255.0f, 1) : colors::white;
        if (!dark || userLevel) return;
        const ModifierLine* targets = rec.firstLine("DARK");
        if (!targets) return;
        bool cameraStandIn = rec.hasLine("cam") && !cameraWindowAvailable();
        auto swap = [&](const scene::NodePtr& node, const std::string& suffix) {
            auto img = std::dynamic_pointer_cast<scene::ImageNode>(node);
            if (!img) return;
            std::string path = basePicturePath("d_" + std::to_string(rec.id) + suffix);
            img->texture = ctx.assets.texture(path);
            img->path = path;
        };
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

    void secondPass() {
        for (const auto& line : rec.lines) {
            if (line.kind == "background" && line.text(0) == "black") ctx.backgroundColor = colors::black;
            else if (line.kind == "leftRightSound") sideSounds = true;
            else if (line.kind == "mainToBack" && level.levelImage) level.levelImage->toBack();
        }
    }

    /// A two-object level pans its slaps: layer B sounds right, the main object left.
    void markSideSounds() {
        if (!sideSounds) return;
        for (physics::BodyId body : level.bodies) {
            uint64_t flags = ctx.world.userData(body);
            if (flags & kIsLayerB) ctx.world.setUserData(body, flags | kMakesRightSound);
            if (flags & kIsMainBody) ctx.world.setUserData(body, flags | kMakesLeftSound);
        }
    }

    void mainBody(const std::vector<std::vector<Vec2>>& traced) {
        if (hasShape20) {
            bool firstBouncy = rec.hasLine("shape20FirstBouncy");
            for (size_t i = 0; i < shape20.size(); ++i) {
                bool special = firstBouncy && i == 0;
                level.mainBody = staticBody({shape20[i]}, special ? 0.5 : bounce, special ? 0.03 : friction, false, -1,
                                            kIsBase | kIsMainBody);
            }
            level.mainChains = static_cast<int>(shape20.size());
        } else {
            level.mainBody = staticBody(traced, bounce, friction, false, -1, kIsBase | kIsMainBody);
            level.mainChains = static_cast<int>(traced.size());
        }
    }
};

void removeLevel(GameContext& ctx, LevelObjects& level) {
    auto drop = [&](scene::NodePtr node) {
        if (!node) return;
        ctx.tweens.cancelAll(node);
        node->removeSelf();
    };
    drop(level.levelImage);
    drop(level.levelImageB);
    drop(level.levelImageC);
    drop(level.levelImageD);
    drop(level.userLevelBackground);
    for (auto& t : level.levelTexts) drop(t);
    for (auto b : level.bodies) ctx.world.destroyBody(b);
    level = LevelObjects{};
}

}  // namespace

bool kindIsBuilt(const std::string& kind) {
    static const char* const built[] = {
        "image", "imageLanguages", "languages", "b", "c", "d", "image_b", "darkbg", "image_c", "bonus3c",
        "text", "shape20", "mainToBack", "background", "DARK", "leftRightSound", "plusY", "bounce", "friction", "tolerance",
        "IN", "UNDER", "photoY", "photoS", "photoX", "0", "1", "1b", "1c", "2", "2b", "3", "3b"};
    for (const char* k : built)
        if (kind == k) return true;
    return false;
}

std::vector<std::string> unbuiltKinds(const LevelRecord& record) {
    std::vector<std::string> out;
    for (const auto& line : record.lines) {
        bool builtHere = kindIsBuilt(line.kind);
        // "c" with "minute" and "d" with "hour" are clock hands.
        if ((line.kind == "c" && line.text(0) == "minute") || (line.kind == "d" && line.text(0) == "hour"))
            builtHere = false;
        std::string name = builtHere ? "" : (line.kind == "c" || line.kind == "d" ? line.kind + " " + line.text(0) : line.kind);
        if (!name.empty() && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
    }
    return out;
}

std::string basePicturePath(const std::string& key) { return "tex/base/" + key + ".png"; }

std::string pictureKeyFor(const LevelRecord& record, const std::string& lang, bool userLevel) {
    if (userLevel) return "";
    if (record.isBonus && !record.lines.empty()) return "bonus" + record.lines[0].kind;
    std::string key = std::to_string(record.id);
    if (listsLanguage(record.firstLine("languages"), lang)) key += lang;
    return key;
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

std::vector<std::vector<Vec2>> traceStageOutlines(const render::Image& picture, double size) {
    std::vector<std::vector<Vec2>> out;
    if (picture.empty()) return out;
    physics::TraceOptions opt;
    double texelsPerFrame = picture.width / kTraceFrame;
    opt.coarseness = std::max(0.5, kTraceCoarseness * texelsPerFrame);
    auto outlines = physics::traceOutlinesRgba(picture.rgba.data(), picture.width, picture.height, picture.width * 4, opt);
    for (auto& o : outlines) {
        std::vector<Vec2> chain;
        chain.reserve(o.size());
        for (const auto& p : o)
            chain.push_back({(p.x / picture.width - 0.5) * size, (p.y / picture.height - 0.5) * size});
        out.push_back(std::move(chain));
    }
    return out;
}

void loadLevel(GameContext& ctx, LevelObjects& level) {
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

    if (ctx.hooks.fadeOutMusic) ctx.hooks.fadeOutMusic();
    if (ctx.hooks.flashlightOff) ctx.hooks.flashlightOff();
    if (ctx.hooks.hideTweetPictures) ctx.hooks.hideTweetPictures();
    if (ctx.hooks.resetMenuForLevel) ctx.hooks.resetMenuForLevel();

    ctx.world.setGravity({0, 9.8});
    play.touchedBase = false;
    play.cameraPermissionLevel = false;
    play.cursorLevel = false;
    play.setGameState(GameState::Loading, "loadLevel");
    play.levelFrameCount = 0;
    ctx.menuLevelNumberText = "#" + std::to_string(play.currentLevelIndex);
    ctx.menuSkipLine =
        ctx.texts.menuText(6) + " " + pickerDisplayName(rec.nameLine.name, false) + " " + ctx.texts.menuText(7);

    removeLevel(ctx, level);

    if (!userLevel && play.currentLevelIndex == kReviewPromptPosition && platform::isIos(ctx.device)) {
        double version = std::atof(ctx.device.osVersion.c_str());
        if (version >= 10.3 && ctx.hooks.requestReview) ctx.timers.after(500, ctx.hooks.requestReview);
    }

    level.pictureKey = pictureKeyFor(rec, ctx.flags.systemLanguage, userLevel);
    play.cameraPermissionLevel = rec.hasLine("cameraPermission");
    play.cursorLevel = rec.hasLine("cursor");

    Builder b(ctx, level, rec, userLevel);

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
        mainImage = ctx.assets.loadImage(path);
    }
    level.levelImage->name = "levelImage";
    b.place(level.levelImage, false);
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
    b.firstPass();
    b.darkMode();
    b.secondPass();
    b.mainBody(traced);
    b.markSideSounds();
}

}  // namespace morvel::game
