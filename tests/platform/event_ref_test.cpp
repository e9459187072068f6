// Multicast events and weak Ref handles: dispatch order, changes during dispatch, owners that go away.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/event.h"
#include "platform/ref.h"
#include "tests/support/world.h"

namespace platform {
namespace {

using Trace = std::vector<std::string>;

class Listener : public Behaviour {};
// Exists so that a lookup by the base type can be seen to find a derived component.
class DerivedListener : public Listener {};

// `world` is declared after `trace` and so is destroyed first; the trace is still there for
// anything that runs while the world goes down.
class EventTest : public ::testing::Test {
protected:
    // Each listener gets an object of its own, so destroying one owner's object leaves the others
    // alone. The world owns the result.
    Listener* MakeListener(const std::string& name) {
        return world.e().CreateObject(name)->AddComponent<Listener>();
    }
    Trace trace;
    testing_support::World world;
};

TEST_F(EventTest, InvokesListenersInSubscriptionOrderWithTheArguments) {
    Event<int, std::string> e;
    Listener* owner = MakeListener("o");
    e.Add([&](int n, std::string s) { trace.push_back("a" + std::to_string(n) + s); });
    e.Add(owner, [&](int n, std::string s) { trace.push_back("b" + std::to_string(n) + s); });
    e.Add([&](int n, std::string s) { trace.push_back("c" + std::to_string(n) + s); });
    e.Invoke(1, "x");
    // The call operator dispatches just as Invoke does. Listeners with and without an owner share
    // one order, so "b" stays between "a" and "c".
    e(2, "y");
    EXPECT_EQ(trace, (Trace{"a1x", "b1x", "c1x", "a2y", "b2y", "c2y"}));
    EXPECT_EQ(e.Count(), 3u);
}

TEST_F(EventTest, ListenerRemovedDuringDispatchIsSkipped) {
    Event<> e;
    // Declared ahead of the listeners and captured by reference, because a listener needs an id
    // that Add returns only after the lambda has been built.
    Event<>::Id later = 0, self = 0;
    e.Add([&] {
        trace.push_back("first");
        e.Remove(later);
    });
    self = e.Add([&] {
        trace.push_back("self");
        e.Remove(self);  // removing the running listener is fine too
    });
    later = e.Add([&] { trace.push_back("later"); });
    e.Add([&] { trace.push_back("last"); });
    e.Invoke();
    EXPECT_EQ(trace, (Trace{"first", "self", "last"}));
    trace.clear();
    // The first listener now removes an id that is already gone, which must change nothing.
    e.Invoke();
    EXPECT_EQ(trace, (Trace{"first", "last"}));
    EXPECT_EQ(e.Count(), 2u);
}

TEST_F(EventTest, ListenerAddedDuringDispatchWaitsForTheNextDispatch) {
    Event<> e;
    bool added = false;
    e.Add([&] {
        trace.push_back("adder");
        // Only the first dispatch adds listeners. Without the flag, the second would add 16 more.
        if (!added) {
            added = true;
            // Enough additions to force the listener storage to grow mid-dispatch.
            for (int i = 0; i < 16; ++i) e.Add([&, i] { trace.push_back("new" + std::to_string(i)); });
        }
    });
    e.Add([&] { trace.push_back("old"); });
    e.Invoke();
    EXPECT_EQ(trace, (Trace{"adder", "old"}));
    trace.clear();
    e.Invoke();
    // The adder, the old listener and the 16 new ones make 18. The new ones come after the two
    // that were there before, so "new0" is at index 2.
    EXPECT_EQ(trace.size(), 18u);
    EXPECT_EQ(trace[2], "new0");
}

TEST_F(EventTest, ClearDuringDispatchStopsTheRest) {
    Event<> e;
    e.Add([&] {
        trace.push_back("a");
        e.Clear();
    });
    e.Add([&] { trace.push_back("b"); });
    e.Invoke();
    // The clear lasts: the second dispatch finds nobody, so "a" stays the only entry.
    e.Invoke();
    EXPECT_EQ(trace, (Trace{"a"}));
    EXPECT_EQ(e.Count(), 0u);
}

TEST_F(EventTest, NestedDispatchSeesTheSameListeners) {
    Event<int> e;
    e.Add([&](int depth) {
        trace.push_back("outer" + std::to_string(depth));
        if (depth == 0) e.Invoke(1);
    });
    Event<int>::Id second = e.Add([&](int depth) { trace.push_back("second" + std::to_string(depth)); });
    e.Add([&](int depth) {
        if (depth == 1) e.Remove(second);  // removed inside the inner dispatch, after it ran there
        trace.push_back("third" + std::to_string(depth));
    });
    // The outer dispatch runs "outer0", which starts the inner one: "outer1", "second1", "third1".
    // The last of these removes `second`, so when the outer dispatch resumes it skips that
    // listener and goes on to "third0". A removal in an inner dispatch thus counts for the outer
    // one still under way.
    e.Invoke(0);
    EXPECT_EQ(trace, (Trace{"outer0", "outer1", "second1", "third1", "third0"}));
}

TEST_F(EventTest, RemoveByOwnerTakesOffAllOfThatOwnersListeners) {
    Event<> e;
    Listener* a = MakeListener("a");
    Listener* b = MakeListener("b");
    e.Add(a, [&] { trace.push_back("a1"); });
    e.Add(b, [&] { trace.push_back("b"); });
    e.Add(a, [&] { trace.push_back("a2"); });
    e.Add([&] { trace.push_back("free"); });
    EXPECT_TRUE(e.Has(a));
    e.Remove(a);
    EXPECT_FALSE(e.Has(a));
    // The listener without an owner must not be matched by a null owner; "free" in the trace below
    // shows that it stays.
    e.Remove(static_cast<const Object*>(nullptr));  // no owner given: nothing to take off
    e.Invoke();
    EXPECT_EQ(trace, (Trace{"b", "free"}));
}

TEST_F(EventTest, DestroyedOwnersListenerIsSkipped) {
    Event<> e;
    Listener* a = MakeListener("a");
    Listener* b = MakeListener("b");
    e.Add(a, [&] { trace.push_back("a"); });
    e.Add(b, [&] { trace.push_back("b"); });
    Destroy(a->gameObject());
    e.Invoke();  // destruction is deferred: the owner is still present
    world.Step();
    e.Invoke();
    // The first dispatch runs both listeners. The second comes after the flush and reaches only
    // `b`, which gives the second "b".
    EXPECT_EQ(trace, (Trace{"a", "b", "b"}));
    EXPECT_EQ(e.Count(), 1u);
    EXPECT_FALSE(e.Has(a));
}

// A destroyed owner's entry lingers until the next dispatch; Has must not count it (a new behaviour at the
// same address guarding `if (!e.Has(this)) e.Add(this, ...)` would otherwise never subscribe).
TEST_F(EventTest, DestroyedOwnerHasNoListenersEvenBeforeTheNextDispatch) {
    Event<> e;
    Listener* a = MakeListener("a");
    // Keeps the address for asking Has once the listener is gone; the test itself never reads
    // through it after that.
    const Object* gone = a;
    e.Add(a, [&] { trace.push_back("a"); });
    e.Add([&] { trace.push_back("free"); });
    Destroy(a->gameObject());
    EXPECT_TRUE(e.Has(gone)) << "present until the flush";
    world.Step();
    EXPECT_FALSE(e.Has(gone));
    EXPECT_TRUE(e.Has(nullptr)) << "the listener without an owner is untouched";
    // The count leaves out the expired entry too, although no dispatch has run to drop it.
    EXPECT_EQ(e.Count(), 1u);
}

TEST_F(EventTest, DestroyingObjectsDuringADispatchIsSafe) {
    Event<> e;
    Listener* a = MakeListener("a");
    Listener* b = MakeListener("b");
    Ref<Listener> refs[] = {a, b};
    e.Add(a, [&] {
        trace.push_back("a");
        // One owner loses its whole object and the other only its component, so both ways of going
        // away are covered. Neither takes effect before the flush, so `b` still gets its turn in
        // this dispatch.
        Destroy(a->gameObject());
        Destroy(b);
    });
    e.Add(b, [&] { trace.push_back("b"); });
    // The dispatch runs inside a frame, from a behaviour's Update, as game code would.
    struct Caller : Behaviour {
        // Must be set before the first Update, which follows it without a null check. The test
        // sets it right after adding the component, before any step.
        Event<>* event = nullptr;
        void Update() override { event->Invoke(); }
    };
    world.e().CreateObject("caller")->AddComponent<Caller>()->event = &e;
    world.Step();
    // The caller dispatches again in this second frame. Both owners are gone by then, so the trace
    // does not grow.
    world.Step();
    EXPECT_EQ(trace, (Trace{"a", "b"}));
    EXPECT_FALSE(refs[0]);
    EXPECT_FALSE(refs[1]);
    EXPECT_EQ(e.Count(), 0u);
}

TEST_F(EventTest, ListenerOwnedByAnUntrackedObjectNeverRuns) {
    // An owner the engine does not own cannot be watched; the listener is treated as already gone.
    Event<> e;
    // Made without the engine, so nothing could tell the event when it goes away. Dropping its
    // listener avoids a call into a dead owner later.
    Listener onStack;
    e.Add(&onStack, [&] { trace.push_back("stack"); });
    e.Invoke();
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(e.Count(), 0u);
}

// ---------------------------------------------------------------------------------------------------------
// Ref.

class RefTest : public EventTest {};

TEST_F(RefTest, ReadsTheObjectUntilItsDestructionIsFlushed) {
    Listener* l = MakeListener("l");
    Ref<Listener> component(l);
    Ref<GameObject> object(l->gameObject());
    // Made from another Ref and not from the pointer, it must expire together with the first one.
    Ref<Behaviour> base(component);  // a Ref converts to a Ref of a base
    EXPECT_EQ(component.get(), l);
    EXPECT_EQ(component, l);
    EXPECT_EQ(base.get(), l);
    EXPECT_TRUE(object);

    Destroy(l->gameObject());
    EXPECT_EQ(component.get(), l) << "destruction waits for the end of the frame";
    world.Step();
    EXPECT_EQ(component.get(), nullptr);
    EXPECT_EQ(component, nullptr);
    EXPECT_FALSE(object);
    EXPECT_FALSE(base);
}

TEST_F(RefTest, ComponentRefFollowsTheComponentNotTheObject) {
    GameObject* go = world.e().CreateObject("go");
    Ref<Listener> first(go->AddComponent<Listener>());
    Ref<DerivedListener> second(go->AddComponent<DerivedListener>());
    Destroy(first.get());
    world.Step();
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    // The lookup by base type finds the derived component, the only match left once the plain one
    // has been removed.
    EXPECT_EQ(go->GetComponent<Listener>(), second.get());
}

TEST_F(RefTest, EmptyResetAndUntrackedRefsReadNull) {
    Ref<Listener> empty;
    Ref<Listener> fromNull(nullptr);
    EXPECT_FALSE(empty);
    EXPECT_FALSE(fromNull);
    // Refs that hold nothing compare equal, however they came to be empty.
    EXPECT_EQ(empty, fromNull);

    Listener* l = MakeListener("l");
    Ref<Listener> r(l);
    // Resetting only lets go of the listener and does not destroy it, so the same pointer can be
    // tracked again below.
    r.Reset();
    EXPECT_FALSE(r);
    r.Reset(l);
    EXPECT_TRUE(r);

    Listener onStack;
    Ref<Listener> untracked(&onStack);
    EXPECT_FALSE(untracked) << "an object the engine does not own cannot be tracked";
}

TEST(RefEngineTest, RefOutlivingItsEngineReadsNull) {
    Ref<GameObject> ref;
    {
        testing_support::World world;
        ref = world.e().CreateObject("temporary");
        EXPECT_TRUE(ref);
    }
    // The object was never destroyed by a call; the end of its world alone is enough to make the
    // Ref read null.
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace platform
