#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/play/props/level_build.h"

namespace morvel::game {

/// Makes what one modifier line asks for. It may change the build (a tuning line) and
/// return nothing, or return the prop it put on the stage.
using PropMaker = std::unique_ptr<Prop> (*)(LevelBuild& build, const ModifierLine& line);
/// Adds the pictures a line's maker will read to `out`, so that the level scene decodes them
/// beside the level's own before the build asks for them one by one.
using PropPictures = void (*)(const LevelBuild& build, const ModifierLine& line, std::vector<scene::PictureRequest>& out);

/// One row of the registry: a modifier kind and how the level scene builds it.
struct PropKind {
    const char* kind;
    /// Made at the line's place in the line order (null: the line is read where it acts,
    /// such as "photoY" by the victory or "plusY" by the stage).
    PropMaker atLine = nullptr;
    /// Made after the dark pictures were chosen, in line order (the background, side sounds).
    PropMaker afterPictures = nullptr;
    /// With this first field the line is another kind, one not built yet ("c" "minute" is
    /// a clock hand).
    const char* otherKindWithField = nullptr;
    /// False while the kind is only partly there (its picture shows, its rule is still to
    /// come): tools list it as waiting.
    bool built = true;
    /// The pictures its maker reads (null: none beyond the level's own).
    PropPictures pictures = nullptr;
};

/// The row of a kind, or null for a kind the game does not build yet.
const PropKind* findPropKind(const std::string& kind);
/// Whether the game builds what a modifier kind asks for yet (the kinds still to come keep
/// their lines, which are ignored).
bool kindIsBuilt(const std::string& kind);
/// The kinds of a record that are not built yet, in record order, each once.
std::vector<std::string> unbuiltKinds(const LevelRecord& record);

/// The display picture ("image"; the spinner, band, blink and spray animate it): a prop
/// holding the one picture, in layer B's slot.
std::unique_ptr<Prop> makeDisplayPicture(LevelBuild& build, const ModifierLine& line);

/// The splash rule of a level without a liquid: a strip variant with a splash colour
/// sprinkles its drops on any landing.
std::unique_ptr<Prop> makeVariantSplashes();

}  // namespace morvel::game
