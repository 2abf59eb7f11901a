// The game scene in a runtime of the test's own, with an in-memory trace.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/project_settings.h"
#include "engine/core/trace.h"
#include "engine/loop/runtime.h"
#include "engine/sdk/publisher_sdk.h"
#include "engine/ui/ui_system.h"
#include "engine/view/screen.h"
#include "tests/support/game_project.h"
#include "tests/support/trace_lines.h"

namespace ironsink_test {

using test_support::GameProject;

// The game scene in a runtime; one per test, or several in one test.
class GameWorld {
 public:
  GameWorld() : runtime_(GameProject(), IRONSINK_SOURCE_ASSETS, nullptr) {
    runtime_.Service<engine::Screen>().SetSize(1080, 1920);
    runtime_.System<engine::UiSystem>();
    runtime_.SetTrace(std::make_unique<engine::Trace>(trace_, runtime_.time()));
  }

  void Load() { runtime_.LoadScene("scenes/main"); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      runtime_.RunFrame(1.0f / 60);
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  template <class T>
  T* Find() {
    return runtime_.scene().FindFirst<T>(true);
  }

  // The node or component `ref` names while it lives; null once it is destroyed.
  engine::Node* Live(const engine::NodeRef& ref) { return runtime_.scene().Resolve(ref); }
  template <class T>
  T* Live(const engine::ComponentRef<T>& ref) {
    return runtime_.scene().Resolve(ref);
  }

  std::vector<engine::Json> Events(const std::string& ev) {
    return test_support::TraceEvents(trace_.str(), ev);
  }
  // The publisher calls so far, "level_started 2" and the like.
  std::vector<std::string> SdkCalls() {
    std::vector<std::string> out;
    for (auto& e : Events("sdk"))
      out.push_back(e["call"].get<std::string>() +
                    (e.contains("level") ? " " + std::to_string(e["level"].get<int>()) : ""));
    return out;
  }
  void ClearTrace() { trace_.str(""); }

  std::ostringstream trace_;
  engine::Runtime runtime_;
};

class GameFixture : public ::testing::Test, public GameWorld {};

}  // namespace ironsink_test
