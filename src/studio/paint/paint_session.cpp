#include "studio/paint/paint_session.h"

namespace morvel::studio {

// Stand-in until painting comes: no controls, nothing painted.
struct PaintSession::Impl {};

PaintSession::PaintSession(game::GameContext&, PaintLayers, int, bool) : impl_(std::make_unique<Impl>()) {}
PaintSession::~PaintSession() = default;
void PaintSession::buildControls(scene::Group&) {}
void PaintSession::setControlsVisible(bool) {}
bool PaintSession::controlsTouch(game::TouchPhase, Vec2) { return false; }
void PaintSession::canvasTouch(game::TouchPhase, Vec2, Vec2, bool, double) {}
bool PaintSession::drawing() const { return false; }
bool PaintSession::nothingPainted() const { return true; }
bool PaintSession::paintedOnBackground() const { return false; }
bool PaintSession::paintedEyes() const { return false; }
void PaintSession::setReferenceAvailable() {}
void PaintSession::resetEverythingWithRefImage() {}
void PaintSession::refillFromReference() {}
nlohmann::json PaintSession::dump() const { return nlohmann::json::object(); }

}  // namespace morvel::studio
