// The engine as the game sees it: the services (time, input, stored settings, random numbers,
// the log, assets, the trace), the loaded scene and the game loop that calls the handlers.
// The order of one frame (RunFrame), with every frame system in its place, is in
// engine/README.md under "One frame".
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/json_fwd.h"
#include "engine/core/log.h"
#include "engine/core/project_settings.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/loop/delayed_calls.h"
#include "engine/loop/frame_system.h"
#include "engine/loop/routine_scheduler.h"
#include "engine/loop/service_set.h"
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

  // A frame system of type T, made with T(Runtime&) on first use and run from then on at
  // its place in the frame (T::kPlace), whichever system was made first.
  template <class T>
  T& System() {
    static_assert(std::is_base_of_v<FrameSystem, T>,
                  "Runtime::System<T>: T is not a FrameSystem; use Runtime::Service<T>() for "
                  "parts with no per-frame work");
    static_assert(std::is_same_v<std::remove_cv_t<decltype(T::kPlace)>, FramePlace>,
                  "Runtime::System<T>: T must declare `static constexpr FramePlace kPlace`");
    if (T* found = FindSystem<T>()) return *found;
    auto made = std::make_unique<T>(*this);
    T* raw = made.get();
    AddSystem(typeid(T), T::kPlace, std::move(made));
    return *raw;
  }
  template <class T>
  T* FindSystem() {
    for (auto& s : systems_)
      if (s.type == typeid(T)) return static_cast<T*>(s.system.get());
    return nullptr;
  }
  // A service with no per-frame work (engine::Screen, engine::Preferences), made with
  // T(Runtime&) on first use.
  template <class T>
  T& Service() {
    static_assert(!std::is_base_of_v<FrameSystem, T>,
                  "Runtime::Service<T>: T is a FrameSystem; use Runtime::System<T>()");
    return services_.Get<T>(*this);
  }
  template <class T>
  T* FindService() const {
    return services_.Find<T>();
  }

  // Runs one frame of `delta` seconds.
  void RunFrame(float delta);

  // The pause: while paused, frames go on (per-frame handlers, the UI, drawing) with a game
  // delta of 0, and game time stands still: no physics step, stepwise routine, delayed call or
  // delayed destruction advances, and animators and sound sources hold. Set during a frame, it
  // holds from the next frame on. Traced as `pause` when it changes.
  void SetPaused(bool paused);
  bool paused() const { return paused_; }

  // Asks whoever runs the frames to end the run after this frame, as closing the window does.
  // Traced as `quit`.
  void RequestQuit();
  bool quit_requested() const { return quit_requested_; }

  // Replaces the scene's non-persistent nodes by the scene file `path`. Inside a frame the
  // load waits for the end of the frame. Throws AssetError for a bad scene file.
  void LoadScene(const std::string& path);
  Node* Instantiate(const ObjectTemplate& tmpl, Node* parent = nullptr);

  // Ends the stepwise routines and drops the delayed calls of every component on `root` and
  // below it, inactive ones included: what a game attempt leaves running when the next one
  // starts. A routine that is running now ends at its next wait.
  void EndRoutinesAndCallsUnder(const Node& root);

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
  void AddSystem(std::type_index type, FramePlace place, std::unique_ptr<FrameSystem> system);
  // Calls `f` on every frame system in order. A system made during the walk joins it when its
  // place comes after the one being called, and waits for the next walk otherwise.
  template <class F>
  void EachSystem(F f) {
    for (walk_index_ = 0; walk_index_ < systems_.size(); ++walk_index_)
      f(*systems_[walk_index_].system);
    walk_index_ = kNotWalking;
  }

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
  ServiceSet services_;
  struct SystemSlot {
    std::type_index type;
    FramePlace place;
    std::unique_ptr<FrameSystem> system;
  };
  std::vector<SystemSlot> systems_;  // in the order of their places
  static constexpr std::size_t kNotWalking = static_cast<std::size_t>(-1);
  std::size_t walk_index_ = kNotWalking;
  std::unique_ptr<Scene> scene_;  // last: its nodes let go of the services first
  double physics_accumulator_ = 0;
  bool in_frame_ = false;
  bool paused_ = false;
  bool quit_requested_ = false;
  std::string pending_scene_;
};

}  // namespace engine
