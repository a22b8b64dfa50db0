#pragma once
#include <string>
#include <vector>

#include "game/context/game_context.h"
#include "physics/world.h"
#include "scene/image_node.h"
#include "scene/text_node.h"

namespace morvel::game {

/// The objects one level adds to the stage; they live from one loadLevel to the next.
struct LevelObjects {
    scene::ImageNodePtr levelImage;  ///< the main picture (also the main body's outline)
    scene::NodePtr levelImageB, levelImageC, levelImageD;
    scene::NodePtr userLevelBackground;
    std::vector<physics::BodyId> bodies;
    std::vector<scene::NodePtr> levelTexts;
    std::string pictureKey;  ///< e.g. "9", "18de", "bonus1"
    /// Body of the main picture (group −1) and its outline pieces (for tests and the dump).
    physics::BodyId mainBody{};
    int mainChains = 0;
};

/// Whether the game builds what a modifier kind asks for yet (props and special levels come
/// with their own parts; until then their lines are kept and ignored).
bool kindIsBuilt(const std::string& kind);
/// The kinds of a record that are not built yet, in record order, each once.
std::vector<std::string> unbuiltKinds(const LevelRecord& record);

/// Picture files of a level: "tex/base/" + key + ".png".
std::string basePicturePath(const std::string& key);

/// The picture key of a record: the level id, the id and language code when a "languages"
/// line lists the device language, "bonus" + message kind for a catalogue bonus level.
std::string pictureKeyFor(const LevelRecord& record, const std::string& systemLanguage, bool userLevel);

/// Zoom and offset of the stage for a record (s, ox, oy).
void stageTransformFor(const LevelRecord& record, double W, double H, int iPadOne, double& s, double& ox,
                       double& oy);

/// Tears down the previous level and builds the one at `play.currentLevelIndex` (or the user
/// level): pictures, static bodies traced from them, texts, stage zoom. Leaves `gameState`
/// at "loading".
void loadLevel(GameContext& ctx, LevelObjects& level);

/// Outlines of a picture's opaque region as stage-unit points around its centre, for a
/// picture drawn at size × size; coarseness is about 5 texels of a 2048-texel frame.
std::vector<std::vector<Vec2>> traceStageOutlines(const render::Image& picture, double size);

}  // namespace morvel::game
