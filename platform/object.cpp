/*
 * Implements the transform hierarchy and the calls by which components, behaviours and objects
 * reach the engine. World poses are not stored: reads walk up the parents, and setters convert a
 * world value back into a local one. Changes of parent, enabled state, active state or component
 * list are written to the object first and then passed to EngineInternals, so whatever that runs
 * sees the new state. Coroutines and delayed calls are likewise handed to the engine, with the
 * behaviour as their owner.
 */
#include "platform/object.h"

#include <string>

#include "platform/engine.h"
#include "platform/engine_internal.h"
#include "platform/log.h"

namespace platform {

// ---- Transform ----

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // IsChildOf also holds for the transform itself, so this covers both cases. A cycle would make
    // the recursive world reads below run forever.
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("Transform::SetParent: '" + owner_->name +
                   "' cannot become a child of itself or of its child");
        return;
    }
    if (owner_->destroyed_) {
        // It is released at the end of this flush round; a parent outside the dying subtree would keep a
        // pointer to freed memory in its children.
        Log::Error("Transform::SetParent: '" + owner_->name + "' is being destroyed; it keeps its parent");
        return;
    }
    if (newParent && newParent->owner_->destroyed_) {
        // Its destruction callbacks are running; a child added now would outlive the parent's memory.
        Log::Error("Transform::SetParent: '" + newParent->owner_->name + "' is being destroyed; '" +
                   owner_->name + "' keeps its parent");
        return;
    }
    // Read before the parent changes, since both are worked out through the old one.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    // Only position and rotation are restored. `localScale` stays as it is, so the world size can
    // change under a scaled parent.
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
    }
    EngineInternals::Reparented(owner_->engine(), owner_);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Log::Error("Transform::GetChild: index " + std::to_string(index) + " is outside the " +
                   std::to_string(childCount()) + " children of '" + owner_->name + "'");
        return nullptr;
    }
    return children_[static_cast<std::size_t>(index)];
}

// "Arm/Hand" takes the first child named "Arm", then looks for "Hand" under it. It does not go
// back: if a second "Arm" holds the hand, the result is null. An empty path gives this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->owner_->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        // The last name needs its own case: npos + 1 wraps to 0, and substr would return the same
        // path again.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

// True for the transform itself and for descendants at any depth; false for null.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

// Recurses to the root through TransformPoint, which also walks up for scale and rotation. The
// cost grows with depth, so keep the value in a local when it is needed repeatedly.
Vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(const Vec3& world) {
    localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(const Quat& world) {
    // Solves parent * local = world for local; the order matters because quaternion products do
    // not commute.
    localRotation = parent_ ? parent_->rotation().Inverse() * world : world;
}

// Multiplies axis by axis and ignores rotations between the levels, so it is only approximate when
// a rotated child sits under an uneven scale.
Vec3 Transform::lossyScale() const {
    if (!parent_) return localScale;
    Vec3 p = parent_->lossyScale();
    return {p.x * localScale.x, p.y * localScale.y, p.z * localScale.z};
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    Vec3 s = lossyScale();
    return position() + rotation() * Vec3{local.x * s.x, local.y * s.y, local.z * s.z};
}

// Undoes TransformPoint in reverse: translation, rotation, then scale. With an unrotated parent at
// x = 10 scaled by 2, world x = 16 gives (16 - 10) / 2 = 3.
Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    Vec3 s = lossyScale();
    Vec3 v = rotation().Inverse() * (world - position());
    // An axis scaled to zero has no inverse; it yields 0 instead of an infinity that would spread
    // into later poses.
    auto div = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : 0.0f; };
    return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

void Transform::LookAt(const Vec3& target) {
    Vec3 d = target - position();
    // A target within about a millionth of a unit gives no usable direction, so the rotation is
    // kept.
    if (d.SqrMagnitude() > 1e-12f) SetRotation(Quat::LookRotation(d));
}

// ---- Component ----

std::uint32_t NextComponentTypeId() {
    static std::uint32_t last = 0;
    // The first id is 1, which leaves 0, the initial `typeId_`, belonging to no class.
    return ++last;
}

namespace {
// Indexed by class id. Class ids are process-wide and never reused, so neither are the entries.
std::vector<const PhaseRuns*>& PhaseRunsTable() {
    static auto* table = new std::vector<const PhaseRuns*>();  // never destroyed: engines may outlive statics
    return *table;
}
}  // namespace

// AddComponent calls this for every behaviour it makes, so repeats simply store the same pointer
// again. Ids skipped while the table grows read as null.
void RegisterPhaseRuns(std::uint32_t typeId, const PhaseRuns* runs) {
    auto& table = PhaseRunsTable();
    if (table.size() <= typeId) table.resize(typeId + 1, nullptr);
    table[typeId] = runs;
}

const PhaseRuns* PhaseRunsOf(std::uint32_t typeId) {
    const auto& table = PhaseRunsTable();
    return typeId < table.size() ? table[typeId] : nullptr;
}

// This and the accessors below need the owner that GameObject::Attach sets, so a component's
// constructor must not call them.
Transform& Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::name() const {
    return gameObject_->name;
}
bool Component::CompareTag(std::string_view tag) const {
    return gameObject_->CompareTag(tag);
}
Engine& Component::engine() const {
    return gameObject_->engine();
}

// ---- Behaviour ----

void Behaviour::SetEnabled(bool value) {
    // Setting the same value again must not reach the engine, or callbacks could be asked for
    // without a change.
    if (enabled_ == value) return;
    enabled_ = value;
    EngineInternals::RefreshBehaviour(engine(), this);
}

Coroutine Behaviour::StartCoroutine(Routine routine) {
    return EngineInternals::StartRoutine(engine(), this, std::move(routine), true);
}

Coroutine Behaviour::StartAsync(Routine routine) {
    return EngineInternals::StartRoutine(engine(), this, std::move(routine), false);
}

void Behaviour::StopCoroutine(const Coroutine& routine) {
    // An expired or empty handle locks to null, and the owner check keeps one behaviour from
    // stopping another's routine.
    if (auto s = routine.lock(); s && s->owner == this) EngineInternals::StopRoutine(engine(), s);
}

void Behaviour::StopAllCoroutines() {
    EngineInternals::StopRoutines(engine(), this, false);
}

void Behaviour::Invoke(std::string method, float delay, std::function<void()> call) {
    // The negative rate marks a call that fires once.
    EngineInternals::ScheduleCall(engine(), this, std::move(method), delay, -1.0f, std::move(call));
}

void Behaviour::InvokeRepeating(std::string method, float delay, float rate, std::function<void()> call) {
    EngineInternals::ScheduleCall(engine(), this, std::move(method), delay, rate, std::move(call));
}

void Behaviour::CancelInvoke() {
    // The last argument picks all calls (true) or just those keyed by the name (false); IsInvoking
    // uses it the same way.
    EngineInternals::CancelCalls(engine(), this, {}, true);
}
void Behaviour::CancelInvoke(std::string_view method) {
    EngineInternals::CancelCalls(engine(), this, method, false);
}
bool Behaviour::IsInvoking() const {
    return EngineInternals::HasCalls(engine(), this, {}, true);
}
bool Behaviour::IsInvoking(std::string_view method) const {
    return EngineInternals::HasCalls(engine(), this, method, false);
}

// ---- GameObject ----

GameObject* GameObject::Create(std::string objectName, GameObject* parent) {
    return Engine::current().CreateObject(std::move(objectName), parent);
}

void GameObject::SetActive(bool value) {
    // Compares the object's own flag, not whether it is active in the hierarchy, which also
    // depends on its parents.
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    EngineInternals::RefreshSubtree(*engine_, this);
}

void GameObject::Attach(std::shared_ptr<Component> component) {
    // Taken before the move below, which leaves `component` empty.
    Component* raw = component.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    // Comes last because Awake and OnEnable may run inside it: by then the owner is set and
    // GetComponent finds the new component.
    EngineInternals::OnComponentAttached(*engine_, this, raw);
}

}  // namespace platform
