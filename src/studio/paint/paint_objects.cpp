/*
 * Builds the scene nodes that painting puts on a layer: strips of triangles for discs, squares and
 * lines, and sprites for stamps. A mesh keeps its vertices relative to its own position.
 * fillFromPicture() relies on that position and those vertices, so it comes after both are set,
 * and again whenever a line is laid anew.
 */
#include "studio/paint/paint_objects.h"

#include <cmath>

#include "base/math.h"

namespace morvel::studio {

namespace {

// Sides of the disc's polygon: smooth at the largest brush on a 1500 layer shown at 370.
constexpr int kDiscSides = 40;

}  // namespace

scene::MeshNodePtr makeDisc(Vec2 at, double diameter, Color color) {
    auto mesh = std::make_shared<scene::MeshNode>();
    mesh->x = at.x, mesh->y = at.y;
    mesh->tint = color;
    const double r = diameter / 2;
    std::vector<Vec2> rim;
    for (int i = 0; i < kDiscSides; ++i) {
        const double a = 2 * kPi * i / kDiscSides;
        rim.push_back({r * std::cos(a), r * std::sin(a)});
    }
    // A convex polygon as one strip: zig-zag between its two sides.
    mesh->vertices.push_back(rim[0]);
    // With 40 sides the order is 0, 1, 39, 2, 38 and so on to 19, 21, 20. The two ends meet at 20,
    // which is added once.
    for (int lo = 1, hi = kDiscSides - 1; lo <= hi; ++lo, --hi) {
        mesh->vertices.push_back(rim[static_cast<size_t>(lo)]);
        if (lo != hi) mesh->vertices.push_back(rim[static_cast<size_t>(hi)]);
    }
    return mesh;
}

scene::MeshNodePtr makeSquare(Vec2 at, double side, Color color) {
    auto mesh = std::make_shared<scene::MeshNode>();
    mesh->x = at.x, mesh->y = at.y;
    mesh->tint = color;
    const double h = side / 2;
    // Row by row rather than round the edge, as a strip needs; going round would fold the two
    // triangles over each other.
    mesh->vertices = {{-h, -h}, {h, -h}, {-h, h}, {h, h}};
    return mesh;
}

scene::SpriteNodePtr makeStamp(const scene::ImageSheetPtr& sheet, int frame, Vec2 at, double w, double h, Color tint) {
    auto sprite = std::make_shared<scene::SpriteNode>(sheet, frame);
    sprite->setWidth(w);
    sprite->setHeight(h);
    sprite->x = at.x, sprite->y = at.y;
    sprite->tint = tint;
    return sprite;
}

PaintedLine::PaintedLine(Vec2 first, Vec2 second, double w, Color color) : points{first, second}, width(w) {
    mesh = std::make_shared<scene::MeshNode>();
    mesh->tint = color;
    lay();
}

void PaintedLine::append(Vec2 p) {
    points.push_back(p);
    // Every point is laid again because the former last point now has a successor, which turns its
    // cross-section.
    lay();
}

void PaintedLine::lay() {
    auto& v = mesh->vertices;
    v.clear();
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        // Across the line at each point, square to the way it runs there.
        const Vec2 from = points[i == 0 ? 0 : i - 1], to = points[i + 1 < n ? i + 1 : n - 1];
        double dx = to.x - from.x, dy = to.y - from.y;
        const double len = std::sqrt(dx * dx + dy * dy);
        // Neighbours at the same spot give no direction; taking the x axis avoids a division by
        // zero.
        if (len > 0) dx /= len, dy /= len; else dx = 1, dy = 0;
        // Half the width to either side: a line of width 10 running along x gets vertices 5 above
        // and 5 below each point.
        const double nx = -dy * width / 2, ny = dx * width / 2;
        v.push_back({points[i].x + nx, points[i].y + ny});
        v.push_back({points[i].x - nx, points[i].y - ny});
    }
}

void makeErasing(scene::Node& node) { node.blend = render::BlendMode::Erase; }

void fillFromPicture(scene::MeshNode& mesh, const render::TexturePtr& picture, int resolution) {
    mesh.texture = picture;
    mesh.tint = picture ? colors::white : Color(1, 0, 0, 1);
    mesh.uvs.clear();
    const double R = resolution;
    // Layer units have their origin at the centre, hence the half. At a resolution of 1500, x =
    // -750 gives 0, x = 0 gives 0.5 and x = 750 gives 1.
    for (const Vec2& v : mesh.vertices) mesh.uvs.push_back({(mesh.x + v.x) / R + 0.5, (mesh.y + v.y) / R + 0.5});
}

}  // namespace morvel::studio
