// The engine as the game sees it: the services (time, input, stored settings, random numbers,
// the log, assets, the trace), the loaded scene and the game loop that calls the handlers.
//
// One frame, in order (RunFrame):
//   1. time advances by the frame's delta; first-frame handlers that are due run
//   2. as many physics steps as the accumulated time calls for, each: physics-step handlers,
//      then the simulation, then trigger handlers
//   3. first-frame handlers of components that became ready meanwhile, then per-frame handlers
//   4. stepwise routines that are due, then delayed calls that are due
//   5. animation updates
//   6. late per-frame handlers
//   7. drawing
//   8. end-of-frame destruction, then a pending scene load
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/project_settings.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/loop/delayed_calls.h"
#include "engine/loop/frame_system.h"
#include "engine/loop/routine_scheduler.h"
#include "engine/scene/scene.h"
#include "engine/settings/stored_settings.h"

namespace engine {

class ObjectTemplate;

class Runtime {
 public:
  // At most this many physics steps run in one frame; a longer frame loses the rest.
  static constexpr int kMaxPhysicsStepsPerFrame = 8;

  Runtime(ProjectSettings project, std::filesystem::path assets_root,
          std::unique_ptr<StoredSettings> settings, std::uint64_t seed = 1);
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  ~Runtime();

  Log& log() { return log_; }
  Time& time() { return time_; }
  Input& input() { return input_; }
  StoredSettings& settings() { return *settings_; }
  Random& random() { return random_; }
  Assets& assets() { return assets_; }
  Scene& scene() { return *scene_; }
  RoutineScheduler& routines() { return routines_; }
  DelayedCalls& delayed_calls() { return delayed_; }
  const ProjectSettings& project() const { return project_; }

  // Replaces the stored settings (for example with a file store opened later).
  void SetSettings(std::unique_ptr<StoredSettings> settings);

  // The trace, when the run records one.
  void SetTrace(std::unique_ptr<Trace> trace);
  Trace* trace() { return trace_.get(); }
  void TraceEvent(std::string_view ev, const OrderedJson& fields) {
    if (trace_) trace_->Event(ev, fields);
  }

  // A frame system of type T, made with T(Runtime&) on first use.
  template <class T>
  T& System() {
    if (T* found = FindSystem<T>()) return *found;
    auto made = std::make_unique<T>(*this);
    T* raw = made.get();
    systems_.push_back({typeid(T), std::move(made)});
    return *raw;
  }
  template <class T>
  T* FindSystem() {
    for (auto& s : systems_)
      if (s.type == typeid(T)) return static_cast<T*>(s.system.get());
    return nullptr;
  }

  // Runs one frame of `delta` seconds.
  void RunFrame(float delta);

  // Replaces the scene's non-persistent nodes by the scene file `path`. Inside a frame the
  // load waits for the end of the frame. Throws AssetError for a bad scene file.
  void LoadScene(const std::string& path);
  Node* Instantiate(const ObjectTemplate& tmpl, Node* parent = nullptr);

  // Called by the scene when a component stops or is destroyed.
  void OnComponentStopped(Component& c);
  void OnComponentDestroyed(Component& c);

  bool in_frame() const { return in_frame_; }

  // Where a node shows on screen, in pixels (bottom-left origin), for scripted clicks. The UI
  // layer installs the real one; by default a node's world x and y.
  std::function<std::optional<Vec2>(const Node&)> locate_on_screen;

 private:
  void LoadSceneNow(const std::string& path);
  void ListenToSettings();

  ProjectSettings project_;
  Log log_;
  Time time_;
  Input input_;
  Random random_;
  std::unique_ptr<StoredSettings> settings_;
  Assets assets_;
  std::unique_ptr<Trace> trace_;
  RoutineScheduler routines_;
  DelayedCalls delayed_;
  struct SystemSlot {
    std::type_index type;
    std::unique_ptr<FrameSystem> system;
  };
  std::vector<SystemSlot> systems_;
  std::unique_ptr<Scene> scene_;  // last: its nodes let go of the services first
  double physics_accumulator_ = 0;
  bool in_frame_ = false;
  std::string pending_scene_;
};

}  // namespace engine
