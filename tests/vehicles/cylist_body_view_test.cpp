/*
 * Flips the global front-camera flag and checks, one frame later, that the view has hidden or
 * shown the cap and swapped the body's extra material. Cyclist builds the rider with every
 * reference already wired, so a test only sets flags and steps the world.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/global_constant.h"
#include "platform/render.h"
#include "tests/support/world.h"
#include "vehicles/cylist_body_view.h"

namespace courier {
namespace {

/// A cyclist with a cap and a body drawn with two materials.
struct Cyclist {
    // Stays the first member: the initialisers below create their objects in it, and they run in
    // the order of declaration.
    testing_support::World w;
    platform::GameObject* rider = w.e().CreateObject("Rider");
    platform::GameObject* cap = w.e().CreateObject("Cap");
    platform::Renderer* body = rider->AddComponent<platform::Renderer>();
    std::shared_ptr<platform::Material> original = std::make_shared<platform::Material>();
    std::shared_ptr<platform::Material> seeThrough = std::make_shared<platform::Material>();
    CylistBodyView* view = nullptr;

    Cyclist() {
        // The camera flag is global, so it is cleared on both sides of a test to keep one from
        // starting in the view another left behind.
        GlobalConstant::ResetAll();
        cap->transform().SetParent(&rider->transform());
        body->extraMaterials = {original};
        view = rider->AddComponent<CylistBodyView>();
        view->cap = cap;
        view->body = body;
        view->origionalMat = original;
        view->transparentMat = seeThrough;
    }
    ~Cyclist() { GlobalConstant::ResetAll(); }
};

TEST(CylistBodyViewTest, TheFixedViewHidesTheCapAndSeesThroughTheBodyAndLeavingItRestoresBoth) {
    Cyclist c;
    c.w.Step();
    EXPECT_TRUE(c.cap->activeSelf());
    EXPECT_EQ(c.body->extraMaterials[0], c.original);

    GlobalConstant::isFrontCameraView = true;
    // The view compares the flag with its previous value each frame, so a change shows only after
    // a step.
    c.w.Step();
    EXPECT_FALSE(c.cap->activeSelf());
    EXPECT_EQ(c.body->extraMaterials[0], c.seeThrough);
    EXPECT_EQ(c.body->material.name, platform::Material{}.name) << "the main material is not touched";

    GlobalConstant::isFrontCameraView = false;
    c.w.Step();
    EXPECT_TRUE(c.cap->activeSelf());
    EXPECT_EQ(c.body->extraMaterials[0], c.original);
}

TEST(CylistBodyViewTest, StartingInTheFixedViewAppliesItAtOnce) {
    Cyclist c;
    GlobalConstant::isFrontCameraView = true;
    c.view->previousIsFrontView = true;  // equal to the flag: only the start applies it
    c.w.Step();
    EXPECT_FALSE(c.cap->activeSelf());
    EXPECT_EQ(c.body->extraMaterials[0], c.seeThrough);
}

}  // namespace
}  // namespace courier
