#pragma once
#include <memory>
#include <vector>

#include "base/color.h"
#include "base/math.h"
#include "render/renderer.h"
#include "scene/mesh_node.h"
#include "scene/sprite_node.h"

namespace morvel::studio {

/// A filled disc of `diameter` at `at`, drawn as a triangle strip (so that it can carry the
/// image fill like any other mesh).
scene::MeshNodePtr makeDisc(Vec2 at, double diameter, Color color);
/// A filled square of `side` centred at `at`.
scene::MeshNodePtr makeSquare(Vec2 at, double side, Color color);
/// A frame of the editor's sheet, `w` × `h` centred at `at`, tinted.
scene::SpriteNodePtr makeStamp(const scene::ImageSheetPtr& sheet, int frame, Vec2 at, double w, double h, Color tint);

/// A line of `width` through points, its vertices laid anew by `lay`.
struct PaintedLine {
    std::vector<Vec2> points;
    double width = 1;
    scene::MeshNodePtr mesh;

    PaintedLine(Vec2 first, Vec2 second, double width, Color color);
    void append(Vec2 p);
    void lay();
};

/// Makes the object erase its layer where it is opaque.
void makeErasing(scene::Node& node);

/// Fills a mesh with the reference picture stretched over the whole layer of `resolution`
/// units, so that it shows the part of the picture under it; a null picture shows plain red
/// until the next fill.
void fillFromPicture(scene::MeshNode& mesh, const render::TexturePtr& picture, int resolution);

}  // namespace morvel::studio
