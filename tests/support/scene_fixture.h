// A runtime on simulated time for tests of the game's objects in a scene: its warnings and
// errors are kept in problems_ instead of printed, and the helpers the game's fixtures share
// build UI nodes and camera rigs and run single physics steps.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/project_settings.h"
#include "engine/loop/runtime.h"
#include "engine/scene/node.h"
#include "engine/ui/ui_rect.h"
#include "engine/view/camera.h"

namespace test_support {

class SceneFixture : public ::testing::Test {
 protected:
  explicit SceneFixture(const engine::ProjectSettings& project)
      : runtime_(project, IRONSINK_SOURCE_ASSETS, nullptr) {
    runtime_.log().SetConsole(false);
    runtime_.log().AddSink([this](engine::LogLevel level, const std::string& line) {
      if (level != engine::LogLevel::kInfo) problems_.push_back(line);
    });
  }

  // A node with a layout rectangle under `parent`.
  engine::Node* Ui(const std::string& name, engine::Node* parent) {
    engine::Node* n = parent->CreateChild(name);
    n->AddComponent<engine::UiRect>();
    return n;
  }
  // A camera rig "Center/Rot/Zoom/MainCamera": the centre at `center`, the view pitched down by
  // `pitch` degrees.
  engine::Node* Rig(const std::string& name, engine::Vec3 center, float pitch, bool enabled) {
    engine::Node* rig = runtime_.scene().CreateNode(name);
    engine::Node* c = rig->CreateChild("Center");
    c->SetLocalPosition(center);
    engine::Node* rot = c->CreateChild("Rot");
    rot->SetLocalEuler({pitch, 0, 0});
    engine::Node* cam = rot->CreateChild("Zoom")->CreateChild("MainCamera");
    cam->set_tag("MainCamera");
    cam->AddComponent<engine::Camera>()->SetEnabled(enabled);
    return rig;
  }

  // One frame of exactly one physics step.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i)
      runtime_.RunFrame(runtime_.project().fixed_delta);
  }
  engine::Input& input() { return runtime_.input(); }
  engine::StoredSettings& settings() { return runtime_.settings(); }

  engine::Runtime runtime_;
  std::vector<std::string> problems_;
};

}  // namespace test_support
