// An animation controller: named parameters, and layers of states joined by transitions. Each
// state plays a clip; a transition leaves a state when its conditions on the parameters hold
// and, if it has one, once the state's exit time is reached.
//
// As JSON (an asset file under assets/):
//   {"parameters": [{"name": "LiftUp", "type": "trigger"},
//                   {"name": "EmergencyTime", "type": "bool", "default": false},
//                   {"name": "anim_num", "type": "int", "default": 0},
//                   {"name": "blend", "type": "float", "default": 0.5}],
//    "clips": {"Idle": {...a clip, see animation_clip.h...}},
//    "layers": [{"name": "Base", "default": "Idle",
//                "states": [{"name": "Idle", "clip": "Idle", "speed": 1,
//                            "transitions": [{"to": "Lift", "conditions": [{"parameter":
//                            "LiftUp"}]}]},
//                           {"name": "Lift", "clip": "animations/lift",
//                            "transitions": [{"to": "Idle", "exit_time": 1}]}],
//                "any_state_transitions": [{"to": "Die", "conditions": [{"parameter": "Die"}]}]}]}
//
// A state's "clip" is the name of an entry of "clips", else the asset path of a clip file;
// without one the state holds still (length 0). "default" is the layer's first state (else its
// first listed state). Conditions: a trigger is set ({"parameter": "LiftUp"}); a bool
// {"parameter": "EmergencyTime", "is": true}; an int or a float {"parameter": "anim_num",
// "equals" | "not_equals" | "greater" | "less": 1} (floats only "greater" or "less").
// "exit_time" is in passes of the state's clip (1 = its end; 0.5 = half-way, and on a looping
// clip again half-way through every later pass). A transition needs conditions, an exit time or
// both. Any-state transitions are tried first, and do not lead into the state already playing
// unless "to_self": true. Every trigger a transition's conditions name is used up when it is
// taken.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/core/json.h"

namespace engine {

class Assets;

enum class ParameterType { kTrigger, kBool, kInt, kFloat };

const char* ParameterTypeName(ParameterType type);

// A parameter's value: triggers and bools use `flag`, ints `whole`, floats `number`.
struct ParameterValue {
  bool flag = false;
  int whole = 0;
  float number = 0;
};

struct AnimatorParameter {
  std::string name;
  ParameterType type = ParameterType::kTrigger;
  ParameterValue initial;
};

enum class ConditionTest { kTriggerSet, kIsTrue, kIsFalse, kEquals, kNotEquals, kGreater, kLess };

struct TransitionCondition {
  int parameter = 0;
  ConditionTest test = ConditionTest::kTriggerSet;
  float value = 0;  // for kEquals to kLess
};

struct AnimatorTransition {
  int to = 0;
  std::vector<TransitionCondition> conditions;
  std::optional<float> exit_time;  // in passes of the clip
  bool to_self = false;            // any-state transitions only
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;  // null: a still state
  float speed = 1;
  std::vector<AnimatorTransition> transitions;

  float length() const { return clip ? clip->length : 0.0f; }
  bool loop() const { return clip && clip->loop && clip->length > 0; }
};

struct AnimatorLayer {
  std::string name;
  int default_state = 0;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> any_state_transitions;

  // The index of the state with that name, or -1.
  int StateIndex(std::string_view state) const;
};

class AnimatorController {
 public:
  std::string file;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;

  // The index of the parameter with that name, or -1.
  int ParameterIndex(std::string_view parameter) const;

  // Throws AssetError naming the file and the field of the first fault.
  static std::shared_ptr<AnimatorController> FromAsset(Assets& assets, const std::string& path);
  // Clip files named by states load through `assets` (none: only the file's own clips).
  static std::shared_ptr<AnimatorController> FromJson(const Json& j, const std::string& file,
                                                      Assets* assets);
};

}  // namespace engine
