/*
 * Creates, tunes and destroys the hinge and touch joints of a Box2D world. An id is looked up in
 * the slot table and the joint found is checked for its kind, so setters made for one kind ignore
 * stale ids and joints of the other. A touch joint's frequency and damping ratio stay in its slot,
 * because Box2D holds just the stiffness and damping worked out from them and the body's mass.
 * Creation is refused while a step runs, whereas destruction waits for the step to end.
 */
#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "physics/world.h"
#include "physics/world_impl.h"

namespace morvel::physics {

namespace {

// Checks the type before the static_cast, which would not. Null comes back as null, so callers can
// pass in a failed lookup directly.
b2RevoluteJoint* asRevolute(b2Joint* j) {
    return (j && j->GetType() == e_revoluteJoint) ? static_cast<b2RevoluteJoint*>(j) : nullptr;
}

b2MouseJoint* asTouch(b2Joint* j) {
    return (j && j->GetType() == e_mouseJoint) ? static_cast<b2MouseJoint*>(j) : nullptr;
}

/// Stiffness and damping of a touch joint from its frequency and damping ratio, from the
/// grabbed body's mass as it is now.
void applySpring(b2MouseJoint* j, double hz, double ratio) {
    float stiffness = 0, damping = 0;
    // Negative or non-finite input counts as 0, and 0 Hz gives no stiffness and no damping,
    // whatever the ratio. Stiffness grows with the square of the frequency: going from 2 to 4 Hz
    // makes it four times as large.
    hz = std::isfinite(hz) ? std::max(0.0, hz) : 0;
    ratio = std::isfinite(ratio) ? std::max(0.0, ratio) : 0;
    b2LinearStiffness(stiffness, damping, float(hz), float(ratio), j->GetBodyA(), j->GetBodyB());
    j->SetStiffness(stiffness);
    j->SetDamping(damping);
    // The solver skips sleeping bodies, so a new spring would not act until something else woke
    // this one.
    j->GetBodyB()->SetAwake(true);
}

}  // namespace

void World::Impl::refreshSprings(b2Body* body) {
    for (b2JointEdge* je = body->GetJointList(); je; je = je->next) {
        auto* j = asTouch(je->joint);
        if (!j || j->GetBodyB() != body) continue;
        // The user data holds the 1-based slot index set at creation. 0 means no slot, and at(0)
        // would index before the first element.
        uint32_t index = static_cast<uint32_t>(j->GetUserData().pointer);
        if (index == 0) continue;
        const JointSlot& slot = joints.at(index);
        applySpring(j, slot.frequencyHz, slot.dampingRatio);
    }
}

void World::Impl::destroyJointNow(JointId id) {
    JointSlot* s = joints.find(id.index, id.generation);
    if (!s) return;
    // Copied out first, because release resets the slot, pointer included, and raises its
    // generation so that this id finds nothing from then on.
    b2Joint* j = s->joint;
    joints.release(id.index);
    world.DestroyJoint(j);
}

JointId World::createRevoluteJoint(const RevoluteJointDef& def) {
    Impl& m = *impl_;
    if (m.refuseWhileLocked("createRevoluteJoint")) return {};
    b2Body* a = m.body(def.bodyA);
    b2Body* b = m.body(def.bodyB);
    if (!a || !b || a == b) {
        log("_createRevoluteJoint", "needs two live bodies");
        return {};
    }
    if (!m.finite("createRevoluteJoint", {def.anchor.x, def.anchor.y, def.lowerDeg, def.upperDeg, def.motorSpeedDeg,
                                          def.maxMotorTorque}))
        return {};
    b2RevoluteJointDef d;
    // Takes the bodies' present pose as angle zero, so the limits and jointAngleDeg are relative
    // to how they stand at this call.
    d.Initialize(a, b, toB2(def.anchor));
    d.enableLimit = def.enableLimit;
    // Box2D needs lower <= upper, so swapped limits are put in order: 30 and -10 become -10 to 30.
    d.lowerAngle = toRad(std::min(def.lowerDeg, def.upperDeg));
    d.upperAngle = toRad(std::max(def.lowerDeg, def.upperDeg));
    d.enableMotor = def.enableMotor;
    d.motorSpeed = toRad(def.motorSpeedDeg);
    d.maxMotorTorque = nonNegative("maxMotorTorque", def.maxMotorTorque);
    d.collideConnected = def.collideConnected;
    // Acquired after the checks, so a refused call takes no slot. The reference below is fetched
    // after acquire, which may move the slots.
    uint32_t index = m.joints.acquire();
    d.userData.pointer = index;
    JointSlot& slot = m.joints.at(index);
    slot.joint = m.world.CreateJoint(&d);
    return {index, slot.generation};
}

JointId World::createTouchJoint(const TouchJointDef& def) {
    Impl& m = *impl_;
    if (m.refuseWhileLocked("createTouchJoint")) return {};
    b2Body* b = m.body(def.body);
    if (!b) {
        log("_createTouchJoint", "needs a live body");
        return {};
    }
    if (!m.finite("createTouchJoint", {def.anchor.x, def.anchor.y, def.maxForce})) return {};
    b2MouseJointDef d;
    d.bodyA = m.ground;
    d.bodyB = b;
    d.target = toB2(def.anchor);
    // A negative force asks for a default in proportion to mass: a 2 kg body gets 2000 N.
    d.maxForce = float(def.maxForce < 0 ? 1000.0 * b->GetMass() : def.maxForce);
    uint32_t index = m.joints.acquire();
    d.userData.pointer = index;
    JointSlot& slot = m.joints.at(index);
    auto* j = static_cast<b2MouseJoint*>(m.world.CreateJoint(&d));
    slot.joint = j;
    slot.frequencyHz = def.frequencyHz;
    slot.dampingRatio = def.dampingRatio;
    applySpring(j, def.frequencyHz, def.dampingRatio);
    // The grabbed body may be asleep; a joint that only holds it should wake it.
    b->SetAwake(true);
    return {index, slot.generation};
}

// The id is captured, not the pointer, and looked up when the work runs, so a second request for
// the same joint finds nothing. Requested during a step, the joint still exists until the step is
// over.
void World::destroyJoint(JointId joint) {
    impl_->whenUnlocked([this, joint] { impl_->destroyJointNow(joint); });
}

bool World::exists(JointId joint) const { return impl_->joint(joint) != nullptr; }

void World::setLimits(JointId joint, double lowerDeg, double upperDeg) {
    if (!impl_->finite("setLimits", {lowerDeg, upperDeg})) return;
    if (auto* j = asRevolute(impl_->joint(joint)))
        j->SetLimits(toRad(std::min(lowerDeg, upperDeg)), toRad(std::max(lowerDeg, upperDeg)));
}

void World::enableLimit(JointId joint, bool on) {
    if (auto* j = asRevolute(impl_->joint(joint))) j->EnableLimit(on);
}

void World::enableMotor(JointId joint, bool on) {
    if (auto* j = asRevolute(impl_->joint(joint))) j->EnableMotor(on);
}

void World::setMotorSpeed(JointId joint, double degPerSecond) {
    if (!impl_->finite("setMotorSpeed", {degPerSecond})) return;
    if (auto* j = asRevolute(impl_->joint(joint))) j->SetMotorSpeed(toRad(degPerSecond));
}

void World::setMaxMotorTorque(JointId joint, double nm) {
    if (auto* j = asRevolute(impl_->joint(joint))) j->SetMaxMotorTorque(nonNegative("maxMotorTorque", nm));
}

double World::jointAngleDeg(JointId joint) const {
    auto* j = asRevolute(impl_->joint(joint));
    return j ? toDeg(j->GetJointAngle()) : 0;
}

void World::setTarget(JointId joint, Vec2 target) {
    if (!impl_->finite("setTarget", {target.x, target.y})) return;
    if (auto* j = asTouch(impl_->joint(joint))) j->SetTarget(toB2(target));
}

Vec2 World::target(JointId joint) const {
    auto* j = asTouch(impl_->joint(joint));
    return j ? fromB2(j->GetTarget()) : Vec2{};
}

void World::setMaxForce(JointId joint, double newtons) {
    if (auto* j = asTouch(impl_->joint(joint))) {
        // Negative or NaN becomes 0 here, unlike at creation, where a negative force picks the
        // default.
        j->SetMaxForce(float(std::max(0.0, newtons)));
        // A body held still has gone to sleep; letting go (or pulling harder) must wake it.
        j->GetBodyB()->SetAwake(true);
    }
}

double World::maxForce(JointId joint) const {
    auto* j = asTouch(impl_->joint(joint));
    return j ? j->GetMaxForce() : 0;
}

// Looks up the slot itself, since the new value must be kept there for refreshSprings to use when
// the mass changes.
void World::setFrequency(JointId joint, double hz) {
    JointSlot* s = impl_->joints.find(joint.index, joint.generation);
    if (auto* j = asTouch(s ? s->joint : nullptr)) {
        s->frequencyHz = hz;
        applySpring(j, s->frequencyHz, s->dampingRatio);
    }
}

void World::setDampingRatio(JointId joint, double ratio) {
    JointSlot* s = impl_->joints.find(joint.index, joint.generation);
    if (auto* j = asTouch(s ? s->joint : nullptr)) {
        s->dampingRatio = ratio;
        applySpring(j, s->frequencyHz, s->dampingRatio);
    }
}

// Gives the value as it was set, before applySpring's clamping; a hinge's slot keeps the default
// 0.
double World::frequency(JointId joint) const {
    const JointSlot* s = impl_->joints.find(joint.index, joint.generation);
    return s ? s->frequencyHz : 0;
}

double World::dampingRatio(JointId joint) const {
    const JointSlot* s = impl_->joints.find(joint.index, joint.generation);
    return s ? s->dampingRatio : 0;
}

Vec2 World::reactionForce(JointId joint, double dtSeconds) const {
    b2Joint* j = impl_->joint(joint);
    if (!j || !(dtSeconds > 0)) return {};
    // Box2D wants the inverse step, 60 for a step of 1/60 s, to turn the step's impulse into
    // newtons. The result is not scaled to stage units.
    b2Vec2 f = j->GetReactionForce(float(1.0 / dtSeconds));
    return {double(f.x), double(f.y)};
}

}  // namespace morvel::physics
