/*
 * Keeps animation parameters, layer states and inverse-kinematics requests as plain data for the
 * getters to read back; no code here advances with time. Float parameters, layer numbers and
 * weights are checked on the way in, so the getters return what is stored without checking again.
 * Parameters and layers come into being on their first accepted write, while reads go through find
 * and leave the maps as they were. The goal setters and getters share GoalIndex, so both sides
 * agree on the slot.
 */
#include "platform/animator.h"

#include <cmath>
#include <string>

#include "platform/log.h"

namespace platform {

namespace {

// The maps compare with std::less<>, so find takes the string_view directly and a read builds no
// temporary string.
template <class Map, class T>
T Lookup(const Map& map, std::string_view name, T def) {
    auto it = map.find(name);
    return it == map.end() ? def : it->second;
}

// The mask keeps the index inside the four-slot arrays: LeftFoot to RightHand give 0 to 3, and a
// value of 5 cast to the enum would land in slot 1.
std::size_t GoalIndex(AvatarIKGoal goal) {
    return static_cast<std::size_t>(goal) & 3u;
}

// NaN is caught before the clamp because comparisons with it are false, which can let it slip
// through a clamp.
float Weight(float w) {
    return std::isnan(w) ? 0.0f : mathf::Clamp01(w);
}

}  // namespace

void Animator::SetBool(std::string_view name, bool v) {
    bools_[std::string(name)] = v;
}
bool Animator::GetBool(std::string_view name) const {
    return Lookup(bools_, name, false);
}

void Animator::SetFloat(std::string_view name, float v) {
    if (std::isnan(v)) {
        Log::Error("Animator::SetFloat: NaN for '" + std::string(name) + "'; keeping the old value");
        return;
    }
    floats_[std::string(name)] = v;
}
float Animator::GetFloat(std::string_view name) const {
    return Lookup(floats_, name, 0.0f);
}

void Animator::SetInteger(std::string_view name, int v) {
    ints_[std::string(name)] = v;
}
int Animator::GetInteger(std::string_view name) const {
    return Lookup(ints_, name, 0);
}

void Animator::SetTrigger(std::string_view name) {
    // The first firing creates the entry; firing twice without a reset leaves it set with a count
    // of 2.
    Trigger& t = triggers_[std::string(name)];
    t.set = true;
    ++t.fired;
}

void Animator::ResetTrigger(std::string_view name) {
    if (auto it = triggers_.find(name); it != triggers_.end()) it->second.set = false;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    auto it = triggers_.find(name);
    return it != triggers_.end() && it->second.set;
}

int Animator::TriggerCount(std::string_view name) const {
    auto it = triggers_.find(name);
    return it == triggers_.end() ? 0 : it->second.fired;
}

// There is no upper bound, since layers exist once written to: layer 7 is accepted even if 1 to 6
// were never used.
bool Animator::CheckLayer(int layer, const char* what) const {
    if (layer >= 0) return true;
    Log::Error(std::string("Animator::") + what + ": layer " + std::to_string(layer) +
               " does not exist; ignored");
    return false;
}

void Animator::Play(std::string_view state, int layer) {
    if (!CheckLayer(layer, "Play")) return;
    if (state.empty()) {
        Log::Error("Animator::Play: empty state name; ignored");
        return;
    }
    // A layer created here starts at weight 0, and playing a state does not raise it.
    Layer& l = layers_[layer];
    l.state = std::string(state);
    l.crossFade = 0;
}

void Animator::CrossFade(std::string_view state, float seconds, int layer) {
    if (!CheckLayer(layer, "CrossFade")) return;
    if (state.empty()) {
        Log::Error("Animator::CrossFade: empty state name; ignored");
        return;
    }
    Layer& l = layers_[layer];
    l.state = std::string(state);
    // A negative, NaN or infinite length becomes 0, but the state change above still stands.
    l.crossFade = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f;
}

std::string Animator::CurrentState(int layer) const {
    auto it = layers_.find(layer);
    return it == layers_.end() ? std::string() : it->second.state;
}

float Animator::CrossFadeSeconds(int layer) const {
    auto it = layers_.find(layer);
    return it == layers_.end() ? 0.0f : it->second.crossFade;
}

void Animator::SetLayerWeight(int layer, float w) {
    if (!CheckLayer(layer, "SetLayerWeight")) return;
    if (std::isnan(w)) {
        Log::Error("Animator::SetLayerWeight: NaN weight for layer " + std::to_string(layer) + "; ignored");
        return;
    }
    // Placed after the checks, so a NaN for layer 0 is still logged.
    if (layer == 0) return;  // the base layer always weighs 1
    layers_[layer].weight = mathf::Clamp01(w);
}

float Animator::GetLayerWeight(int layer) const {
    if (layer == 0) return 1.0f;
    auto it = layers_.find(layer);
    return it == layers_.end() ? 0.0f : it->second.weight;
}

void Animator::SetIKPosition(AvatarIKGoal goal, Vec3 position) {
    ikPositions_[GoalIndex(goal)] = position;
}
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    ikWeights_[GoalIndex(goal)] = Weight(weight);
}
void Animator::SetLookAtPosition(Vec3 position) {
    lookAtPosition_ = position;
}
void Animator::SetIKRotation(AvatarIKGoal goal, Quat rotation) {
    ikRotations_[GoalIndex(goal)] = rotation;
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    ikRotationWeights_[GoalIndex(goal)] = Weight(weight);
}
// Omitted arguments overwrite too: after (1, 0.5, 0.5), a call with just 0.3 leaves 0.3, 0 and 1.
void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight) {
    lookAtWeight_ = Weight(weight);
    lookAtBodyWeight_ = Weight(bodyWeight);
    lookAtHeadWeight_ = Weight(headWeight);
}
Quat Animator::GetIKRotation(AvatarIKGoal goal) const {
    return ikRotations_[GoalIndex(goal)];
}
float Animator::GetIKRotationWeight(AvatarIKGoal goal) const {
    return ikRotationWeights_[GoalIndex(goal)];
}
Vec3 Animator::GetIKPosition(AvatarIKGoal goal) const {
    return ikPositions_[GoalIndex(goal)];
}
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const {
    return ikWeights_[GoalIndex(goal)];
}

}  // namespace platform
