/*
 * Reads a controller into parameters, layers, states and transitions, stopping at the first
 * mistake with an error that names the field. The order matters: parameters and the file's own
 * clips come before the layers, because states look clips up by name and conditions turn parameter
 * names into indices. Within a layer, state names are gathered before transitions for the same
 * reason. The result holds checked indices instead of names, and Animator uses them without range
 * checks.
 */
#include "engine/animation/animator_controller.h"

#include <map>

#include "engine/animation/json_fields.h"
#include "engine/assets/assets.h"

namespace engine {

// Gives the words that "type" takes in a file, so messages use the same terms as the content.
const char* ParameterTypeName(ParameterType type) {
  switch (type) {
    case ParameterType::kTrigger:
      return "trigger";
    case ParameterType::kBool:
      return "bool";
    case ParameterType::kInt:
      return "int";
    case ParameterType::kFloat:
      return "float";
  }
  return "?";
}

int AnimatorLayer::StateIndex(std::string_view state) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == state) return static_cast<int>(i);
  return -1;
}

int AnimatorController::ParameterIndex(std::string_view parameter) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == parameter) return static_cast<int>(i);
  return -1;
}

namespace {

// Holds what one read needs: the error reporter, the asset source and the clips defined in the
// file. `assets_` may be null; a state can then use only the clips of the file itself.
class ControllerReader {
 public:
  ControllerReader(const std::string& file, Assets* assets) : in_(file), assets_(assets) {}

  std::shared_ptr<AnimatorController> Read(const Json& j) {
    auto c = std::make_shared<AnimatorController>();
    c->file = in_.file();
    in_.Object(j, "");
    in_.OnlyKeys(j, {"parameters", "clips", "layers"}, "");
    if (const Json* params = JsonFields::Member(j, "parameters")) ReadParameters(*params, *c);
    if (const Json* clips = JsonFields::Member(j, "clips")) {
      in_.Object(*clips, "clips");
      for (auto it = clips->begin(); it != clips->end(); ++it) {
        // One shared clip per name, so several states that play it hold the same object. The key
        // is both the clip's own name and the one states refer to.
        clips_[it.key()] = std::make_shared<AnimationClip>(
            AnimationClip::FromJson(it.value(), in_, "clips." + it.key(), it.key()));
      }
    }
    const Json& layers = in_.List(in_.Required(j, "layers", ""), "layers");
    if (layers.empty()) in_.Fail("layers", "a controller needs at least one layer");
    for (std::size_t i = 0; i < layers.size(); ++i)
      c->layers.push_back(ReadLayer(layers[i], JsonFields::Item("layers", i), *c));
    return c;
  }

 private:
  void ReadParameters(const Json& params, AnimatorController& c) {
    in_.List(params, "parameters");
    for (std::size_t i = 0; i < params.size(); ++i) {
      std::string at = JsonFields::Item("parameters", i);
      const Json& p = in_.Object(params[i], at);
      in_.OnlyKeys(p, {"name", "type", "default"}, at);
      AnimatorParameter param;
      param.name = in_.Text(in_.Required(p, "name", at), at + ".name");
      if (param.name.empty()) in_.Fail(at + ".name", "empty parameter name");
      // Tested before the parameter is added, so it cannot find itself. A double name would leave
      // the second one out of reach, as lookups stop at the first match.
      if (c.ParameterIndex(param.name) >= 0)
        in_.Fail(at + ".name", "a second parameter \"" + param.name + "\"");
      std::string type = in_.Text(in_.Required(p, "type", at), at + ".type");
      if (type == "trigger")
        param.type = ParameterType::kTrigger;
      else if (type == "bool")
        param.type = ParameterType::kBool;
      else if (type == "int")
        param.type = ParameterType::kInt;
      else if (type == "float")
        param.type = ParameterType::kFloat;
      else
        in_.Fail(at + ".type",
                 "unknown parameter type \"" + type + "\" (trigger, bool, int or float)");
      if (const Json* d = JsonFields::Member(p, "default")) {
        switch (param.type) {
          case ParameterType::kTrigger:
            // Fail throws, so this case does not run on into the next.
            in_.Fail(at + ".default", "a trigger has no default");
          case ParameterType::kBool:
            param.initial.flag = in_.Flag(*d, at + ".default");
            break;
          case ParameterType::kInt:
            param.initial.whole = in_.Whole(*d, at + ".default");
            break;
          case ParameterType::kFloat:
            param.initial.number = in_.Number(*d, at + ".default");
            break;
        }
      }
      c.parameters.push_back(std::move(param));
    }
  }

  // Goes over the states twice. `c` must already hold its parameters. The state list keeps its
  // size during the second pass, so the reference to a state stays valid while its transitions are
  // read.
  AnimatorLayer ReadLayer(const Json& j, const std::string& at, const AnimatorController& c) {
    in_.Object(j, at);
    in_.OnlyKeys(j, {"name", "default", "states", "any_state_transitions"}, at);
    AnimatorLayer layer;
    if (const Json* name = JsonFields::Member(j, "name"))
      layer.name = in_.Text(*name, at + ".name");
    std::string states_at = at + ".states";
    const Json& states = in_.List(in_.Required(j, "states", at), states_at);
    if (states.empty()) in_.Fail(states_at, "a layer needs at least one state");
    // Names first, so that transitions may lead to states listed after them.
    for (std::size_t i = 0; i < states.size(); ++i) {
      std::string s_at = JsonFields::Item(states_at, i);
      const Json& s = in_.Object(states[i], s_at);
      AnimatorState state;
      state.name = in_.Text(in_.Required(s, "name", s_at), s_at + ".name");
      if (state.name.empty()) in_.Fail(s_at + ".name", "empty state name");
      if (layer.StateIndex(state.name) >= 0)
        in_.Fail(s_at + ".name", "a second state \"" + state.name + "\"");
      layer.states.push_back(std::move(state));
    }
    for (std::size_t i = 0; i < states.size(); ++i) {
      std::string s_at = JsonFields::Item(states_at, i);
      const Json& s = states[i];
      in_.OnlyKeys(s, {"name", "clip", "speed", "transitions"}, s_at);
      AnimatorState& state = layer.states[i];
      if (const Json* clip = JsonFields::Member(s, "clip"))
        state.clip = Clip(*clip, s_at + ".clip");
      state.speed = in_.Number(s, "speed", s_at, 1.0f);
      if (const Json* t = JsonFields::Member(s, "transitions"))
        state.transitions = ReadTransitions(*t, s_at + ".transitions", layer, c, false);
    }
    if (const Json* d = JsonFields::Member(j, "default")) {
      std::string name = in_.Text(*d, at + ".default");
      layer.default_state = layer.StateIndex(name);
      if (layer.default_state < 0)
        in_.Fail(at + ".default", "no state \"" + name + "\" in this layer");
    }
    if (const Json* t = JsonFields::Member(j, "any_state_transitions"))
      layer.any_state_transitions =
          ReadTransitions(*t, at + ".any_state_transitions", layer, c, true);
    return layer;
  }

  // Looks among the file's own clips first, so one of those hides an asset of the same name.
  // Without an asset source a miss is an error at once.
  std::shared_ptr<const AnimationClip> Clip(const Json& j, const std::string& at) {
    std::string name = in_.Text(j, at);
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    if (!assets_) in_.Fail(at, "no clip \"" + name + "\" in this file");
    try {
      return assets_->Load<AnimationClip>(name);
    } catch (const AssetError& e) {
      // Reported again at this field, so the message leads to the state that asked for the clip as
      // well as to the cause.
      in_.Fail(at, "no clip \"" + name + "\" in this file, and as a clip file: " + e.what());
    }
  }

  // Reads both kinds of transition list; `any_state` only decides whether "to_self" may be
  // written. Each target is looked up in `layer`, so its state names must be complete by now, and
  // a transition cannot lead to another layer.
  std::vector<AnimatorTransition> ReadTransitions(const Json& j, const std::string& at,
                                                  const AnimatorLayer& layer,
                                                  const AnimatorController& c, bool any_state) {
    in_.List(j, at);
    std::vector<AnimatorTransition> out;
    for (std::size_t i = 0; i < j.size(); ++i) {
      std::string t_at = JsonFields::Item(at, i);
      const Json& t = in_.Object(j[i], t_at);
      if (any_state)
        in_.OnlyKeys(t, {"to", "conditions", "exit_time", "to_self"}, t_at);
      else
        in_.OnlyKeys(t, {"to", "conditions", "exit_time"}, t_at);
      AnimatorTransition tr;
      std::string to = in_.Text(in_.Required(t, "to", t_at), t_at + ".to");
      tr.to = layer.StateIndex(to);
      if (tr.to < 0) in_.Fail(t_at + ".to", "no state \"" + to + "\" in this layer");
      if (const Json* e = JsonFields::Member(t, "exit_time")) {
        // Counted in passes of the state's clip, not in seconds: on a 2 s clip, 0.5 means 1 s.
        // Values above 1 are accepted, so 1.5 means 3 s.
        tr.exit_time = in_.Number(*e, t_at + ".exit_time");
        if (*tr.exit_time < 0) in_.Fail(t_at + ".exit_time", "an exit time cannot be negative");
      }
      // In a state's own list the key was refused above, so this stays false there; Animator looks
      // at it only for any-state transitions.
      tr.to_self = in_.Flag(t, "to_self", t_at, false);
      if (const Json* conds = JsonFields::Member(t, "conditions")) {
        std::string c_at = t_at + ".conditions";
        in_.List(*conds, c_at);
        for (std::size_t k = 0; k < conds->size(); ++k)
          tr.conditions.push_back(ReadCondition((*conds)[k], JsonFields::Item(c_at, k), c));
      }
      // A transition with neither would hold at all times and could be taken as soon as its state
      // began.
      if (tr.conditions.empty() && !tr.exit_time)
        in_.Fail(t_at, "a transition needs conditions, an exit time or both");
      out.push_back(std::move(tr));
    }
    return out;
  }

  // The parameter's type decides which test may follow: none for a trigger, "is" for a bool, a
  // comparison for a number.
  TransitionCondition ReadCondition(const Json& j, const std::string& at,
                                    const AnimatorController& c) {
    in_.Object(j, at);
    in_.OnlyKeys(j, {"parameter", "is", "equals", "not_equals", "greater", "less"}, at);
    TransitionCondition cond;
    std::string name = in_.Text(in_.Required(j, "parameter", at), at + ".parameter");
    cond.parameter = c.ParameterIndex(name);
    if (cond.parameter < 0) in_.Fail(at + ".parameter", "no parameter \"" + name + "\"");
    ParameterType type = c.parameters[cond.parameter].type;
    std::string kind = std::string("\"") + name + "\" is a " + ParameterTypeName(type);
    // The parameter's name and one test make two keys. A range such as "greater": 1 with "less": 5
    // makes three and is refused; it takes two conditions on the same parameter, which must both
    // hold.
    if (j.size() > 2) in_.Fail(at, "a condition has one test");
    if (type == ParameterType::kTrigger) {
      if (j.size() != 1) in_.Fail(at, kind + ": a trigger condition has no test");
      cond.test = ConditionTest::kTriggerSet;
      return cond;
    }
    if (type == ParameterType::kBool) {
      const Json* is = JsonFields::Member(j, "is");
      if (!is) in_.Fail(at, kind + ": expected \"is\": true or false");
      cond.test = in_.Flag(*is, at + ".is") ? ConditionTest::kIsTrue : ConditionTest::kIsFalse;
      return cond;
    }
    static const std::pair<const char*, ConditionTest> kTests[] = {
        {"equals", ConditionTest::kEquals},
        {"not_equals", ConditionTest::kNotEquals},
        {"greater", ConditionTest::kGreater},
        {"less", ConditionTest::kLess}};
    // After the size check at most one of these keys can be present, so their order does not
    // matter. A key that is no comparison, such as "is" on an int, matches nothing and ends in the
    // error below.
    for (auto [key, test] : kTests) {
      const Json* v = JsonFields::Member(j, key);
      if (!v) continue;
      if (type == ParameterType::kFloat &&
          (test == ConditionTest::kEquals || test == ConditionTest::kNotEquals))
        in_.Fail(at + "." + key, kind + ": compare floats with \"greater\" or \"less\"");
      cond.test = test;
      // Kept as a float for ints too, because Animator compares both number types as floats.
      cond.value = type == ParameterType::kInt ? static_cast<float>(in_.Whole(*v, at + "." + key))
                                               : in_.Number(*v, at + "." + key);
      return cond;
    }
    in_.Fail(at, kind + ": expected \"equals\", \"not_equals\", \"greater\" or \"less\"");
  }

  JsonFields in_;
  Assets* assets_;
  std::map<std::string, std::shared_ptr<const AnimationClip>> clips_;
};

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& j,
                                                                 const std::string& file,
                                                                 Assets* assets) {
  return ControllerReader(file, assets).Read(j);
}

// Passes its asset source on, so states in the file may also name clips that have files of their
// own.
std::shared_ptr<AnimatorController> AnimatorController::FromAsset(Assets& assets,
                                                                  const std::string& path) {
  auto text = assets.ReadText(path);
  if (!text) throw AssetError("no animation controller \"" + path + "\"");
  return FromJson(JsonFields(path).Parse(*text), path, &assets);
}

}  // namespace engine
