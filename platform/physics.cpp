#include "platform/physics.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/engine_internal.h"
#include "platform/log.h"

namespace platform {

namespace {

btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
// A rotation for Bullet: normalised, and a degenerate (zero) quaternion reads as no rotation.
btQuaternion ToBt(const Quat& q) {
    // The length is tested squared, so 1e-12 stands for a length of about 1e-6. Dividing by
    // anything shorter would fill the rotation with noise or NaN.
    btQuaternion r(q.x, q.y, q.z, q.w);
    return r.length2() > 1e-12f ? r.normalized() : btQuaternion::getIdentity();
}
Quat FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

bool Finite(float f) {
    return std::isfinite(f);
}
bool Finite(const Vec3& v) {
    return Finite(v.x) && Finite(v.y) && Finite(v.z);
}
bool Finite(const Quat& q) {
    return Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w);
}

// Smallest half extent or radius a shape gets: a zero-sized collider still exists and can be hit.
constexpr float kMinExtent = 1e-3f;
// Shapes must sink into each other by this much to count as overlapping, so flush neighbours do not.
constexpr float kOverlapDepth = 1e-4f;
// Box margins, shrunk for thin boxes so a margin never exceeds the box. Bullet rounds box edges by the
// margin in ray casts and overlap tests, so query shapes get a tiny one (sharp edges: a walker at a kerb's
// edge must not sink); simulated shapes keep Bullet's default, which keeps resting contacts stable.
constexpr float kQueryMargin = 1e-3f;
constexpr float kSolidMargin = 0.04f;
// Longest ray cast; longer (or infinite) reaches are cut to it.
constexpr float kMaxRayLength = 1e6f;
// Child poses inside a body closer than this to the built ones are left alone (rounding, not motion).
constexpr float kChildPoseTolerance = 1e-5f;

// A collider's friction in Bullet (see Materials in physics.h).
float FrictionOf(const Collider* c) {
    // The larger of the two frictions wins: static 0.6 and dynamic 0.4 give 0.6. No collider or no
    // material means 1, while a negative or non-finite result means 0.
    const PhysicMaterial* m = c ? c->material.get() : nullptr;
    if (!m) return 1.0f;
    float f = std::max(m->staticFriction, m->dynamicFriction);
    return Finite(f) && f > 0 ? f : 0.0f;
}

// Which kind of entry a Bullet object's user pointer holds.
constexpr int kColliderObject = 1;
constexpr int kBodyObject = 2;

// Contact points this close (or deeper) count as touching for collision messages.
constexpr float kTouchDistance = 1e-3f;

// Ids are unique across every world of the process, so a stale id from a dead world never matches.
std::uint64_t g_nextId = 0;

// Handles null and a component without an object, so error paths can call it with whatever they
// hold.
std::string Describe(const Component* c) {
    return c && c->gameObject() ? "'" + c->name() + "'" : std::string("(detached)");
}

// The nearest live rigidbody on the object or a parent.
Rigidbody* NearestBody(const Collider* c) {
    // The climb starts at the collider's own object and passes over disabled bodies. A collider
    // under a disabled body therefore attaches to the next live one further up, or counts as
    // static when there is none.
    for (const Transform* t = &c->transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled())
            return rb;
    return nullptr;
}

// Bitwise, so a NaN read twice is still "unchanged" and its error is logged once, not every step.
bool SameBits(float a, float b) {
    // The price of comparing bits is that 0 and -0 count as different, which costs one extra
    // rebuild and nothing more.
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The world component. One per engine, on the "[Physics]" object; it owns every Bullet object.

class PhysicsWorld : public Component {
public:
    // The constructor only sets up the two Bullet worlds; finding or making the world for an
    // engine goes through For, which also hooks Step into the frame.
    PhysicsWorld();
    ~PhysicsWorld() override;

    /// The world of `engine`; made (with its object and frame hook) when `create` and there is none.
    static PhysicsWorld* For(Engine& engine, bool create);

    // These lifecycle calls come from the components' OnEnable, OnDisable and OnDestroy. Disabling
    // keeps the entry and its id for a later enable, while destroying erases the entry and sets
    // the component's id back to 0.
    void ColliderEnabled(Collider* c);
    void ColliderDisabled(Collider* c);
    void ColliderDestroyed(Collider* c);
    void BodyEnabled(Rigidbody* rb);
    void BodyDisabled(Rigidbody* rb);
    void BodyDestroyed(Rigidbody* rb);

    bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, const CastFilter& filter);
    bool CapsuleCast(Vec3 p1, Vec3 p2, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                     const CastFilter& filter);
    void JointEnabled(ConfigurableJoint* j);
    void JointDisabled(ConfigurableJoint* j);
    void JointDestroyed(ConfigurableJoint* j);
    /// Reads every active collider's shape and pose from its component and transform.
    void SyncColliders();
    // Runs one fixed step: moves, sync, forces, simulation, write-back, then messages. The order
    // matters, since each stage reads what the one before it has written.
    void Step();

private:
    // What a collider's Bullet side was built from; a change rebuilds it.
    struct ShapeKey {
        // The fields a, b and c depend on the kind: half extents for a box, the radius in a for a
        // sphere, and radius then full height for a capsule. Unused ones stay 0, so they never
        // make two keys differ.
        ColliderShape::Kind kind = ColliderShape::Kind::Box;
        float a = 0, b = 0, c = 0;  // scaled dimensions, before sanitising
        bool trigger = false;
        // Part of the key because attachment decides whether a static solid exists: moving a
        // collider under a rigidbody changes this id and forces a rebuild that removes the solid.
        std::uint64_t body = 0;  // attached body id, 0 for static
        bool operator==(const ShapeKey& o) const {
            return kind == o.kind && SameBits(a, o.a) && SameBits(b, o.b) && SameBits(c, o.c) &&
                   trigger == o.trigger && body == o.body;
        }
    };

    struct ColliderEntry {
        // Ids start at 1, so 0 on a component means that it has no entry here.
        std::uint64_t id = 0;
        // Valid while the entry exists: the entry goes in the collider's OnDestroy.
        Collider* collider = nullptr;
        // Counted in activeColliders_, so it has to change together with that counter.
        bool active = false;  // enabled and in the worlds
        // Set by the first Rebuild and kept from then on, so a disabled collider keeps its shapes
        // and can go back in without new ones if its key is unchanged.
        bool built = false;
        bool poseErrorLogged = false;
        ShapeKey key;
        // Last finite world pose, compared with the fresh one in RefreshCollider to skip colliders
        // that have not moved.
        btTransform pose = btTransform::getIdentity();
        // Bullet objects keep plain pointers to their shapes, so a shape has to live as long as
        // the object using it is in a world. The reverse order of destruction frees the objects
        // below before these shapes.
        std::unique_ptr<btCollisionShape> shape;       // for queries: sharp edges
        std::unique_ptr<btCollisionShape> solidShape;  // for the simulation: Bullet's margins
        std::unique_ptr<btCollisionObject> query;      // in the query world while active
        std::unique_ptr<btCollisionObject> solid;      // static non-trigger colliders: in the dynamics world
    };

    struct BodyChild {
        std::uint64_t collider = 0;
        ShapeKey key;
        // Collider pose relative to the body's centre of mass, not to the object's origin.
        btTransform local;
    };

    struct BodyEntry {
        std::uint64_t id = 0;
        Rigidbody* rb = nullptr;  // valid while the entry exists: the entry goes in the body's OnDestroy
        bool active = false;
        bool inWorld = false;
        bool builtKinematic = false;
        // Holds 0 for a kinematic body, since that is the mass it is built with.
        float builtMass = 0;
        Vec3 builtCenter;  // centre of mass the body was built around
        // Index i here, in childShapes and in the compound is the same collider. ColliderOf relies
        // on this to turn Bullet's child index back into a collider, so the three must change
        // together.
        std::vector<BodyChild> children;
        // The body points at the compound and the compound at these shapes. Declared in this
        // order, they are destroyed body first and shapes last, so nothing outlives what it points
        // to.
        std::vector<std::unique_ptr<btCollisionShape>> childShapes;
        std::unique_ptr<btCompoundShape> compound;
        std::unique_ptr<btRigidBody> body;
        // False means that the transform is taken as the new truth at the next step, as after
        // enabling.
        bool hasWritten = false;  // the pose below was written to the transform by the last step
        Vec3 writtenPosition;
        Quat writtenRotation;
        bool massErrorLogged = false;
        bool poseErrorLogged = false;
        btVector3 velocityBefore{0, 0, 0};  // going into the last step: the speed a collision met it at
    };

    struct JointEntry {
        std::uint64_t id = 0;
        ConfigurableJoint* joint = nullptr;  // valid while the entry exists
        bool active = false;
        bool errorLogged = false;
        btJointFeedback feedback;
        std::unique_ptr<btHingeConstraint> constraint;
        const btRigidBody* a = nullptr;  // the bodies it was made between
        const btRigidBody* b = nullptr;
        // Where the anchor sat on the connected body's object when the joint was first made: a re-taken
        // axis turns the rest, never moves it, so position errors do not pile up step by step.
        bool hasConnectedAnchor = false;
        Vec3 connectedAnchor;
        // The hinge's rest: its frame's orientation in each object's own space, taken when the joint is
        // made or its axis is set. A body rebuilt for another reason (a kinematic switch, a new collider)
        // makes a new constraint with this rest, never with whatever pose a knock left the bodies in.
        bool hasRest = false;
        Quat restInOwn, restInConnected;
    };

    using PairKey = std::pair<std::uint64_t, std::uint64_t>;  // (lower id, higher id)
    // Lives in pairs_ from the step where an overlap is first seen until FinishPair. Exit and Stay
    // go to a side only if its flag here is set, so the messages stay balanced even when a
    // callback ends the pair between its two sides.
    struct PairState {
        bool entered[2] = {false, false};  // which side was told OnTriggerEnter
        bool leaving = false;
    };
    enum class Message { Enter, Stay, Exit };

    // Only pairs that can be trigger contacts reach the pair cache, so the narrow phase stays small.
    struct TriggerPairFilter : btOverlapFilterCallback {
        // Bullet asks this when two bounding boxes begin to overlap. The casts to ColliderEntry
        // hold because Rebuild gives the query world's objects their entry as user pointer.
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            auto* a = static_cast<ColliderEntry*>(
                static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
            auto* b = static_cast<ColliderEntry*>(
                static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
            return a && b && CanTouch(*a, *b);
        }
    };

    // Whether a cast with `filter` may hit the collider of `e`.
    static bool Admits(const ColliderEntry& e, const CastFilter& filter) {
        // The cheap tests come first and the walk through the hierarchy last, as this runs for the
        // candidates of a cast.
        if (!e.active) return false;
        if (e.key.trigger && filter.triggers == QueryTriggers::Ignore) return false;
        GameObject* object = e.collider->gameObject();
        int layer = object->layer;
        // Layers outside 0 to 31 have no bit in the mask, and shifting a 32-bit value by 32 or
        // more is undefined. Such colliders are hit only by a mask of -1, which has every bit set.
        // Within the range, layer 3 with mask 8 passes, because 8 >> 3 leaves the lowest bit set.
        if (layer < 0 || layer > 31) {
            if (filter.layerMask != -1) return false;
        } else if (((static_cast<std::uint32_t>(filter.layerMask) >> layer) & 1u) == 0) {
            return false;
        }
        return !(filter.ignore && object->transform().IsChildOf(&filter.ignore->transform()));
    }

    // At least one side must be a trigger, and the two must not share an object or a body. With
    // bodies 0 and 0 the pair passes (two static colliders), with 5 and 0 or 5 and 6 it passes
    // too, but 5 and 5 is refused, so a body's own parts do not trigger each other.
    static bool CanTouch(const ColliderEntry& a, const ColliderEntry& b) {
        if (!a.key.trigger && !b.key.trigger) return false;
        if (a.collider->gameObject() == b.collider->gameObject()) return false;
        return a.key.body == 0 || a.key.body != b.key.body;
    }

    ColliderEntry* FindCollider(std::uint64_t id) {
        auto it = colliders_.find(id);
        return it == colliders_.end() ? nullptr : it->second.get();
    }
    BodyEntry* FindBody(std::uint64_t id) {
        auto it = bodies_.find(id);
        return it == bodies_.end() ? nullptr : it->second.get();
    }

    ShapeKey KeyFor(const ColliderEntry& e) const;
    std::unique_ptr<btCollisionShape> MakeShape(const ShapeKey& key, const Collider* owner, bool log,
                                                float boxMargin) const;
    void Rebuild(ColliderEntry& e, const ShapeKey& key);
    void Insert(ColliderEntry& e);
    void Withdraw(ColliderEntry& e);
    void RefreshCollider(ColliderEntry& e);
    void ApplyMoveTarget(BodyEntry& e);
    // `solids`: the active, built, non-trigger colliders attached to this body, in id order.
    void RefreshBody(BodyEntry& e, float dt, const std::vector<const ColliderEntry*>& solids);
    void RebuildBody(BodyEntry& e, std::vector<BodyChild> children, float mass, const btTransform& pose);
    void WithdrawBody(BodyEntry& e);
    void DropConstraint(JointEntry& j);
    void RefreshJoints();
    void DispatchCollisions();
    ColliderEntry* ColliderOf(const btCollisionObject* object, int child);
    static Vec3 VelocityOf(const btCollisionObject* object);
    float MassOf(BodyEntry& e);

    void FindContacts(std::set<PairKey>& found);
    void FinishPair(const PairKey& key);
    void EndContactsOf(std::uint64_t id);
    void Deliver(Collider* self, Collider* other, Message message);
    // Calls `send` on every live behaviour of `self`'s side (see Triggers in physics.h).
    template <class Send>
    void DeliverToSide(Collider* self, Collider* other, const Send& send);

    TriggerPairFilter filter_;  // first: the query world's pair cache points at it until the end
    // Members are destroyed from the bottom up. Both worlds hold plain pointers to the
    // configuration, dispatcher and broadphase handed to them, so these must be declared before
    // the world that uses them.
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dynamicsDispatcher_;
    std::unique_ptr<btDbvtBroadphase> dynamicsBroadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
    std::unique_ptr<btCollisionDispatcher> queryDispatcher_;
    std::unique_ptr<btDbvtBroadphase> queryBroadphase_;
    std::unique_ptr<btCollisionWorld> query_;

    // Ordered maps: iteration order (and so callback order) follows creation, run after run.
    std::map<std::uint64_t, std::unique_ptr<ColliderEntry>> colliders_;
    std::map<std::uint64_t, std::unique_ptr<BodyEntry>> bodies_;
    std::map<std::uint64_t, std::unique_ptr<JointEntry>> joints_;
    // Trigger pairs known to overlap, with who has been told. Solid contacts are tracked apart in
    // touching_, because they come from the other Bullet world.
    std::map<PairKey, PairState> pairs_;
    std::set<PairKey> touching_;  // solid pairs in contact at the last step
    // Number of entries with active set. Casts return at once when it is 0, and trigger detection
    // does so below 2.
    std::size_t activeColliders_ = 0;
    // True while Step runs, so a callback that leads back into Step does nothing instead of
    // starting a step inside a step.
    bool stepping_ = false;
};

namespace {
// The engine's physics part: its settings and its world (a component on "[Physics]", so it reads null
// once that object goes with the engine).
struct PhysicsPart {
    // Kept with the engine, not in the world, so gravity and the sync setting can be read or set
    // before a first component creates the world.
    Vec3 gravity{0, -9.81f, 0};
    bool autoSyncTransforms = true;
    Ref<PhysicsWorld> world;
};
PhysicsPart& PartOf(Engine& engine) {
    return EngineInternals::Part<PhysicsPart>(engine);
}
}  // namespace

PhysicsWorld::PhysicsWorld()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dynamicsDispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      dynamicsBroadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      dynamics_(std::make_unique<btDiscreteDynamicsWorld>(
          dynamicsDispatcher_.get(), dynamicsBroadphase_.get(), solver_.get(), config_.get())),
      queryDispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      queryBroadphase_(std::make_unique<btDbvtBroadphase>()),
      query_(
          std::make_unique<btCollisionWorld>(queryDispatcher_.get(), queryBroadphase_.get(), config_.get())) {
    // Must be set before colliders go in: the pair cache applies the filter as pairs are formed,
    // and does not go back over pairs it already holds.
    query_->getPairCache()->setOverlapFilterCallback(&filter_);
    dynamics_->setGravity(btVector3(0, 0, 0));  // each body gets its engine's gravity itself
}

PhysicsWorld::~PhysicsWorld() {
    // The colliders and bodies may already be freed (engine teardown): touch only Bullet objects here.
    for (auto& [id, j] : joints_)
        if (j->constraint) dynamics_->removeConstraint(j->constraint.get());
    // Constraints point at their bodies, so they leave the world and are freed before the bodies
    // do.
    joints_.clear();
    for (auto& [id, b] : bodies_)
        if (b->inWorld) dynamics_->removeRigidBody(b->body.get());
    for (auto& [id, c] : colliders_) {
        // A broadphase handle exists only while an object is in a Bullet world, so disabled
        // colliders, which are already out, are passed over.
        if (c->query && c->query->getBroadphaseHandle()) query_->removeCollisionObject(c->query.get());
        if (c->solid && c->solid->getBroadphaseHandle()) dynamics_->removeCollisionObject(c->solid.get());
    }
    bodies_.clear();
    colliders_.clear();
}

// Without create this is a pure lookup that may return null. The disable and destroy paths use it
// that way, so they do not bring a new world to life while the engine is being torn down.
PhysicsWorld* PhysicsWorld::For(Engine& engine, bool create) {
    PhysicsPart& part = PartOf(engine);
    if (PhysicsWorld* world = part.world.get()) return world;
    if (!create) return nullptr;
    GameObject* holder = engine.CreateObject("[Physics]");
    // The world has to outlive scene changes, because objects that are kept across them still have
    // entries in it.
    engine.DontDestroyOnLoad(holder);
    auto* world = holder->AddComponent<PhysicsWorld>();
    part.world = world;
    // The hook is registered once, right after the world is made, so later calls that find the
    // world do not add a second step per fixed update.
    engine.AddStageHook(FrameStage::AfterFixedUpdate, world, [world] { world->Step(); });
    return world;
}

// ---------------------------------------------------------------------------------------------------------
// Colliders

PhysicsWorld::ShapeKey PhysicsWorld::KeyFor(const ColliderEntry& e) const {
    const Collider* c = e.collider;
    ColliderShape s = c->shape();
    Vec3 scale = c->transform().lossyScale();
    // Mirrored scales count by their size, so a scale of -1 is not reported as a bad dimension. A
    // negative size set on the collider itself still reaches MakeShape as negative.
    Vec3 k{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    ShapeKey key;
    key.kind = s.kind;
    switch (s.kind) {
        case ColliderShape::Kind::Box:
            // Bullet takes half extents: a size of 2 under a scale of 3 gives 2 * 3 * 0.5 = 3.
            key.a = s.size.x * k.x * 0.5f;
            key.b = s.size.y * k.y * 0.5f;
            key.c = s.size.z * k.z * 0.5f;
            break;
        case ColliderShape::Kind::Sphere:
            // A sphere cannot be stretched, so the largest scale decides: radius 0.5 under scale
            // (1, 2, 3) becomes 1.5.
            key.a = s.radius * std::max({k.x, k.y, k.z});
            break;
        case ColliderShape::Kind::Capsule:
            // The capsule stands along Y, so X and Z widen it and Y lengthens it. Radius 0.5 and
            // height 2 under scale (1, 2, 3) give radius 1.5 and height 4.
            key.a = s.radius * std::max(k.x, k.z);
            key.b = s.height * k.y;
            break;
    }
    key.trigger = c->isTrigger;
    Rigidbody* rb = NearestBody(c);
    key.body = rb ? rb->physicsId_ : 0;
    return key;
}

std::unique_ptr<btCollisionShape> PhysicsWorld::MakeShape(const ShapeKey& key, const Collider* owner,
                                                          bool log, float boxMargin) const {
    // Set when a value is negative or not finite. A plain 0 is raised to the minimum without an
    // error, as a flat collider is legitimate.
    bool bad = false;
    auto clean = [&bad](float v) {
        if (!Finite(v) || v < 0) bad = true;
        // For example, -2 becomes 2, NaN becomes 0.001 and 0 becomes 0.001. Bullet therefore gets
        // positive, finite dimensions.
        float m = Finite(v) ? std::fabs(v) : kMinExtent;
        return std::max(m, kMinExtent);
    };
    std::unique_ptr<btCollisionShape> shape;
    switch (key.kind) {
        case ColliderShape::Kind::Box: {
            btVector3 half(clean(key.a), clean(key.b), clean(key.c));
            auto box = std::make_unique<btBoxShape>(half);
            // Half extents of (1, 1, 0.01) with a wanted margin of 0.04 give min(0.04, 0.005) =
            // 0.005, half of the thinnest side.
            box->setMargin(std::min(boxMargin, 0.5f * std::min({half.x(), half.y(), half.z()})));
            shape = std::move(box);
            break;
        }
        case ColliderShape::Kind::Sphere:
            shape = std::make_unique<btSphereShape>(clean(key.a));
            break;
        case ColliderShape::Kind::Capsule: {
            float r = clean(key.a);
            // A capsule can't be shorter than its two round ends, so a height below twice the
            // radius turns it into a sphere.
            float h = std::max(clean(key.b), 2 * r);
            // Bullet's height counts only the straight part between the end spheres' centres.
            // Radius 1.5 and total height 4 leave 4 - 3 = 1.
            shape = std::make_unique<btCapsuleShape>(r, h - 2 * r);
            break;
        }
    }
    // Rebuild makes two shapes from one key and RebuildBody another; only the first passes log, so
    // a bad size is reported once per rebuild of the collider.
    if (bad && log)
        Log::Error("Physics: collider on " + Describe(owner) +
                   " has a negative or non-finite size; using its magnitude (or a tiny size) instead");
    return shape;
}

void PhysicsWorld::Insert(ColliderEntry& e) {
    // The handle of the query object tells whether the entry is in the worlds. Query and solid go
    // in and out together, so one check covers both, and a second Insert does nothing.
    if (!e.query || e.query->getBroadphaseHandle()) return;
    e.query->setWorldTransform(e.pose);
    query_->addCollisionObject(e.query.get());
    if (e.solid) {
        e.solid->setWorldTransform(e.pose);
        // Static solids meet everything except other static ones, which could not move apart
        // anyway.
        dynamics_->addCollisionObject(e.solid.get(), btBroadphaseProxy::StaticFilter,
                                      btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    }
}

// Must run before the query or solid object is replaced or freed, because Bullet keeps plain
// pointers to what was added.
void PhysicsWorld::Withdraw(ColliderEntry& e) {
    if (!e.query || !e.query->getBroadphaseHandle()) return;
    query_->removeCollisionObject(e.query.get());
    if (e.solid) dynamics_->removeCollisionObject(e.solid.get());
}

void PhysicsWorld::Rebuild(ColliderEntry& e, const ShapeKey& key) {
    // The old objects leave the worlds before they are replaced below. An inactive entry is in no
    // world, so nothing needs to leave.
    if (e.active) Withdraw(e);
    e.key = key;
    e.shape = MakeShape(key, e.collider, true, kQueryMargin);
    e.query = std::make_unique<btCollisionObject>();
    e.query->setCollisionShape(e.shape.get());
    // Query objects are only looked at and have no effect on motion, hence no contact response.
    e.query->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                               btCollisionObject::CF_NO_CONTACT_RESPONSE);
    e.query->setUserPointer(&e);
    e.query->setUserIndex(kColliderObject);
    // Triggers do not push, and colliders on a body are simulated as children of that body's
    // compound. Only a solid collider without a body needs its own static object in the dynamics
    // world.
    if (!key.trigger && key.body == 0) {
        e.solid = std::make_unique<btCollisionObject>();
        e.solidShape = MakeShape(key, e.collider, false, kSolidMargin);
        e.solid->setCollisionShape(e.solidShape.get());
        e.solid->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        e.solid->setUserPointer(&e);
        e.solid->setUserIndex(kColliderObject);
    } else {
        e.solid.reset();
        e.solidShape.reset();
    }
    e.built = true;
    // Goes back in at the stored pose; RefreshCollider then moves it to the current one.
    if (e.active) Insert(e);
}

void PhysicsWorld::RefreshCollider(ColliderEntry& e) {
    // The key is read anew here, so changes to size, scale, trigger flag or parent take effect
    // without the collider having to report them.
    ShapeKey key = KeyFor(e);
    bool rebuilt = false;
    if (!e.built || !(key == e.key)) {
        Rebuild(e, key);
        rebuilt = true;
    }
    const Transform& t = e.collider->transform();
    // The collider's centre is given in local space, so rotation and scale of the object and its
    // parents shift it too.
    Vec3 p = t.TransformPoint(e.collider->center);
    Quat q = t.rotation();
    if (!Finite(p) || !Finite(q)) {
        if (!e.poseErrorLogged)
            Log::Error("Physics: collider on " + Describe(e.collider) +
                       " has a non-finite position or rotation; it keeps its last good pose");
        e.poseErrorLogged = true;
        return;
    }
    e.poseErrorLogged = false;
    // Friction is not in the key, so it is set here before the early return; a change of material
    // then reaches a collider that stands still.
    if (e.solid) e.solid->setFriction(FrictionOf(e.collider));
    btTransform pose(ToBt(q), ToBt(p));
    // Most colliders stand still: only a moved or rebuilt one costs Bullet an update of its bounds.
    if (!rebuilt && pose == e.pose) return;
    e.pose = pose;
    if (e.query) {
        e.query->setWorldTransform(e.pose);
        // Moving an object does not move its bounds in the broadphase. Without this update, casts
        // would still look for the collider at its old place.
        if (e.query->getBroadphaseHandle()) query_->updateSingleAabb(e.query.get());
    }
    if (e.solid) e.solid->setWorldTransform(e.pose);  // the dynamics world updates its bounds each step
}

void PhysicsWorld::SyncColliders() {
    for (auto& [id, e] : colliders_)
        if (e->active) RefreshCollider(*e);
}

void PhysicsWorld::ColliderEnabled(Collider* c) {
    ColliderEntry* e = FindCollider(c->physicsId_);
    if (!e) {
        auto entry = std::make_unique<ColliderEntry>();
        // Counting up before use makes 1 the first id and keeps 0 free for "no body" and "not
        // registered".
        entry->id = ++g_nextId;
        entry->collider = c;
        c->physicsId_ = entry->id;
        e = entry.get();
        colliders_.emplace(entry->id, std::move(entry));
    }
    if (e->active) return;
    // The entry is still inactive here, so Rebuild does not insert it. Inserting before the pose
    // is read would put a new collider at the world's origin for a moment.
    RefreshCollider(*e);  // builds on first use and reads the pose, before going in
    e->active = true;
    ++activeColliders_;
    Insert(*e);
}

void PhysicsWorld::ColliderDisabled(Collider* c) {
    ColliderEntry* e = FindCollider(c->physicsId_);
    if (!e || !e->active) return;
    // Out of the worlds at once (ray casts stop seeing it); its contacts end at the next step.
    Withdraw(*e);
    e->active = false;
    --activeColliders_;
}

void PhysicsWorld::ColliderDestroyed(Collider* c) {
    std::uint64_t id = c->physicsId_;
    if (!FindCollider(id)) return;
    // Covers a collider destroyed while enabled; if it is already disabled, the call returns at
    // once and the counter is not lowered twice.
    ColliderDisabled(c);
    // The collider is freed after this flush: end its contacts now, while both sides can still read it.
    EndContactsOf(id);
    // Solid contacts are forgotten without a message, unlike trigger pairs. The entry is about to
    // go, so a later exit could not find this side.
    for (auto it = touching_.begin(); it != touching_.end();)
        it = (it->first == id || it->second == id) ? touching_.erase(it) : std::next(it);
    colliders_.erase(id);
    c->physicsId_ = 0;
}

// ---------------------------------------------------------------------------------------------------------
// Bodies

void PhysicsWorld::BodyEnabled(Rigidbody* rb) {
    // Only the entry is made here. The Bullet body follows in RefreshBody at the next step, when
    // the attached colliders are known.
    BodyEntry* e = FindBody(rb->physicsId_);
    if (!e) {
        auto entry = std::make_unique<BodyEntry>();
        entry->id = ++g_nextId;
        entry->rb = rb;
        rb->physicsId_ = entry->id;
        e = entry.get();
        bodies_.emplace(entry->id, std::move(entry));
    }
    e->active = true;
    e->hasWritten = false;  // start from wherever the transform is now
}

void PhysicsWorld::WithdrawBody(BodyEntry& e) {
    // Joints go first: Bullet keeps a pointer to both bodies of a constraint.
    if (e.body)
        for (auto& [id, j] : joints_)
            if (j->constraint && (j->a == e.body.get() || j->b == e.body.get())) DropConstraint(*j);
    // A body with a non-finite pose or one not yet built is outside the world, so inWorld decides
    // whether there is something to remove.
    if (e.inWorld) dynamics_->removeRigidBody(e.body.get());
    e.inWorld = false;
}

void PhysicsWorld::BodyDisabled(Rigidbody* rb) {
    BodyEntry* e = FindBody(rb->physicsId_);
    if (!e) return;
    WithdrawBody(*e);
    e->active = false;
    // With no body, RefreshBody sees a difference at the next step after enabling and builds
    // everything again.
    e->body.reset();  // rebuilt from the transform when enabled again
    e->children.clear();
}

void PhysicsWorld::BodyDestroyed(Rigidbody* rb) {
    BodyEntry* e = FindBody(rb->physicsId_);
    if (!e) return;
    // Joints and the dynamics world must let go of the body before the entry that owns it is
    // erased.
    WithdrawBody(*e);
    bodies_.erase(rb->physicsId_);
    rb->physicsId_ = 0;
}

float PhysicsWorld::MassOf(BodyEntry& e) {
    // A good mass clears the flag, so if the mass goes bad again later it is reported again, but
    // not at each step in between.
    float m = e.rb->mass;
    if (Finite(m) && m > 0) {
        e.massErrorLogged = false;
        return m;
    }
    if (!e.massErrorLogged)
        Log::Error("Physics: Rigidbody on " + Describe(e.rb) + " has mass " + std::to_string(m) +
                   "; simulating it with mass 1");
    e.massErrorLogged = true;
    return 1.0f;
}

// Replaces the Bullet body when something it was built from has changed. Joints on the old body
// are dropped on the way and made again by RefreshJoints later in the same step.
void PhysicsWorld::RebuildBody(BodyEntry& e, std::vector<BodyChild> children, float mass,
                               const btTransform& pose) {
    btVector3 angular(0, 0, 0);
    if (e.body) angular = e.body->getAngularVelocity();
    // The order is world, body, compound, child shapes: each is released before the thing it
    // points to.
    WithdrawBody(e);
    e.body.reset();
    e.compound = std::make_unique<btCompoundShape>();
    e.childShapes.clear();
    for (const BodyChild& child : children) {
        ColliderEntry* ce = FindCollider(child.collider);
        e.childShapes.push_back(MakeShape(child.key, ce ? ce->collider : nullptr, false, kSolidMargin));
        // The compound stores the plain pointer; childShapes owns the shape. Both are filled in
        // the order of children, so that the indices agree.
        e.compound->addChildShape(child.local, e.childShapes.back().get());
    }
    bool kinematic = e.rb->isKinematic();
    float m = mass;
    btVector3 inertia(0, 0, 0);
    // Inertia follows from the shapes and the mass. Kinematic bodies and those without solids keep
    // zero inertia, which makes Bullet treat them as unable to be turned by torque.
    if (!kinematic && !children.empty()) e.compound->calculateLocalInertia(m, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(m, nullptr, e.compound.get(), inertia);
    info.m_angularDamping = 0;  // angularDrag is applied by RefreshBody
    e.body = std::make_unique<btRigidBody>(info);
    e.body->setUserPointer(&e);
    e.body->setUserIndex(kBodyObject);
    // Without this flag Bullet would put the world's gravity on the body when it is added. The
    // value comes from RefreshBody instead.
    e.body->setFlags(e.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    e.body->setActivationState(DISABLE_DEACTIVATION);  // game code moves things under sleeping bodies
    if (kinematic)
        e.body->setCollisionFlags(e.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Both poses are set, so Bullet does not see the distance from an earlier pose as motion.
    e.body->setWorldTransform(pose);
    e.body->setInterpolationWorldTransform(pose);
    e.body->setAngularVelocity(angular);
    if (children.empty()) {
        // A body without solid colliders still falls, but touches nothing.
        dynamics_->addRigidBody(e.body.get(), btBroadphaseProxy::DefaultFilter, 0);
    } else {
        dynamics_->addRigidBody(e.body.get());
    }
    e.inWorld = true;
    e.children = std::move(children);
    e.builtKinematic = kinematic;
    e.builtMass = mass;
    e.builtCenter = e.rb->centerOfMass;
}

void PhysicsWorld::ApplyMoveTarget(BodyEntry& e) {
    Rigidbody* rb = e.rb;
    if (!rb->hasMoveTarget_) return;
    // Cleared before the target is checked, so a bad target is reported once and then dropped.
    rb->hasMoveTarget_ = false;
    if (Finite(rb->moveTarget_)) {
        // This writes the transform only. RefreshBody reads it later in the step: a kinematic body
        // then gets a velocity from the move, while a dynamic one is treated as teleported.
        rb->transform().SetPosition(rb->moveTarget_);
    } else {
        Log::Error("Rigidbody::MovePosition on " + Describe(rb) + ": the target is not finite; ignored");
    }
}

// Brings one Bullet body in line with its component: first the pose and the shapes, then
// velocities, forces and gravity. Needs the colliders synced before, since it uses their stored
// poses and keys.
void PhysicsWorld::RefreshBody(BodyEntry& e, float dt, const std::vector<const ColliderEntry*>& solids) {
    Rigidbody* rb = e.rb;
    Transform& t = rb->transform();
    Vec3 position = t.position();
    Quat rotation = t.rotation();
    if (!Finite(position) || !Finite(rotation)) {
        if (!e.poseErrorLogged)
            Log::Error("Physics: Rigidbody on " + Describe(rb) +
                       " has a non-finite pose; it sits out the simulation until the pose is finite");
        e.poseErrorLogged = true;
        WithdrawBody(e);
        e.body.reset();
        e.children.clear();
        return;
    }
    e.poseErrorLogged = false;
    // Bullet's body sits at the centre of mass: the object's pose shifted by it, in local space.
    Vec3 center = Finite(rb->centerOfMass) ? rb->centerOfMass : Vec3{};
    // With an object at (0, 3, 0), no rotation and a centre of mass of (0, 1, 0), Bullet's body
    // sits at (0, 4, 0). Step undoes the same shift when it writes back.
    btTransform pose(ToBt(rotation), ToBt(position + rotation * center));
    btTransform inverse = pose.inverse();

    std::vector<BodyChild> children;
    children.reserve(solids.size());
    // A collider's world pose seen from the centre of mass. In the example above, a collider at
    // (0, 3, 0) gets the local position (0, -1, 0).
    for (const ColliderEntry* ce : solids) children.push_back({ce->id, ce->key, inverse * ce->pose});
    float mass = rb->isKinematic() ? 0.0f : MassOf(e);
    // A rebuild loses contacts and joints, so it happens only if the set of colliders, a shape,
    // the mass, the centre or the kinematic flag differs. The children are compared index by
    // index, which works because solids come in id order.
    bool same = e.body && children.size() == e.children.size() && e.builtKinematic == rb->isKinematic() &&
                e.builtMass == mass && e.builtCenter == center;
    for (std::size_t i = 0; same && i < children.size(); ++i)
        same = children[i].collider == e.children[i].collider && children[i].key == e.children[i].key;
    if (!same) {
        RebuildBody(e, std::move(children), mass, pose);
    } else {
        // Colliders that moved within the body only get a new child pose, and the body with its
        // contacts stays. The stored pose changes only on a real move, so slow drift adds up
        // against it until it passes the tolerance.
        for (std::size_t i = 0; i < children.size(); ++i) {
            const btTransform& now = children[i].local;
            btTransform& was = e.children[i].local;
            bool moved = (now.getOrigin() - was.getOrigin()).length() > kChildPoseTolerance ||
                         now.getRotation().angleShortestPath(was.getRotation()) > kChildPoseTolerance;
            if (moved) {
                was = now;
                e.compound->updateChildTransform(static_cast<int>(i), now, true);
            }
        }
    }

    btRigidBody* body = e.body.get();
    // Bullet has one friction for the whole body here, so the attached collider with the lowest id
    // decides it.
    body->setFriction(solids.empty() ? 1.0f : FrictionOf(solids.front()->collider));
    if (rb->isKinematic()) {
        // Bullet derives the kinematic velocity from the pose change, so pushed bodies feel the motion.
        body->setWorldTransform(pose);
    } else {
        // If the transform still holds exactly what the last step wrote, nobody moved the object
        // and Bullet keeps its own pose. Copying it back each step would feed the rounding of the
        // conversions into the simulation.
        bool teleported =
            !e.hasWritten || !(position == e.writtenPosition) || !(rotation == e.writtenRotation);
        if (teleported) {
            body->setWorldTransform(pose);
            body->setInterpolationWorldTransform(pose);
        }
        Vec3 v = Finite(rb->velocity) ? rb->velocity : Vec3{};
        float drag = Finite(rb->drag) && rb->drag > 0 ? rb->drag : 0.0f;
        // Drag takes off a share of the speed: with drag 2 and a step of 0.02 the factor is 0.96,
        // so 10 becomes 9.6. With drag 60 the factor would be -0.2; the floor of 0 stops the body
        // instead of reversing it.
        v *= std::max(0.0f, 1.0f - drag * dt);
        // Added after drag, so a fresh push takes effect in full. An impulse of 6 on mass 2 adds a
        // speed of 3.
        v += rb->velocityChange_ + rb->impulse_ / mass;
        body->setLinearVelocity(ToBt(v));
        // Multiplying the acceleration by the mass cancels Bullet's later division by it, so the
        // result does not depend on how heavy the body is.
        body->applyCentralForce(ToBt(rb->force_ + rb->acceleration_ * mass));

        Vec3 w = Finite(rb->angularVelocity) ? rb->angularVelocity : Vec3{};
        float angularDrag = Finite(rb->angularDrag) && rb->angularDrag > 0 ? rb->angularDrag : 0.0f;
        w *= std::max(0.0f, 1.0f - angularDrag * dt);
        // The inverse inertia read below is in world space and depends on the rotation, which may
        // just have been set from the transform.
        body->updateInertiaTensor();
        w += rb->angularVelocityChange_ + rb->angularAcceleration_ * dt +
             FromBt(body->getInvInertiaTensorWorld() * ToBt(rb->angularImpulse_));
        // NaN and negative limits stop rotation, and infinity means no limit. A speed of 10 with a
        // limit of 7 keeps its axis and is scaled down to 7.
        float maxW = std::isnan(rb->maxAngularVelocity) ? 0.0f : std::max(0.0f, rb->maxAngularVelocity);
        if (w.Magnitude() > maxW) w = w.Normalized() * maxW;
        body->setAngularVelocity(ToBt(w));
        body->applyTorque(ToBt(rb->torque_));
        // Read at each step, so changes to the engine's gravity or to useGravity apply from the
        // next step.
        const Vec3 gravity = PartOf(engine()).gravity;
        body->setGravity(rb->useGravity && Finite(gravity) ? ToBt(gravity) : btVector3(0, 0, 0));
        body->activate(true);
    }
    // What was asked for counts for one step. A kinematic body reaches this too, so forces given
    // to it are discarded and do not burst out when it becomes dynamic.
    rb->force_ = rb->acceleration_ = rb->impulse_ = rb->velocityChange_ = Vec3{};
    rb->torque_ = rb->angularAcceleration_ = rb->angularImpulse_ = rb->angularVelocityChange_ = Vec3{};
}

// ---------------------------------------------------------------------------------------------------------
// The fixed step

void PhysicsWorld::Step() {
    if (stepping_) return;
    stepping_ = true;
    // Holds the world itself, because a callback during this step may destroy the object it sits
    // on.
    auto keepAlive = weak_from_this().lock();
    float dt = engine().fixedDeltaTime();

    // Ids are collected once, and later loops look the entries up by id instead of keeping
    // pointers.
    std::vector<std::uint64_t> active;
    for (auto& [id, b] : bodies_) {
        if (b->active) {
            active.push_back(id);
        } else {
            // Out of the simulation: at rest from this step on (switched off and on between two steps,
            // it keeps its velocities).
            b->rb->velocity = b->rb->angularVelocity = Vec3{};
        }
    }
    // Moves asked for by MovePosition land first, so this step's contacts already see them.
    for (std::uint64_t id : active)
        if (BodyEntry* b = FindBody(id)) ApplyMoveTarget(*b);

    // Has to run before the colliders are sorted by body below, since it is what brings key.body
    // and the poses up to date.
    SyncColliders();
    // One pass over the colliders for all bodies: asking every collider once per body made each fixed
    // step cost bodies times colliders.
    std::map<std::uint64_t, std::vector<const ColliderEntry*>> solids;
    if (!active.empty())
        for (auto& [id, ce] : colliders_)
            if (ce->active && ce->built && ce->key.body != 0 && !ce->key.trigger)
                solids[ce->key.body].push_back(ce.get());
    // The choice below needs a real vector to refer to; a shared empty one avoids a copy for
    // bodies that do have colliders.
    static const std::vector<const ColliderEntry*> kNone;
    for (std::uint64_t id : active)
        if (BodyEntry* b = FindBody(id)) {
            auto it = solids.find(id);
            RefreshBody(*b, dt, it == solids.end() ? kNone : it->second);
        }

    // After the bodies, because constraints are made between Bullet bodies that RefreshBody may
    // just have replaced.
    RefreshJoints();
    for (std::uint64_t id : active)
        if (BodyEntry* b = FindBody(id); b && b->body)
            b->velocityBefore = b->rb->isKinematic() ? btVector3(0, 0, 0) : b->body->getLinearVelocity();
    // Zero substeps makes Bullet take one step of exactly dt instead of dividing time into its own
    // fixed steps, which the engine's fixed update already does.
    if (!bodies_.empty()) dynamics_->stepSimulation(dt, 0);
    for (auto& [id, j] : joints_)
        if (j->constraint) j->joint->currentForce_ = FromBt(j->feedback.m_appliedForceBodyA);

    std::vector<const Transform*> moved;
    for (std::uint64_t id : active) {
        BodyEntry* b = FindBody(id);
        if (!b || !b->inWorld) continue;
        Rigidbody* rb = b->rb;
        if (rb->isKinematic()) {
            // Bullet gives a kinematic body the velocity of its moves, so it pushes; the game reads none.
            rb->velocity = rb->angularVelocity = Vec3{};
            continue;
        }
        btVector3 w = b->body->getAngularVelocity();
        // Capped a second time: torque, joints and contacts may have sped the rotation up during
        // the step.
        float maxW = std::isnan(rb->maxAngularVelocity) ? 0.0f : std::max(0.0f, rb->maxAngularVelocity);
        if (w.length() > maxW) {
            w = w.normalized() * maxW;
            b->body->setAngularVelocity(w);
        }
        rb->velocity = FromBt(b->body->getLinearVelocity());
        rb->angularVelocity = FromBt(w);
        const btTransform& pose = b->body->getWorldTransform();
        Transform& t = rb->transform();
        Quat rotation = FromBt(pose.getRotation());
        // The reverse of the shift in RefreshBody: from (0, 4, 0) with a centre of (0, 1, 0) the
        // object returns to (0, 3, 0). The rotation has to be the new one.
        t.SetPosition(FromBt(pose.getOrigin()) - rotation * b->builtCenter);
        t.SetRotation(rotation);
        // Read back from the transform, not taken from what was set. The transform may round while
        // converting to local space, and the next step compares for exact equality.
        b->writtenPosition = t.position();
        b->writtenRotation = t.rotation();
        b->hasWritten = true;
        moved.push_back(&t);
    }
    // Only the colliders riding a dynamic body moved since the sync at the top of the step.
    if (!moved.empty()) {
        // Sorted, so a city of walking people costs colliders times log(bodies), not their product.
        std::sort(moved.begin(), moved.end());
        // A collider needs another sync if it or a parent is among the moved objects. Without it,
        // the trigger test below would use poses from before the simulation.
        for (auto& [id, e] : colliders_) {
            if (!e->active) continue;
            for (const Transform* t = &e->collider->transform(); t; t = t->parent())
                if (std::binary_search(moved.begin(), moved.end(), t)) {
                    RefreshCollider(*e);
                    break;
                }
        }
    }

    std::set<PairKey> found;
    FindContacts(found);

    // Sorts the pairs by comparing this step with the last: known but not found ends, found but
    // unknown begins, and in both continues. The lists hold copies, since the deliveries below
    // change pairs_.
    std::vector<PairKey> exits, enters, stays;
    for (auto& [key, state] : pairs_)
        if (!found.count(key)) exits.push_back(key);
    for (const PairKey& key : found) {
        // The emplace both tests and records: it reports true only if the pair was not there.
        if (pairs_.emplace(key, PairState{}).second) {
            enters.push_back(key);
        } else {
            stays.push_back(key);
        }
    }

    // Callbacks may disable, destroy or add colliders: every delivery looks its pair up again.
    for (const PairKey& key : exits) FinishPair(key);
    for (const PairKey& key : enters)
        for (int side = 0; side < 2; ++side) {
            auto it = pairs_.find(key);
            if (it == pairs_.end() || it->second.leaving) break;
            if (it->second.entered[side]) continue;
            // Marked before the call. If the callback ends the pair, FinishPair then sees that
            // this side was told and sends it the matching exit, while the other side, not yet
            // told, hears nothing.
            it->second.entered[side] = true;
            ColliderEntry* self = FindCollider(side == 0 ? key.first : key.second);
            ColliderEntry* other = FindCollider(side == 0 ? key.second : key.first);
            if (self && other) Deliver(self->collider, other->collider, Message::Enter);
        }
    for (const PairKey& key : stays)
        for (int side = 0; side < 2; ++side) {
            auto it = pairs_.find(key);
            if (it == pairs_.end() || it->second.leaving) break;
            // A side that has not had an enter gets no stay.
            if (!it->second.entered[side]) continue;
            ColliderEntry* self = FindCollider(side == 0 ? key.first : key.second);
            ColliderEntry* other = FindCollider(side == 0 ? key.second : key.first);
            if (self && other) Deliver(self->collider, other->collider, Message::Stay);
        }
    DispatchCollisions();
    stepping_ = false;
}

void PhysicsWorld::FindContacts(std::set<PairKey>& found) {
    // With fewer than two active colliders nothing can overlap. The found set stays empty, so
    // pairs still known get their exit.
    if (activeColliders_ < 2) return;
    query_->computeOverlappingPairs();

    struct Overlap : btCollisionWorld::ContactResultCallback {
        bool overlapping = false;
        // The candidates are already checked with CanTouch below, so Bullet's own group test is
        // switched off.
        bool needsCollision(btBroadphaseProxy*) const override { return true; }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            // Bullet gives depth as a negative distance: -0.001 counts as overlapping, while
            // -0.00005 or 0 is merely touching.
            if (cp.getDistance() < -kOverlapDepth) overlapping = true;
            return 0;
        }
    };

    btBroadphasePairArray& pairs = query_->getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        auto* oa = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        auto* ob = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        auto* a = static_cast<ColliderEntry*>(oa->getUserPointer());
        auto* b = static_cast<ColliderEntry*>(ob->getUserPointer());
        // The cache filters pairs only when they first meet; the trigger flag or body may have changed.
        if (!a || !b || !a->active || !b->active || !CanTouch(*a, *b)) continue;
        Overlap overlap;
        query_->contactPairTest(oa, ob, overlap);
        // Sorting the ids gives a pair one key, whichever way round Bullet lists it.
        if (overlap.overlapping) found.insert(PairKey(std::min(a->id, b->id), std::max(a->id, b->id)));
    }
}

// Sends the exit messages a pair still owes and forgets it. Takes the key and not an iterator,
// since a callback may erase the pair while this runs.
void PhysicsWorld::FinishPair(const PairKey& key) {
    auto it = pairs_.find(key);
    if (it == pairs_.end()) return;
    // Tells the enter and stay loops in Step to stop if this was called from inside one of their
    // callbacks.
    it->second.leaving = true;
    for (int side = 0; side < 2; ++side) {
        it = pairs_.find(key);
        if (it == pairs_.end()) return;  // a callback ended it already
        if (!it->second.entered[side]) continue;
        // Cleared before the call, so a callback that ends the same pair again does not cause a
        // second exit for this side.
        it->second.entered[side] = false;
        ColliderEntry* self = FindCollider(side == 0 ? key.first : key.second);
        ColliderEntry* other = FindCollider(side == 0 ? key.second : key.first);
        if (self && other) Deliver(self->collider, other->collider, Message::Exit);
    }
    pairs_.erase(key);
}

void PhysicsWorld::EndContactsOf(std::uint64_t id) {
    // Collected first, because FinishPair erases from pairs_ and its callbacks may erase more.
    std::vector<PairKey> keys;
    for (auto& [key, state] : pairs_)
        if (key.first == id || key.second == id) keys.push_back(key);
    for (const PairKey& key : keys) FinishPair(key);
}

void PhysicsWorld::Deliver(Collider* self, Collider* other, Message message) {
    DeliverToSide(self, other, [message, other](Behaviour* b) {
        switch (message) {
            case Message::Enter:
                b->OnTriggerEnter(other);
                break;
            case Message::Stay:
                b->OnTriggerStay(other);
                break;
            case Message::Exit:
                b->OnTriggerExit(other);
                break;
        }
    });
}

template <class Send>
void PhysicsWorld::DeliverToSide(Collider* self, Collider* other, const Send& send) {
    // Hold both colliders and their objects: a callback may destroy anything, even mid-delivery.
    auto keepSelf = self->weak_from_this().lock();
    // A lock fails once an object is no longer owned by anyone. Then nothing is sent, as the
    // message would hand out a dying collider.
    auto keepOther = other->weak_from_this().lock();
    if (!keepSelf || !keepOther || !self->gameObject() || !other->gameObject()) return;
    auto keepOtherObject = other->gameObject()->weak_from_this().lock();
    std::shared_ptr<Object> objects[2];
    objects[0] = self->gameObject()->weak_from_this().lock();
    // The body's object is told as well, so a script beside the rigidbody hears about colliders on
    // its children. If both are the same object it is listed once, which avoids double messages.
    if (Rigidbody* rb = NearestBody(self); rb && rb->gameObject() != self->gameObject())
        objects[1] = rb->gameObject()->weak_from_this().lock();
    for (auto& holder : objects) {
        auto* object = static_cast<GameObject*>(holder.get());
        if (!object) continue;
        // A copy with shared ownership, so callbacks can add or remove components without
        // upsetting the loop.
        std::vector<std::shared_ptr<Component>> components = object->components();
        for (auto& c : components) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            // Asked right before the call, because an earlier callback in this loop may have
            // disabled or destroyed this behaviour.
            if (!b || !b->isActiveAndEnabled()) continue;
            send(b);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Joints

void PhysicsWorld::JointEnabled(ConfigurableJoint* j) {
    JointEntry* e = nullptr;
    if (auto it = joints_.find(j->physicsId_); it != joints_.end()) e = it->second.get();
    if (!e) {
        auto entry = std::make_unique<JointEntry>();
        entry->id = ++g_nextId;
        entry->joint = j;
        j->physicsId_ = entry->id;
        e = entry.get();
        joints_.emplace(entry->id, std::move(entry));
    }
    e->active = true;
    e->hasConnectedAnchor = false;
    e->hasRest = false;
    j->axisChanged_ = true;  // made from the bodies' poses at the next step
}

void PhysicsWorld::DropConstraint(JointEntry& j) {
    // Bullet must let go of the constraint before it is freed. Clearing the body pointers as well
    // keeps a later body at the same address from matching.
    if (j.constraint) dynamics_->removeConstraint(j.constraint.get());
    j.constraint.reset();
    j.a = j.b = nullptr;
}

void PhysicsWorld::JointDisabled(ConfigurableJoint* j) {
    auto it = joints_.find(j->physicsId_);
    if (it == joints_.end()) return;
    DropConstraint(*it->second);
    // The entry stays, so enabling the joint again reuses its id.
    it->second->active = false;
    j->currentForce_ = Vec3{};
}

void PhysicsWorld::JointDestroyed(ConfigurableJoint* j) {
    auto it = joints_.find(j->physicsId_);
    if (it == joints_.end()) return;
    DropConstraint(*it->second);
    joints_.erase(it);
    j->physicsId_ = 0;
}

void PhysicsWorld::RefreshJoints() {
    for (auto& [id, entry] : joints_) {
        JointEntry& j = *entry;
        if (!j.active) continue;
        ConfigurableJoint* joint = j.joint;
        Rigidbody* own = joint->gameObject()->GetComponent<Rigidbody>();
        Rigidbody* other = joint->connectedBody.get();
        BodyEntry* a = own && own->isActiveAndEnabled() ? FindBody(own->physicsId_) : nullptr;
        BodyEntry* b = other && other->isActiveAndEnabled() ? FindBody(other->physicsId_) : nullptr;
        if (!a || !b || !a->inWorld || !b->inWorld || a == b) {
            if (!j.errorLogged && (!own || !other))
                Log::Error("Physics: joint on " + Describe(joint) +
                           " needs a Rigidbody on its object and a connected body; it holds nothing");
            j.errorLogged = !own || !other;
            DropConstraint(j);
            continue;
        }
        j.errorLogged = false;
        if (j.constraint && j.a == a->body.get() && j.b == b->body.get() && !joint->axisChanged_) continue;
        DropConstraint(j);
        const Transform& t = joint->transform();
        const Transform& bt = other->transform();
        if (joint->axisChanged_ || !j.hasRest) {
            // The hinge's frame in the world (its Z on the axis), kept in each object's own space.
            Vec3 axis = t.rotation() * joint->axis_;
            if (!Finite(axis) || axis.SqrMagnitude() < 1e-12f) axis = t.rotation() * Vec3{1, 0, 0};
            btVector3 z = ToBt(axis).normalized(), x, y;
            btPlaneSpace1(z, x, y);
            y = z.cross(x);
            btQuaternion basis;
            btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z()).getRotation(basis);
            const Quat world = FromBt(basis);
            j.restInOwn = t.rotation().Inverse() * world;
            j.restInConnected = bt.rotation().Inverse() * world;
            j.hasRest = true;
        }
        joint->axisChanged_ = false;

        Vec3 anchor = t.TransformPoint(joint->anchor);
        if (!j.hasConnectedAnchor) {
            j.connectedAnchor = bt.InverseTransformPoint(anchor);
            j.hasConnectedAnchor = true;
        }
        btTransform inA = a->body->getWorldTransform().inverse() *
                          btTransform(ToBt(t.rotation() * j.restInOwn), ToBt(anchor));
        btTransform inB =
            b->body->getWorldTransform().inverse() *
            btTransform(ToBt(bt.rotation() * j.restInConnected), ToBt(bt.TransformPoint(j.connectedAnchor)));
        j.constraint = std::make_unique<btHingeConstraint>(*a->body, *b->body, inA, inB, false);
        j.feedback = btJointFeedback();
        j.constraint->setJointFeedback(&j.feedback);
        j.constraint->enableFeedback(true);
        dynamics_->addConstraint(j.constraint.get(), true);
        j.a = a->body.get();
        j.b = b->body.get();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Collisions

PhysicsWorld::ColliderEntry* PhysicsWorld::ColliderOf(const btCollisionObject* object, int child) {
    // The user index says what the user pointer holds, and has to be checked before the cast.
    if (object->getUserIndex() == kColliderObject) return static_cast<ColliderEntry*>(object->getUserPointer());
    if (object->getUserIndex() != kBodyObject) return nullptr;
    auto* body = static_cast<BodyEntry*>(object->getUserPointer());
    if (body->children.empty()) return nullptr;
    // Bullet reports which child of the compound was touched. An index outside the list falls back
    // to the first child, so the contact still gets a collider.
    std::size_t i = child >= 0 && static_cast<std::size_t>(child) < body->children.size()
                        ? static_cast<std::size_t>(child)
                        : 0;
    return FindCollider(body->children[i].collider);
}

Vec3 PhysicsWorld::VelocityOf(const btCollisionObject* object) {
    // Static colliders have no body entry and count as standing still.
    if (object->getUserIndex() != kBodyObject) return {};
    return FromBt(static_cast<const BodyEntry*>(object->getUserPointer())->velocityBefore);
}

void PhysicsWorld::DispatchCollisions() {
    // With neither bodies nor earlier contacts there is nothing to report. Contacts left over
    // after the last body has gone still run through, so that they end.
    if (touching_.empty() && bodies_.empty()) return;
    struct Touch {
        Vec3 relative;  // velocity of the lower-id side relative to the other
        Vec3 point[2];  // the first contact point on the lower-id side's surface, then the other's
    };
    std::map<PairKey, Touch> found;
    int manifolds = dynamicsDispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dynamicsDispatcher_->getManifoldByIndexInternal(i);
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& point = m->getContactPoint(p);
            // Bullet keeps contact points for shapes that are near but apart; only those within a
            // millimetre count.
            if (point.getDistance() > kTouchDistance) continue;
            ColliderEntry* a = ColliderOf(m->getBody0(), point.m_index0);
            ColliderEntry* b = ColliderOf(m->getBody1(), point.m_index1);
            if (!a || !b || a == b || !a->active || !b->active) continue;
            Touch touch{VelocityOf(m->getBody0()) - VelocityOf(m->getBody1()),
                        {FromBt(point.getPositionWorldOnA()), FromBt(point.getPositionWorldOnB())}};
            // Brings the contact into the order of the pair key. If Bullet lists id 7 first and id
            // 3 second, the relative velocity v7 - v3 becomes v3 - v7 and the two surface points
            // change places.
            if (a->id > b->id) {
                std::swap(a, b);
                touch.relative = touch.relative * -1.0f;
                std::swap(touch.point[0], touch.point[1]);
            }
            // Does nothing if the pair is already there, so several contact points give one
            // message with the data of the first.
            found.emplace(PairKey(a->id, b->id), touch);
        }
    }
    std::vector<PairKey> exits;
    for (const PairKey& key : touching_)
        if (!found.count(key)) exits.push_back(key);
    std::vector<std::pair<PairKey, Touch>> enters;
    for (const auto& [key, touch] : found)
        if (!touching_.count(key)) enters.emplace_back(key, touch);
    // Updated before the messages go out. A collider destroyed in a callback then removes its
    // pairs from the new set, not from one about to be replaced.
    touching_.clear();
    for (const auto& [key, touch] : found) touching_.insert(key);

    // Callbacks may destroy colliders: each message looks both sides up again.
    auto send = [this](const PairKey& key, const Touch& touch, bool enter) {
        for (int side = 0; side < 2; ++side) {
            ColliderEntry* self = FindCollider(side == 0 ? key.first : key.second);
            ColliderEntry* other = FindCollider(side == 0 ? key.second : key.first);
            if (!self || !other) return;
            // Seen from the receiver: the other collider, the receiver's velocity relative to it,
            // and the contact point on the receiver's own surface. The second side gets the same
            // velocity reversed.
            Collision collision{other->collider, side == 0 ? touch.relative : touch.relative * -1.0f,
                                touch.point[side]};
            DeliverToSide(self->collider, other->collider, [&collision, enter](Behaviour* b) {
                if (enter) {
                    b->OnCollisionEnter(collision);
                } else {
                    b->OnCollisionExit(collision);
                }
            });
        }
    };
    // The contact is over, so exits carry zero velocity and a zero point.
    for (const PairKey& key : exits) send(key, Touch{}, false);
    for (const auto& [key, touch] : enters) send(key, touch, true);
}

// ---------------------------------------------------------------------------------------------------------
// Ray casts

namespace {
// Whether a cast with `filter` may hit the collider behind `proxy`.
bool Passes(const btBroadphaseProxy* proxy, const CastFilter& filter) {
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // Makes sure that the user pointer is a collider entry; the casts' callbacks convert it for
    // Admits right after this.
    if (object->getUserIndex() != kColliderObject) return false;
    (void)filter;
    return object->getUserPointer() != nullptr;
}
}  // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                           const CastFilter& filter) {
    if (activeColliders_ == 0) return false;
    // Lets a cast see transforms moved since the last step. With the setting off, it uses the
    // poses of the last sync until SyncTransforms or a step.
    if (PartOf(engine()).autoSyncTransforms) SyncColliders();
    float reach = std::min(maxDistance, kMaxRayLength);

    struct Nearest : btCollisionWorld::ClosestRayResultCallback {
        Nearest(const btVector3& from, const btVector3& to, const CastFilter& f)
            : ClosestRayResultCallback(from, to), filter(f) {}
        const CastFilter& filter;
        // Runs before the exact test against a shape, so a filtered collider does not hide one
        // behind it.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return Passes(proxy, filter) &&
                   Admits(*static_cast<ColliderEntry*>(
                              static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer()),
                          filter);
        }
    };
    btVector3 from = ToBt(origin), to = ToBt(origin + direction * reach);
    Nearest ray(from, to, filter);
    // The GJK cast lands on curved shapes within micrometres; the default one is off by about a millimetre.
    ray.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    query_->rayTest(from, to, ray);
    if (!ray.hasHit()) return false;
    auto* e = static_cast<ColliderEntry*>(ray.m_collisionObject->getUserPointer());
    hit.collider = e->collider;
    // The direction has length 1 here, so the hit fraction times the reach is the distance: 0.25
    // of a reach of 100 is 25.
    hit.distance = ray.m_closestHitFraction * reach;
    hit.point = origin + direction * hit.distance;
    hit.normal = FromBt(ray.m_hitNormalWorld);
    return true;
}

bool PhysicsWorld::CapsuleCast(Vec3 p1, Vec3 p2, float radius, Vec3 direction, RaycastHit& hit,
                               float maxDistance, const CastFilter& filter) {
    if (activeColliders_ == 0) return false;
    if (PartOf(engine()).autoSyncTransforms) SyncColliders();
    float reach = std::min(maxDistance, kMaxRayLength);

    struct Nearest : btCollisionWorld::ClosestConvexResultCallback {
        Nearest(const btVector3& from, const btVector3& to, const CastFilter& f)
            : ClosestConvexResultCallback(from, to), filter(f) {}
        const CastFilter& filter;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return Passes(proxy, filter) &&
                   Admits(*static_cast<ColliderEntry*>(
                              static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer()),
                          filter);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorld) override {
            // Overlapping at the start is not a hit (as for rays that start inside).
            if (result.m_hitFraction <= 0) return m_closestHitFraction;
            return ClosestConvexResultCallback::addSingleResult(result, normalInWorld);
        }
    };
    Vec3 segment = p2 - p1;
    float length = segment.Magnitude();
    // The two points are the centres of the end spheres, and their distance is exactly the height
    // Bullet expects. If they coincide, the shape is a sphere.
    btCapsuleShape capsule(radius, length);
    // The capsule's axis is its local Y: turn it onto the segment.
    btQuaternion turn = btQuaternion::getIdentity();
    if (length > 1e-6f) {
        btVector3 from(0, 1, 0), to = ToBt(segment / length);
        // The cross product gives the axis to turn about and the dot product the angle. For a
        // segment along X the axis is (0, 0, -1) and the angle 90 degrees.
        btVector3 axis = from.cross(to);
        // Rounding can push the product slightly past 1, where acos would return NaN.
        float dot = std::clamp(from.dot(to), -1.0f, 1.0f);
        if (axis.length2() > 1e-12f) {
            turn = btQuaternion(axis.normalized(), std::acos(dot));
        } else if (dot < 0) {
            // A segment pointing straight down has no cross product to turn about, so a half turn
            // about X does it. Pointing straight up needs no turn.
            turn = btQuaternion(btVector3(1, 0, 0), SIMD_PI);
        }
    }
    Vec3 middle = (p1 + p2) * 0.5f;
    // The same rotation at both ends makes the sweep a pure shift.
    btTransform start(turn, ToBt(middle)), end(turn, ToBt(middle + direction * reach));
    Nearest sweep(start.getOrigin(), end.getOrigin(), filter);
    query_->convexSweepTest(&capsule, start, end, sweep);
    if (!sweep.hasHit()) return false;
    hit.collider = static_cast<ColliderEntry*>(sweep.m_hitCollisionObject->getUserPointer())->collider;
    hit.distance = sweep.m_closestHitFraction * reach;
    // The point on the surface that was hit, not the position of the capsule's centre at that
    // moment, which follows from the distance.
    hit.point = FromBt(sweep.m_hitPointWorld);
    hit.normal = FromBt(sweep.m_hitNormalWorld);
    return true;
}

namespace {
bool CastRay(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, const CastFilter& filter) {
    // Emptied first, so a miss or a refused argument does not leave an older hit in the caller's
    // variable.
    hit = RaycastHit{};
    if (!Finite(origin) || !Finite(direction) || direction.SqrMagnitude() < 1e-12f) {
        Log::Error("Physics::Raycast: the origin or direction is zero or not finite; no hit");
        return false;
    }
    if (std::isnan(maxDistance)) {
        Log::Error("Physics::Raycast: maxDistance is not a number; no hit");
        return false;
    }
    // Zero and negative reaches miss without an error. Infinity passes and is cut to the longest
    // ray later.
    if (!(maxDistance > 0)) return false;
    if (!Engine::exists()) return false;
    // A cast does not create the world: without one there are no colliders, so the answer is a
    // miss.
    PhysicsWorld* world = PhysicsWorld::For(Engine::current(), false);
    return world && world->Raycast(origin, direction.Normalized(), hit, maxDistance, filter);
}
}  // namespace

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
    // The overloads with a layer mask ignore triggers; the one taking a CastFilter lets the caller
    // decide.
    return CastRay(origin, direction, hit, maxDistance, {layerMask, QueryTriggers::Ignore, nullptr});
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask) {
    RaycastHit hit;
    return CastRay(origin, direction, hit, maxDistance, {layerMask, QueryTriggers::Ignore, nullptr});
}

bool Physics::RaycastIgnoring(const GameObject* ignore, Vec3 origin, Vec3 direction, RaycastHit& hit,
                              float maxDistance, int layerMask) {
    return CastRay(origin, direction, hit, maxDistance, {layerMask, QueryTriggers::Ignore, ignore});
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, const CastFilter& filter) {
    return CastRay(origin, direction, hit, maxDistance, filter);
}

bool Physics::CapsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction, RaycastHit& hit,
                          float maxDistance, const CastFilter& filter) {
    hit = RaycastHit{};
    if (!Finite(point1) || !Finite(point2) || !Finite(direction) || direction.SqrMagnitude() < 1e-12f ||
        !Finite(radius) || !(radius > 0) || std::isnan(maxDistance)) {
        Log::Error("Physics::CapsuleCast: a point, the direction, the radius or the reach is zero or not "
                   "finite; no hit");
        return false;
    }
    if (!(maxDistance > 0) || !Engine::exists()) return false;
    PhysicsWorld* world = PhysicsWorld::For(Engine::current(), false);
    return world && world->CapsuleCast(point1, point2, radius, direction.Normalized(), hit, maxDistance, filter);
}

Vec3 Physics::gravity() {
    return PartOf(Engine::current()).gravity;
}
void Physics::SetGravity(Vec3 gravity) {
    // Stored without a check. RefreshBody treats gravity that is not finite as none.
    PartOf(Engine::current()).gravity = gravity;
}
bool Physics::autoSyncTransforms() {
    return PartOf(Engine::current()).autoSyncTransforms;
}
void Physics::SetAutoSyncTransforms(bool on) {
    PartOf(Engine::current()).autoSyncTransforms = on;
}

void Physics::SyncTransforms() {
    if (!Engine::exists()) return;
    // Needed by callers that have turned automatic syncing off and want casts to see moved
    // transforms before the next step.
    if (PhysicsWorld* world = PhysicsWorld::For(Engine::current(), false)) world->SyncColliders();
}

// ---------------------------------------------------------------------------------------------------------
// Components

Rigidbody* Collider::attachedRigidbody() const {
    return NearestBody(this);
}

void Collider::OnEnable() {
    // The first collider, body or joint to be enabled brings the world into being.
    PhysicsWorld::For(engine(), true)->ColliderEnabled(this);
}

void Collider::OnDisable() {
    // The world may already be gone during teardown; then there is nothing left to leave.
    if (PhysicsWorld* world = PhysicsWorld::For(engine(), false)) world->ColliderDisabled(this);
}

void Collider::OnDestroy() {
    if (PhysicsWorld* world = PhysicsWorld::For(engine(), false)) world->ColliderDestroyed(this);
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic == kinematic_) return;
    kinematic_ = kinematic;
    // Speed does not carry over in either direction. The Bullet body itself changes at the next
    // step, where RefreshBody notices the new flag.
    velocity = angularVelocity = Vec3{};
}

namespace {
// Adds `amount` to the one of `slots` (force, acceleration, impulse, velocity change) that `mode` names.
void AddByMode(const Rigidbody* rb, const char* operation, Vec3 amount, Rigidbody::ForceMode mode,
               Vec3* const (&slots)[4]) {
    // Refused before it is added: one NaN in a sum would spoil the rest of what was asked for in
    // this step.
    if (!Finite(amount)) {
        Log::Error(std::string("Rigidbody::") + operation + " on " + Describe(rb) + ": not finite; ignored");
        return;
    }
    *slots[static_cast<int>(mode)] += amount;
}
}  // namespace

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    // The slots stand in the order of the ForceMode values, because the mode is used as the index.
    // AddForce depends on the same order.
    AddByMode(this, "AddTorque", torque, mode,
              {&torque_, &angularAcceleration_, &angularImpulse_, &angularVelocityChange_});
}

Vec3 Rigidbody::position() const {
    return transform().position();
}
void Rigidbody::SetPosition(Vec3 position) {
    // Acts on the transform at once, unlike MovePosition. At the next step a dynamic body is found
    // away from where it was written and is put there as a teleport.
    transform().SetPosition(position);
}
Quat Rigidbody::rotation() const {
    return transform().rotation();
}
void Rigidbody::SetRotation(Quat rotation) {
    transform().SetRotation(rotation);
}

void ConfigurableJoint::SetAxis(Vec3 axis) {
    axis_ = axis;
    // The constraint is made again at the next step, with the anchor on the connected body kept.
    axisChanged_ = true;
}

void ConfigurableJoint::OnEnable() {
    PhysicsWorld::For(engine(), true)->JointEnabled(this);
}

void ConfigurableJoint::OnDisable() {
    if (PhysicsWorld* world = PhysicsWorld::For(engine(), false)) world->JointDisabled(this);
}

void ConfigurableJoint::OnDestroy() {
    if (PhysicsWorld* world = PhysicsWorld::For(engine(), false)) world->JointDestroyed(this);
}

void Rigidbody::AddForce(Vec3 force) {
    AddForce(force, ForceMode::Force);
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    AddByMode(this, "AddForce", force, mode, {&force_, &acceleration_, &impulse_, &velocityChange_});
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode) {
    AddForce(force, mode);
    // Force and Impulse are the modes with a mass behind them, so only these get a turning part.
    if (mode != ForceMode::Force && mode != ForceMode::Impulse) {
        Log::Warning("Rigidbody::AddForceAtPosition on " + Describe(this) +
                     ": a mass-free mode has no lever; applied at the centre");
        return;
    }
    const Vec3 center = transform().position() + transform().rotation() * centerOfMass;
    // The push at the centre has already been added; only the turning part is left out if a
    // position is not finite.
    if (!Finite(position) || !Finite(center)) return;
    // The lever from the centre of mass crossed with the force: a force of (0, 0, 10) applied 2
    // along X gives a torque of (0, -20, 0). The same mode is passed on, so an impulse becomes an
    // angular impulse.
    AddTorque(Vec3::Cross(position - center, force), mode);
}

void Rigidbody::MovePosition(Vec3 position) {
    // Only remembered here. The next step carries it out before it syncs the colliders, and of
    // several calls before that step the last one counts.
    moveTarget_ = position;
    hasMoveTarget_ = true;
}

void Rigidbody::OnEnable() {
    PhysicsWorld::For(engine(), true)->BodyEnabled(this);
}

void Rigidbody::OnDisable() {
    // Pushes not yet used are dropped, so they do not strike when the body is enabled again.
    force_ = acceleration_ = impulse_ = velocityChange_ = Vec3{};
    torque_ = angularAcceleration_ = angularImpulse_ = angularVelocityChange_ = Vec3{};
    if (PhysicsWorld* world = PhysicsWorld::For(engine(), false)) world->BodyDisabled(this);
}

void Rigidbody::OnDestroy() {
    if (PhysicsWorld* world = PhysicsWorld::For(engine(), false)) world->BodyDestroyed(this);
}

}  // namespace platform
