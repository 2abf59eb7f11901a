// A runtime with a physics world and helpers to put bodies, colliders and triggers in it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/project_settings.h"
#include "engine/loop/runtime.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/node.h"

namespace engine::testing {

// Writes down every trigger entry and exit its node sees, by the other node's name.
class TriggerLog : public Component {
 public:
  std::vector<std::string> events;
  void HandleTriggerEntry(Collider& other) { events.push_back("enter " + other.node().name()); }
  void HandleTriggerExit(Collider& other) { events.push_back("exit " + other.node().name()); }
};

inline ProjectSettings TestProject() {
  return ProjectSettings::Parse(R"({
    "layers": ["Default", "", "", "", "", "", "", "", "FallObject", "Ground", "HoleGround", "Hole"],
    "ignore_collisions": [["Hole", "Ground"]]
  })",
                                "test project.json");
}

class PhysicsFixture : public ::testing::Test {
 protected:
  PhysicsFixture() : runtime_(TestProject(), ".", nullptr) {
    runtime_.log().SetConsole(false);
    runtime_.log().AddSink([this](LogLevel level, const std::string& line) {
      if (level == LogLevel::kWarning) warnings_.push_back(line);
    });
  }

  PhysicsWorld& world() { return runtime_.System<PhysicsWorld>(); }
  Scene& scene() { return runtime_.scene(); }

  // A box collider on a new top-level node; with a rigid body when `mass` is above 0.
  BoxCollider* Box(const std::string& name, Vec3 position, Vec3 size, float mass = 0,
                   bool trigger = false) {
    Node* node = scene().CreateNode(name);
    node->SetPosition(position);
    if (mass > 0) node->AddComponent<RigidBody>()->SetMass(mass);
    auto* box = node->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    return box;
  }

  // A small body under no gravity, drifting at `velocity`.
  BoxCollider* Drifter(const std::string& name, Vec3 from, Vec3 velocity) {
    BoxCollider* c = Box(name, from, {0.5f, 0.5f, 0.5f}, 1);
    auto* body = c->node().Get<RigidBody>();
    body->SetUseGravity(false);
    body->SetVelocity(velocity);
    return c;
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i)
      runtime_.RunFrame(runtime_.project().fixed_delta);
  }

  Runtime runtime_;
  std::vector<std::string> warnings_;
};

}  // namespace engine::testing
