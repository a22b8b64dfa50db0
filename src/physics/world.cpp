/*
 * Wraps a Box2D world behind handles made of a slot index and a generation, converting lengths and
 * angles where they cross the border. Each body and fixture carries its slot index in Box2D's user
 * data, so a contact reported from inside Box2D can be turned back into handles and the game's own
 * data. Two flags steer the flow: `stepping` makes structural changes wait in a queue or be
 * refused, and `flushing` marks the time when that queue runs. Contact events go to one of two
 * lists according to these flags, and step() joins the lists into what contactEvents() shows.
 */
#include "physics/world.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/log.h"
#include "physics/world_impl.h"

namespace morvel::physics {

namespace {

b2BodyType toB2BodyType(BodyType t) {
    switch (t) {
        case BodyType::Dynamic: return b2_dynamicBody;
        case BodyType::Kinematic: return b2_kinematicBody;
        default: return b2_staticBody;
    }
}

BodyType fromB2(b2BodyType t) {
    switch (t) {
        case b2_dynamicBody: return BodyType::Dynamic;
        case b2_kinematicBody: return BodyType::Kinematic;
        default: return BodyType::Static;
    }
}

// Asks the shape itself at the body's present transform. The box the broad phase stores for a
// fixture is enlarged by a margin and would shift the middle taken from it.
b2AABB tightBounds(const b2Fixture* f, int child) {
    b2AABB box;
    f->GetShape()->ComputeAABB(&box, f->GetBody()->GetTransform(), child);
    return box;
}

/// Middle of the overlap of the two shapes' bounds (or between their centres when apart).
b2Vec2 overlapMiddle(const b2Contact* c) {
    b2AABB a = tightBounds(c->GetFixtureA(), c->GetChildIndexA());
    b2AABB b = tightBounds(c->GetFixtureB(), c->GetChildIndexB());
    b2Vec2 lo(std::max(a.lowerBound.x, b.lowerBound.x), std::max(a.lowerBound.y, b.lowerBound.y));
    b2Vec2 hi(std::min(a.upperBound.x, b.upperBound.x), std::min(a.upperBound.y, b.upperBound.y));
    // With x ranges 0 … 2 and 1 … 5, lo.x is 1 and hi.x is 2, giving 1.5. If lo passes hi on
    // either axis the boxes do not overlap, and the midpoint of the two centres stands in.
    if (lo.x <= hi.x && lo.y <= hi.y) return 0.5f * (lo + hi);
    return 0.5f * (a.GetCenter() + b.GetCenter());
}

void mix(uint64_t& h, const void* data, size_t n) {
    // FNV-1a: order-sensitive and exact on bit patterns.
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
}

// Hashes the bits, not the value, so 0.0 and -0.0 give different hashes though they compare equal.
void mixFloat(uint64_t& h, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    mix(h, &bits, sizeof bits);
}

}  // namespace

World::Impl::Impl(Vec2 gravity) : world(b2Vec2(float(gravity.x), float(gravity.y))) {
    recorder = std::make_unique<ContactRecorder>(*this);
    world.SetContactListener(recorder.get());
    // Forces last a whole step of the game, through all its sub-steps: step() clears them.
    world.SetAutoClearForces(false);
    // The ground is a plain static body with no slot: its user data stays 0, so idOf() gives an
    // invalid id for it and bodyCount() leaves it out.
    b2BodyDef def;
    ground = world.CreateBody(&def);
}

World::Impl::~Impl() {
    // Box2D may report contacts that end while the world is torn down; nobody listens any more.
    world.SetContactListener(nullptr);
}

// User data holds slot + 1 while all() counts from 0, so a stored 3 reads all()[2]. The generation
// comes from the slot as it is now, so the result equals the handle the game holds for a live
// body.
BodyId World::Impl::idOf(const b2Body* b) const {
    uint32_t index = static_cast<uint32_t>(const_cast<b2Body*>(b)->GetUserData().pointer);
    if (index == 0) return {};
    return {index, bodies.all()[index - 1].generation};
}

FixtureId World::Impl::idOf(const b2Fixture* f) const {
    uint32_t index = static_cast<uint32_t>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
    if (index == 0) return {};
    return {index, fixtures.all()[index - 1].generation};
}

// Queued work runs after the step, when earlier work may already have destroyed its body. Callers
// therefore capture ids, not Box2D pointers, and look the body up inside the work. step() lowers
// `stepping` before it runs the queue, so a call made from queued work acts at once.
void World::Impl::whenUnlocked(std::function<void()> work) {
    if (stepping)
        deferred.push_back(std::move(work));
    else
        work();
}

bool World::Impl::refuseWhileLocked(const char* what) const {
    if (!stepping) return false;
    log("_physics", what, "refused during a step");
    return true;
}

// Box2D's state would be spoiled by a single NaN, which spreads through the solver. The first bad
// value ends the check, so a call logs at most one line.
bool World::Impl::finite(const char* what, std::initializer_list<double> values) const {
    for (double v : values)
        if (!std::isfinite(v)) {
            log("_physics", what, "ignored a value that is not a finite number");
            return false;
        }
    return true;
}

// Builds the event while both fixtures and their slots are still alive, copying the game's data
// into it, so the event stays readable after a body is gone. A side without a slot keeps an
// invalid id and user data 0.
void World::Impl::record(b2Contact* contact, ContactEvent::Phase phase) {
    const b2Fixture* fa = contact->GetFixtureA();
    const b2Fixture* fb = contact->GetFixtureB();
    const b2Body* ba = fa->GetBody();
    const b2Body* bb = fb->GetBody();
    ContactEvent e;
    e.phase = phase;
    e.bodyA = idOf(ba);
    e.bodyB = idOf(bb);
    e.fixtureA = idOf(fa);
    e.fixtureB = idOf(fb);
    if (e.bodyA.valid()) e.bodyUserDataA = bodies.at(e.bodyA.index).userData;
    if (e.bodyB.valid()) e.bodyUserDataB = bodies.at(e.bodyB.index).userData;
    if (e.fixtureA.valid()) e.fixtureUserDataA = fixtures.at(e.fixtureA.index).userData;
    if (e.fixtureB.valid()) e.fixtureUserDataB = fixtures.at(e.fixtureB.index).userData;
    e.isSensor = fa->IsSensor() || fb->IsSensor();
    b2Vec2 point = overlapMiddle(contact);
    // Only a solid contact that has just begun has manifold points to use. Sensors and ended
    // contacts keep the middle of the bounds.
    if (!e.isSensor && phase == ContactEvent::Phase::Began && contact->GetManifold()->pointCount > 0) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        int n = contact->GetManifold()->pointCount;
        // The world manifold has room for two points, but only the first pointCount of them are
        // meaningful.
        point = n == 1 ? wm.points[0] : 0.5f * (wm.points[0] + wm.points[1]);
    }
    e.point = fromB2(point);
    e.velocityA = fromB2(ba->GetLinearVelocity());
    e.velocityB = fromB2(bb->GetLinearVelocity());
    // During a step the event joins the current list and reaches the callback. While the queue
    // runs it still joins that step's list, for instance when a queued destroyBody ends a contact.
    // At other times it waits for the next step(), which would otherwise clear it unread.
    if (stepping) {
        events.push_back(e);
        // Must grow together with `events`: entry k here describes events[firstStepEvent + k]. The
        // child indices matter for chains, where each edge makes a contact of its own, so a ball
        // across two edges is two pairs.
        eventPairs.push_back({fa, fb, contact->GetChildIndexA(), contact->GetChildIndexB()});
        if (callback) {
            // A copy: the callback may replace itself.
            auto cb = callback;
            cb(e);
        }
    } else if (flushing) {
        events.push_back(e);
    } else {
        eventsBetweenSteps.push_back(e);
    }
}

void World::Impl::freeJointSlot(b2Joint* j) {
    uint32_t index = static_cast<uint32_t>(j->GetUserData().pointer);
    // The pointer comparison keeps a slot from being released on behalf of a joint it does not
    // hold.
    if (index != 0 && joints.at(index).joint == j) joints.release(index);
}

// Box2D deletes a body's joints and fixtures along with it, so both lists have to be walked before
// DestroyBody. A dead id returns early, which makes a body queued twice for destruction count only
// once in `liveBodies`.
void World::Impl::destroyBodyNow(BodyId id) {
    BodySlot* slot = bodySlot(id);
    if (!slot) return;
    b2Body* b = slot->body;
    for (b2JointEdge* je = b->GetJointList(); je; je = je->next) freeJointSlot(je->joint);
    std::vector<uint32_t> shapes;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
        if (uint32_t i = static_cast<uint32_t>(f->GetUserData().pointer)) shapes.push_back(i);
    // Box2D reports the contacts ending while it takes the fixtures away: the slots stay alive
    // until then so those events still carry the game's data.
    world.DestroyBody(b);
    for (uint32_t i : shapes) fixtures.release(i);
    bodies.release(id.index);
    --liveBodies;
}

// The slot is taken first because its index has to be in the definition when Box2D copies it.
// Box2D's user data carries that index, and the game's value lives in the slot.
FixtureId World::Impl::attach(b2Body* b, const b2FixtureDef& def, uint64_t userData) {
    uint32_t index = fixtures.acquire();
    b2FixtureDef d = def;
    d.userData.pointer = index;
    FixtureSlot& slot = fixtures.at(index);
    slot.userData = userData;
    slot.fixture = b->CreateFixture(&d);
    // Box2D recomputes the body's mass only for a fixture with density, so a fixture without any
    // leaves the touch joints' springs as they are.
    if (d.density > 0) refreshSprings(b);
    return {index, slot.generation};
}

/// Box2D asserts on negative mass and breaks on negative friction: such values become 0.
float nonNegative(const char* what, double v) {
    if (std::isfinite(v) && v >= 0) return float(v);
    log("_physics", what, v, "is not a number of 0 or more: 0 is used");
    return 0;
}

// Leaves out the shape, which the caller sets, and the game's userData, which attach() takes
// separately.
b2FixtureDef toB2(const FixtureDef& def) {
    b2FixtureDef d;
    d.density = nonNegative("density", def.density);
    d.friction = nonNegative("friction", def.friction);
    d.restitution = nonNegative("bounce", def.bounce);
    d.isSensor = def.isSensor;
    d.filter.groupIndex = def.groupIndex;
    d.filter.categoryBits = def.categoryBits;
    d.filter.maskBits = def.maskBits;
    return d;
}

World::World(Vec2 gravityMps2) : impl_(std::make_unique<Impl>(gravityMps2)) {}

// Defined here, where Impl is a complete type, as unique_ptr needs it to be for deletion.
World::~World() = default;

void World::setGravity(Vec2 g) {
    if (impl_->finite("setGravity", {g.x, g.y})) impl_->world.SetGravity(b2Vec2(float(g.x), float(g.y)));
}

Vec2 World::gravity() const {
    b2Vec2 g = impl_->world.GetGravity();
    return {double(g.x), double(g.y)};
}

void World::setContinuous(bool on) { impl_->world.SetContinuousPhysics(on); }

// Reduces each pair's events to the net change over the sub-steps. Began, Ended, Began is an odd
// count and keeps the first Began; Began, Ended keeps both; Ended, Began cancels out and keeps
// none. Began, Ended, Began, Ended keeps the first and the last. Events from between steps lie
// before firstStepEvent and are not touched.
void World::Impl::foldSubStepEvents() {
    const size_t n = events.size() - firstStepEvent;
    std::vector<bool> keep(n, false);
    std::vector<bool> seen(n, false);
    for (size_t i = 0; i < n; ++i) {
        if (seen[i]) continue;
        // This pair's events, in order; Box2D alternates Began and Ended for one pair.
        std::vector<size_t> mine;
        for (size_t k = i; k < n; ++k)
            if (!seen[k] && eventPairs[k] == eventPairs[i]) {
                seen[k] = true;
                mine.push_back(k);
            }
        const bool beganFirst = events[firstStepEvent + mine.front()].phase == ContactEvent::Phase::Began;
        if (mine.size() % 2 == 1) {
            keep[mine.front()] = true;  // the change the step made, told at its first moment
        } else if (beganFirst) {
            keep[mine.front()] = true;  // a touch that came and went within the step
            keep[mine.back()] = true;
        }
    }
    // Packs the kept events in place: `out` never runs ahead of the entry being read, so nothing
    // is overwritten before it is used. Order is preserved.
    size_t out = firstStepEvent;
    for (size_t i = 0; i < n; ++i)
        if (keep[i]) events[out++] = events[firstStepEvent + i];
    events.resize(out);
}

void World::step(double dtSeconds, int velocityIterations, int positionIterations, int subSteps) {
    Impl& m = *impl_;
    if (m.refuseWhileLocked("step")) return;
    // Also keeps the division below from meeting 0: a count of 0 or less becomes one full step.
    subSteps = std::clamp(subSteps, 1, 64);
    m.events.clear();
    // After the clear, the swap puts the events gathered since the last step at the front and
    // leaves the other list empty for the next gap.
    m.events.swap(m.eventsBetweenSteps);
    m.firstStepEvent = m.events.size();
    m.eventPairs.clear();
    m.stepping = true;
    // 1/60 s in 4 sub-steps gives 1/240 s each.
    const float h = float(dtSeconds / subSteps);
    for (int i = 0; i < subSteps; ++i) m.world.Step(h, velocityIterations, positionIterations);
    m.world.ClearForces();
    // Has to come before the queue runs: events added then have no entry in `eventPairs`, and
    // folding reads one for each event.
    if (subSteps > 1) m.foldSubStepEvents();
    m.stepping = false;
    m.flushing = true;
    // Work queued by contact callbacks may queue more; run until none is left.
    for (size_t i = 0; i < m.deferred.size(); ++i) {
        // Moved out of the vector before it runs, so the work stays alive even if the vector grows
        // and relocates its elements.
        auto work = std::move(m.deferred[i]);
        work();
    }
    m.deferred.clear();
    m.flushing = false;
}

// The reference stays bound to one list whose contents the next step() replaces; copy what has to
// last longer.
const std::vector<ContactEvent>& World::contactEvents() const { return impl_->events; }

void World::setContactCallback(std::function<void(const ContactEvent&)> callback) {
    impl_->callback = std::move(callback);
}

bool World::isLocked() const { return impl_->stepping; }

BodyId World::createBody(const BodyDef& def) {
    Impl& m = *impl_;
    if (m.refuseWhileLocked("createBody")) return {};
    if (!m.finite("createBody", {def.position.x, def.position.y, def.angleDeg, def.linearVelocity.x,
                                 def.linearVelocity.y, def.angularVelocityDeg}))
        return {};
    b2BodyDef d;
    d.type = toB2BodyType(def.type);
    d.position = toB2(def.position);
    d.angle = toRad(def.angleDeg);
    d.linearVelocity = toB2(def.linearVelocity);
    d.angularVelocity = toRad(def.angularVelocityDeg);
    d.bullet = def.bullet;
    d.linearDamping = nonNegative("linearDamping", def.linearDamping);
    d.angularDamping = nonNegative("angularDamping", def.angularDamping);
    // A bad gravity scale falls back to 1, normal gravity, where bad damping falls back to 0.
    // Negative scales pass and make the body rise.
    d.gravityScale = std::isfinite(def.gravityScale) ? float(def.gravityScale) : 1.0f;
    d.fixedRotation = def.fixedRotation;
    d.awake = def.awake;
    d.enabled = def.enabled;
    // Taken only after the checks, so a refused call uses up no slot.
    uint32_t index = m.bodies.acquire();
    d.userData.pointer = index;
    BodySlot& slot = m.bodies.at(index);
    slot.body = m.world.CreateBody(&d);
    slot.userData = def.userData;
    ++m.liveBodies;
    return {index, slot.generation};
}

void World::destroyBody(BodyId body) {
    impl_->whenUnlocked([this, body] { impl_->destroyBodyNow(body); });
}

bool World::exists(BodyId body) const { return impl_->body(body) != nullptr; }

int World::bodyCount() const { return impl_->liveBodies; }

BodyId World::fixtureBody(FixtureId fixture) const {
    const FixtureSlot* s = impl_->fixtures.find(fixture.index, fixture.generation);
    return s ? impl_->idOf(s->fixture->GetBody()) : BodyId{};
}

Vec2 World::position(BodyId body) const {
    const b2Body* b = impl_->body(body);
    return b ? fromB2(b->GetPosition()) : Vec2{};
}

double World::angleDeg(BodyId body) const {
    const b2Body* b = impl_->body(body);
    return b ? toDeg(b->GetAngle()) : 0;
}

Vec2 World::linearVelocity(BodyId body) const {
    const b2Body* b = impl_->body(body);
    return b ? fromB2(b->GetLinearVelocity()) : Vec2{};
}

double World::angularVelocityDeg(BodyId body) const {
    const b2Body* b = impl_->body(body);
    return b ? toDeg(b->GetAngularVelocity()) : 0;
}

// Values are checked at the call, but the body is looked up when the work runs, so a move queued
// behind the body's destruction does nothing.
void World::setTransform(BodyId body, Vec2 position, double angleDeg) {
    if (!impl_->finite("setTransform", {position.x, position.y, angleDeg})) return;
    impl_->whenUnlocked([this, body, position, angleDeg] {
        if (b2Body* b = impl_->body(body)) b->SetTransform(toB2(position), toRad(angleDeg));
    });
}

void World::setLinearVelocity(BodyId body, Vec2 v) {
    if (!impl_->finite("setLinearVelocity", {v.x, v.y})) return;
    if (b2Body* b = impl_->body(body)) b->SetLinearVelocity(toB2(v));
}

void World::setAngularVelocity(BodyId body, double degPerSecond) {
    if (!impl_->finite("setAngularVelocity", {degPerSecond})) return;
    if (b2Body* b = impl_->body(body)) b->SetAngularVelocity(toRad(degPerSecond));
}

void World::applyForce(BodyId body, Vec2 n) {
    if (!impl_->finite("applyForce", {n.x, n.y})) return;
    if (b2Body* b = impl_->body(body)) b->ApplyForceToCenter(b2Vec2(float(n.x), float(n.y)), true);
}

// The force stays in newtons and is passed unscaled, while the point is in stage units and goes
// through toB2(). Off the centre of mass it also turns the body. The final `true` wakes a sleeping
// body, which would otherwise ignore the force.
void World::applyForce(BodyId body, Vec2 n, Vec2 worldPoint) {
    if (!impl_->finite("applyForce", {n.x, n.y, worldPoint.x, worldPoint.y})) return;
    if (b2Body* b = impl_->body(body)) b->ApplyForce(b2Vec2(float(n.x), float(n.y)), toB2(worldPoint), true);
}

void World::applyLinearImpulse(BodyId body, Vec2 ns) {
    if (!impl_->finite("applyLinearImpulse", {ns.x, ns.y})) return;
    if (b2Body* b = impl_->body(body)) b->ApplyLinearImpulseToCenter(b2Vec2(float(ns.x), float(ns.y)), true);
}

void World::applyLinearImpulse(BodyId body, Vec2 ns, Vec2 worldPoint) {
    if (!impl_->finite("applyLinearImpulse", {ns.x, ns.y, worldPoint.x, worldPoint.y})) return;
    if (b2Body* b = impl_->body(body))
        b->ApplyLinearImpulse(b2Vec2(float(ns.x), float(ns.y)), toB2(worldPoint), true);
}

void World::applyTorque(BodyId body, double nm) {
    if (b2Body* b = impl_->body(body)) b->ApplyTorque(float(nm), true);
}

void World::setAwake(BodyId body, bool awake) {
    if (b2Body* b = impl_->body(body)) b->SetAwake(awake);
}

void World::wakeTouching(BodyId body) {
    b2Body* b = impl_->body(body);
    if (!b) return;
    for (b2ContactEdge* edge = b->GetContactList(); edge; edge = edge->next)
        if (edge->contact->IsTouching()) edge->other->SetAwake(true);
}

bool World::isAwake(BodyId body) const {
    const b2Body* b = impl_->body(body);
    return b && b->IsAwake();
}

// Disabling destroys the body's contacts, so touching ones report Ended: into the finished step's
// list when queued, otherwise into the next step's.
void World::setEnabled(BodyId body, bool enabled) {
    impl_->whenUnlocked([this, body, enabled] {
        if (b2Body* b = impl_->body(body)) b->SetEnabled(enabled);
    });
}

bool World::isEnabled(BodyId body) const {
    const b2Body* b = impl_->body(body);
    return b && b->IsEnabled();
}

void World::setGravityScale(BodyId body, double scale) {
    if (!impl_->finite("setGravityScale", {scale})) return;
    if (b2Body* b = impl_->body(body)) b->SetGravityScale(float(scale));
}

double World::gravityScale(BodyId body) const {
    const b2Body* b = impl_->body(body);
    return b ? b->GetGravityScale() : 0;
}

void World::setBullet(BodyId body, bool bullet) {
    if (b2Body* b = impl_->body(body)) b->SetBullet(bullet);
}

bool World::isBullet(BodyId body) const {
    const b2Body* b = impl_->body(body);
    return b && b->IsBullet();
}

void World::setFixedRotation(BodyId body, bool fixed) {
    // Changes the mass data: not in the middle of a step.
    impl_->whenUnlocked([this, body, fixed] {
        if (b2Body* b = impl_->body(body)) b->SetFixedRotation(fixed);
    });
}

bool World::isFixedRotation(BodyId body) const {
    const b2Body* b = impl_->body(body);
    return b && b->IsFixedRotation();
}

void World::setLinearDamping(BodyId body, double damping) {
    if (b2Body* b = impl_->body(body)) b->SetLinearDamping(nonNegative("linearDamping", damping));
}

void World::setAngularDamping(BodyId body, double damping) {
    if (b2Body* b = impl_->body(body)) b->SetAngularDamping(nonNegative("angularDamping", damping));
}

// Box2D drops the body's contacts on a change of type, so touching pairs report Ended and may
// begin again in a later step.
void World::setType(BodyId body, BodyType type) {
    impl_->whenUnlocked([this, body, type] {
        if (b2Body* b = impl_->body(body)) {
            b->SetType(toB2BodyType(type));
            // A body made dynamic gains its mass only now: its touch joints' springs follow.
            impl_->refreshSprings(b);
        }
    });
}

BodyType World::type(BodyId body) const {
    const b2Body* b = impl_->body(body);
    return b ? fromB2(b->GetType()) : BodyType::Static;
}

double World::mass(BodyId body) const {
    const b2Body* b = impl_->body(body);
    return b ? b->GetMass() : 0;
}

// A dead id and a body that never had data both read 0; exists() tells them apart.
uint64_t World::userData(BodyId body) const {
    const BodySlot* s = impl_->bodies.find(body.index, body.generation);
    return s ? s->userData : 0;
}

void World::setUserData(BodyId body, uint64_t data) {
    if (BodySlot* s = impl_->bodySlot(body)) s->userData = data;
}

// Affects the fixtures present now; one added later follows its own definition.
void World::setSensor(BodyId body, bool sensor) {
    if (b2Body* b = impl_->body(body))
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->SetSensor(sensor);
}

void World::setFriction(BodyId body, double friction) {
    // New contacts take it; ongoing ones keep their mixed value, as Box2D does.
    if (b2Body* b = impl_->body(body))
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->SetFriction(nonNegative("friction", friction));
}

// As with friction, a contact that already exists keeps the bounce it was made with. The value is
// checked for each fixture, so a bad one logs once per fixture.
void World::setBounce(BodyId body, double bounce) {
    if (b2Body* b = impl_->body(body))
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->SetRestitution(nonNegative("bounce", bounce));
}

// A dead id hands the point back unchanged, unlike position(), which gives zero.
Vec2 World::worldPoint(BodyId body, Vec2 local) const {
    const b2Body* b = impl_->body(body);
    return b ? fromB2(b->GetWorldPoint(toB2(local))) : local;
}

Vec2 World::localPoint(BodyId body, Vec2 world) const {
    const b2Body* b = impl_->body(body);
    return b ? fromB2(b->GetLocalPoint(toB2(world))) : world;
}

// Goes through the slots in index order and mixes in the index, so the same motion held in another
// slot hashes differently. Static and kinematic bodies are left out, and with no dynamic body the
// result is the starting constant.
uint64_t World::stateHash() const {
    uint64_t h = 14695981039346656037ull;
    const auto& slots = impl_->bodies.all();
    for (uint32_t i = 0; i < slots.size(); ++i) {
        const b2Body* b = slots[i].body;
        if (!b || b->GetType() != b2_dynamicBody) continue;
        mix(h, &i, sizeof i);
        mixFloat(h, b->GetPosition().x);
        mixFloat(h, b->GetPosition().y);
        mixFloat(h, b->GetAngle());
        mixFloat(h, b->GetLinearVelocity().x);
        mixFloat(h, b->GetLinearVelocity().y);
        mixFloat(h, b->GetAngularVelocity());
    }
    return h;
}

}  // namespace morvel::physics
