#pragma once

#include "platform/object.h"
#include "platform/ref.h"

namespace platform {

/// An object's entry on the minimap; `highlighted` makes it stand out (set through MinimapRenderer).
class MinimapItem : public Component {
public:
    /// Drawn highlighted (the current destination, say).
    bool highlighted = false;
};

/// A marker on the minimap for a place to serve; the delivery characters destroy it once served.
class MapMarker : public Component {};

/// The route line on the minimap, from its object to `destination` (none drawn while it reads null).
class MinimapRoute : public Component {
public:
    /// Where the route leads; reads null once that object is destroyed.
    Ref<GameObject> destination;
    /// Points the route at the object of `t`; null clears the route.
    void SetDestination(Transform* t) { destination = t ? t->gameObject() : nullptr; }
    /// True while the route leads somewhere that still exists.
    bool HasDestination() const { return static_cast<bool>(destination); }
};

/// The minimap itself: which single item is highlighted.
class MinimapRenderer : public Component {
public:
    /// The item highlighted now; null when none (or it was destroyed).
    Ref<MinimapItem> highlightedItem;
    /// Highlights `item` and clears the one highlighted before (if it still exists); null highlights
    /// nothing.
    void Highlight(MinimapItem* item) {
        if (MinimapItem* old = highlightedItem.get(); old && old != item) old->highlighted = false;
        highlightedItem = item;
        if (item) item->highlighted = true;
    }
};

}  // namespace platform
