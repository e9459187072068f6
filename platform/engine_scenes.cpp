// The build list of scenes, loading (at once, at the end of a frame, or asynchronously), and random.
#include <algorithm>
#include <string>

#include "platform/engine.h"
#include "platform/engine_internal.h"
#include "platform/log.h"

namespace platform {

// ---------------------------------------------------------------- scenes

void Engine::AddScene(std::string name, std::function<void(Engine&)> build) {
    scenes_.push_back({std::move(name), std::move(build)});
}

int Engine::SceneIndexOf(std::string_view name) const {
    // Scenes sharing a name resolve to the one added first, since the scan stops at the first
    // match.
    for (std::size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string Engine::activeSceneName() const {
    // Before the first load the index is -1, which gives an empty name instead of indexing the
    // list.
    return activeScene_ >= 0 && activeScene_ < sceneCount()
               ? scenes_[static_cast<std::size_t>(activeScene_)].name
               : std::string();
}

void Engine::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        Log::Error("LoadScene: no scene at build index " + std::to_string(buildIndex));
        return;
    }
    // Only the request is recorded here; ApplyPendingLoad carries it out. There is a single slot,
    // so a later request replaces an earlier one that has not run yet.
    pendingLoad_ = buildIndex;
}

void Engine::LoadScene(std::string_view name) {
    int index = SceneIndexOf(name);
    if (index < 0) {
        Log::Error("LoadScene: no scene named '" + std::string(name) + "' in the build list");
        return;
    }
    pendingLoad_ = index;
}

namespace {
// What an unknown scene gives: nothing to wait for, so a caller polling isDone does not hang.
std::shared_ptr<AsyncOperation> FinishedNothing() {
    auto op = std::make_shared<AsyncOperation>();
    op->progress = 1.0f;
    op->isDone = true;
    return op;
}
}  // namespace

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        Log::Error("LoadSceneAsync: no scene at build index " + std::to_string(buildIndex) +
                   "; nothing loaded");
        return FinishedNothing();
    }
    // The caller and the list share the operation, so clearing allowSceneActivation on the
    // returned pointer holds the load back. The count is at least 1, even if asyncLoadFrames is 0
    // or negative.
    asyncLoads_.push_back({buildIndex, op, std::max(1, asyncLoadFrames)});
    return op;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(std::string_view name) {
    int index = SceneIndexOf(name);
    if (index < 0) {
        Log::Error("LoadSceneAsync: no scene named '" + std::string(name) +
                   "' in the build list; nothing loaded");
        return FinishedNothing();
    }
    return LoadSceneAsync(index);
}

void Engine::UpdateAsyncLoads() {
    for (std::size_t i = 0; i < asyncLoads_.size();) {
        PendingLoad& p = asyncLoads_[i];
        if (p.framesLeft > 0) --p.framesLeft;
        int total = std::max(1, asyncLoadFrames);
        // With 20 frames in total, the first update leaves 19 and gives 0.045, 10 left gives 0.45,
        // and 0 left gives 0.9.
        p.op->progress = 0.9f * (1.0f - static_cast<float>(p.framesLeft) / static_cast<float>(total));
        if (p.framesLeft == 0 && p.op->allowSceneActivation) {
            // Copied out because the erase invalidates `p`. The entry goes before the load runs,
            // since the scene's build function may itself start an async load and grow this list.
            auto op = p.op;
            int index = p.index;
            asyncLoads_.erase(asyncLoads_.begin() + static_cast<std::ptrdiff_t>(i));
            LoadSceneNow(index);
            op->progress = 1.0f;
            op->isDone = true;
            return;  // the load replaced the scene; other loads continue next frame
        }
        ++i;
    }
}

void Engine::ApplyPendingLoad() {
    if (pendingLoad_ < 0) return;
    int index = pendingLoad_;
    // Cleared before loading, so a LoadScene call made while the new scene is built stays queued
    // instead of being wiped.
    pendingLoad_ = -1;
    LoadSceneNow(index);
}

void Engine::LoadSceneNow(int buildIndex) {
    CurrentScope current(this);
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        Log::Error("LoadSceneNow: no scene at build index " + std::to_string(buildIndex));
        return;
    }
    std::vector<GameObject*> roots;
    // Children go with their root, so the keep flag is read on roots only.
    for (auto& o : objects_)
        if (!o->transform_.parent_ && !o->keepAcrossLoads_) roots.push_back(o.get());
    for (GameObject* r : roots) Destroy(r);
    // Destroy only queues the objects; flushing here removes them before the new scene is built.
    FlushDestroyed();
    activeScene_ = buildIndex;
    {
        // The inner block ends the build before sceneLoaded fires, so handlers find objects
        // already awake unless an outer build is still open.
        BuildScope scope(*this);
        scenes_[static_cast<std::size_t>(buildIndex)].build(*this);
    }
    sceneLoaded.Invoke(buildIndex);
}

// ---------------------------------------------------------------- random

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends, hence the minus 1: Range(0, 3) yields 0, 1 or 2.
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(Engine::current().random());
}

float Random::Range(float min, float max) {
    // Written as a negation so that a NaN bound also returns `min`, without drawing from the
    // generator.
    if (!(max > min)) return min;
    std::uniform_real_distribution<float> d(min, max);
    return d(Engine::current().random());
}

}  // namespace platform
