#pragma once

#include <cstdint>
#include <memory>

#include "platform/math.h"
#include "platform/object.h"

// Physics of the engine layer: colliders, rigid bodies, triggers and ray casts. Bullet does the work
// behind physics.cpp; nothing here exposes it.
//
// The world. Each engine gets one physics world, made the first time a collider or rigidbody becomes
// active. It lives on a hidden root object "[Physics]" that is kept across scene loads and dies with the
// engine; do not destroy it. Once per fixed step, after the behaviours' FixedUpdate, the world reads the
// pose of every active collider from its transform (game code moves objects by setting transforms),
// steps the rigid bodies, writes dynamic bodies back to their transforms and then reports triggers.
//
// Bodies. A collider with no Rigidbody on its object or on a parent is static (it may still be moved by
// its transform). A kinematic Rigidbody follows its transform each fixed step; a dynamic one is moved by
// the simulation (gravity, forces, contacts with non-trigger colliders) and writes its pose and
// `velocity` back. A collider belongs to the nearest enabled Rigidbody on its object or a parent.
//
// Triggers. After each step, every pair of active colliders where at least one is a trigger and whose
// shapes overlap (touching is not overlapping) is a contact. Pairs of colliders on the same object, or
// attached to the same Rigidbody, never are; no Rigidbody is needed on either side. For a new contact each
// side gets OnTriggerEnter, then OnTriggerStay in every later fixed step while it lasts, then one
// OnTriggerExit when it ends. A "side" is every live (enabled, active) behaviour on the collider's object
// and, when different, on the object of its attached Rigidbody; `other` is the collider of the other side.
// Tag filtering is the game's: `other->CompareTag("Player")`. Within a step, exits come first, then
// enters, then stays.
//
// The leaving rule. Every contact whose OnTriggerEnter a side was sent ends with one OnTriggerExit to that
// side (to its behaviours live at that moment), and `other` is always a collider that is not yet freed:
//  - a collider that is disabled, or whose object is deactivated, while in contact ends its contacts in the
//    next fixed step; a side whose behaviours are inactive by then (the deactivated one) hears nothing;
//  - a collider that is destroyed (alone or with its object) ends its contacts at once, in the end-of-frame
//    flush that destroys it and before it is freed, so there `other` may read as `destroyRequested()`.
//    This also covers a collider disabled and then destroyed before the next fixed step.
// `other` is lent for the length of the call only: keep a Ref<Collider>, never the raw pointer.
//
// Switching a collider off inside a trigger callback (a mount hides the walker's collider while it stands in
// a handle trigger): the rest of that step's messages still go out as found at the step; the next fixed
// step sends each of its contacts one OnTriggerExit (the leaving rule) and no more stays. Switched on again
// before that next step, nothing happened: the contact goes on with no exit and no second enter. Switched on
// later while still overlapping, it is a new contact: OnTriggerEnter at the next step.
//
// Collisions. After the triggers, every pair of solid (non-trigger) colliders whose bodies touch in the
// simulation and did not at the last step gets OnCollisionEnter on both sides, with the other side's
// collider; a pair that stops touching gets OnCollisionExit. Sides are as for triggers. At least one of the
// two must be on a dynamic body, since only the simulation makes contacts; colliders of one body, or of two
// bodies joined by a joint, never collide. A pair whose collider is destroyed ends without an exit.
//
// Materials. A collider's `material` gives its friction; a collider without one has friction 1. Bullet
// knows one coefficient per contact, the product of the two sides' (its own combine rule, kept): each side
// gives the larger of its static and dynamic friction, since a rolling wheel grips and does not slide. A
// body takes the material of its first solid collider. The fields are read at every fixed step, so they
// may be changed at any time.

namespace platform {

class PhysicsWorld;
class Rigidbody;

/// A rigid body: gives the colliders on its object and children one simulated body. Dynamic by default;
/// kinematic bodies follow their transform. Changes to its fields take effect at the next fixed step.
class Rigidbody : public Behaviour {
public:
    /// How AddForce reads its vector, as in the engine we imitate.
    enum class ForceMode {
        Force,          // newtons, over the next fixed step
        Acceleration,   // metres per second squared, over the next fixed step, whatever the mass
        Impulse,        // newton-seconds, at once
        VelocityChange  // metres per second, at once, whatever the mass
    };

    /// Kilograms; a non-positive or non-finite mass is logged and treated as 1.
    float mass = 1;
    /// Linear drag per second: each fixed step scales the velocity by max(0, 1 - drag * dt).
    float drag = 0;
    /// Whether `Physics::gravity()` pulls this body (dynamic bodies only).
    bool useGravity = true;
    /// World velocity of the centre of mass in metres per second: written back after each fixed step, and
    /// game code may set it. A kinematic body reads zero, and so does a disabled one from the next fixed
    /// step on (switched off and on again between two steps, it keeps its velocities).
    Vec3 velocity;
    /// World angular velocity in radians per second, as `velocity`.
    Vec3 angularVelocity;
    /// Angular drag per second: each fixed step scales the angular velocity by max(0, 1 - drag * dt).
    float angularDrag = 0.05f;
    /// Longest angular velocity in radians per second; infinity for none.
    float maxAngularVelocity = 7;
    /// The centre of mass in the object's local space (the origin unless set): the simulation turns the
    /// body about it and `velocity` is its velocity.
    Vec3 centerOfMass;

    bool isKinematic() const { return kinematic_; }
    /// A kinematic body is moved only by its transform and pushes dynamic bodies without being pushed.
    /// Either switch stops the body: its velocities read zero.
    void SetKinematic(bool kinematic);
    /// Adds a force in newtons, applied over the next fixed step (ignored by kinematic bodies).
    void AddForce(Vec3 force);
    void AddForce(Vec3 force, ForceMode mode);
    /// Adds a world torque, read by `mode` as AddForce reads a force: newton-metres over the next step,
    /// radians per second squared over it, newton-metre-seconds at once (through the body's inertia, which
    /// Bullet estimates from the box around the body's colliders), or
    /// radians per second at once; the last two and Acceleration are whatever the mass.
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    /// Adds a force (or, by `mode`, an impulse) applied at the world point `position`: the part off the
    /// centre of mass also turns the body. Only Force and Impulse have a lever; the mass-free modes are
    /// applied at the centre (logged).
    void AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);
    /// The world pose, which is the transform's: setting it moves the body there at the next fixed step
    /// and keeps its velocities.
    Vec3 position() const;
    void SetPosition(Vec3 position);
    Quat rotation() const;
    void SetRotation(Quat rotation);
    /// Moves the body to `position` (world) at the next fixed step, keeping its velocity; a kinematic
    /// body sweeps there, so triggers and pushed bodies see the motion.
    void MovePosition(Vec3 position);

private:
    friend class PhysicsWorld;
    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

    bool kinematic_ = false;
    Vec3 force_;         // newtons, cleared at each step
    Vec3 acceleration_;  // mass-free part of the force
    Vec3 impulse_;
    Vec3 velocityChange_;
    Vec3 torque_;  // newton-metres, cleared at each step
    Vec3 angularAcceleration_;
    Vec3 angularImpulse_;
    Vec3 angularVelocityChange_;
    bool hasMoveTarget_ = false;
    Vec3 moveTarget_;
    std::uint64_t physicsId_ = 0;  // the world's handle; 0 while not registered
};

/// Friction of a collider's surface (see Materials at the top of this file). Share one between colliders
/// to change them together.
struct PhysicMaterial {
    float staticFriction = 0.6f;
    float dynamicFriction = 0.6f;
};

/// What a collider's shape is in its object's local units; the world scales it by the object's scale.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vec3 size{1, 1, 1};   // box: full edge lengths
    float radius = 0.5f;  // sphere and capsule
    float height = 2;     // capsule: total height along local Y, caps included
};

/// Base of the collider shapes. Active while enabled and its object is active; see the top of this file
/// for triggers and the leaving rule. Use BoxCollider, SphereCollider or CapsuleCollider.
class Collider : public Behaviour {
public:
    /// A trigger reports contacts and never blocks bodies or ray casts.
    bool isTrigger = false;
    /// Shape centre in the object's local space.
    Vec3 center;
    /// Its friction; none: friction 1.
    std::shared_ptr<PhysicMaterial> material;

    /// The nearest enabled Rigidbody on this object or a parent; null for a static collider. Lent for
    /// the length of one call.
    Rigidbody* attachedRigidbody() const;
    /// The shape in local units (before the object's scale).
    virtual ColliderShape shape() const = 0;

private:
    friend class PhysicsWorld;
    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

    std::uint64_t physicsId_ = 0;  // the world's handle; 0 while not registered
};

/// An axis-aligned box in its object's space; `size` is the full edge lengths.
class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};
    ColliderShape shape() const override { return {ColliderShape::Kind::Box, size, 0, 0}; }
};

/// A sphere; under a non-uniform scale it takes the largest axis.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    ColliderShape shape() const override { return {ColliderShape::Kind::Sphere, {}, radius, 0}; }
};

/// A capsule along the object's Y axis; `height` includes both caps and is at least 2 * radius.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    ColliderShape shape() const override { return {ColliderShape::Kind::Capsule, {}, radius, height}; }
};

/// A joint of this object's Rigidbody to `connectedBody` that leaves one freedom: turning about `axis`
/// (a hinge: the engine's configurable joint with its one free angular axis, which is all the game's joints
/// are). The pose the two bodies have when the joint is enabled, or when its axis is set, is its rest:
/// setting the axis again re-takes the bodies' current relative pose, so a steered wheel keeps its new
/// heading. Nothing else re-takes it: a body switched kinematic or dynamic, or given another collider, is
/// held back toward the same rest, whatever pose a knock had left it in. The two bodies do not collide with
/// each other. Needs a Rigidbody on its own object and a connected body.
class ConfigurableJoint : public Behaviour {
public:
    /// The other body; without one (or without a Rigidbody here) the joint holds nothing and says so once.
    Ref<Rigidbody> connectedBody;
    /// The hinge's point, in this object's local space.
    Vec3 anchor;

    Vec3 axis() const { return axis_; }
    /// Local axis of the hinge; the rest is re-taken at the next fixed step (see above).
    void SetAxis(Vec3 axis);
    /// The force the joint put on this body in the last fixed step, in newtons (world).
    Vec3 currentForce() const { return currentForce_; }

private:
    friend class PhysicsWorld;
    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

    Vec3 axis_{1, 0, 0};
    bool axisChanged_ = true;
    Vec3 currentForce_;
    std::uint64_t physicsId_ = 0;
};

/// What a collision message says: the other side's collider (lent for the call) and how fast the two
/// bodies met (this side's velocity minus the other's, at the first contact).
struct Collision {
    Collider* collider = nullptr;
    Vec3 relativeVelocity;
    /// Where the two first touched (world), on this side's surface; zero in an exit.
    Vec3 point;
};

/// Whether a cast sees triggers; the default is not to.
enum class QueryTriggers { Ignore, Collide };

/// Layers of a cast that asks for "the default layers": all but layer 2, which is how an object keeps
/// itself out of such casts (the bicycle's own colliders, below its ground rays).
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);

/// What a cast may hit: colliders on a layer whose bit is set in `layerMask`, triggers only when asked,
/// and never the colliders of `ignore` or its children (the caster's own).
struct CastFilter {
    int layerMask = -1;
    QueryTriggers triggers = QueryTriggers::Ignore;
    const GameObject* ignore = nullptr;
};

/// The result of a ray cast. `collider` is lent for the length of one call.
struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};

/// Queries and settings of the current engine's physics world. The settings belong to that engine and
/// start at their defaults in each new one.
struct Physics {
    /// Pull on dynamic bodies with useGravity, in metres per second squared (default 0, -9.81, 0).
    static Vec3 gravity();
    static void SetGravity(Vec3 gravity);
    /// When true (the default) every query first reads the colliders' transforms, so it sees objects
    /// moved since the last fixed step; false makes queries cheaper and read the last step's poses.
    static bool autoSyncTransforms();
    static void SetAutoSyncTransforms(bool on);

    /// Nearest non-trigger collider hit by the ray within `maxDistance`, on a layer whose bit is set in
    /// `layerMask` (bit n is GameObject::layer n). Colliders the ray starts inside are not hit; reaches
    /// beyond 1e6 m are cut to it. Returns false (and leaves `hit` empty) on a miss; a zero or non-finite
    /// direction is logged and misses.
    static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = 1e6f,
                        int layerMask = -1);
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = 1e6f, int layerMask = -1);
    /// As Raycast, ignoring the colliders of `ignore` and its children (a walker probing the ground under
    /// itself).
    static bool RaycastIgnoring(const GameObject* ignore, Vec3 origin, Vec3 direction, RaycastHit& hit,
                                float maxDistance = 1e6f, int layerMask = -1);
    /// Ray cast with every choice explicit (see CastFilter).
    static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, const CastFilter& filter);
    /// Sweeps a capsule (the segment point1-point2 grown by `radius`) along `direction` and gives the
    /// first collider it touches within `maxDistance`; `hit.point` is on that collider, `hit.distance` how
    /// far the capsule went. Colliders the capsule overlaps where it starts are not hit. Bad input (zero
    /// or non-finite direction, non-finite points, a radius not above 0) is logged and misses.
    static bool CapsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction, RaycastHit& hit,
                            float maxDistance = 1e6f, const CastFilter& filter = {});
    /// Reads every active collider's pose from its transform now, as the fixed step does.
    static void SyncTransforms();
};

}  // namespace platform
