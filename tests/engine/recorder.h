// A component that writes every handler call into a shared journal, for order tests.
#pragma once

#include <string>
#include <vector>

#include "engine/loop/runtime.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace test {

class Recorder : public engine::Component {
 public:
  std::vector<std::string>* journal = nullptr;
  std::string label = "r";

  void Note(const std::string& what) {
    if (journal) journal->push_back(label + ":" + what);
  }
  void HandleCreate() { Note("create"); }
  void HandleEnable() { Note("enable"); }
  void HandleDisable() { Note("disable"); }
  void HandleFirstFrame() { Note("first"); }
  void HandlePhysicsStep() { Note("physics"); }
  void HandleFrame() { Note("frame"); }
  void HandleLateFrame() { Note("late"); }
  void HandleDestroy() { Note("destroy"); }
  void Ping() { Note("ping"); }
  void Chime() { Note("chime"); }

  static void Describe(engine::ClassBuilder<Recorder>& c) {
    c.Field("label", &Recorder::label);
    c.Method("Ping", &Recorder::Ping);
    c.Method("Chime", &Recorder::Chime);
  }
};

// A runtime on the source tree's assets with an in-memory store.
inline std::unique_ptr<engine::Runtime> MakeRuntime(std::uint64_t seed = 1) {
  auto rt = std::make_unique<engine::Runtime>(engine::ProjectSettings{}, IRONSINK_SOURCE_ASSETS,
                                              nullptr, seed);
  rt->log().SetConsole(false);
  return rt;
}

}  // namespace test
