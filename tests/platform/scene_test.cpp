// Scene loading (build list, deferred and asynchronous loads, objects kept across loads) and Transform.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "tests/support/world.h"

namespace platform {
namespace {

using Trace = std::vector<std::string>;

// Appends "id:event" lines to a trace it does not own, so the callbacks of several objects can be
// checked as one ordered list.
class Tracked : public Behaviour {
public:
    Trace* trace = nullptr;
    std::string id;
    // Printed by Awake to show the order of assembly. "Awake(7)" means the builder had already set
    // its fields. An Awake running inside AddComponent would leave no entry at all, because trace
    // is still null at that point.
    int configured = 0;
    void Awake() override { Note("Awake(" + std::to_string(configured) + ")"); }
    void Start() override { Note("Start"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const std::string& what) {
        if (trace) trace->push_back(id + ":" + what);
    }
};

class SceneTest : public ::testing::Test {
protected:
    // Registration order fixes the build indices: boot is 0, menu 1, city 2. The builder copies
    // name because the loop variable is gone by the time a scene is loaded, and captures this to
    // reach trace.
    void SetUp() override {
        // Each scene builds one root with a child, both tracked, as scene data would.
        for (std::string name : {"boot", "menu", "city"})
            engine().AddScene(name, [this, name](Engine& e) {
                GameObject* root = e.CreateObject(name + "-root");
                GameObject* child = e.CreateObject(name + "-child", root);
                for (GameObject* o : {root, child}) {
                    auto* t = o->AddComponent<Tracked>();
                    t->trace = &trace;
                    t->id = o->name;
                    t->configured = 7;  // assembly sets fields after AddComponent, before Awake
                }
            });
    }
    Engine& engine() { return world.e(); }

    // Declared before world and so destroyed after it: an OnDestroy that runs while the world is
    // torn down still writes into a live vector.
    Trace trace;
    testing_support::World world;
};

TEST_F(SceneTest, BuildListByIndexAndName) {
    EXPECT_EQ(engine().sceneCount(), 3);
    EXPECT_EQ(engine().SceneIndexOf("menu"), 1);
    EXPECT_EQ(engine().SceneIndexOf("nowhere"), -1);
    // Before the first load there is no active scene, reported as index -1 and an empty name.
    EXPECT_EQ(engine().activeSceneIndex(), -1);
    EXPECT_EQ(engine().activeSceneName(), "");

    // Loads within the call, with no frame stepped. The trace therefore holds both Awakes, parent
    // first, and no Start.
    engine().LoadSceneNow(2);
    EXPECT_EQ(SceneManager::activeSceneIndex(), 2);
    EXPECT_EQ(SceneManager::activeSceneName(), "city");
    EXPECT_EQ(trace, (Trace{"city-root:Awake(7)", "city-child:Awake(7)"}));
    EXPECT_NE(engine().Find("city-child"), nullptr);
}

TEST_F(SceneTest, LoadSceneTakesEffectAtTheEndOfTheFrame) {
    engine().LoadSceneNow(0);
    std::vector<int> loaded;
    // Added after boot was loaded, so the list records just the later load of menu.
    engine().sceneLoaded.Add([&](int index) { loaded.push_back(index); });
    // Asks for the load from Update and samples the active scene in LateUpdate of the same frame,
    // which shows whether the switch waited for the frame to end.
    struct Loader : Behaviour {
        bool load = false;
        std::string sceneDuringLateUpdate;
        void Update() override {
            if (load) SceneManager::LoadScene("menu");
        }
        void LateUpdate() override { sceneDuringLateUpdate = SceneManager::activeSceneName(); }
    };
    GameObject* keeper = engine().CreateObject("keeper");
    DontDestroyOnLoad(keeper);
    auto* loader = keeper->AddComponent<Loader>();
    GameObject* keptChild = engine().CreateObject("kept-child", keeper);
    // Taken while boot is alive; it must read as empty once the load has destroyed the object.
    Ref<GameObject> bootRoot(engine().Find("boot-root"));
    // Lets the boot objects run their Start first, so that after the clear the trace holds nothing
    // but the effects of the load.
    world.Step();
    trace.clear();

    loader->load = true;
    world.Step();
    // Without this reset the next Step would request menu again.
    loader->load = false;
    EXPECT_EQ(loader->sceneDuringLateUpdate, "boot");
    EXPECT_EQ(engine().activeSceneName(), "menu");
    EXPECT_EQ(loaded, std::vector<int>{1});
    // The old scene is destroyed before the new one wakes. The exact comparison also shows that no
    // Start runs in the frame of the load.
    EXPECT_EQ(trace, (Trace{"boot-root:OnDestroy", "boot-child:OnDestroy", "menu-root:Awake(7)",
                            "menu-child:Awake(7)"}));
    EXPECT_FALSE(bootRoot);
    EXPECT_EQ(keptChild->transform().parent(), &keeper->transform()) << "kept roots keep their children";
    EXPECT_EQ(engine().Find("kept-child"), keptChild);
    // Four objects remain: keeper, kept-child, menu-root and menu-child.
    EXPECT_EQ(engine().objectCount(), 4u);

    // Start of the newly loaded objects comes in the frame after the load.
    world.Step();
    EXPECT_EQ(trace.back(), "menu-child:Start");
}

TEST_F(SceneTest, DontDestroyOnLoadRefusesAChildObject) {
    engine().LoadSceneNow(0);
    LogCapture log;
    GameObject* child = engine().Find("boot-child");
    DontDestroyOnLoad(child);
    EXPECT_TRUE(log.Contains("root", LogLevel::Warning));
    // The refused call must leave the child an ordinary scene object, so this reference has to go
    // empty when menu replaces boot.
    Ref<GameObject> ref(child);
    engine().LoadScene(1);
    world.Step();
    EXPECT_FALSE(ref);
}

TEST_F(SceneTest, LoadSceneAsyncClimbsToNinetyPercentAndWaitsForActivation) {
    engine().LoadSceneNow(0);
    engine().asyncLoadFrames = 4;
    auto op = SceneManager::LoadSceneAsync("city");
    ASSERT_NE(op, nullptr);
    op->allowSceneActivation = false;

    std::vector<float> progress;
    // Eight frames are twice the load length, so the wait at 0.9 is observed over several frames
    // and not just on arrival.
    for (int i = 0; i < 8; ++i) {
        world.Step();
        progress.push_back(op->progress);
    }
    // Samples 0 to 3 belong to the four load frames and must rise strictly; from sample 3 on the
    // value stays at 0.9 until activation is allowed.
    for (std::size_t i = 1; i < 4; ++i) EXPECT_GT(progress[i], progress[i - 1]) << i;
    for (std::size_t i = 3; i < progress.size(); ++i) EXPECT_FLOAT_EQ(progress[i], 0.9f) << i;
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(engine().activeSceneName(), "boot");

    op->allowSceneActivation = true;
    world.Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(engine().activeSceneName(), "city");
    EXPECT_EQ(engine().Find("boot-root"), nullptr);
}

TEST_F(SceneTest, LoadSceneAsyncWithActivationAllowedLoadsWhenReady) {
    engine().asyncLoadFrames = 3;
    auto op = engine().LoadSceneAsync(1);
    // One frame short of the three the load takes, so neither the operation nor the active scene
    // may have changed yet.
    world.Frames(2);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(engine().activeSceneIndex(), -1);
    world.Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(engine().activeSceneIndex(), 1);
}

// A loading screen awaits the operation from a routine; a bad scene name must not leave it hanging.
TEST_F(SceneTest, UnknownSceneIsLoggedAndIgnored) {
    engine().LoadSceneNow(0);
    LogCapture log;
    engine().LoadScene(7);
    engine().LoadScene(-1);
    SceneManager::LoadScene("nowhere");
    // Three scenes have indices 0 to 2, which makes 3 the first index past the end.
    auto byIndex = engine().LoadSceneAsync(3);
    auto byName = SceneManager::LoadSceneAsync("nowhere");
    // Enough frames for a wrongly queued load to show itself.
    world.Frames(30);

    EXPECT_TRUE(log.Contains("build index 7", LogLevel::Error));
    EXPECT_TRUE(log.Contains("build index -1", LogLevel::Error));
    EXPECT_TRUE(log.Contains("'nowhere'", LogLevel::Error));
    EXPECT_TRUE(log.Contains("build index 3", LogLevel::Error));
    ASSERT_NE(byIndex, nullptr);
    ASSERT_NE(byName, nullptr);
    // A failed request still returns an operation, already done, so code polling or awaiting
    // isDone goes on.
    EXPECT_TRUE(byIndex->isDone);
    EXPECT_TRUE(byName->isDone);
    EXPECT_EQ(engine().activeSceneName(), "boot");
    EXPECT_NE(engine().Find("boot-root"), nullptr);
    // Finding boot-root is not enough, since a reload of boot would create another one; the
    // missing OnDestroy proves that the original stayed.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "boot-root:OnDestroy"), 0);
}

// ---------------------------------------------------------------------------------------------------------
// Transform.

void ExpectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

void ExpectSameRotation(const Quat& actual, const Quat& expected) {
    // Measured in degrees. Comparing the angle and not the components lets q and -q, which are the
    // same rotation, count as equal.
    EXPECT_LT(Quat::Angle(actual, expected), 0.01f);
}

// The rotation checks above, and game code waiting for a turn to finish, need Angle to resolve tiny angles.
TEST(QuatAngleTest, ResolvesSmallAnglesAndIgnoresTheSignOfTheQuaternion) {
    const Quat q = Quat::Euler(10, 75, -20);
    EXPECT_LT(Quat::Angle(q, q), 1e-4f);
    EXPECT_LT(Quat::Angle(q, Quat{-q.x, -q.y, -q.z, -q.w}), 1e-4f);
    // Half the limit used by ExpectSameRotation. The cosine of half this angle differs from 1 by
    // about 1e-9, less than a float can hold near 1, so an arc cosine of a float dot product would
    // return 0 here.
    EXPECT_NEAR(Quat::Angle(q, q * Quat::AngleAxis(0.005f, Vec3::Up())), 0.005f, 5e-4f);
    EXPECT_NEAR(Quat::Angle(Quat::Identity(), Quat::AngleAxis(90, Vec3::Right())), 90.0f, 1e-3f);
    // 180 degrees is the largest angle two rotations can be apart.
    EXPECT_NEAR(Quat::Angle(Quat::Identity(), Quat::AngleAxis(180, Vec3::Up())), 180.0f, 1e-3f);
}

class TransformTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A turned, scaled parent with a child and a grandchild, as the city's street furniture is built.
        a = world.e().CreateObject("a");
        b = world.e().CreateObject("b", a);
        c = world.e().CreateObject("c", b);
        a->transform().localPosition = {10, 0, 0};
        // This turn takes +x to -z and +z to +x, which the expected positions below rely on.
        a->transform().localRotation = Quat::AngleAxis(90, Vec3::Up());
        a->transform().localScale = {2, 2, 2};
        b->transform().localPosition = {1, 0, 0};
        c->transform().localPosition = {0, 0, 1};
        c->transform().localRotation = Quat::AngleAxis(90, Vec3::Up());
    }
    Transform& T(GameObject* o) { return o->transform(); }

    testing_support::World world;
    GameObject *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(TransformTest, WorldPoseComposesThroughParents) {
    // a turns +x into -z and scales by 2: b's (1,0,0) lands 2 m behind a.
    ExpectNear(T(b).position(), {10, 0, -2});
    ExpectSameRotation(T(b).rotation(), Quat::AngleAxis(90, Vec3::Up()));
    // c is 1 m along b's forward (a's forward is +x), doubled by a's scale.
    ExpectNear(T(c).position(), {12, 0, -2});
    // The 90 degree turns of a and c add up; b has no turn of its own.
    ExpectSameRotation(T(c).rotation(), Quat::AngleAxis(180, Vec3::Up()));
    ExpectNear(T(c).forward(), {0, 0, -1});
    ExpectNear(T(c).lossyScale(), {2, 2, 2});
    EXPECT_NEAR(T(b).eulerYaw().y, 90.0f, 1e-3f);

    ExpectNear(T(a).InverseTransformPoint(T(a).TransformPoint({3, 4, 5})), {3, 4, 5});
    // Takes a world position, which has to be converted back through both parents. For (0,5,0),
    // removing a's offset, turn and scale gives (0,2.5,-5), and removing b's offset leaves a local
    // position of (-1,2.5,-5).
    T(c).SetPosition({0, 5, 0});
    ExpectNear(T(c).position(), {0, 5, 0});
    T(c).SetRotation(Quat::Identity());
    ExpectSameRotation(T(c).rotation(), Quat::Identity());
}

TEST_F(TransformTest, SetParentKeepsWorldPoseOrLocalPose) {
    const Vec3 pos = T(c).position();
    const Quat rot = T(c).rotation();
    T(c).SetParent(nullptr);  // worldPositionStays by default
    EXPECT_EQ(T(c).parent(), nullptr);
    EXPECT_EQ(T(b).childCount(), 0);
    ExpectNear(T(c).position(), pos);
    ExpectSameRotation(T(c).rotation(), rot);

    // Becomes the second child of a, after b, hence index 1 below.
    T(c).SetParent(&T(a), true);
    ExpectNear(T(c).position(), pos);
    ExpectSameRotation(T(c).rotation(), rot);
    EXPECT_EQ(T(a).GetChild(1), &T(c));

    const Vec3 local = T(c).localPosition;
    // With false the local numbers are kept and the world position moves. Here local is (1,0,1):
    // under a that was (12,0,-2) in the world, under b it is (12,0,-4).
    T(c).SetParent(&T(b), false);
    ExpectNear(T(c).localPosition, local);
    ExpectNear(T(c).position(), T(b).TransformPoint(local));
}

TEST_F(TransformTest, SetParentRefusesACycle) {
    LogCapture log;
    // Both a descendant and the transform itself are refused as parent, and the hierarchy must be
    // left as it was.
    T(a).SetParent(&T(c));
    T(a).SetParent(&T(a));
    EXPECT_TRUE(log.Contains("cannot become a child", LogLevel::Error));
    EXPECT_EQ(T(a).parent(), nullptr);
    EXPECT_EQ(T(c).parent(), &T(b));
    EXPECT_TRUE(T(c).IsChildOf(&T(a)));
    EXPECT_FALSE(T(a).IsChildOf(&T(c)));
}

// A path is followed from the direct children, one level per segment. "c" alone yields null
// although c is in the subtree, and a missing segment anywhere fails the whole path.
TEST_F(TransformTest, FindByPath) {
    struct Case {
        const char* path;
        Transform* expected;
    } cases[] = {{"b", &T(b)}, {"b/c", &T(c)}, {"c", nullptr}, {"b/x", nullptr}, {"x/c", nullptr}};
    for (auto& k : cases) EXPECT_EQ(T(a).Find(k.path), k.expected) << "'" << k.path << "'";
}

TEST_F(TransformTest, GetChildOutOfRangeIsLoggedAndNull) {
    LogCapture log;
    EXPECT_EQ(T(a).GetChild(0), &T(b));
    EXPECT_EQ(T(a).GetChild(1), nullptr);
    EXPECT_EQ(T(a).GetChild(-1), nullptr);
    EXPECT_EQ(T(c).GetChild(0), nullptr);
    EXPECT_TRUE(log.Contains("index 1 is outside the 1 children of 'a'", LogLevel::Error));
    EXPECT_TRUE(log.Contains("index -1", LogLevel::Error));
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDisablesTheSubtree) {
    struct Flag : Behaviour {
        int enables = 0, disables = 0;
        void OnEnable() override { ++enables; }
        void OnDisable() override { ++disables; }
    };
    // Added to an active object, so OnEnable has run once by now; the return under a makes it two.
    auto* flag = c->AddComponent<Flag>();
    GameObject* hidden = world.e().CreateObject("hidden");
    hidden->SetActive(false);
    // Only b is moved. The change of active state has to travel down to c, whose own active flag
    // is untouched.
    T(b).SetParent(&T(hidden));
    EXPECT_FALSE(c->activeInHierarchy());
    EXPECT_EQ(flag->disables, 1);
    T(b).SetParent(&T(a));
    EXPECT_TRUE(c->activeInHierarchy());
    EXPECT_EQ(flag->enables, 2);
}

}  // namespace
}  // namespace platform
