/*
 * Implements rotation building and blending, angle wrapping, damped smoothing and gradient noise.
 * The quaternion functions expect unit inputs, because Inverse merely negates the vector part and
 * the blends read the dot product as a cosine. Since q and -q are the same rotation, both blends
 * flip the second input when that product is negative. Angle results go through Wrap360, which
 * DeltaAngle and so SmoothDampAngle build on. Smoothing keeps its state in the caller's velocity.
 */
#include "platform/math.h"

#include <cstdint>

namespace platform {

Quat Quat::LookRotation(const Vec3& forwardIn, const Vec3& upIn) {
    Vec3 f = forwardIn.Normalized();
    // Normalized returns either a unit vector or zero, so this and the two tests below detect the
    // zero case.
    if (f.SqrMagnitude() < 1e-12f) return Identity();
    Vec3 r = Vec3::Cross(upIn, f).Normalized();
    // `up` was zero or parallel to `f`. Looking straight up gives r = (-1, 0, 0) and u = (0, 0,
    // 1); if `f` also lies along Z, the next line falls back to Right.
    if (r.SqrMagnitude() < 1e-12f) r = Vec3::Cross(Vec3::Forward(), f).Normalized();
    if (r.SqrMagnitude() < 1e-12f) r = Vec3::Right();
    Vec3 u = Vec3::Cross(f, r);
    // Rotation matrix columns are (r, u, f); convert to a quaternion.
    float m00 = r.x, m11 = u.y, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch makes s four times one component, picked so that it isn't near zero before
    // dividing. A half turn about Y has diagonal (-1, 1, -1) and trace -1, so the m11 branch gets
    // s = 4 and y = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
    }
    return q;
}

Quat Quat::Slerp(const Quat& a, const Quat& bIn, float t) {
    t = mathf::Clamp01(t);
    Quat b = bIn;
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Close to parallel, sin(th) nears 0 and the division below would lose precision, so a
    // straight blend, rescaled to unit length, stands in.
    if (d > 0.9995f) {
        Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        return {q.x / n, q.y / n, q.z / n, q.w / n};
    }
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float Quat::Angle(const Quat& a, const Quat& b) {
    // From the relative rotation's vector and scalar parts: acos of the dot product cannot resolve angles
    // under about 0.04 degrees in float, so a rotation compared with itself would not read as 0.
    Quat r = a.Inverse() * b;
    float v = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    // Taking |r.w| treats q and -q alike: r.w = -1 with v = 0 reads as 0 degrees, not 360.
    return 2.0f * std::atan2(v, std::fabs(r.w)) * 180.0f / 3.14159265358979f;
}

Quat Quat::Nlerp(const Quat& a, const Quat& b, float t) {
    t = mathf::Clamp01(t);
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // When the sign flips, t = 1 yields -b: the same rotation, yet unequal to b under operator==.
    float s = dot < 0 ? -1.0f : 1.0f;
    Quat r{a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t, a.z + (s * b.z - a.z) * t,
           a.w + (s * b.w - a.w) * t};
    float n = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
    return n > 1e-9f ? Quat{r.x / n, r.y / n, r.z / n, r.w / n} : b;
}

Vec3 Quat::EulerAngles() const {
    constexpr float kToDeg = 180.0f / 3.14159265358979f;
    // Rounding can push the pitch's sine past 1, where asin answers NaN.
    float sinX = mathf::Clamp(2.0f * (w * x - y * z), -1.0f, 1.0f);
    // asin answers -90..90 degrees, so a pitch of -30 leaves here as 330 after wrapping.
    float ex = std::asin(sinX);
    float ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
    float ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
    return {mathf::Wrap360(ex * kToDeg), mathf::Wrap360(ey * kToDeg), mathf::Wrap360(ez * kToDeg)};
}

namespace mathf {

float Wrap360(float degrees) {
    // fmod keeps the sign of its input: -30 stays -30 and becomes 330 below.
    float w = std::fmod(degrees, 360.0f);
    if (w < 0) w += 360.0f;
    // Adding 360 to a tiny negative such as -1e-6 rounds to exactly 360, which must read 0 to stay
    // in range.
    return w >= 360.0f ? 0.0f : w;
}

float DeltaAngle(float from, float to) {
    // From 350 to 10, -340 wraps to 20; from 10 to 350, 340 becomes -20. Exactly 180 stays
    // positive.
    float d = Wrap360(to - from);
    return d > 180.0f ? d - 360.0f : d;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The closed form of a critically damped spring, approximated as in game engines' smoothing helpers.
    smoothTime = std::max(1e-4f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((target - current > 0) == (out > target)) {
        // The test covers both directions: rising and now above the target, or falling and now at
        // or below it. As `out` is set to the target first, the velocity becomes 0.
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt) {
    // The target is restated relative to `current`, so the result can leave [0, 360): from 350
    // towards 10 it heads for 370.
    return SmoothDamp(current, current + DeltaAngle(current, target), velocity, smoothTime, dt);
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float dt) {
    return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, dt),
            SmoothDamp(current.y, target.y, velocity.y, smoothTime, dt),
            SmoothDamp(current.z, target.z, velocity.z, smoothTime, dt)};
}

namespace {

// Ken Perlin's improved noise on a fixed permutation, so every run wanders the same way.
constexpr std::uint8_t kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The mask keeps sums of a table value and a cell index, which reach 511, inside the table.
int Perm(int i) {
    return kPermutation[i & 255];
}

float Fade(float t) {
    // Slope and curvature are both zero at t = 0 and t = 1, so neighbouring cells join without a
    // visible crease.
    return t * t * t * (t * (t * 6 - 15) + 10);
}

// The low three bits of the hash pick one of eight gradient directions, and the result is its dot
// product with the offset from that corner.
float Grad(int hash, float x, float y) {
    switch (hash & 7) {
        case 0: return x + y;
        case 1: return -x + y;
        case 2: return x - y;
        case 3: return -x - y;
        case 4: return x;
        case 5: return -x;
        case 6: return y;
        default: return -y;
    }
}

}  // namespace

float PerlinNoise(float x, float y) {
    // Converting a non-finite value to int would be undefined, so such input gets the middle
    // value.
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    float fx = std::floor(x), fy = std::floor(y);
    // Wrapped to the table's period, so huge coordinates neither overflow nor lose the lattice.
    int xi = static_cast<int>(std::fmod(fx, 256.0f)) & 255, yi = static_cast<int>(std::fmod(fy, 256.0f)) & 255;
    float dx = x - fx, dy = y - fy;
    float u = Fade(dx), v = Fade(dy);
    // Hashes the cell's four corners; the first letter is the x side, the second the y side.
    // Neighbouring cells hash a shared corner alike, which keeps the noise continuous.
    int aa = Perm(Perm(xi) + yi), ab = Perm(Perm(xi) + yi + 1);
    int ba = Perm(Perm(xi + 1) + yi), bb = Perm(Perm(xi + 1) + yi + 1);
    float x1 = Lerp(Grad(aa, dx, dy), Grad(ba, dx - 1, dy), u);
    float x2 = Lerp(Grad(ab, dx, dy - 1), Grad(bb, dx - 1, dy - 1), u);
    // The two-dimensional gradients above reach at most 1 in magnitude; map [-1, 1] onto [0, 1].
    return Clamp01(0.5f + 0.5f * Lerp(x1, x2, v));
}

}  // namespace mathf

}  // namespace platform
