// The registry: every modifier kind the level scene knows, and what builds it. Adding a
// kind is a file with its maker (and its Prop, when it acts) plus a row here.
#include "game/play/props/prop_registry.h"

#include <algorithm>

#include "game/play/special/special_makers.h"

namespace morvel::game {

// The makers of the rows, one file each.
std::unique_ptr<Prop> makeTracedLayer(LevelBuild& build, const ModifierLine& line);
std::unique_ptr<Prop> makeBonus3cLayer(LevelBuild& build, const ModifierLine& line);
std::unique_ptr<Prop> makeExtraPicture(LevelBuild& build, const ModifierLine& line);
std::unique_ptr<Prop> makeLevelText(LevelBuild& build, const ModifierLine& line);
std::unique_ptr<Prop> makeBonusMessage(LevelBuild& build, const ModifierLine& line);
std::unique_ptr<Prop> applyBounce(LevelBuild& build, const ModifierLine& line);
std::unique_ptr<Prop> applyFriction(LevelBuild& build, const ModifierLine& line);
std::unique_ptr<Prop> applyTolerance(LevelBuild& build, const ModifierLine& line);
std::unique_ptr<Prop> applyShape20(LevelBuild& build, const ModifierLine& line);
std::unique_ptr<Prop> applyMainToBack(LevelBuild& build, const ModifierLine& line);
std::unique_ptr<Prop> applyBackground(LevelBuild& build, const ModifierLine& line);
std::unique_ptr<Prop> makeSideSounds(LevelBuild& build, const ModifierLine& line);
std::unique_ptr<Prop> makeSpinner(LevelBuild& build, const ModifierLine& line);
std::unique_ptr<Prop> makeGlue(LevelBuild& build, const ModifierLine& line);
std::unique_ptr<Prop> makeHotPlate(LevelBuild& build, const ModifierLine& line);
std::unique_ptr<Prop> makeBelt(LevelBuild& build, const ModifierLine& line);
std::unique_ptr<Prop> makeFireTruck(LevelBuild& build, const ModifierLine& line);
std::unique_ptr<Prop> makeTurningEye(LevelBuild& build, const ModifierLine& line);
std::unique_ptr<Prop> makePupils(LevelBuild& build, const ModifierLine& line);
void eyePictures(const LevelBuild& build, const ModifierLine& line, std::vector<scene::PictureRequest>& out);
std::unique_ptr<Prop> makeBatteryGauge(LevelBuild& build, const ModifierLine& line);
std::unique_ptr<Prop> makeSprayedPicture(LevelBuild& build, const ModifierLine& line);
std::unique_ptr<Prop> makeScrollingBand(LevelBuild& build, const ModifierLine& line);
void bandPictures(const LevelBuild& build, const ModifierLine& line, std::vector<scene::PictureRequest>& out);
std::unique_ptr<Prop> makeBlinkingPicture(LevelBuild& build, const ModifierLine& line);
std::unique_ptr<Prop> makeCameraWindow(LevelBuild& build, const ModifierLine& line);
std::unique_ptr<Prop> makeFlag(LevelBuild& build, const ModifierLine& line);
void flagPictures(const LevelBuild& build, const ModifierLine& line, std::vector<scene::PictureRequest>& out);
void revealPictures(const LevelBuild& build, const ModifierLine& line, std::vector<scene::PictureRequest>& out);
std::unique_ptr<Prop> makeHiddenPicture(LevelBuild& build, const ModifierLine& line);
std::unique_ptr<Prop> makeCoin(LevelBuild& build, const ModifierLine& line);
void coinPictures(const LevelBuild& build, const ModifierLine& line, std::vector<scene::PictureRequest>& out);
std::unique_ptr<Prop> makeLiquidSurface(LevelBuild& build, const ModifierLine& line);
std::unique_ptr<Prop> makeGravityField(LevelBuild& build, const ModifierLine& line);
std::unique_ptr<Prop> makeBlower(LevelBuild& build, const ModifierLine& line);

namespace {

const PropKind kKinds[] = {
    // Tuning of the lines after them and of the victory.
    {"bounce", applyBounce},
    {"friction", applyFriction},
    {"tolerance", applyTolerance},
    {"shape20", applyShape20},
    {"mainToBack", applyMainToBack, applyMainToBack},
    {"background", nullptr, applyBackground},
    {"leftRightSound", nullptr, makeSideSounds},
    // Layers with outlines of their own; "c" "minute" and "d" "hour" are clock hands.
    {"b", makeTracedLayer},
    {"c", makeTracedLayer},
    {"d", makeTracedLayer},
    {"bonus3c", makeBonus3cLayer},
    // The display picture: shown instead of the main picture, or animated over it.
    {"image", makeDisplayPicture},
    {"load", makeSpinner},
    {"image_b", makeExtraPicture},
    {"darkbg", makeExtraPicture},
    {"image_c", makeExtraPicture},
    // Props: layers that act, pictures that follow the strip or the device, fields that
    // push the strip, coins and liquids.
    {"glue", makeGlue},
    {"burn", makeHotPlate},
    {"belt", makeBelt},
    {"firetruck", makeFireTruck},
    {.kind = "eye", .atLine = makeTurningEye, .pictures = eyePictures},
    {.kind = "freeEye", .atLine = makeTurningEye, .pictures = eyePictures},
    {.kind = "eyes", .atLine = makePupils, .pictures = eyePictures},
    {.kind = "eyesConfused", .atLine = makePupils, .pictures = eyePictures},
    {.kind = "eyesB", .atLine = makePupils, .pictures = eyePictures},
    {"battery", makeBatteryGauge},
    {"spray", makeSprayedPicture},
    {.kind = "band", .atLine = makeScrollingBand, .pictures = bandPictures},
    {"blink", makeBlinkingPicture},
    {"cam", makeCameraWindow},
    {.kind = "flag", .atLine = makeFlag, .pictures = flagPictures},
    {.kind = "reveal", .atLine = makeHiddenPicture, .pictures = revealPictures},
    {.kind = "coin", .atLine = makeCoin, .pictures = coinPictures},
    {.kind = "gravCoin", .atLine = makeCoin, .pictures = coinPictures},
    {"splash", makeLiquidSurface},
    {"gravity", makeGravityField},
    {"blow", makeBlower},
    {"clone"},
    // Texts, and the message that is a bonus level's first line.
    {"text", makeLevelText},
    {"0", makeBonusMessage},
    {"1", makeBonusMessage},
    {"1b", makeBonusMessage},
    {"1c", makeBonusMessage},
    {"2", makeBonusMessage},
    {"2b", makeBonusMessage},
    {"3", makeBonusMessage},
    {"3b", makeBonusMessage},
    // Read where they act: the pictures' language and dark versions, the stage, the words
    // of the tagline and the photograph's framing.
    {"imageLanguages"},
    {"languages"},
    {"DARK"},
    {"plusY"},
    {"IN"},
    {"UNDER"},
    {"photoY"},
    {"photoS"},
    {"photoX"},
    // The special levels, which reach beyond the scene (game/play/special).
    {"ligthSwitch", makeLightSwitch},
    {"autoSwitch", makeRoboChefSwitch},
    {.kind = "volume", .atLine = makeVolumeKnob, .pictures = volumeKnobPictures},
    {"buzzer", makeBuzzer},
    {"cursor", makeCursor},
    {"tweet", makeMessageFeed},
    {.kind = "toiletpaper", .atLine = makeToiletRoll, .pictures = toiletRollPictures},
    {"shape20FirstBouncy"},
    {"cameraPermission"},
};

}  // namespace

const PropKind* findPropKind(const std::string& kind) {
    for (const PropKind& k : kKinds)
        if (kind == k.kind) return &k;
    return nullptr;
}

bool kindIsBuilt(const std::string& kind) {
    const PropKind* k = findPropKind(kind);
    return k && k->built;
}

std::vector<std::string> unbuiltKinds(const LevelRecord& record) {
    std::vector<std::string> out;
    for (const auto& line : record.lines) {
        const PropKind* k = findPropKind(line.kind);
        std::string name;
        if (!k || !k->built)
            name = line.kind;
        else if (k->otherKindWithField && line.text(0) == k->otherKindWithField)
            name = line.kind + " " + line.text(0);
        if (!name.empty() && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
    }
    return out;
}

}  // namespace morvel::game
