#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

/// A 3D vector in metres; the engine's world is Y-up, Z-forward, left-handed like the scene data.
struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
    Vec3& operator-=(const Vec3& o) { return *this = *this - o; }
    Vec3& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vec3&) const = default;

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    /// Unit vector in the same direction; the zero vector stays zero.
    Vec3 Normalized() const {
        float m = Magnitude();
        return m > 1e-6f ? *this / m : Vec3{};
    }

    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
    static constexpr float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vec3 Cross(const Vec3& a, const Vec3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vec3& a, const Vec3& b) { return (a - b).Magnitude(); }
    static constexpr Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
    /// Moves `from` towards `to` by at most `maxStep`, never overshooting.
    static Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxStep) {
        Vec3 d = to - from;
        float m = d.Magnitude();
        return (m <= maxStep || m < 1e-6f) ? to : from + d / m * maxStep;
    }
};

inline constexpr Vec3 operator*(float s, const Vec3& v) {
    return v * s;
}

/// A unit quaternion rotation (x, y, z, w).
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Quat&) const = default;

    static constexpr Quat Identity() { return {}; }
    /// Rotation of `degrees` about `axis` (need not be unit length).
    static Quat AngleAxis(float degrees, const Vec3& axis) {
        Vec3 a = axis.Normalized();
        float h = degrees * 0.5f * 3.14159265358979f / 180.0f;
        float s = std::sin(h);
        return {a.x * s, a.y * s, a.z * s, std::cos(h)};
    }
    /// Euler angles in degrees applied Z, then X, then Y (the scene data's convention).
    static Quat Euler(float xDeg, float yDeg, float zDeg) {
        return AngleAxis(yDeg, Vec3::Up()) * AngleAxis(xDeg, Vec3::Right()) *
               AngleAxis(zDeg, Vec3::Forward());
    }
    /// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
    static Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3::Up());

    constexpr Quat operator*(const Quat& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    Vec3 operator*(const Vec3& v) const {
        Vec3 u{x, y, z};
        Vec3 t = Vec3::Cross(u, v) * 2.0f;
        return v + t * w + Vec3::Cross(u, t);
    }
    constexpr Quat Inverse() const { return {-x, -y, -z, w}; }
    /// Yaw of this rotation's forward about the up axis, in degrees in (-180, 180].
    float Yaw() const {
        Vec3 f = *this * Vec3::Forward();
        return std::atan2(f.x, f.z) * 180.0f / 3.14159265358979f;
    }
    static Quat Slerp(const Quat& a, const Quat& b, float t);
    /// Normalised linear interpolation along the shorter way, `t` clamped to 0..1; cheaper than Slerp and
    /// close to it for small steps. Two opposite rotations that cancel out answer `b`.
    static Quat Nlerp(const Quat& a, const Quat& b, float t);
    /// Pitch, heading and roll in degrees, each in [0, 360), of a rotation built as Euler(x, y, z). Exact
    /// to float rounding away from a pitch of +-90, where heading and roll share one degree of freedom.
    Vec3 EulerAngles() const;
    /// The angle in degrees (0..180) between two unit rotations, accurate down to tiny angles (a rotation
    /// against itself reads as 0 within float rounding).
    static float Angle(const Quat& a, const Quat& b);
};

/// An RGBA colour with float channels in 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Lerp(const Color& p, const Color& q, float t) {
        return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
    }
};

namespace mathf {
inline constexpr float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline constexpr float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
inline constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
/// Compass heading of `direction` about the up axis in degrees, in [0, 360); 0 for a direction shorter
/// than 1e-5 (standing on the target has no heading).
inline float HeadingDegrees(const Vec3& direction) {
    if (direction.Magnitude() <= 1e-5f) return 0.0f;
    float yaw = std::atan2(direction.x, direction.z) * 180.0f / 3.14159265358979f;
    if (yaw < 0.0f) yaw += 360.0f;
    return yaw >= 360.0f ? yaw - 360.0f : yaw;
}
inline float MoveTowards(float from, float to, float maxStep) {
    return std::fabs(to - from) <= maxStep ? to : from + (to > from ? maxStep : -maxStep);
}
/// `degrees` wrapped into [0, 360).
float Wrap360(float degrees);
/// The shortest signed turn from `from` to `to` in degrees, in (-180, 180].
float DeltaAngle(float from, float to);
/// Critically damped smoothing of `current` toward `target` over about `smoothTime` seconds, with no
/// speed limit; `velocity` is the caller's state, kept between calls. A smooth time under 1e-4 s is
/// taken as 1e-4 s, so 0 never divides.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
/// SmoothDamp for an angle in degrees: it takes the shorter way round to `target`.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt);
/// SmoothDamp of each component of a vector, with one velocity vector.
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float dt);
/// Two-dimensional gradient noise, smooth in both coordinates, with values in [0, 1] (0.5 at integer
/// lattice points). The same arguments always give the same value.
float PerlinNoise(float x, float y);
}  // namespace mathf

/// Integer addition that saturates at the int range: money and counters are plain ints, and an overflow
/// would be undefined, so a sum past the range stops at the edge.
inline constexpr int SaturateToInt(long long value) {
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}
inline constexpr int SaturatingAdd(int a, int b) {
    return SaturateToInt(static_cast<long long>(a) + b);
}

}  // namespace platform
