// The assert tier: broken contracts reach a replaceable handler; expired and empty handles are caught there.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/assert.h"
#include "platform/engine.h"
#include "platform/ref.h"
#include "tests/support/asserts.h"
#include "tests/support/world.h"

namespace platform {
namespace {

using testing_support::AssertFailed;
using testing_support::RecordedAsserts;
using testing_support::ThrowingAsserts;

// Gives the tests a member to read through a Ref, since reading it is what forces the checked
// dereference.
class Probe : public Behaviour {
public:
    int value = 7;
};

// Runs `f` and returns the message of the broken contract it reported, or "" when none.
std::string BrokenContract(const std::function<void()>& f) {
    // The throwing handler is in place only for this scope. The exception leaves `f` at the broken
    // contract, so nothing after that point in `f` runs and the null pointer is never followed.
    ThrowingAsserts throwing;
    try {
        f();
    } catch (const AssertFailed& e) {
        return e.what();
    }
    return "";
}

TEST(AssertTest, DereferencingAnUnusableRefReportsWhyInsteadOfFollowingNull) {
    // `make` builds the Ref inside the world the loop hands it, so every case gets a new engine.
    // `why` is a fragment that the reported message must contain.
    struct Case {
        const char* name;
        std::function<Ref<Probe>(testing_support::World&)> make;
        const char* why;
    };
    const Case cases[] = {
        {"destroyed at the flush",
         [](testing_support::World& w) {
             Ref<Probe> r(w.e().CreateObject("p")->AddComponent<Probe>());
             Destroy(r->gameObject());
             // Destroy only marks the object; the step flushes it. Without the step the Ref would
             // still be usable and no contract would break.
             w.Step();
             return r;
         },
         "destroyed"},
        {"component removed alone",
         [](testing_support::World& w) {
             Ref<Probe> r(w.e().CreateObject("p")->AddComponent<Probe>());
             // Only the component goes and its object stays, which shows that the Ref watches the
             // component itself.
             Destroy(r.get());
             w.Step();
             return r;
         },
         "destroyed"},
        {"never set", [](testing_support::World&) { return Ref<Probe>(); }, "empty"},
        {"not owned by the engine",
         [](testing_support::World&) {
             // Static, so the address still points at a live object after the lambda returns. The
             // Ref reads as empty because the engine does not own the probe, not because the probe
             // is gone.
             static Probe onStack;
             return Ref<Probe>(&onStack);
         },
         "empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::World w;
        Ref<Probe> r = c.make(w);
        // The arrow and the star are separate operators, so each needs its own check.
        EXPECT_NE(BrokenContract([&] { (void)r->value; }).find(c.why), std::string::npos);
        EXPECT_NE(BrokenContract([&] { (void)(*r).value; }).find(c.why), std::string::npos);
        EXPECT_EQ(BrokenContract([&] { (void)r.get(); }), "")
            << "get() reads null; only a dereference is checked";
    }
}

TEST(AssertTest, ARefThatOutlivedItsEngineIsCaughtAtTheDereference) {
    // Declared outside the block so that it outlives the world, and with it the engine, that made
    // its object.
    Ref<GameObject> r;
    {
        testing_support::World w;
        r = w.e().CreateObject("temporary");
        EXPECT_EQ(BrokenContract([&] { (void)r->name; }), "");
    }
    EXPECT_NE(BrokenContract([&] { (void)r->name; }).find("destroyed"), std::string::npos);
}

TEST(AssertTest, NoEngineIsABrokenContractForTheFacades) {
    // The facade check means something only when no engine is alive, so an engine left over from
    // elsewhere stops the test here.
    ASSERT_FALSE(Engine::exists());
    EXPECT_NE(BrokenContract([] { (void)Time::frameCount(); }).find("no engine exists"), std::string::npos);
}

TEST(AssertTest, ARecordingHandlerSeesEveryFailureAndTheCallerGoesOn) {
    int reached = 0;
    std::string file;
    {
        RecordedAsserts recorded;
        COURIER_ASSERT(1 + 1 == 2, "kept");
        // Fails because `reached` is still 0. The recording handler returns instead of throwing,
        // so the increment below runs.
        COURIER_ASSERT(reached > 0, "nothing reached yet");
        ++reached;
        ASSERT_EQ(recorded.failures.size(), 1u);
        EXPECT_EQ(recorded.failures[0].condition, "reached > 0");
        EXPECT_EQ(recorded.failures[0].message, "nothing reached yet");
        EXPECT_NE(recorded.failures[0].file.find("assert_test.cpp"), std::string::npos);
        EXPECT_GT(recorded.failures[0].line, 0);
        {
            // Handlers nest: this one takes over until its block ends. Its failure goes to the
            // exception and not to the recorder, which is why the recorder ends with 2 failures
            // and not 3.
            ThrowingAsserts inner;
            EXPECT_THROW(COURIER_ASSERT(false, "inner"), AssertFailed);
        }
        COURIER_ASSERT(false, "back to recording");  // the inner scope restored the recorder
        EXPECT_EQ(recorded.failures.size(), 2u);
    }
    EXPECT_EQ(reached, 1);
}

TEST(AssertDeathTest, TheDefaultHandlerLogsTheBrokenContractAndAborts) {
    // In this style the child process runs the test binary again from the start instead of
    // carrying on from a fork, which is the dependable choice when threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(COURIER_ASSERT(false, "a contract the caller broke"), "a contract the caller broke");
    EXPECT_DEATH(
        {
            Ref<Probe> empty;
            (void)empty->value;
        },
        "dereferenced an empty Ref");
}

}  // namespace
}  // namespace platform
