#pragma once

#include <functional>
#include <string>

#include "platform/engine.h"
#include "platform/ui.h"

namespace courier {

/// The small assembly steps every scene builder makes its objects with. Use inside a build scope, so
/// the components' fields are set before their Awake.
struct SceneBuilder {
    platform::Engine& e;

    platform::GameObject* Obj(const std::string& name, platform::GameObject* parent = nullptr,
                              bool active = true) {
        platform::GameObject* o = e.CreateObject(name, parent);
        if (!active) o->SetActive(false);
        return o;
    }
    platform::GameObject* At(const std::string& name, platform::Vec3 position,
                             platform::GameObject* parent = nullptr, bool active = true) {
        platform::GameObject* o = Obj(name, parent, active);
        o->transform().SetPosition(position);
        return o;
    }
    platform::Text* Label(const std::string& name, platform::GameObject* parent, const std::string& text = "",
                          bool active = true) {
        auto* t = Obj(name, parent, active)->AddComponent<platform::Text>();
        t->text = text;
        return t;
    }
    platform::Button* ButtonOn(platform::GameObject* o, std::function<void()> onClick) {
        auto* b = o->AddComponent<platform::Button>();
        b->onClick.Add(std::move(onClick));
        return b;
    }
    platform::Button* NewButton(const std::string& name, platform::GameObject* parent,
                                std::function<void()> onClick, bool active = true) {
        return ButtonOn(Obj(name, parent, active), std::move(onClick));
    }
    /// A button with a picture on the same object (tab and action buttons show their state in it).
    platform::Button* PictureButton(const std::string& name, platform::GameObject* parent) {
        platform::GameObject* o = Obj(name, parent);
        o->AddComponent<platform::Image>();
        return o->AddComponent<platform::Button>();
    }
    /// A slider that shows a rating rather than taking input.
    platform::Slider* Bar(const std::string& name, platform::GameObject* parent) {
        auto* s = Obj(name, parent)->AddComponent<platform::Slider>();
        s->interactable = false;
        return s;
    }
};

}  // namespace courier
