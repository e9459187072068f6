#pragma once
// The shipped gameplay scene for benchmarks, and its floor: the same colliders in a bare Bullet world.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>

#include "bench/floor_world.h"
#include "core/global_constant.h"
#include "game/autoplay.h"
#include "game/scenes.h"
#include "platform/physics.h"
#include "platform/sdk/sdk_registry.h"
#include "tests/support/world.h"

namespace bench {

using testing_support::World;

inline constexpr float kFrame = 1.0f / 60.0f;

/// A returning player's save, the shipped data and the recording SDK stand-ins; the scene is not loaded.
struct GameplayWorld {
    explicit GameplayWorld(const std::function<void(courier::GameData&)>& edit = {})
        : w([](platform::MemoryPrefsBackend& save) {
              save.committed["tutorial"] = platform::PrefValue::Int(1);
          }) {
        courier::GlobalConstant::ResetAll();
        platform::sdk::SdkRegistry::InstallRecording();
        auto data = courier::LoadGameData(courier::DefaultDataFolder());
        if (!data) return;
        if (edit) edit(*data);
        ok = true;
        courier::RegisterScenes(w.e(), std::make_shared<const courier::GameData>(std::move(*data)));
        emptyScene = w.e().sceneCount();
        w.e().AddScene("Empty", [](platform::Engine&) {});
    }
    ~GameplayWorld() {
        platform::sdk::SdkRegistry::Reset();
        courier::GlobalConstant::ResetAll();
    }
    /// The scene with the autoplayer on its first order: the offer is accepted and the player walks.
    void StartPlaying() {
        w.e().LoadSceneNow(courier::kGameplayScene);
        w.e().CreateObject("AutoPlayer")->AddComponent<courier::AutoPlayer>();
        w.Seconds(3.0f);
    }
    World w;
    bool ok = false;
    int emptyScene = -1;
};

/// Every active collider of the scene as a Bullet object in one world, at its pose and scaled size; the
/// ones under a rigidbody move with it as kinematic objects, triggers take part without a response.
class BareBulletScene {
public:
    explicit BareBulletScene(platform::Engine& e) {
        e.ForEachObject([this](const platform::GameObject& object) {
            for (auto& c : object.components())
                if (auto* collider = dynamic_cast<platform::Collider*>(c.get());
                    collider && collider->isActiveAndEnabled())
                    Add(*collider);
        });
    }
    /// The fixed steps a frame of `micros` takes, counted as the engine counts them.
    void Frame(std::int64_t micros) { floor_.Frame(micros); }
    std::size_t size() const { return floor_.objectCount(); }

private:
    void Add(const platform::Collider& c) {
        platform::ColliderShape s = c.shape();
        platform::Vec3 k = c.transform().lossyScale();
        k = {std::fabs(k.x), std::fabs(k.y), std::fabs(k.z)};
        auto at_least = [](float v) { return std::max(std::fabs(v), 1e-3f); };
        std::unique_ptr<btCollisionShape> shape;
        switch (s.kind) {
            case platform::ColliderShape::Kind::Box:
                shape = std::make_unique<btBoxShape>(btVector3(at_least(s.size.x * k.x * 0.5f),
                                                               at_least(s.size.y * k.y * 0.5f),
                                                               at_least(s.size.z * k.z * 0.5f)));
                break;
            case platform::ColliderShape::Kind::Sphere:
                shape = std::make_unique<btSphereShape>(at_least(s.radius * std::max({k.x, k.y, k.z})));
                break;
            case platform::ColliderShape::Kind::Capsule: {
                float r = at_least(s.radius * std::max(k.x, k.z));
                shape = std::make_unique<btCapsuleShape>(r, std::max(0.0f, s.height * k.y - 2 * r));
                break;
            }
        }
        platform::Vec3 p = c.transform().TransformPoint(c.center);
        platform::Quat q = c.transform().rotation();
        int flags = c.attachedRigidbody() ? btCollisionObject::CF_KINEMATIC_OBJECT
                                          : btCollisionObject::CF_STATIC_OBJECT;
        if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        floor_.AddObject(std::move(shape),
                         btTransform(btQuaternion(q.x, q.y, q.z, q.w).normalized(), btVector3(p.x, p.y, p.z)),
                         flags);
    }

    FloorWorld floor_;
};

}  // namespace bench
