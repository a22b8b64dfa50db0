#pragma once
#include <optional>
#include <string>
#include <vector>

#include "game/catalogue/level_files.h"
#include "game/context/game_context.h"
#include "game/looks/sounds.h"
#include "game/looks/words_of_wisdom.h"
#include "game/play/props/level_objects.h"

namespace morvel::game {

/// Outlines of a picture's opaque region as stage-unit points around its centre, for a
/// picture drawn at size × size; coarseness is about 5 texels of a 2048-texel frame.
std::vector<std::vector<Vec2>> traceStageOutlines(const render::Image& picture, double size);

/// A level being built: its record, the objects made so far, and the bounce and friction
/// in force at the line being read (a "bounce" or "friction" line changes them for the
/// lines after it).
struct LevelBuild {
    LevelBuild(GameContext& c, LevelObjects& l, const LevelRecord& r, bool user, GameSounds* s = nullptr,
               WordsOfWisdom* w = nullptr)
        : ctx(c), level(l), rec(r), userLevel(user), sounds(s), words(w) {}
    GameContext& ctx;
    LevelObjects& level;
    const LevelRecord& rec;
    bool userLevel;
    /// The game's sounds, for props that play one (none in tests that build a bare level).
    GameSounds* sounds;
    /// The game's words of wisdom, for the toilet roll's sheets (none: the sheets stay blank).
    WordsOfWisdom* words;
    double bounce = 0;
    double friction = 0.9;
    /// The object's own outlines from a "shape20" line, in stage units.
    std::vector<std::vector<Vec2>> shape20;
    bool hasShape20 = false;
    /// A "leftRightSound" line: slaps on the main picture come from the left.
    bool mainMakesLeftSound = false;
    /// A battery gauge made so far: its level (0.1 … 1) and the stage y of its middle, where
    /// a "battery" text line shows the level.
    std::optional<double> batteryLevel;
    double batteryMiddleY = 0;
    /// Index of the line being read.
    size_t lineIndex = 0;

    double W() const { return ctx.W(); }
    double H() const { return ctx.H(); }
    /// The object's place: the main picture's stage position.
    Vec2 objectPlace() const { return {rec.nameLine.x, rec.nameLine.y + H() / 2}; }
    /// A record position (x, y) as a stage point: (x, y + H/2).
    Vec2 recordPoint(double x, double y) const { return {x, y + H() / 2}; }
    /// A level picture of this record: "tex/base/<id><suffix>.png".
    std::string idPicture(const std::string& suffix) const { return basePicturePath(std::to_string(rec.id) + suffix); }

    /// A picture drawn at w × h, decoded once (the tracer reads the same decoded picture).
    scene::ImageNodePtr picture(const std::string& path, double w, double h);
    /// Puts a node on the stage at the object's place (behind everything with `toBack`).
    void place(const scene::NodePtr& node, bool toBack);
    /// A static body at the object's place from closed outlines, registered for `owner`.
    physics::BodyId staticBody(const std::vector<std::vector<Vec2>>& chains, double bounce, double friction, bool sensor,
                               int16_t group, uint64_t flags, Prop* owner);
    /// A picture the size of the object with its own traced body (part of the object).
    scene::ImageNodePtr tracedLayer(const std::string& path, bool sensor, Prop* owner);
    /// A traced layer that is the level's layer B (the switches, the glue): its picture and
    /// its bodies are layer B's, and `owner` holds the picture; behind everything with `toBack`.
    scene::ImageNodePtr layerB(Prop& owner, const std::string& path, bool sensor, bool toBack);
    /// The desktop has no live camera window: a camera level shows its stand-in picture.
    bool cameraWindowAvailable() const { return false; }
    /// Whether this level's display picture is its camera stand-in ("x") here.
    bool showsCameraStandIn() const { return rec.hasLine("cam") && !cameraWindowAvailable(); }
};

}  // namespace morvel::game
