#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine.h"
#include "platform/physics.h"
#include "tests/support/world.h"
#include "vehicles/statics.h"

namespace courier::testing_parked_car {

// Scripts on the player that a walk must switch off (by their names) and one it must leave alone.
class WalkerController : public platform::Behaviour {};
class InputGate : public platform::Behaviour {};
class Nameplate : public platform::Behaviour {};

/// A car 2 m wide and 4 m long (its middle 0.75 m up) at the origin facing +z, in its 6 by 8 m zone, on
/// flat ground, with a door point on its left; the player waits outside the zone. A test adds its walk
/// to the car in `AddWalk`, inside the scene's build.
class ParkedCarFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetVehiclesStatics();
        w = std::make_unique<testing_support::World>();
        auto& e = w->e();
        auto* ground = e.CreateObject("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<platform::BoxCollider>()->size = {200, 1, 200};

        car = e.CreateObject("ParkedCar");
        auto* body = car->AddComponent<platform::BoxCollider>();
        body->size = {2, 1.5f, 4};
        body->center = {0, 0.75f, 0};
        auto* zone = car->AddComponent<platform::BoxCollider>();
        zone->isTrigger = true;
        zone->size = {6, 3, 8};
        door = e.CreateObject("LeftDoor");
        door->transform().SetPosition({-1.6f, 0, 0.5f});
        e.BeginBuild();
        AddWalk();
        e.EndBuild();

        player = e.CreateObject("Player");
        player->tag = "Player";
        auto* capsule = player->AddComponent<platform::CapsuleCollider>();
        capsule->radius = 0.3f;
        capsule->height = 1.8f;
        capsule->center = {0, 0.9f, 0};
        playerBody = player->AddComponent<platform::Rigidbody>();
        playerBody->SetKinematic(true);
        controller = player->AddComponent<WalkerController>();
        gate = player->AddComponent<InputGate>();
        gate->SetEnabled(false);  // off before the walk: it must stay off after it
        nameplate = player->AddComponent<Nameplate>();
        player->transform().SetPosition({0, 0, 30});
        w->Step();
    }
    void TearDown() override {
        w.reset();
        ResetVehiclesStatics();
    }
    virtual void AddWalk() = 0;
    void EnterAt(platform::Vec3 p) {
        player->transform().SetPosition(p);
        w->Step(0.02f);
    }
    std::unique_ptr<testing_support::World> w;
    platform::GameObject *car = nullptr, *door = nullptr, *player = nullptr;
    platform::Rigidbody* playerBody = nullptr;
    platform::Behaviour *controller = nullptr, *gate = nullptr, *nameplate = nullptr;
};

}  // namespace courier::testing_parked_car
