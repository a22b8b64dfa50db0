// The display picture ("image" and the kinds that animate it) and the extra pictures drawn
// with the object.
#include "base/log.h"
#include "game/play/props/prop_registry.h"
#include "scene/rect_node.h"
#include "game/context/game_context.h"

namespace morvel::game {

std::unique_ptr<Prop> makeDisplayPicture(LevelBuild& b, const ModifierLine& line) {
    const LevelRecord& rec = b.rec;
    GameContext& ctx = b.ctx;
    std::string path;
    scene::NodePtr node;
    bool cameraStandIn = b.showsCameraStandIn();
    if (cameraStandIn) {
        path = b.idPicture("x");
    } else if (b.userLevel) {
        std::string bg = ctx.storage.documentsPath("bg_" + std::to_string(ctx.play.atEditorLevel) + ".png");
        if (ctx.assets.loadImage(bg, rec.nameLine.size))
            node = b.picture(bg, rec.nameLine.size, rec.nameLine.size);
        else  // a user level whose picture cannot be loaded shows nothing there
            node = std::make_shared<scene::RectNode>(1000, 1000, colors::transparent);
    } else if (lineListsLanguage(rec.firstLine("imageLanguages"), ctx.texts.language)) {
        path = b.idPicture("i_" + ctx.texts.language);
    } else {
        path = b.idPicture("i");
    }
    if (!node) node = b.picture(path, rec.nameLine.size, rec.nameLine.size);
    b.place(node, line.flag(0));
    b.level.levelImageB = node;
    // "image" replaces the main picture on screen (its outline stays); the animated kinds
    // show over it.
    if (line.kind == "image" && !b.userLevel && b.level.levelImage) b.level.levelImage->visible = false;
    auto prop = std::make_unique<Prop>();
    prop->nodes.push_back(node);
    return prop;
}

std::unique_ptr<Prop> makeCameraWindow(LevelBuild& b, const ModifierLine&) {
    // Without a live camera window the display picture is the level's stand-in picture.
    if (!b.cameraWindowAvailable()) log("loadLevel: no camera window here; the stand-in picture shows");
    return nullptr;
}

std::unique_ptr<Prop> makeExtraPicture(LevelBuild& b, const ModifierLine& line) {
    const std::string& k = line.kind;
    auto node = b.picture(b.idPicture("i_b"), b.rec.nameLine.size, b.rec.nameLine.size);
    // A dark background is three times the object's size and stands in front.
    if (k == "darkbg") node->xScale = node->yScale = 3;
    b.place(node, k != "darkbg");
    (k == "image_c" ? b.level.levelImageD : b.level.levelImageC) = node;
    auto prop = std::make_unique<Prop>();
    prop->nodes.push_back(node);
    return prop;
}

}  // namespace morvel::game
