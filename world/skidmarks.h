#pragma once

#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/render.h"

namespace courier {

/// The city's skid marks: strips of segments laid on the ground, each joined to the one before it on
/// the same strip. It keeps the newest `maxMarks` segments; older ones are overwritten in turn, so the
/// marks of a long drive cost a fixed amount of memory.
class Skidmarks : public platform::Behaviour {
public:
    struct Mark {
        platform::Vec3 position;
        platform::Vec3 normal;
        float intensity = 0;
        int previous = -1;  // index of the segment before it on its strip, or -1 at a strip's start
        std::uint64_t serial = 0;  // when it was laid (0: never)
    };

    int maxMarks = 1024;
    float markWidth = 0.25f;  // metres across
    /// Where the strips are drawn: each joined pair of segments becomes one piece of it (refreshed after
    /// the frame's updates when marks were laid); none: the marks are kept but not drawn.
    platform::Ref<platform::Shape> drawing;

    /// Lays a segment at `position` on a surface facing `normal`, `intensity` dark (clamped to 0..1),
    /// continuing the strip whose last segment is `lastIndex` (-1, or a segment since overwritten, starts
    /// a new strip). Returns the new segment's index.
    int AddSkidMark(platform::Vec3 position, platform::Vec3 normal, float intensity, int lastIndex);

    /// The segments laid so far, at most `maxMarks`; a slot never laid has serial 0.
    const std::vector<Mark>& marks() const { return marks_; }

    void LateUpdate() override;

private:
    std::vector<Mark> marks_;
    int next_ = 0;
    std::uint64_t serial_ = 0;
    bool changed_ = false;
};

}  // namespace courier
