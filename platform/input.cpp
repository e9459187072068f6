#include "platform/input.h"

#include <cmath>
#include <map>
#include <string>

#include "platform/engine.h"
#include "platform/engine_internal.h"
#include "platform/log.h"
#include "platform/math.h"

namespace platform {
namespace {

struct InputAxes {
    std::map<std::string, float, std::less<>> axes;
};

InputAxes& Axes() {
    return EngineInternals::Part<InputAxes>(Engine::current());
}

}  // namespace

float Input::GetAxisRaw(std::string_view name) {
    const InputAxes& a = Axes();
    auto it = a.axes.find(name);
    return it == a.axes.end() ? 0.0f : it->second;
}

void Input::SetAxisRaw(std::string_view name, float value) {
    if (std::isnan(value)) {
        Log::Error("Input: axis '" + std::string(name) + "' set to NaN; it reads 0");
        value = 0;
    }
    Axes().axes.insert_or_assign(std::string(name), mathf::Clamp(value, -1.0f, 1.0f));
}

}  // namespace platform
