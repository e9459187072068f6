#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace platform {

/// Body goals the animator can be asked to reach with inverse kinematics.
enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };

/// The animation state of an object, as data: named parameters, the current state of each layer and the
/// layer weights. Nothing is drawn; game code drives it and tests read it back. Parameters exist once
/// set; reading one never set gives false / 0 (no error: states are authored, not declared here).
class Animator : public Component {
public:
    /// Switched-off animators keep their data; nothing here depends on it.
    bool enabled = true;
    /// Playback speed multiplier, kept for game code that sets it.
    float speed = 1.0f;

    /// Sets or reads a bool parameter (false when never set).
    void SetBool(std::string_view name, bool v);
    bool GetBool(std::string_view name) const;
    /// Sets a float parameter; NaN is refused with a logged error and the old value kept.
    void SetFloat(std::string_view name, float v);
    float GetFloat(std::string_view name) const;
    /// Sets or reads an integer parameter (0 when never set).
    void SetInteger(std::string_view name, int v);
    int GetInteger(std::string_view name) const;

    /// Fires a trigger: it stays set until ResetTrigger, and its fire count goes up by one.
    void SetTrigger(std::string_view name);
    /// Clears a set trigger; the fire count is kept.
    void ResetTrigger(std::string_view name);
    /// True while the trigger is set (fired and not reset).
    bool IsTriggerSet(std::string_view name) const;
    /// How often the trigger was fired since the animator was made (tests read it).
    int TriggerCount(std::string_view name) const;

    /// Makes `state` the current state of `layer` at once. An empty name or a negative layer is logged
    /// and ignored.
    void Play(std::string_view state, int layer = 0);
    /// As Play (no blending is simulated); the fade length is kept for `CrossFadeSeconds`.
    void CrossFade(std::string_view state, float seconds, int layer = 0);
    /// The current state of `layer`, empty before any Play.
    std::string CurrentState(int layer = 0) const;
    /// Length of the last cross-fade asked for on `layer` (0 after a plain Play).
    float CrossFadeSeconds(int layer = 0) const;

    /// Sets a layer's weight, clamped to 0..1. Layer 0 always weighs 1, so setting it does nothing;
    /// other layers start at 0. A negative layer or NaN is logged and ignored.
    void SetLayerWeight(int layer, float w);
    /// The layer's weight: 1 for layer 0, 0 for layers never set (and negative ones).
    float GetLayerWeight(int layer) const;

    /// Inverse-kinematics requests, kept as data for a later body solver; weights are clamped to 0..1
    /// (NaN reads as 0). The getters read them back. There is no separate IK pass: behaviours that drive
    /// goals write them in LateUpdate, after the tween pass, so the weights they copy are this frame's.
    void SetIKPosition(AvatarIKGoal goal, Vec3 position);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotation(AvatarIKGoal goal, Quat rotation);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    void SetLookAtPosition(Vec3 position);
    /// The look-at's overall weight and how much of it the body and the head take (each 0..1).
    void SetLookAtWeight(float weight, float bodyWeight = 0.0f, float headWeight = 1.0f);
    Vec3 GetIKPosition(AvatarIKGoal goal) const;
    float GetIKPositionWeight(AvatarIKGoal goal) const;
    Quat GetIKRotation(AvatarIKGoal goal) const;
    float GetIKRotationWeight(AvatarIKGoal goal) const;
    Vec3 lookAtPosition() const { return lookAtPosition_; }
    float lookAtWeight() const { return lookAtWeight_; }
    float lookAtBodyWeight() const { return lookAtBodyWeight_; }
    float lookAtHeadWeight() const { return lookAtHeadWeight_; }

private:
    struct Trigger {
        bool set = false;
        int fired = 0;
    };
    struct Layer {
        std::string state;
        float weight = 0;
        float crossFade = 0;
    };
    bool CheckLayer(int layer, const char* what) const;

    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, int, std::less<>> ints_;
    std::map<std::string, Trigger, std::less<>> triggers_;
    std::map<int, Layer> layers_;
    std::array<Vec3, 4> ikPositions_{};
    std::array<float, 4> ikWeights_{};
    std::array<Quat, 4> ikRotations_{};
    std::array<float, 4> ikRotationWeights_{};
    Vec3 lookAtPosition_;
    float lookAtWeight_ = 0;
    float lookAtBodyWeight_ = 0;
    float lookAtHeadWeight_ = 1;
};

/// A rig's two-bone IK constraint (a hand held on a grip), as data: how strongly it pulls its bone chain
/// to its target, 0..1. Game code tweens the weight; a body solver reads it later.
class TwoBoneIKConstraint : public Component {
public:
    float weight = 1.0f;
    /// The object the chain's end reaches for; game code may move it every frame.
    Ref<GameObject> target;
};

/// A rig constraint that makes its bone follow a weighted blend of source objects (a hip that follows a
/// moved target), as data: its weight 0..1 and the sources, first first.
class MultiParentConstraint : public Component {
public:
    float weight = 1.0f;
    std::vector<Ref<GameObject>> sourceObjects;
};

/// A rig constraint that turns its bone to aim at a weighted blend of source objects (a head that looks at
/// a moved target), as data like MultiParentConstraint.
class MultiAimConstraint : public Component {
public:
    float weight = 1.0f;
    std::vector<Ref<GameObject>> sourceObjects;
};

}  // namespace platform
