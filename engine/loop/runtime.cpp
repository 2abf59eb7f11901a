#include "engine/loop/runtime.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/json.h"
#include "engine/scene/object_template.h"

#include "engine/settings/memory_settings.h"

namespace engine {

Runtime::Runtime(ProjectSettings project, std::filesystem::path assets_root,
                 std::unique_ptr<StoredSettings> settings, std::uint64_t seed)
    : project_(std::move(project)),
      random_(seed),
      settings_(std::move(settings)),
      assets_(std::move(assets_root), project_, log_),
      scene_(std::make_unique<Scene>(this)) {
  if (!settings_) settings_ = std::make_unique<MemorySettings>(log_);
  locate_on_screen = [](const Node& n) -> std::optional<Vec2> {
    Vec3 p = n.position();
    return Vec2{p.x, p.y};
  };
  time_.SetFixedDelta(project_.fixed_delta);
  time_.SetTargetFrameRate(project_.target_frame_rate);
  scene_->on_component_destroyed = [this](Component& c) { OnComponentDestroyed(c); };
  log_.AddSink([this](LogLevel level, const std::string& msg) {
    TraceEvent("log", {{"level", LogLevelName(level)}, {"msg", msg}});
  });
  scene_->on_active_changed = [this](const Node& n, bool active) {
    if (trace_) TraceEvent("active", {{"node", n.Path()}, {"active", active}});
  };
  delayed_.SetObserver([this](const Component& c, const std::string& method) {
    TraceEvent("delayed", {{"cls", c.component_class().name}, {"method", method}});
  });
  ListenToSettings();
  routines_.SetErrorHandler([this](Component& c, std::exception_ptr error) {
    std::string what = "unknown error";
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    log_.Error("loop: a routine of " + c.component_class().name + " on \"" + c.node().Path() +
               "\" stopped: " + what);
  });
}

Runtime::~Runtime() {
  // Whoever added a sink may be gone before us; lines written while tearing down only reach
  // the console.
  log_.ClearSinks();
  // Routines end before their components, sparing a search per component; then the nodes go,
  // while the services their handlers reach are still alive.
  routines_.StopAll();
  scene_.reset();
  systems_.clear();
  services_.Clear();
}

void Runtime::SetSettings(std::unique_ptr<StoredSettings> settings) {
  if (!settings) throw std::invalid_argument("the engine needs a stored-settings store");
  settings_ = std::move(settings);
  ListenToSettings();
}

void Runtime::ListenToSettings() {
  settings_->SetWriteListener([this](const std::string& op, const std::string& key,
                                     const std::optional<StoredSettings::Value>& value) {
    if (!trace_) return;
    OrderedJson f{{"op", op}};
    if (op != "delete_all") f["key"] = key;
    if (value) std::visit([&](auto v) { f["value"] = v; }, *value);
    TraceEvent("settings", f);
  });
}

void Runtime::SetTrace(std::unique_ptr<Trace> trace) {
  trace_ = std::move(trace);
}

void Runtime::AddSystem(std::type_index type, FramePlace place,
                        std::unique_ptr<FrameSystem> system) {
  auto at = std::upper_bound(systems_.begin(), systems_.end(), place,
                             [](FramePlace p, const SystemSlot& s) { return p < s.place; });
  const auto index = static_cast<std::size_t>(at - systems_.begin());
  systems_.insert(at, {type, place, std::move(system)});
  if (walk_index_ != kNotWalking && index <= walk_index_) ++walk_index_;
}

void Runtime::RunFrame(float delta) {
  // Handlers that throw are reported and disabled by the scene; anything else that escapes
  // leaves the loop ready for the next frame.
  struct InFrame {
    bool& flag;
    std::size_t& walk;
    ~InFrame() {
      flag = false;
      walk = kNotWalking;
    }
  } in_frame{in_frame_, walk_index_};
  in_frame_ = true;
  // A pause asked for during a frame holds from the next frame on.
  const bool paused = paused_;
  time_.BeginFrame(delta, paused);
  const float game_delta = paused ? 0.0f : delta;
  scene_->BeginFrame(time_.game_time());
  scene_->RunFirstFrameHandlers();

  // Paused: no physics step, routine or delayed call; the handlers and systems below see a
  // game delta of 0.
  if (!paused) physics_accumulator_ += delta;
  const double step = time_.fixed_delta();
  int steps = 0;
  while (!paused && physics_accumulator_ + 1e-9 >= step) {
    physics_accumulator_ -= step;
    if (++steps > kMaxPhysicsStepsPerFrame) {
      physics_accumulator_ = 0;
      break;
    }
    time_.BeginPhysicsStep();
    input_.BeginPhysicsStep();
    scene_->RunPhysicsStepHandlers();
    EachSystem([&](FrameSystem& s) { s.Simulate(static_cast<float>(step)); });
    EachSystem([](FrameSystem& s) { s.AfterSimulate(); });
    input_.EndPhysicsStep();
    time_.EndPhysicsStep();
  }

  scene_->RunFirstFrameHandlers();
  scene_->RunFrameHandlers();
  if (!paused) {
    routines_.Tick(time_.game_time(), time_.frame());
    delayed_.Tick(time_.game_time(), time_.frame());
  }
  EachSystem([&](FrameSystem& s) { s.Animate(game_delta); });
  scene_->RunLateFrameHandlers();
  EachSystem([](FrameSystem& s) { s.Draw(); });
  scene_->EndOfFrame(time_.game_time());
  // What was pressed during the pause was meant for the pause: the first step after it does
  // not see it.
  if (paused) input_.DropStepEdges();
  input_.EndFrame();
  in_frame_ = false;
  if (!pending_scene_.empty()) {
    std::string path = std::move(pending_scene_);
    pending_scene_.clear();
    LoadSceneNow(path);
  }
}

void Runtime::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  TraceEvent("pause", {{"paused", paused}});
}

void Runtime::RequestQuit() {
  if (quit_requested_) return;
  quit_requested_ = true;
  TraceEvent("quit", OrderedJson::object());
}

void Runtime::LoadScene(const std::string& path) {
  if (in_frame_) {
    // Check it now, so that a bad file is reported to the caller.
    assets_.Load<SceneAsset>(path)->Check();
    pending_scene_ = path;
    return;
  }
  LoadSceneNow(path);
}

void Runtime::LoadSceneNow(const std::string& path) {
  auto scene_asset = assets_.Load<SceneAsset>(path);
  // Built, and so checked, before the nodes it replaces go: a bad file leaves them as they are.
  std::vector<std::unique_ptr<Node>> built = scene_asset->Build(*scene_);
  scene_->ClearNonPersistent();
  scene_->AdoptAll(std::move(built));
}

Node* Runtime::Instantiate(const ObjectTemplate& tmpl, Node* parent) {
  return tmpl.Instantiate(*scene_, parent);
}

void Runtime::EndRoutinesAndCallsUnder(const Node& root) {
  std::vector<const Node*> stack{&root};
  while (!stack.empty()) {
    const Node* n = stack.back();
    stack.pop_back();
    for (std::size_t i = 0; i < n->component_count(); ++i) {
      routines_.StopFor(*n->component(i));
      delayed_.DropFor(*n->component(i));
    }
    for (std::size_t i = 0; i < n->child_count(); ++i)
      stack.push_back(n->child(i));
  }
}

void Runtime::OnComponentStopped(Component& c) {
  routines_.StopFor(c);
}

void Runtime::OnComponentDestroyed(Component& c) {
  routines_.StopFor(c);
  delayed_.DropFor(c);
}

}  // namespace engine
