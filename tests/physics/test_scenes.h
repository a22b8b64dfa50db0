#pragma once
// Small scenes shared by the physics tests.
#include <algorithm>
#include <string>
#include <vector>

#include "base/log.h"
#include "physics/outline_tracer.h"
#include "physics/world.h"

namespace morvel::physics::testing {

/// An opaque/transparent mask drawn from rectangles, traced the way the game traces pictures.
struct RectMask {
    int w, h;
    std::vector<uint8_t> a;
    RectMask(int w_, int h_) : w(w_), h(h_), a(size_t(w_) * h_, 0) {}
    RectMask& fill(int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) a[size_t(y) * w + x] = 255;
        return *this;
    }
    std::vector<std::vector<Vec2>> outlines() const { return traceOutlines(a.data(), w, h, w); }
};

/// A static body at `origin` whose chains are the mask's outlines, one texel to one unit.
inline BodyId tracedBody(World& world, const RectMask& mask, Vec2 origin, bool reverseWinding = false,
                         ChainSide side = ChainSide::SolidInside) {
    BodyDef def;
    def.position = origin;
    BodyId body = world.createBody(def);
    FixtureDef fix;
    fix.friction = 0.9;
    for (auto outline : mask.outlines()) {
        if (reverseWinding) std::reverse(outline.begin(), outline.end());
        world.addChainLoop(body, outline, fix, side);
    }
    return body;
}

inline BodyId dynamicBox(World& world, Vec2 at, double size, uint64_t userData = 0, int16_t group = 0) {
    BodyDef def;
    def.type = BodyType::Dynamic;
    def.position = at;
    def.userData = userData;
    BodyId body = world.createBody(def);
    FixtureDef fix;
    fix.groupIndex = group;
    fix.userData = userData;
    world.addBox(body, size, size, fix);
    return body;
}

inline BodyId staticBox(World& world, Vec2 at, double width, double height, uint64_t userData = 0,
                        bool sensor = false) {
    BodyDef def;
    def.position = at;
    def.userData = userData;
    BodyId body = world.createBody(def);
    FixtureDef fix;
    fix.isSensor = sensor;
    fix.userData = userData;
    world.addBox(body, width, height, fix);
    return body;
}

inline void stepSeconds(World& world, double seconds) {
    for (int i = 0, n = int(seconds * 60 + 0.5); i < n; ++i) world.step();
}

/// Collects the log lines written while it lives (and keeps the console quiet).
class LogCapture {
public:
    LogCapture() {
        logging::setQuiet(true);
        logging::setObserver([this](const std::string& l) { lines.push_back(l); });
    }
    ~LogCapture() {
        logging::setObserver(nullptr);
        logging::setQuiet(false);
    }
    bool contains(const std::string& part) const {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    std::vector<std::string> lines;
};

}  // namespace morvel::physics::testing
