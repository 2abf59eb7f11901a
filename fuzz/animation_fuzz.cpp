// Animation controller files: the only refusal is AssetError; what loads, loads again the same,
// and every index it holds points inside the controller.
#include <cmath>

#include "engine/animation/animator_controller.h"
#include "engine/animation/json_fields.h"
#include "engine/assets/asset_error.h"
#include "fuzz/fuzz_check.h"

namespace {

std::string Print(const engine::AnimatorController& c) {
  // Two loads are compared as text, so the order of parameters, layers, states and transitions
  // counts as well as their values.
  fuzz::Fingerprint f;
  for (const auto& p : c.parameters)
    f.AddRaw(p.name + "/" + engine::ParameterTypeName(p.type) + "/" +
             std::to_string(p.initial.whole) + "/" + std::to_string(p.initial.number));
  for (const auto& layer : c.layers) {
    f.AddRaw(layer.name + "/" + std::to_string(layer.default_state));
    for (const auto& state : layer.states) {
      f.AddRaw(state.name + "/" + std::to_string(state.speed) + "/" +
               std::to_string(state.length()) + "/" + std::to_string(state.transitions.size()));
      for (const auto& t : state.transitions)
        f.AddRaw(std::to_string(t.to) + "/" + std::to_string(t.conditions.size()));
    }
  }
  return f.str();
}

void CheckIndexes(const engine::AnimatorController& c) {
  const int params = static_cast<int>(c.parameters.size());
  for (const auto& layer : c.layers) {
    const int states = static_cast<int>(layer.states.size());
    // A layer without states fails here too, since no index is both at least 0 and below 0.
    fuzz::Check(layer.default_state >= 0 && layer.default_state < states, "default state outside");
    // A target counts within its own layer, a condition's parameter across the whole controller:
    // with 3 states, `to` may be 0 to 2 whatever the other layers hold.
    auto check = [&](const engine::AnimatorTransition& t) {
      fuzz::Check(t.to >= 0 && t.to < states, "a transition leads outside the layer");
      for (const auto& cond : t.conditions)
        fuzz::Check(cond.parameter >= 0 && cond.parameter < params,
                    "a condition names no parameter");
    };
    for (const auto& state : layer.states)
      for (const auto& t : state.transitions)
        check(t);
    // These transitions hang on the layer rather than on a state, so the loop above does not reach
    // them.
    for (const auto& t : layer.any_state_transitions)
      check(t);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzz::Text(data, size));
  const std::string file = "animations/fuzz.json";
  std::shared_ptr<engine::AnimatorController> first;
  try {
    // Parsing and building may both refuse with AssetError; any other exception escapes the
    // handler and ends the run as a finding.
    engine::Json j = engine::JsonFields(file).Parse(text);
    first = engine::AnimatorController::FromJson(j, file, nullptr);
  } catch (const engine::AssetError& e) {
    // rfind from position 0 matches only at the start, so the message has to begin with the file
    // name.
    fuzz::Check(std::string(e.what()).rfind(file, 0) == 0, "the refusal does not name the file");
    return 0;
  }
  CheckIndexes(*first);
  // Parsed afresh from the text and outside the try: this text was accepted once, so a refusal now
  // goes uncaught and stops the run.
  auto again =
      engine::AnimatorController::FromJson(engine::JsonFields(file).Parse(text), file, nullptr);
  fuzz::Check(Print(*again) == Print(*first), "a controller loaded twice differs");
  return 0;
}
