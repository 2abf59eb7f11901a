// A runtime with a screen, the UI service and an in-memory trace, building screens from content
// text for the screen tests.
#pragma once

#include <gtest/gtest.h>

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

// Each test gets a new fixture, and with it a new scene and an empty trace.
class ScreenFixture : public ::testing::Test {
 public:
  ScreenFixture() : runtime_(engine::ProjectSettings(), IRONSINK_TEST_DATA, nullptr) {
    // This is a 9:16 portrait screen with its centre at (540, 960); tests that hit a point on the
    // screen rely on this size.
    runtime_.Service<engine::Screen>().SetSize(1080, 1920);
    runtime_.System<engine::UiSystem>();
    // The trace writes into trace_ and takes its time from this runtime.
    runtime_.SetTrace(std::make_unique<engine::Trace>(trace_, runtime_.time()));
  }

  engine::Node* Build(const engine::Json& node) {
    // The description is written out as text and parsed again, so a test node goes through the
    // same template reading as content text.
    auto tmpl = engine::ObjectTemplate::FromText(runtime_.assets(),
                                                 engine::Json{{"node", node}}.dump(), "test.json");
    return tmpl->Instantiate(runtime_.scene());
  }

  // A UI node with a layout rectangle, the given components and children. One child goes as
  // Json::array({child}): a brace list of one Json is an array of it to gcc but the Json itself
  // to clang.
  static engine::Json Ui(const std::string& name, engine::Json more = engine::Json::array(),
                         engine::Json children = engine::Json::array(), bool active = true) {
    // The layout rectangle is put first, ahead of the components the caller adds.
    engine::Json components = engine::Json::array({{{"type", "UiRect"}}});
    for (auto& c : more)
      components.push_back(c);
    engine::Json n{{"name", name}, {"components", components}, {"children", children}};
    // The key is written only for inactive nodes; the others rely on the template's default.
    if (!active) n["active"] = false;
    return n;
  }
  static engine::Json ButtonNode(const std::string& name,
                                 engine::Json children = engine::Json::array()) {
    return Ui(name, {{{"type", "Image"}}, {{"type", "Button"}}}, children);
  }
  static engine::Json LabelNode(const std::string& name, const std::string& text = "") {
    return Ui(name, {{{"type", "TextLabel"}, {"text_", text}}});
  }

  std::vector<engine::Json> TraceEvents(const std::string& ev) {
    // The whole trace is read on each call, so the result covers everything since the fixture was
    // built.
    return test_support::TraceEvents(trace_.str(), ev);
  }
  std::vector<std::string> LogLines() {
    std::vector<std::string> out;
    for (auto& e : TraceEvents("log"))
      out.push_back(e["msg"]);
    return out;
  }
  // The node or component `ref` names while it lives; null once it is destroyed.
  engine::Node* Live(const engine::NodeRef& ref) { return runtime_.scene().Resolve(ref); }
  template <class T>
  T* Live(const engine::ComponentRef<T>& ref) {
    return runtime_.scene().Resolve(ref);
  }

  void Frames(int n) {
    // The step is fixed at a sixtieth of a second, so 60 frames advance about one second whatever
    // the machine's speed.
    for (int i = 0; i < n; ++i)
      runtime_.RunFrame(1.0f / 60);
  }

  // Declared before the runtime so that it is built first and destroyed last: the runtime's trace
  // keeps writing to this stream.
  std::ostringstream trace_;
  engine::Runtime runtime_;
};

}  // namespace ironsink_test
