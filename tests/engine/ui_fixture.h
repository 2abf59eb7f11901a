// A runtime with a screen, the UI service and a trace in memory, and helpers that build UI trees
// from content text, for the UI and camera tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/project_settings.h"
#include "engine/core/trace.h"
#include "engine/loop/runtime.h"
#include "engine/scene/node.h"
#include "engine/scene/object_template.h"
#include "engine/ui/ui_system.h"
#include "engine/view/screen.h"
#include "tests/support/trace_lines.h"

namespace ironsink_test {

class UiFixture : public ::testing::Test {
 public:
  UiFixture() : runtime_(engine::ProjectSettings(), IRONSINK_TEST_DATA, nullptr) {
    runtime_.Service<engine::Screen>().SetSize(1080, 1920);
    runtime_.System<engine::UiSystem>();
    runtime_.SetTrace(std::make_unique<engine::Trace>(trace_, runtime_.time()));
  }

  engine::Screen& screen() { return runtime_.Service<engine::Screen>(); }
  engine::UiSystem& ui() { return runtime_.System<engine::UiSystem>(); }

  // Instantiates {"node": <node>} at the top of the scene.
  engine::Node* Build(const engine::Json& node) {
    auto tmpl = engine::ObjectTemplate::FromText(runtime_.assets(),
                                                 engine::Json{{"node", node}}.dump(), "test.json");
    return tmpl->Instantiate(runtime_.scene());
  }

  // A root canvas node named `name` with a scaler, holding `children`.
  static engine::Json CanvasNode(const std::string& name, engine::Json children,
                                 engine::Json scaler = engine::Json::object(), int sort_order = 0) {
    engine::Json components = engine::Json::array();
    components.push_back({{"type", "Canvas"}, {"sort_order_", sort_order}});
    if (!scaler.empty()) {
      scaler["type"] = "CanvasScaler";
      components.push_back(scaler);
    }
    return {{"name", name}, {"components", components}, {"children", children}};
  }

  // A UI node with a layout rectangle and, optionally, more components.
  static engine::Json UiNode(const std::string& name, engine::Json rect,
                             engine::Json more = engine::Json::array(),
                             engine::Json children = engine::Json::array()) {
    rect["type"] = "UiRect";
    engine::Json components = engine::Json::array({rect});
    for (auto& c : more)
      components.push_back(c);
    return {{"name", name}, {"components", components}, {"children", children}};
  }

  std::vector<engine::Json> TraceEvents(const std::string& ev) {
    return test_support::TraceEvents(trace_.str(), ev);
  }

  std::ostringstream trace_;
  engine::Runtime runtime_;
};

}  // namespace ironsink_test
