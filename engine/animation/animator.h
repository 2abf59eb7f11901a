// Plays an animation controller on its node: keeps the controller's parameter values, the
// current state of each layer and its time, moves the nodes the clips name, and calls the
// clips' events by name on the node's components.
//
// Content: {"type": "Animator", "controller": "animations/hero", "speed": 1}
//
// The animation frame system steps every enabled animator once a frame (`Animate`), after
// the per-frame handlers, routines and delayed calls. Every event is called once per pass of
// its clip, also when one frame runs past several events or several passes of a looping clip
// (at most kMaxPassesPerStep passes a step). Exit-time transitions are taken at their exact
// point of the clip and the rest of the step plays on in the next state.
//
// The clips' node paths are resolved below the node the first time the animator steps (or at
// Rebind); a path with no node is logged once as an error naming the controller file and the
// path, and that track is left out. The resolved nodes must outlive the animator or the next
// Rebind: destroying an animated child means calling Rebind after it is gone.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animator_controller.h"
#include "engine/scene/component.h"

namespace engine {

class Animator : public Component {
 public:
  static constexpr int kMaxPassesPerStep = 1000;
  static constexpr int kMaxTransitionsPerStep = 8;

  // Content fields.
  std::shared_ptr<const AnimatorController> controller_;
  float speed_ = 1;

  const AnimatorController* controller() const { return controller_.get(); }
  // Replaces the controller: parameters take their initial values and every layer starts
  // in its first state.
  void SetController(std::shared_ptr<const AnimatorController> controller);

  // Playback speed for every layer; negative values count as 0.
  float speed() const { return speed_; }
  void set_speed(float speed) { speed_ = speed; }

  // Parameters. A name the controller does not have, or a parameter of another type, logs one
  // error naming the node, the controller file and the parameter, and changes nothing.
  // A trigger stays set until a transition that names it is taken, or ResetTrigger.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  void SetInteger(std::string_view name, int value);
  void SetFloat(std::string_view name, float value);
  bool GetTrigger(std::string_view name) const;
  bool GetBool(std::string_view name) const;
  int GetInteger(std::string_view name) const;
  float GetFloat(std::string_view name) const;

  int layer_count() const;
  // The name of the state playing on `layer`; empty without a controller or for a layer it
  // does not have.
  std::string_view CurrentStateName(int layer = 0) const;
  bool IsInState(int layer, std::string_view state) const;
  // Seconds played in the current state (not wrapped), and the same in passes of its clip.
  double StateTime(int layer = 0) const;
  double NormalizedTime(int layer = 0) const;
  // Switches `layer` to `state` at once, from its start. Unknown names log an error.
  void Play(std::string_view state, int layer = 0);

  // Every layer back to its default state from its start, every parameter to its initial
  // value and no trigger set: the controller as it was when first bound.
  void Restart();

  // One animation step of `delta` seconds (before the speed). The frame system calls it.
  void Step(float delta);
  // Resolves the clips' node paths again.
  void Rebind();

  void HandleEnable();
  void HandleDisable();
  static void Describe(ClassBuilder<Animator>& c);

 private:
  struct Binding {
    Node* node;
    const AnimationTrack* track;
  };
  struct LayerPlay {
    int state = 0;
    double time = 0;
  };
  struct PendingEvent {
    const AnimationEvent* event;
  };

  // Parameter values and layer states follow the controller (content sets the field directly).
  void Prepare() const;
  void Bind();
  int FindIndex(std::string_view name, ParameterType type) const;
  void StepLayer(int layer, double delta);
  bool Holds(const AnimatorTransition& t) const;
  void Take(int layer, const AnimatorTransition& t);
  void CollectEvents(const AnimatorState& state, double from, double to, bool include_end);
  void ApplyPose(int layer);
  void Error(const std::string& message) const;
  void SetTriggerText(const std::string& name) { SetTrigger(name); }
  void ResetTriggerText(const std::string& name) { ResetTrigger(name); }

  mutable const AnimatorController* prepared_for_ = nullptr;
  mutable std::vector<ParameterValue> values_;
  mutable std::vector<LayerPlay> layers_;
  // bindings_[layer][state]: the nodes the state's clip moves.
  std::vector<std::vector<std::vector<Binding>>> bindings_;
  bool bound_ = false;
  std::vector<PendingEvent> pending_;
  bool registered_ = false;
};

}  // namespace engine
