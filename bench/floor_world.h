#pragma once
// The floor the game's frames are measured against: a bare Bullet world that owns what is put in it
// (shapes, static and kinematic objects, bodies, constraints) and takes them out again before it goes.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace bench {

class FloorWorld {
public:
    FloorWorld() : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
        world_.setGravity(btVector3(0, -9.81f, 0));
    }
    ~FloorWorld() {
        for (auto& c : constraints_) world_.removeConstraint(c.get());
        for (auto& b : bodies_) world_.removeRigidBody(b.get());
        for (auto& o : objects_) world_.removeCollisionObject(o.get());
    }
    FloorWorld(const FloorWorld&) = delete;
    FloorWorld& operator=(const FloorWorld&) = delete;

    /// A collision object of `shape` at `pose` with Bullet's collision `flags` (static by default).
    btCollisionObject* AddObject(std::unique_ptr<btCollisionShape> shape, const btTransform& pose,
                                 int flags = btCollisionObject::CF_STATIC_OBJECT) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape.get());
        o->setWorldTransform(pose);
        o->setCollisionFlags(flags);
        if (flags & btCollisionObject::CF_KINEMATIC_OBJECT) o->setActivationState(DISABLE_DEACTIVATION);
        world_.addCollisionObject(o.get());
        shapes_.push_back(std::move(shape));
        objects_.push_back(std::move(o));
        return objects_.back().get();
    }
    /// A dynamic body of `shape` and `mass` at `at`, kept awake.
    btRigidBody* AddBody(std::unique_ptr<btCollisionShape> shape, float mass, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
        auto body = std::make_unique<btRigidBody>(info);
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        body->setActivationState(DISABLE_DEACTIVATION);
        world_.addRigidBody(body.get());
        shapes_.push_back(std::move(shape));
        bodies_.push_back(std::move(body));
        return bodies_.back().get();
    }
    /// A shape that only lives inside another (a compound's child).
    btCollisionShape* Keep(std::unique_ptr<btCollisionShape> shape) {
        shapes_.push_back(std::move(shape));
        return shapes_.back().get();
    }
    void AddConstraint(std::unique_ptr<btTypedConstraint> constraint) {
        world_.addConstraint(constraint.get(), true);
        constraints_.push_back(std::move(constraint));
    }

    /// The fixed steps a frame of `micros` takes, counted as the engine counts them (20 ms steps).
    void Frame(std::int64_t micros) {
        accumulator_ += micros;
        while (accumulator_ >= kStepMicros) {
            world_.stepSimulation(kStepMicros / 1e6f, 0);
            accumulator_ -= kStepMicros;
        }
    }
    /// One step of `seconds`, no substeps.
    void Step(float seconds) { world_.stepSimulation(seconds, 0); }

    btDiscreteDynamicsWorld& world() { return world_; }
    std::size_t objectCount() const { return objects_.size() + bodies_.size(); }

private:
    static constexpr std::int64_t kStepMicros = 20000;

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::vector<std::unique_ptr<btTypedConstraint>> constraints_;
    std::int64_t accumulator_ = 0;
};

}  // namespace bench
