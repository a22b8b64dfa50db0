#pragma once
// Private to the physics layer: the Box2D side of World. Nothing outside src/physics includes it.
#include <box2d/box2d.h>

#include <functional>
#include <initializer_list>
#include <vector>

#include "physics/world.h"

namespace morvel::physics {

// The one conversion boundary: stage units (72 a metre), degrees and units/s outside,
// metres, radians and metres/s inside.
inline b2Vec2 toB2(Vec2 v) { return b2Vec2(float(v.x / kUnitsPerMetre), float(v.y / kUnitsPerMetre)); }
inline Vec2 fromB2(b2Vec2 v) { return {double(v.x) * kUnitsPerMetre, double(v.y) * kUnitsPerMetre}; }
inline float toMetres(double units) { return float(units / kUnitsPerMetre); }
inline float toRad(double deg) { return float(degToRad(deg)); }
inline double toDeg(float rad) { return radToDeg(double(rad)); }

/// A handle table: slots are reused with a new generation, so stale ids find nothing.
template <typename Slot>
class SlotTable {
public:
    /// Index (1-based) of a fresh or reused slot.
    uint32_t acquire() {
        if (!free_.empty()) {
            uint32_t i = free_.back();
            free_.pop_back();
            return i;
        }
        slots_.emplace_back();
        return static_cast<uint32_t>(slots_.size());
    }
    void release(uint32_t index) {
        Slot& s = slots_[index - 1];
        uint32_t next = s.generation + 1;
        s = Slot{};
        s.generation = next;
        free_.push_back(index);
    }
    Slot* find(uint32_t index, uint32_t generation) {
        if (index == 0 || index > slots_.size()) return nullptr;
        Slot& s = slots_[index - 1];
        return (s.live() && s.generation == generation) ? &s : nullptr;
    }
    const Slot* find(uint32_t index, uint32_t generation) const {
        return const_cast<SlotTable*>(this)->find(index, generation);
    }
    Slot& at(uint32_t index) { return slots_[index - 1]; }
    std::vector<Slot>& all() { return slots_; }
    const std::vector<Slot>& all() const { return slots_; }

private:
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

struct BodySlot {
    b2Body* body = nullptr;
    uint32_t generation = 1;
    uint64_t userData = 0;
    bool live() const { return body != nullptr; }
};

struct FixtureSlot {
    b2Fixture* fixture = nullptr;
    uint32_t generation = 1;
    uint64_t userData = 0;
    bool live() const { return fixture != nullptr; }
};

struct JointSlot {
    b2Joint* joint = nullptr;
    uint32_t generation = 1;
    double frequencyHz = 0;
    double dampingRatio = 0;
    bool live() const { return joint != nullptr; }
};

class ContactRecorder;

struct World::Impl {
    explicit Impl(Vec2 gravity);
    ~Impl();

    b2World world;
    b2Body* ground = nullptr;  // anchor of touch joints; has no fixtures, never reported
    SlotTable<BodySlot> bodies;
    SlotTable<FixtureSlot> fixtures;
    SlotTable<JointSlot> joints;
    std::unique_ptr<ContactRecorder> recorder;

    std::vector<ContactEvent> events;
    // The pair of shapes each event of the running step belongs to (parallel to events).
    struct PairKey {
        const b2Fixture* a;
        const b2Fixture* b;
        int childA, childB;
        bool operator==(const PairKey&) const = default;
    };
    std::vector<PairKey> eventPairs;
    size_t firstStepEvent = 0;  // events before this one came between steps
    // Contacts that ended between steps (a body destroyed or disabled): they open the next
    // step's list, so the game never sees its current list grow under it.
    std::vector<ContactEvent> eventsBetweenSteps;
    std::function<void(const ContactEvent&)> callback;
    bool stepping = false;
    bool flushing = false;
    std::vector<std::function<void()>> deferred;
    int liveBodies = 0;

    b2Body* body(BodyId id) const {
        const BodySlot* s = bodies.find(id.index, id.generation);
        return s ? s->body : nullptr;
    }
    BodySlot* bodySlot(BodyId id) { return bodies.find(id.index, id.generation); }
    b2Joint* joint(JointId id) const {
        const JointSlot* s = joints.find(id.index, id.generation);
        return s ? s->joint : nullptr;
    }
    BodyId idOf(const b2Body* b) const;
    FixtureId idOf(const b2Fixture* f) const;
    /// Runs now, or right after the step when it is running.
    void whenUnlocked(std::function<void()> work);
    /// Refuses (with a log line naming what) while a step runs.
    bool refuseWhileLocked(const char* what) const;
    /// False, with a log line naming what, when a value is not a finite number: Box2D would
    /// spread it through the whole world or assert.
    bool finite(const char* what, std::initializer_list<double> values) const;
    FixtureId attach(b2Body* body, const b2FixtureDef& def, uint64_t userData);
    void freeJointSlot(b2Joint* joint);
    /// Touch joints on the body turn their frequency into stiffness again (its mass changed).
    void refreshSprings(b2Body* body);
    void destroyBodyNow(BodyId id);
    void destroyJointNow(JointId id);
    void record(b2Contact* contact, ContactEvent::Phase phase);
    /// Folds the step's events so each pair of shapes tells once what changed across sub-steps.
    void foldSubStepEvents();
};

/// Box2D's contact callbacks, forwarded to the world.
class ContactRecorder : public b2ContactListener {
public:
    explicit ContactRecorder(World::Impl& impl) : impl_(impl) {}
    void BeginContact(b2Contact* contact) override { impl_.record(contact, ContactEvent::Phase::Began); }
    void EndContact(b2Contact* contact) override { impl_.record(contact, ContactEvent::Phase::Ended); }

private:
    World::Impl& impl_;
};

b2FixtureDef toB2(const FixtureDef& def);
/// v when it is a finite number of 0 or more; else 0, with a log line naming what.
float nonNegative(const char* what, double v);

}  // namespace morvel::physics
