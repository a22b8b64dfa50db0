// Painting a point of a stroke: the line brush, the smooth pen, stamps and eyes.
#include <cmath>

#include "studio/paint/paint_session_impl.h"

namespace morvel::studio {

namespace {

constexpr int kEyeWhiteFrame = 58, kPupilFrame = 68;

// The eraser and the image paint are entries of the colour table recognised by exact name, so
// renaming an entry there changes what happens here.
bool isEraser(const EditorColor& c) { return c.name == "eraser"; }
bool isImage(const EditorColor& c) { return c.name == "image"; }

double distance(Vec2 a, Vec2 b) {
    const double dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

void PaintSession::Impl::paintPoint(game::TouchPhase phase, Vec2 p, double zoom) {
    const bool began = phase == game::TouchPhase::Began;
    // The way of painting is worked out anew at each point. It stays the same through a stroke
    // because controlsTouch() refuses taps while one is being drawn.
    switch (paintWay(currentColor(), brush)) {
        case PaintWay::Eye:
            paintEye(began, p);
            if (!began) {
                // paintEye() has already reported both layers it moved something on, so a move
                // skips the target layer's update below.
                previous = p;
                return;
            }
            break;
        case PaintWay::LineBrush: paintLineBrush(began, p); break;
        case PaintWay::SmoothPen: paintSmoothPen(began, p, zoom); break;
        case PaintWay::Stamps: paintStamps(began, p, zoom); break;
    }
    painter(target).changed();
    // Set after painting, because paintStamps() needs the point before this one.
    previous = p;
    if (target == LayerId::Background) onBackground = true;
}

// Lays all its dots on the first point, then only moves them: each later point spreads the same
// dots anew between the start and the finger, so the stroke is one straight line.
void PaintSession::Impl::paintLineBrush(bool began, Vec2 p) {
    const EditorColor& c = currentColor();
    if (began) {
        strokeStart = p;
        lineDots.clear();
        for (int i = 0; i < kLineBrushDots; ++i) {
            size_t at;
            if (isImage(c)) {
                at = add(target, makeDisc(p, kLineBrushDisc, colors::white), "disc", true);
                fillImage(objects[at]);
            } else if (!c.stops.empty()) {
                // Each dot takes the next gradient step, so the run of colours lies along the
                // line.
                at = add(target, makeDisc(p, kLineBrushDisc, nextColor()), "disc", true);
            } else {
                // Plain, textured and the eraser: the colour's own swatch, as it is on the sheet.
                auto dot = makeStamp(sheet, color + 1, p, 64, 64, colors::white);
                if (isEraser(c)) makeErasing(*dot);
                at = add(target, dot, "swatch", true);
            }
            lineDots.push_back(at);
        }
        return;
    }
    // The dot made last at the start, the first at the finger, the others evenly between.
    const double n = static_cast<double>(lineDots.size() - 1);
    // With five dots, n is 4: dot 0 sits at the finger, dot 2 halfway and dot 4 at the start. A
    // single dot would make n zero, and the test on n keeps it at the finger.
    for (size_t k = 0; k < lineDots.size(); ++k) {
        PaintedObject& dot = objects[lineDots[k]];
        const double t = n > 0 ? k / n : 0;
        dot.node->x = p.x + (strokeStart.x - p.x) * t;
        dot.node->y = p.y + (strokeStart.y - p.y) * t;
        // The fill is the part of the picture under the dot, so it must be redone after each move.
        if (dot.imageFill) fillImage(dot);
    }
}

// Builds the stroke from a disc at the start, one growing line, a disc at each joint and an end
// disc that follows the finger.
void PaintSession::Impl::paintSmoothPen(bool began, Vec2 p, double zoom) {
    const EditorColor& c = currentColor();
    const bool erase = isEraser(c);
    const Color ink = plainColor(c);
    if (began) {
        // Fixed for the whole stroke; the zoom given with later points is not used.
        penWidth = smoothPenWidth(brush, zoom, layers.resolution);
        auto start = makeDisc(p, penWidth, ink);
        // Starts one unit to the left, so that the line has two distinct points before the finger
        // moves.
        penLine = std::make_unique<PaintedLine>(Vec2{p.x - 1, p.y}, p, penWidth, ink);
        penEnd = makeDisc(p, penWidth, ink);
        if (erase) {
            makeErasing(*start);
            makeErasing(*penLine->mesh);
            makeErasing(*penEnd);
        }
        add(target, start, "disc", false);
        objects[add(target, penLine->mesh, "line", true)].lineWidth = penWidth;
        add(target, penEnd, "disc", true);
        eyeEraseLine.reset();
        if (erase && target == LayerId::Foreground) {
            // Erasing the object erases the pupils on it too.
            eyeEraseLine = std::make_unique<PaintedLine>(Vec2{p.x - 1, p.y}, p, penWidth, ink);
            makeErasing(*eyeEraseLine->mesh);
            objects[add(LayerId::Eyes, eyeEraseLine->mesh, "line", true)].lineWidth = penWidth;
            // paintPoint() reports only the target layer, so the eye layer has to be reported
            // here.
            painter(LayerId::Eyes).changed();
        }
        return;
    }
    if (!penLine) return;
    // Measured from the line's last point, not the last touch, so slow movement adds up. With a
    // width of 20 the limit is 6: a move of 4 adds nothing, a second one makes 8 and adds a joint.
    if (distance(p, penLine->points.back()) > 0.3 * penWidth) {
        auto joint = makeDisc(p, penWidth, ink);
        if (erase) makeErasing(*joint);
        add(target, joint, "disc", false);
        penLine->append(p);
        if (eyeEraseLine) {
            eyeEraseLine->append(p);
            painter(LayerId::Eyes).changed();
        }
    }
    // Runs for short moves too, which keeps the tip under the finger between joints.
    penEnd->x = p.x, penEnd->y = p.y;
}

void PaintSession::Impl::paintStamps(bool began, Vec2 p, double zoom) {
    const Vec2 q = previous.value_or(p);
    const int m = stampCount(q, p, began || !previous, layers.resolution);
    // Counts from 1 because the previous point already has its stamp. From x = 0 to x = 8 with m =
    // 4, the stamps land at 2, 4, 6 and 8. On the first point q equals p, so they land on p.
    for (int k = 1; k <= m; ++k) {
        const double t = static_cast<double>(k) / m;
        stamp({q.x + (p.x - q.x) * t, q.y + (p.y - q.y) * t}, zoom);
    }
}

void PaintSession::Impl::stamp(Vec2 at, double zoom) {
    const EditorColor& c = currentColor();
    const double side = stampSide(c, brush, zoom, layers.resolution);
    switch (stampLook(c, brush)) {
        case StampLook::Swatch:
            add(target, makeStamp(sheet, color + 1, at, side, side, plainColor(c)), "swatch", false);
            break;
        case StampLook::Square:
        case StampLook::Disc: {
            const bool square = stampLook(c, brush) == StampLook::Square;
            // A colour with stops advances one gradient step per stamp.
            const Color tint = c.stops.empty() ? plainColor(c) : nextColor();
            auto shape = square ? makeSquare(at, side, tint) : makeDisc(at, side, tint);
            const size_t i = add(target, shape, square ? "square" : "disc", false);
            // Filled after add(), because fillImage() works on the entry in the list.
            if (isImage(c)) fillImage(objects[i]);
            break;
        }
        case StampLook::BrushShape: {
            // The shapes follow the brush number on the sheet: brush 2 uses frame 82.
            auto shape = makeStamp(sheet, 80 + brush, at, side, side, plainColor(c));
            if (isEraser(c)) makeErasing(*shape);
            add(target, shape, "brush", false);
            break;
        }
        // Eyes are made by paintEye(), so there is nothing to stamp.
        case StampLook::EyeWhite: break;
    }
}

// The start adds exactly two objects, the white and then the pupil, and moves add none. That is
// why a move can take the last two entries as the eye; adding anything else during an eye stroke
// would break this.
void PaintSession::Impl::paintEye(bool began, Vec2 p) {
    if (!began) {
        // The eye made at the start follows the finger: its white and its pupil.
        for (size_t i = objects.size() >= 2 ? objects.size() - 2 : 0; i < objects.size(); ++i)
            objects[i].node->x = p.x, objects[i].node->y = p.y;
        painter(LayerId::Foreground).changed();
        painter(LayerId::Eyes).changed();
        return;
    }
    // Passes 1 as the zoom, so an eye has the same size on the layer whatever the canvas zoom.
    const double side = stampSide(currentColor(), brush, 1, layers.resolution);
    // For a side of 100, brush 4 gives a white of 140 by 100 with a pupil of 100, and brush 1 a
    // white of 100 with a pupil of 65.
    const double whiteW = brush == 4 ? 1.4 * side : side;
    const double pupil = brush == 1 ? 0.65 * side : side;
    add(LayerId::Foreground, makeStamp(sheet, kEyeWhiteFrame, p, whiteW, side, colors::white), "eye", true);
    add(LayerId::Eyes, makeStamp(sheet, kPupilFrame, p, pupil, pupil, colors::black), "pupil", true);
    eyesPainted = true;
    layers.eyes->visible = true;
    painter(LayerId::Foreground).changed();
    painter(LayerId::Eyes).changed();
}

}  // namespace morvel::studio
