#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/math.h"

namespace morvel::physics {

/// Stage units per metre: the one scale between the stage and the simulation.
constexpr double kUnitsPerMetre = 72.0;

/// Handle of a body. Stays valid (and never names another body) until the body is destroyed;
/// a default-made id names nothing. Calls with a dead id do nothing and read as zero.
struct BodyId {
    uint32_t index = 0;       ///< slot + 1; 0 = none
    uint32_t generation = 0;  ///< bumped each time the slot is reused
    bool valid() const { return index != 0; }
    bool operator==(const BodyId&) const = default;
};

/// Handle of one fixture (shape) on a body; same rules as BodyId.
struct FixtureId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool valid() const { return index != 0; }
    bool operator==(const FixtureId&) const = default;
};

/// Handle of a joint; same rules as BodyId. Destroying either body destroys the joint.
struct JointId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool valid() const { return index != 0; }
    bool operator==(const JointId&) const = default;
};

enum class BodyType { Static, Dynamic, Kinematic };

/// How a body starts. Positions in stage units (y down), angles in degrees (clockwise on
/// screen), velocities in units/s and degrees/s.
struct BodyDef {
    BodyType type = BodyType::Static;
    Vec2 position;
    double angleDeg = 0;
    Vec2 linearVelocity;
    double angularVelocityDeg = 0;
    /// Swept against every other body each step (thin or fast bodies: the strip segments).
    bool bullet = false;
    double linearDamping = 0;
    double angularDamping = 0;
    double gravityScale = 1;
    bool fixedRotation = false;
    bool awake = true;
    bool enabled = true;
    /// Free for the game (its flags); handed back in contact events.
    uint64_t userData = 0;
};

/// One shape's material and filter.
struct FixtureDef {
    /// kg per square metre (a 72 × 72 unit square of density 1 weighs 1 kg). Chains have no mass.
    double density = 1;
    double friction = 0.2;
    /// Restitution, 0 (dead) … 1 (elastic).
    double bounce = 0;
    /// Reports contacts but never pushes.
    bool isSensor = false;
    /// Negative: never collides with the same negative group; positive: always does.
    int16_t groupIndex = 0;
    uint16_t categoryBits = 0x0001;
    uint16_t maskBits = 0xFFFF;
    /// Free for the game; handed back in contact events.
    uint64_t userData = 0;
};

/// Which side of a closed outline is solid.
enum class ChainSide {
    /// The outline wraps an object: bodies rest on it from outside, or in its concave parts (a cup).
    SolidInside,
    /// The outline wraps free space: bodies inside it are kept in (a room's walls).
    SolidOutside,
};

/// A pivot: two bodies share one world point, optionally within an angle range.
struct RevoluteJointDef {
    BodyId bodyA;
    BodyId bodyB;
    /// The shared point, stage units, world coordinates at creation.
    Vec2 anchor;
    bool enableLimit = false;
    /// Limits of bodyB's angle relative to bodyA's, degrees, measured from the angle at creation.
    double lowerDeg = 0;
    double upperDeg = 0;
    bool enableMotor = false;
    double motorSpeedDeg = 0;       ///< degrees per second
    double maxMotorTorque = 0;      ///< N·m
    bool collideConnected = false;
};

/// A touch joint: a soft spring pulls one point of a body towards a target.
struct TouchJointDef {
    BodyId body;
    /// The point of the body that is grabbed, stage units, world coordinates at creation.
    Vec2 anchor;
    /// Newtons; negative means 1000 × the body's mass (kg) at creation — a firm grab that
    /// still gives (0 for a body that is not dynamic yet).
    double maxForce = -1;
    /// The spring; its stiffness follows the body's mass whenever that changes (setType, new
    /// fixtures), so a joint made on a kinematic body pulls once the body turns dynamic.
    double frequencyHz = 5;
    double dampingRatio = 0.7;
};

/// One contact that began or ended during the last step.
struct ContactEvent {
    enum class Phase { Began, Ended };
    Phase phase = Phase::Began;
    BodyId bodyA;
    BodyId bodyB;
    FixtureId fixtureA;
    FixtureId fixtureB;
    uint64_t fixtureUserDataA = 0;
    uint64_t fixtureUserDataB = 0;
    uint64_t bodyUserDataA = 0;
    uint64_t bodyUserDataB = 0;
    /// Either fixture is a sensor.
    bool isSensor = false;
    /// Where they touch, stage units (a began solid contact: the manifold's middle point;
    /// otherwise the middle of the two shapes' overlapping bounds).
    Vec2 point;
    /// Both bodies' velocities, units/s, when the contact changed: before the step resolved
    /// it (the speed of the impact, not the bounce).
    Vec2 velocityA;
    Vec2 velocityB;
};

/// The simulated world in stage units. Single-threaded; not copyable.
/// While a step runs (inside a contact callback) the world is locked: destroyBody, destroyJoint,
/// setTransform, setType, setEnabled and setFixedRotation are queued and run right after the
/// step, in call order; creating bodies, fixtures or joints is refused with a log line. Other
/// setters act at once.
class World {
public:
    /// gravityMps2 in metres per second squared, y down.
    explicit World(Vec2 gravityMps2 = {0, 9.8});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    void setGravity(Vec2 gravityMps2);
    Vec2 gravity() const;
    /// Continuous collision: on (the default), dynamic bodies are swept against static ones
    /// and bullets against everything; off, nothing is swept, bullets included.
    void setContinuous(bool on);
    /// Advances the world by dtSeconds in `subSteps` equal steps (forces applied before it act
    /// through all of them); clears and refills contactEvents(); then runs queued work.
    void step(double dtSeconds = 1 / 60.0, int velocityIterations = 8, int positionIterations = 3,
              int subSteps = 1);
    /// Events of the last step, in the order they happened. Across sub-steps each pair of
    /// shapes tells once what changed: a contact that began (or ended) stays one Began (or
    /// Ended); one that began and ended within the step is one Began then one Ended; one that
    /// ended and began again within it held, and is not told.
    const std::vector<ContactEvent>& contactEvents() const;
    /// Also called during the step for each event as it happens, every sub-step's (world
    /// locked, see above); nullptr stops it. Events still land in contactEvents().
    void setContactCallback(std::function<void(const ContactEvent&)> callback);
    /// True while a step runs.
    bool isLocked() const;

    BodyId createBody(const BodyDef& def);
    /// Removes the body with its fixtures and joints (deferred while locked). Dead ids are ignored.
    void destroyBody(BodyId body);
    bool exists(BodyId body) const;
    /// Live bodies the game made.
    int bodyCount() const;

    /// A closed outline in the body's local coordinates (stage units). Its winding is fixed
    /// from its signed area to suit `side`; points closer than 0.36 units to the previous kept
    /// one are dropped, and what has fewer than 3 points left is skipped with a log line
    /// (invalid id). Chains have no mass and collide only on their solid side.
    FixtureId addChainLoop(BodyId body, const std::vector<Vec2>& points, const FixtureDef& def,
                           ChainSide side = ChainSide::SolidInside);
    /// A convex polygon (3 to 8 points, local stage units, any winding); the hull is taken when
    /// it is not convex. Degenerate input is skipped with a log line.
    FixtureId addPolygon(BodyId body, const std::vector<Vec2>& points, const FixtureDef& def);
    /// A w × h box centred on `centre` (local stage units), turned by angleDeg.
    FixtureId addBox(BodyId body, double width, double height, const FixtureDef& def,
                     Vec2 centre = {}, double angleDeg = 0);
    FixtureId addCircle(BodyId body, Vec2 centre, double radius, const FixtureDef& def);
    /// The body a fixture sits on (none when dead).
    BodyId fixtureBody(FixtureId fixture) const;

    Vec2 position(BodyId body) const;
    double angleDeg(BodyId body) const;
    Vec2 linearVelocity(BodyId body) const;           ///< units/s
    double angularVelocityDeg(BodyId body) const;     ///< degrees/s
    /// Moves the body at once (teleport: no velocity change).
    void setTransform(BodyId body, Vec2 position, double angleDeg);
    void setLinearVelocity(BodyId body, Vec2 unitsPerSecond);
    void setAngularVelocity(BodyId body, double degPerSecond);
    /// Force in newtons at the centre of mass, or at a world point (stage units); acts for the
    /// next step only.
    void applyForce(BodyId body, Vec2 newtons);
    void applyForce(BodyId body, Vec2 newtons, Vec2 worldPoint);
    /// Impulse in newton-seconds: changes the velocity at once.
    void applyLinearImpulse(BodyId body, Vec2 newtonSeconds);
    void applyLinearImpulse(BodyId body, Vec2 newtonSeconds, Vec2 worldPoint);
    void applyTorque(BodyId body, double newtonMetres);
    void setAwake(BodyId body, bool awake);
    bool isAwake(BodyId body) const;
    /// Wakes every body touching this one. A static body moved by `setTransform` leaves a
    /// sleeping body resting on it where it was, in the air, until something wakes it.
    void wakeTouching(BodyId body);
    /// A disabled body takes no part in the simulation and has no contacts.
    void setEnabled(BodyId body, bool enabled);
    bool isEnabled(BodyId body) const;
    void setGravityScale(BodyId body, double scale);
    double gravityScale(BodyId body) const;
    void setBullet(BodyId body, bool bullet);
    bool isBullet(BodyId body) const;
    void setFixedRotation(BodyId body, bool fixed);
    bool isFixedRotation(BodyId body) const;
    void setLinearDamping(BodyId body, double damping);
    void setAngularDamping(BodyId body, double damping);
    void setType(BodyId body, BodyType type);
    BodyType type(BodyId body) const;
    /// kg (0 for static and kinematic bodies).
    double mass(BodyId body) const;
    uint64_t userData(BodyId body) const;
    void setUserData(BodyId body, uint64_t data);
    /// Sensor flag, friction and bounce of every fixture of the body.
    void setSensor(BodyId body, bool sensor);
    void setFriction(BodyId body, double friction);
    void setBounce(BodyId body, double bounce);
    /// A local point of the body (stage units) in world coordinates, and back.
    Vec2 worldPoint(BodyId body, Vec2 localPoint) const;
    Vec2 localPoint(BodyId body, Vec2 worldPoint) const;

    JointId createRevoluteJoint(const RevoluteJointDef& def);
    JointId createTouchJoint(const TouchJointDef& def);
    /// Removes the joint (deferred while locked). Dead ids are ignored.
    void destroyJoint(JointId joint);
    bool exists(JointId joint) const;
    /// Revolute joints: angle limits in degrees relative to the angle at creation.
    void setLimits(JointId joint, double lowerDeg, double upperDeg);
    void enableLimit(JointId joint, bool on);
    void enableMotor(JointId joint, bool on);
    void setMotorSpeed(JointId joint, double degPerSecond);
    void setMaxMotorTorque(JointId joint, double newtonMetres);
    /// bodyB's angle relative to bodyA's, degrees.
    double jointAngleDeg(JointId joint) const;
    /// Touch joints: the world point the grabbed point is pulled to (stage units).
    void setTarget(JointId joint, Vec2 target);
    Vec2 target(JointId joint) const;
    /// Newtons.
    void setMaxForce(JointId joint, double newtons);
    double maxForce(JointId joint) const;
    /// Spring frequency (Hz) and damping ratio, turned into stiffness from the body's mass now.
    void setFrequency(JointId joint, double hz);
    void setDampingRatio(JointId joint, double ratio);
    double frequency(JointId joint) const;
    double dampingRatio(JointId joint) const;
    /// The force the joint exerted in the last step, newtons.
    Vec2 reactionForce(JointId joint, double dtSeconds = 1 / 60.0) const;

    /// Hash of every dynamic body's position, angle and velocities (exact bit patterns), in
    /// creation order: equal worlds stepped equally hash equally.
    uint64_t stateHash() const;

    /// The simulation's own state; opaque outside the physics layer.
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace morvel::physics
