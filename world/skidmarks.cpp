#include "world/skidmarks.h"

#include <algorithm>

#include "platform/math.h"

namespace courier {

int Skidmarks::AddSkidMark(platform::Vec3 position, platform::Vec3 normal, float intensity, int lastIndex) {
    const int capacity = std::max(1, maxMarks);
    if (static_cast<int>(marks_.size()) > capacity) marks_.resize(static_cast<std::size_t>(capacity));
    if (next_ >= capacity) next_ = 0;
    const int index = next_;
    next_ = (next_ + 1) % capacity;
    // A strip may only continue from a segment that is still the one its tyre laid: an index past the
    // list, or the slot about to be reused, starts afresh.
    if (lastIndex < 0 || lastIndex >= static_cast<int>(marks_.size()) || lastIndex == index) lastIndex = -1;
    Mark mark{position, normal, platform::mathf::Clamp01(intensity), lastIndex, ++serial_};
    changed_ = true;
    if (index < static_cast<int>(marks_.size()))
        marks_[static_cast<std::size_t>(index)] = mark;
    else
        marks_.push_back(mark);
    return index;
}

void Skidmarks::LateUpdate() {
    if (!changed_) return;
    changed_ = false;
    platform::Shape* shape = drawing.get();
    if (!shape) return;
    shape->kind = platform::Shape::Kind::Segments;
    shape->size.x = markWidth;
    shape->points.clear();
    const platform::Transform& t = shape->transform();
    for (const Mark& m : marks_) {
        if (m.previous < 0) continue;
        const Mark& from = marks_[static_cast<std::size_t>(m.previous)];
        // The slot of the strip's previous segment may since hold a newer one, which it must not join.
        if (from.serial == 0 || from.serial >= m.serial) continue;
        shape->points.push_back(t.InverseTransformPoint(from.position));
        shape->points.push_back(t.InverseTransformPoint(m.position));
    }
}

}  // namespace courier
