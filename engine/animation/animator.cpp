/*
 * Moves each layer of a controller through its states and writes the resulting pose to the nodes.
 * A step prepares the values, binds the clips' paths if needed, then for each layer advances time
 * (StepLayer) and sets the nodes (ApplyPose); events met on the way wait in `pending_` until the
 * last layer is done. Parameter values and layer states are built on demand by Prepare, which must
 * have run before `values_` or `layers_` is indexed.
 */
#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "engine/animation/animation_system.h"
#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"

namespace engine {

IRONSINK_COMPONENT(Animator);

void Animator::Describe(ClassBuilder<Animator>& c) {
  c.Field("controller", &Animator::controller_);
  c.Field("speed", &Animator::speed_);
  c.Method("SetTrigger", &Animator::SetTriggerText);
  c.Method("ResetTrigger", &Animator::ResetTriggerText);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  // Forgetting the old pointer makes Prepare start over even when the same controller is set
  // again.
  prepared_for_ = nullptr;
  bound_ = false;
  Prepare();
}

void Animator::Prepare() const {
  // The second half catches a controller replaced by null: both pointers are then null, yet the
  // old parameter values are still there to be cleared.
  if (prepared_for_ == controller_.get() && (controller_ || values_.empty())) return;
  prepared_for_ = controller_.get();
  values_.clear();
  layers_.clear();
  if (!controller_) return;
  for (const auto& p : controller_->parameters)
    values_.push_back(p.initial);
  for (const auto& l : controller_->layers)
    layers_.push_back({l.default_state, 0.0});
}

void Animator::Error(const std::string& message) const {
  if (has_runtime()) runtime().log().Error("animation: " + message);
}

// Returns an index into both the controller's parameters and `values_`, which Prepare keeps
// parallel, or -1 after logging. On -1 the setters do nothing and the getters give false or 0.
int Animator::FindIndex(std::string_view name, ParameterType type) const {
  Prepare();
  auto where = [this] { return "animator on \"" + node().Path() + "\""; };
  if (!controller_) {
    Error(where() + ": no controller for parameter \"" + std::string(name) + "\"");
    return -1;
  }
  int index = controller_->ParameterIndex(name);
  if (index < 0) {
    Error(where() + ": " + controller_->file + " has no parameter \"" + std::string(name) + "\"");
    return -1;
  }
  ParameterType actual = controller_->parameters[index].type;
  if (actual != type) {
    Error(where() + ": parameter \"" + std::string(name) + "\" of " + controller_->file + " is a " +
          ParameterTypeName(actual) + ", not a " + ParameterTypeName(type));
    return -1;
  }
  return index;
}

void Animator::SetTrigger(std::string_view name) {
  if (has_runtime())
    runtime().TraceEvent("trigger", {{"node", node().Path()}, {"name", std::string(name)}});
  if (int i = FindIndex(name, ParameterType::kTrigger); i >= 0) values_[i].flag = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (int i = FindIndex(name, ParameterType::kTrigger); i >= 0) values_[i].flag = false;
}
void Animator::SetBool(std::string_view name, bool value) {
  if (int i = FindIndex(name, ParameterType::kBool); i >= 0) values_[i].flag = value;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (int i = FindIndex(name, ParameterType::kInt); i >= 0) values_[i].whole = value;
}
void Animator::SetFloat(std::string_view name, float value) {
  if (int i = FindIndex(name, ParameterType::kFloat); i >= 0) values_[i].number = value;
}
bool Animator::GetTrigger(std::string_view name) const {
  int i = FindIndex(name, ParameterType::kTrigger);
  return i >= 0 && values_[i].flag;
}
bool Animator::GetBool(std::string_view name) const {
  int i = FindIndex(name, ParameterType::kBool);
  return i >= 0 && values_[i].flag;
}
int Animator::GetInteger(std::string_view name) const {
  int i = FindIndex(name, ParameterType::kInt);
  return i >= 0 ? values_[i].whole : 0;
}
float Animator::GetFloat(std::string_view name) const {
  int i = FindIndex(name, ParameterType::kFloat);
  return i >= 0 ? values_[i].number : 0.0f;
}

int Animator::layer_count() const {
  return controller_ ? static_cast<int>(controller_->layers.size()) : 0;
}

std::string_view Animator::CurrentStateName(int layer) const {
  Prepare();
  if (layer < 0 || layer >= layer_count()) return {};
  return controller_->layers[layer].states[layers_[layer].state].name;
}

bool Animator::IsInState(int layer, std::string_view state) const {
  return layer >= 0 && layer < layer_count() && CurrentStateName(layer) == state;
}

double Animator::StateTime(int layer) const {
  Prepare();
  return layer >= 0 && layer < layer_count() ? layers_[layer].time : 0.0;
}

double Animator::NormalizedTime(int layer) const {
  if (layer < 0 || layer >= layer_count()) return 0;
  float length = controller_->layers[layer].states[layers_[layer].state].length();
  return length > 0 ? StateTime(layer) / length : 1.0;
}

void Animator::Play(std::string_view state, int layer) {
  Prepare();
  if (layer < 0 || layer >= layer_count()) {
    Error("animator on \"" + node().Path() + "\": no layer " + std::to_string(layer));
    return;
  }
  int index = controller_->layers[layer].StateIndex(state);
  if (index < 0) {
    Error("animator on \"" + node().Path() + "\": " + controller_->file + " has no state \"" +
          std::string(state) + "\" in layer " + std::to_string(layer));
    return;
  }
  layers_[layer] = {index, 0.0};
}

void Animator::Restart() {
  prepared_for_ = nullptr;
  Prepare();
  pending_.clear();
}

void Animator::Rebind() {
  bound_ = false;
}

void Animator::Bind() {
  bound_ = true;
  bindings_.clear();
  if (!controller_) return;
  std::set<std::pair<const AnimationClip*, std::string>> reported;
  for (const auto& layer : controller_->layers) {
    // One entry per layer and per state, also for a state without a clip, so that ApplyPose can
    // index by the controller's own numbers.
    auto& per_state = bindings_.emplace_back();
    for (const auto& state : layer.states) {
      auto& list = per_state.emplace_back();
      if (!state.clip) continue;
      for (const auto& track : state.clip->tracks) {
        Node* target = track.path.empty() ? &node() : node().Find(track.path);
        if (target) {
          list.push_back({target, &track});
        } else if (reported.insert({state.clip.get(), track.path}).second) {
          Error(controller_->file + ": clip \"" + state.clip->name + "\", track path \"" +
                track.path + "\": no node \"" + track.path + "\" below \"" + node().Path() + "\"");
        }
      }
    }
  }
}

bool Animator::Holds(const AnimatorTransition& t) const {
  for (const auto& c : t.conditions) {
    const ParameterValue& v = values_[c.parameter];
    bool ok = false;
    bool is_int = controller_->parameters[c.parameter].type == ParameterType::kInt;
    float x = is_int ? static_cast<float>(v.whole) : v.number;
    switch (c.test) {
      case ConditionTest::kTriggerSet:
      case ConditionTest::kIsTrue:
        ok = v.flag;
        break;
      case ConditionTest::kIsFalse:
        ok = !v.flag;
        break;
      case ConditionTest::kEquals:
        ok = x == c.value;
        break;
      case ConditionTest::kNotEquals:
        ok = x != c.value;
        break;
      case ConditionTest::kGreater:
        ok = x > c.value;
        break;
      case ConditionTest::kLess:
        ok = x < c.value;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::Take(int layer, const AnimatorTransition& t) {
  // Only the triggers this transition names are used up, and only when it is taken; a transition
  // that held but lost to another keeps its trigger set unless both name it.
  for (const auto& c : t.conditions)
    if (c.test == ConditionTest::kTriggerSet) values_[c.parameter].flag = false;
  layers_[layer] = {t.to, 0.0};
}

// Queues the events between `from` and `to`, in state time that is not wrapped. The end is
// normally left out because the next step starts there and would call the event twice; it is
// included when the state is being left, as no later step would reach it.
void Animator::CollectEvents(const AnimatorState& state, double from, double to, bool include_end) {
  if (!state.clip || state.clip->events.empty() || to < from) return;
  auto inside = [&](double t) { return t >= from && (t < to || (include_end && t == to)); };
  const auto& events = state.clip->events;
  if (!state.loop()) {
    for (const auto& e : events)
      if (inside(e.time)) pending_.push_back({&e});
    return;
  }
  // Pass k starts at k * length. With length 2, a span from 3.5 to 4.5 looks at passes 0 to 2, and
  // an event at 0.25 is met once, at 4.25.
  double length = state.length();
  // An event at the very end of pass k happens at the start of pass k + 1: begin one early.
  double first = std::max(0.0, std::floor(from / length) - 1);
  double last = std::floor(to / length);
  last = std::min(last, first + kMaxPassesPerStep);
  for (double k = first; k <= last; ++k)
    for (const auto& e : events)
      if (inside(k * length + e.time)) pending_.push_back({&e});
}

// Plays `remaining` seconds on one layer, already scaled by the animator's speed but not by the
// state's. Each turn of the loop finds the earliest transition within the step, plays up to it,
// takes it and carries the unused time into the new state; the turn that finds none plays out the
// rest.
void Animator::StepLayer(int layer, double remaining) {
  const AnimatorLayer& def = controller_->layers[layer];
  LayerPlay& play = layers_[layer];
  for (int hops = 0;; ++hops) {
    const AnimatorState& state = def.states[play.state];
    double rate = std::max(0.0f, state.speed);
    double from = play.time;
    double to = from + remaining * rate;
    const AnimatorTransition* best = nullptr;
    double best_at = std::numeric_limits<double>::infinity();
    auto consider = [&](const AnimatorTransition& t, bool any_state) {
      // Without this, an any-state transition whose condition stays true would restart its own
      // target again and again.
      if (any_state && t.to == play.state && !t.to_self) return;
      if (!Holds(t)) return;
      double at = from;
      if (t.exit_time) {
        double length = state.length();
        double exit = *t.exit_time * length;
        // A looping state meets its exit point once per pass. With length 1 and an exit time of
        // 0.5, from 1.7 the next meeting is 0.5 + ceil(1.2) * 1 = 2.5. A state that does not loop
        // and is already past the point can leave at once.
        if (state.loop() && from > exit)
          at = exit + std::ceil((from - exit) / length) * length;
        else
          at = exit;
        at = std::max(at, from);
      }
      // Strictly earlier, so on a tie the first one considered wins: any-state transitions before
      // the state's own, each in list order.
      if (at <= to && at < best_at) {
        best = &t;
        best_at = at;
      }
    };
    // Past the limit no transition is considered, so the loop ends by playing out the rest. This
    // stops a ring of transitions that take no time.
    if (hops < kMaxTransitionsPerStep) {
      for (const auto& t : def.any_state_transitions)
        consider(t, true);
      for (const auto& t : state.transitions)
        consider(t, false);
    }
    if (!best) {
      CollectEvents(state, from, to, false);
      play.time = to;
      return;
    }
    CollectEvents(state, from, best_at, true);
    // Turns state time back into step time, as the next state may have another speed. With 0.5 s
    // left at speed 2 from 0.8, `to` is 1.8; leaving at 1.0 gives 0.8 / 2 = 0.4 s. At rate 0 no
    // time was used, so all of it carries over.
    if (rate > 0) remaining = (to - best_at) / rate;
    Take(layer, *best);
  }
}

// Layers are posed in order, so where two move the same channel of a node the later one wins.
void Animator::ApplyPose(int layer) {
  const AnimatorState& state = controller_->layers[layer].states[layers_[layer].state];
  if (!state.clip) return;
  double t = layers_[layer].time;
  double length = state.length();
  // State time keeps growing past the clip's end, so it is wrapped or held here: 2.25 on a clip of
  // length 1 samples 0.25 when looping and 1 when not.
  float at = static_cast<float>(state.loop() ? std::fmod(t, length) : std::min(t, length));
  for (const Binding& b : bindings_[layer][layers_[layer].state]) {
    const AnimationTrack& track = *b.track;
    if (!track.position.empty()) {
      Vec3 v = AnimationClip::Sample(track.position, at);
      if (!(b.node->local_position() == v)) b.node->SetLocalPosition(v);
    }
    if (!track.rotation.empty()) {
      Quat q = AnimationClip::Sample(track.rotation, at);
      if (!(b.node->local_rotation() == q)) b.node->SetLocalRotation(q);
    }
    if (!track.scale.empty()) {
      Vec3 v = AnimationClip::Sample(track.scale, at);
      if (!(b.node->local_scale() == v)) b.node->SetLocalScale(v);
    }
  }
}

void Animator::Step(float delta) {
  Prepare();
  if (!controller_) return;
  if (!bound_) Bind();
  // Events may replace the controller or change the parameters: keep this one alive while its
  // events are called, and call them only once every layer has moved on.
  std::shared_ptr<const AnimatorController> keep = controller_;
  double scaled = std::max(0.0, static_cast<double>(delta) * std::max(0.0f, speed_));
  pending_.clear();
  for (int l = 0; l < layer_count(); ++l) {
    StepLayer(l, scaled);
    ApplyPose(l);
  }
  if (pending_.empty()) return;
  std::vector<PendingEvent> calls;
  // Moved to a local list so that an event that steps or restarts this animator cannot change the
  // list being walked.
  calls.swap(pending_);
  for (const PendingEvent& p : calls)
    node().CallByName(p.event->method, p.event->arg);
}

void Animator::HandleEnable() {
  if (!has_runtime() || registered_) return;
  runtime().System<AnimationSystem>().Add(this);
  registered_ = true;
}

void Animator::HandleDisable() {
  if (!registered_) return;
  registered_ = false;
  if (auto* system = runtime().FindSystem<AnimationSystem>()) system->Remove(this);
}

}  // namespace engine
