#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/component_pool.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace platform {

class Engine;
class GameObject;
class Collider;
struct Collision;

/// Position, rotation and scale of a game object, relative to its parent. World values are derived
/// on read, so moving a parent moves its children.
class Transform {
public:
    Vec3 localPosition;
    Quat localRotation;
    Vec3 localScale = Vec3::One();

    GameObject* gameObject() const { return owner_; }
    Transform* parent() const { return parent_; }
    /// Re-parents; with `worldPositionStays` the world pose is kept, otherwise the local one.
    /// Passing null makes the object a root. A parent that is this object or one of its children, or one
    /// whose destruction callbacks are running, is refused with a logged error; so is moving an object
    /// whose own destruction callbacks are running (it goes with its subtree).
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    /// The i-th child, or null (logged) for an index outside the children.
    Transform* GetChild(int index) const;
    /// Direct child by name, or a path of names separated by '/'; null when absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;

    Vec3 position() const;
    void SetPosition(const Vec3& world);
    Quat rotation() const;
    void SetRotation(const Quat& world);
    Vec3 lossyScale() const;
    Vec3 eulerYaw() const { return {0, rotation().Yaw(), 0}; }

    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }

    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
    /// Turns forward to face `target` (world), keeping up as close to world up as possible.
    void LookAt(const Vec3& target);

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

/// Small dense ids of component classes, handed out on first use, so GetComponent can compare an id where
/// RTTI would compare type names.
std::uint32_t NextComponentTypeId();
template <class T>
std::uint32_t ComponentTypeId() {
    static const std::uint32_t id = NextComponentTypeId();
    return id;
}

/// Something attached to a game object. Plain components are data (texts, images, colliders); behaviours
/// add lifecycle callbacks. Components are owned by their object and destroyed with it.
class Component : public Object {
public:
    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const;
    const std::string& name() const;
    bool CompareTag(std::string_view tag) const;
    Engine& engine() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    /// Creation sequence number; ties in execution order are broken by it.
    std::uint64_t sequence() const { return sequence_; }

protected:
    virtual bool IsBehaviour() const { return false; }

private:
    friend class GameObject;
    friend class Engine;
    friend class Behaviour;
    GameObject* gameObject_ = nullptr;
    std::uint64_t sequence_ = 0;
    bool destroyRequested_ = false;
    bool destroyed_ = false;
    std::uint32_t typeId_ = 0;  // ComponentTypeId of the class it was made as
};

/// The update phases, as bits: a behaviour is walked only by the phases its class overrides.
enum FramePhase : std::uint8_t { kFixedPhase = 1, kUpdatePhase = 2, kLatePhase = 4 };

class Behaviour;
struct PhaseRuns;

/// Files the direct runs of the class with id `typeId` (see PhaseRuns); the update passes look them up by
/// a behaviour's class id, which keeps every behaviour a pointer smaller.
void RegisterPhaseRuns(std::uint32_t typeId, const PhaseRuns* runs);
/// The runs filed for `typeId`, or null.
const PhaseRuns* PhaseRunsOf(std::uint32_t typeId);

/// Runs one update phase over a stretch of an update list: from `i` on, every entry made as one class,
/// calling that class's method directly, so a short body is inlined and no call goes through the table.
/// Returns the index of the first entry of another class.
using PhaseRun = std::size_t (*)(Behaviour* const* list, std::size_t i, std::size_t n);
/// A class's runs, one per phase; null where the method cannot be named from outside the class (a
/// private or protected override), which the pass then calls through the table instead.
struct PhaseRuns {
    PhaseRun fixed = nullptr;
    PhaseRun update = nullptr;
    PhaseRun late = nullptr;
};

/// A component with lifecycle callbacks. Order of callbacks: Awake (once, when first active), OnEnable,
/// Start (once, at the start of the next frame), then each frame FixedUpdate / Update / LateUpdate while
/// enabled and active in the hierarchy, OnDisable, OnDestroy. Classes may declare
/// `static constexpr int kExecutionOrder`: lower runs first (default 0), then creation order.
class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    /// Enables or disables this behaviour; runs OnEnable / OnDisable at once when that changes its state.
    void SetEnabled(bool value);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const { return live_; }
    int executionOrder() const { return executionOrder_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider* other) {}
    virtual void OnTriggerStay(Collider* other) {}
    virtual void OnTriggerExit(Collider* other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationFocus(bool focused) {}
    virtual void OnApplicationQuit() {}

    /// Starts a routine that waits in scaled or real time; it stops for good when this behaviour is disabled
    /// or destroyed. It runs at once up to its first wait. Needs the behaviour enabled on an active object
    /// (Awake qualifies); otherwise logs a warning and returns an empty handle.
    Coroutine StartCoroutine(Routine routine);
    /// Starts a real-time task (the game's asynchronous methods): it keeps running while this behaviour
    /// is disabled and while the game is paused, and stops only when the behaviour is destroyed.
    Coroutine StartAsync(Routine routine);
    /// Stops one routine or task of this behaviour; handles of other behaviours and empty ones are ignored.
    void StopCoroutine(const Coroutine& routine);
    /// Stops every routine started with StartCoroutine (asynchronous tasks run on).
    void StopAllCoroutines();

    /// Calls `call` after `delay` seconds of scaled time, keyed by `method` (the method's name) so it can
    /// be cancelled and queried. It fires even while this behaviour is disabled, never after it is destroyed.
    void Invoke(std::string method, float delay, std::function<void()> call);
    /// As Invoke, then again every `rate` seconds (a rate of 0 or less fires once).
    void InvokeRepeating(std::string method, float delay, float rate, std::function<void()> call);
    /// Cancels every delayed call of this behaviour, including ones due later this frame.
    void CancelInvoke();
    /// Cancels the delayed calls keyed `method`; from inside a repeating call it stops that call.
    void CancelInvoke(std::string_view method);
    /// True while some delayed call of this behaviour is pending. A one-shot call is no longer pending while
    /// it runs, so it may schedule itself again; a repeating one is.
    bool IsInvoking() const;
    /// As IsInvoking(), for the calls keyed `method`.
    bool IsInvoking(std::string_view method) const;

protected:
    bool IsBehaviour() const override { return true; }

private:
    friend class Engine;
    friend class GameObject;
    bool enabled_ = true;
    bool awakened_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable ran and OnDisable has not
    bool startQueued_ = false;
    bool inBuild_ = false;  // added during a scene build; Awake waits for the build to end
    std::uint8_t phases_ = 0;  // the update phases its class overrides (FramePhase bits)
    int executionOrder_ = 0;

    template <class T, FramePhase P>
    static std::size_t RunStretch(Behaviour* const* list, std::size_t i, std::size_t n) {
        const std::uint32_t id = ComponentTypeId<T>();
        for (; i < n; ++i) {
            Behaviour* b = list[i];
            if (!b) continue;  // destroyed during this pass
            if (b->typeId_ != id) break;
            if (!(b->live_ && b->started_)) continue;
            // Made as exactly T (AddComponent<T>), so T's own method is the final overrider.
            T* t = static_cast<T*>(b);
            if constexpr (P == kFixedPhase)
                t->T::FixedUpdate();
            else if constexpr (P == kUpdatePhase)
                t->T::Update();
            else
                t->T::LateUpdate();
        }
        return i;
    }

    template <class T, FramePhase P>
    static constexpr PhaseRun DirectRun() {
        if constexpr (P == kFixedPhase && requires { &T::FixedUpdate; })
            return &RunStretch<T, P>;
        else if constexpr (P == kUpdatePhase && requires { &T::Update; })
            return &RunStretch<T, P>;
        else if constexpr (P == kLatePhase && requires { &T::LateUpdate; })
            return &RunStretch<T, P>;
        else
            return nullptr;
    }

public:
    /// The direct runs of class `T`, for AddComponent.
    template <class T>
    static const PhaseRuns* RunsOf() {
        static constexpr PhaseRuns runs{DirectRun<T, kFixedPhase>(), DirectRun<T, kUpdatePhase>(),
                                        DirectRun<T, kLatePhase>()};
        return &runs;
    }
};

/// Which phases `T` overrides. A phase whose method cannot be named from here (declared private in `T`)
/// counts as overridden, so a hidden override is never skipped.
template <class T>
constexpr std::uint8_t PhasesOf() {
    using Plain = void (Behaviour::*)();
    std::uint8_t phases = 0;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::FixedUpdate), Plain>; })
        phases |= kFixedPhase;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), Plain>; }) phases |= kUpdatePhase;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), Plain>; })
        phases |= kLatePhase;
    return phases;
}

template <class T>
constexpr int ExecutionOrderOf() {
    if constexpr (requires { T::kExecutionOrder; })
        return T::kExecutionOrder;
    else
        return 0;
}

/// An object in the scene hierarchy: name, tag, layer, active flag, transform and components.
/// Create objects through `Engine::CreateObject` (or `GameObject::Create`); they are owned by the engine
/// and destroyed with `Engine::Destroy`, which takes effect at the end of the frame.
class GameObject : public Object {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    /// Creates an object in the current engine, optionally under `parent`.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Engine& engine() const { return *engine_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activates or deactivates the object; the enable / disable callbacks of the whole subtree run at once,
    /// after the whole subtree reads its new active state.
    void SetActive(bool value);
    bool CompareTag(std::string_view t) const { return tag == t; }
    /// True once destroyed was requested; the object still reads as present until the end of the frame.
    bool destroyRequested() const { return destroyRequested_; }

    /// Adds a component. Outside a scene build its Awake and OnEnable run at once (when the object is
    /// active); inside a build they run when the build ends, after scene assembly set its fields.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto component = std::allocate_shared<T>(PoolAllocator<T>(pool_), std::forward<A>(args)...);
        T* raw = component.get();
        if constexpr (std::is_base_of_v<Behaviour, T>) {
            raw->executionOrder_ = ExecutionOrderOf<T>();
            raw->phases_ = PhasesOf<T>();
            RegisterPhaseRuns(ComponentTypeId<T>(), Behaviour::RunsOf<T>());
        }
        static_cast<Component*>(raw)->typeId_ = ComponentTypeId<T>();
        Attach(std::move(component));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (T* t = As<T>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (T* t = As<T>(c.get()); t && !c->destroyed_) out.push_back(t);
        return out;
    }
    /// Self first, then children depth-first; inactive objects are skipped unless `includeInactive`.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children_)
            if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    /// Self first, then each parent up to the root.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }

    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

private:
    friend class Engine;
    friend class Transform;
    void Attach(std::shared_ptr<Component> component);
    /// `c` as a T, or null. The class it was made as is a T when the ids match; for a base class the
    /// answer is asked of RTTI once per class and kept.
    template <class T>
    static T* As(Component* c) {
        if constexpr (!std::is_base_of_v<Component, T>) {
            return dynamic_cast<T*>(c);
        } else {
            const std::uint32_t id = c->typeId_;
            if (id == ComponentTypeId<T>()) return static_cast<T*>(c);
            if constexpr (std::is_final_v<T>) {
                return nullptr;
            } else {
                static std::vector<std::int8_t> isA;  // by class id: -1 not asked yet
                if (id >= isA.size()) isA.resize(id + 1, -1);
                if (isA[id] < 0) isA[id] = dynamic_cast<T*>(c) != nullptr ? 1 : 0;
                return isA[id] ? static_cast<T*>(c) : nullptr;
            }
        }
    }
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (Transform* child : transform_.children_)
            child->gameObject()->CollectInChildren(out, includeInactive);
    }

    Engine* engine_ = nullptr;
    ComponentPool* pool_ = nullptr;  // the engine's; components live there, apart from their objects
    Transform transform_;
    std::vector<std::shared_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyRequested_ = false;
    bool destroyed_ = false;  // callbacks ran; released at the end of the flush round
    bool keepAcrossLoads_ = false;
    std::uint64_t sequence_ = 0;
};

/// Shows or hides `object` when it still exists; a reference never set, or one whose object was destroyed,
/// is skipped. Scene references are optional, so game code switches them through this.
inline void SetActive(const Ref<GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

}  // namespace platform
