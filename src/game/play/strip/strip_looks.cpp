// The strip's looks applied to its scene: the variant's bands and extra pictures, the skin
// tone of the hand and the accessories the hand wears.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "base/log.h"
#include "game/context/game_context.h"
#include "game/looks/app_icon.h"
#include "game/play/strip/strip.h"

namespace morvel::game {

namespace {

// Turns the chosen variant, skin tone and accessories into pictures in the strip's scene, and
// saves each choice. buildHand has to run first, because the skin and accessory methods work on
// the nodes it makes. Each change updates the member the frame code reads, the saved settings and
// a JSON file; a failed write is only logged, and the new look stays. Accessories are kept as
// children of the hand groups and found again by their name prefix, and after each change they are
// restacked and tinted anew. dumpLooks reports the result as JSON.
constexpr const char* kRainbowLayerNames[6] = {"rainbowRed",   "rainbowOrange", "rainbowYellow",
                                               "rainbowGreen", "rainbowBlue",   "rainbowPurple"};

/// Accessory pictures carry their name; the hand's own picture does not.
std::string accessoryNodeName(const std::string& name) { return "accessory:" + name; }

// Searching backwards from position 0 can match only at the very start, so this is a prefix test.
bool isAccessoryNode(const scene::Node& n) { return n.name.rfind("accessory:", 0) == 0; }

}  // namespace

void Strip::buildHand(GameContext& ctx) {
    for (auto& dot : oldDots_) {
        dot = std::make_shared<scene::CircleNode>(1.5, colors::black);
        dot->alpha = 0.9;
        dot->visible = false;
        // Left of -500, which makes oldDots set the dot straight onto its target the first time
        // instead of drifting in.
        dot->x = -1000;
        dot->name = "oldDot";
        ctx.gameGroup->insert(dot);
    }

    // An empty group that serves as a movable point: handRule reads its place for the joint's
    // target and for the arm pictures.
    handTarget_ = std::make_shared<scene::Group>();
    handTarget_->name = "handTarget";
    handTarget_->x = -1000;
    handTarget_->y = ctx.H() / 2 - 180;
    ctx.gameGroup->insert(handTarget_);
    handPictures_ = {ctx.picture("tex/arm1_white.png", 300, 300), ctx.picture("tex/arm2_white.png", 150, 150),
                     ctx.picture("tex/arm3_white.png", 150, 150)};
    handPictures_[2]->anchorY = 0.25;  // the index finger turns about its upper joint
    for (size_t k = 0; k < handPictures_.size(); ++k) {
        auto group = std::make_shared<scene::Group>();
        // The group, not the picture, is what moves, so accessories put in beside the picture
        // travel with the hand.
        group->insert(handPictures_[k]);
        (k == 0 ? arm1_ : k == 1 ? arm2_ : arm3_) = group;
    }
    // The forearm's window ends where its drawing does; its wrist point sits 680 units from
    // the left and 421.2 from the top.
    armBack_ = ctx.picture("tex/arm_back_white.png", 712, 456);
    // This gives anchors of about 0.955 and 0.924, which put the wrist point on the node's own
    // place. handRule sets that place equal to the large hand's, so arm and hand meet there.
    armBack_->anchorX = 680.0 / 712;
    armBack_->anchorY = 421.2 / 456;
    // arms() is used only now that the three groups and the forearm exist.
    for (auto& a : arms()) {
        a->x = -1000;
        a->name = "hand";
        ctx.gameGroup->insert(a);
    }
}

void Strip::changeMorvelMod(GameContext& ctx, const std::string& name) {
    // Taken before the setting is overwritten, because the app icon step needs both the old and
    // the new name.
    const std::string previous = ctx.saved.morvelMod;
    ctx.saved.morvelMod = name;
    variant_ = variantLook(name);
    ctx.variantSplashColor = variant_.splash;

    if (name == "rainbow") {
        // Choosing the rainbow again keeps the layers and the trails already in them.
        if (!rainbowLayers_[0]) {
            // Purple goes in first, so that red ends up on top; all six stay under the pan.
            for (int k = 5; k >= 0; --k) {
                auto layer = std::make_shared<scene::Group>();
                layer->name = kRainbowLayerNames[k];
                ctx.gameGroup->insertBelow(layer, panPicture_);
                rainbowLayers_[static_cast<size_t>(k)] = layer;
            }
        }
    } else if (rainbowLayers_[0]) {
        // The trails go with their layers, all at once.
        std::erase_if(strokes_, [](const Stroke& s) { return s.rainbow; });
        for (auto& layer : rainbowLayers_) {
            layer->removeSelf();
            // An empty first layer is what stops variantEffects from painting rainbow trails.
            // Marker strokes belong to no layer and are left to fade.
            layer.reset();
        }
    }

    // oldDots runs only for this variant, so nothing else would hide the dots after a switch.
    for (auto& dot : oldDots_) dot->visible = name == "old";

    for (int i = 1; i <= kSegments; ++i) {
        auto& extra = segments_[static_cast<size_t>(i - 1)].extra;
        // The variant lists segments counted from 1, and the picture names use the same count: for
        // the anchovy, a listed 7 loads tex/mod/anchovy_add_7.png into segments_[6].
        const bool has = std::find(variant_.extraSegments.begin(), variant_.extraSegments.end(), i) !=
                         variant_.extraSegments.end();
        extra->path = has ? "tex/mod/" + name + "_add_" + std::to_string(i) + ".png" : "";
        extra->texture = has ? ctx.assets.texture(extra->path, 50) : nullptr;
        extra->alpha = has ? 1 : 0;
        // The anchovy's glance shifts the eye's anchor, and the next variant's picture must not
        // inherit the offset.
        extra->anchorX = extra->anchorY = 0.5;
    }

    const std::string overlayPath = "tex/mod/" + name + "_30.png";
    for (auto& m : {overlayBand_, overlayClone_}) {
        // Alpha also decides whether updateBands works out the overlay's points at all.
        m->alpha = variant_.overlay ? 1 : 0;
        m->texture = variant_.overlay ? ctx.assets.texture(overlayPath) : nullptr;
        m->path = variant_.overlay ? overlayPath : "";
    }
    appIconAfterVariantChange(ctx, previous, name);
    if (!ctx.storage.writeJson("morvelMod.json", name)) log("changeMorvelMod: morvelMod.json not written");
}

void Strip::changeSkinColor(GameContext& ctx, int tone) {
    // Set before tintAccessories, which reads the tone from here. The arm variant's overlay picks
    // it up from the same member in applyCookingTint.
    skinTone_ = tone;
    ctx.saved.skinColor = tone;
    const Color skin = skinRgb(tone);
    for (auto& picture : handPictures_) picture->tint = skin;
    armBack_->tint = skin;
    tintAccessories(ctx);
    if (!ctx.storage.writeJson("skinColor.json", tone)) log("changeSkinColor: skinColor.json not written");
}

// Goes over every accessory on every hand, so it can be called after any change. A skin-coloured
// piece takes the tone, the mouth on the two smaller hand pictures takes its own filter if the
// tone has one, and the rest go back to white.
void Strip::tintAccessories(GameContext& ctx) {
    const Color skin = skinRgb(skinTone_);
    const auto mouth = mouthFilter(skinTone_);
    const auto all = hands();
    for (size_t k = 0; k < all.size(); ++k)
        for (const auto& child : all[k]->children()) {
            if (!isAccessoryNode(*child)) continue;
            // Cuts off the prefix, so "accessory:mouth" is looked up as "mouth".
            const std::string name = child->name.substr(std::string("accessory:").size());
            const AccessoryLook* row = accessoryLook(name);
            if (row && row->skinTint)
                child->tint = skin;
            else if (name == "mouth" && k > 0)
                child->tint = mouth.value_or(colors::white);
            else
                child->tint = colors::white;
        }
    (void)ctx;
}

void Strip::restackAccessories() {
    // Bringing each name to the front in turn leaves the last one on top and the hand's own
    // picture beneath them all. The children are copied because toFront reorders the list being
    // walked.
    for (const auto& name : stackingOrder(worn_))
        for (const auto& hand : hands())
            for (const auto& child : std::vector<scene::NodePtr>(hand->children()))
                if (child->name == accessoryNodeName(name)) child->toFront();
}

// Old pictures of this name are taken off before new ones go on, so switching on an accessory
// twice doesn't double it.
void Strip::showAccessoire(GameContext& ctx, const std::string& name, bool on) {
    const std::string nodeName = accessoryNodeName(name);
    const auto all = hands();
    for (size_t k = 0; k < all.size(); ++k) {
        auto& hand = all[k];
        for (const auto& child : std::vector<scene::NodePtr>(hand->children()))
            if (child->name == nodeName) hand->remove(child);
        if (!on) continue;
        // Hands are numbered from 1 in the file names, so the mouth on the second hand is
        // tex/mod/mouth_2.png.
        const std::string path = "tex/mod/" + name + "_" + std::to_string(k + 1) + ".png";
        if (!std::filesystem::exists(ctx.assets.fullPath(path))) {
            log("showAccessoire: no picture", path, "- skipped on that hand");
            // Only this hand goes without; the accessory still counts as worn and is saved.
            continue;
        }
        // The same sizes buildHand gives the hand pictures, so both line up.
        const double size = k == 0 ? 300 : 150;
        auto picture = ctx.picture(path, size, size);
        picture->name = nodeName;
        // Drawn for the hand's window: the large hand's pictures sit at 37.5 % across on its
        // centre, the index finger's turn about its knuckle with the finger.
        if (k == 0) picture->anchorX = 0.375;
        if (k == 2) picture->anchorY = handPictures_[2]->anchorY;
        hand->insert(picture);
    }
    auto& worn = ctx.saved.handAccessoires;
    auto at = std::find(worn.begin(), worn.end(), name);
    if (on && at == worn.end()) worn.push_back(name);
    if (!on && at != worn.end()) worn.erase(at);
    // Must come before restackAccessories, which orders the pictures by worn_.
    worn_ = worn;
    // The ring's wearer vanishes: the hand, all it wears and the arm.
    if (name == kInvisibleRing)
        for (auto& part : arms()) part->alpha = on ? 0 : 1;
    if (!ctx.storage.writeJson("handAccessoires.json", worn)) log("showAccessoire: handAccessoires.json not written");
    // A new picture goes in without regard to order and with no tint set, so both steps follow
    // every change.
    restackAccessories();
    tintAccessories(ctx);
}

nlohmann::json Strip::dumpLooks(const GameContext& ctx) const {
    nlohmann::json j;
    j["variant"] = variant_.name;
    if (ctx.variantSplashColor)
        j["splashColor"] = {std::lround(ctx.variantSplashColor->r * 255), std::lround(ctx.variantSplashColor->g * 255),
                            std::lround(ctx.variantSplashColor->b * 255)};
    else
        j["splashColor"] = nullptr;
    j["bandFrame"] = bandFrame_;
    j["overlayShown"] = overlayBand_->alpha > 0;
    j["overlayPicture"] = overlayBand_->path;
    j["overlayTint"] = {overlayBand_->tint.r, overlayBand_->tint.g, overlayBand_->tint.b};
    nlohmann::json extras = nlohmann::json::array();
    // A segment without an extra gives an empty string, which keeps each entry at its segment's
    // position.
    for (const auto& s : segments_) extras.push_back(s.extra->alpha > 0 ? s.extra->path : "");
    j["extras"] = extras;
    j["skinTone"] = skinTone_;
    j["handTint"] = {handPictures_[0]->tint.r, handPictures_[0]->tint.g, handPictures_[0]->tint.b};
    j["handAlpha"] = {arm1_->alpha, arm2_->alpha, arm3_->alpha, armBack_->alpha};
    nlohmann::json stacks = nlohmann::json::array();
    for (const auto& hand : hands()) {
        nlohmann::json stack = nlohmann::json::array();
        for (const auto& child : hand->children())
            if (isAccessoryNode(*child)) stack.push_back(child->name.substr(std::string("accessory:").size()));
        stacks.push_back(stack);
    }
    j["accessoryStacks"] = stacks;
    nlohmann::json layers = nlohmann::json::array();
    for (const auto& layer : rainbowLayers_)
        if (layer) layers.push_back({{"name", layer->name}, {"strokes", layer->numChildren()},
                                     {"index", ctx.gameGroup->indexOf(layer.get())}});
    j["rainbowLayers"] = layers;
    j["panIndex"] = ctx.gameGroup->indexOf(panPicture_.get());
    // Counts what is on the stage: strokes hidden by hideStrokes or taken out of their group are
    // passed over.
    int marker = 0;
    for (const auto& s : strokes_)
        if (!s.rainbow && s.node->parent() && s.node->visible) ++marker;
    j["markerStrokes"] = marker;
    // The first dot speaks for all six, since they are shown and hidden together.
    j["oldDotsShown"] = oldDots_[0]->visible;
    return j;
}

}  // namespace morvel::game
