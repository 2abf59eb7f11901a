// Input scripts (JSON lines): the only refusal is InputScriptError naming the line; what
// parses, parses again the same, with times that never go backwards.
#include "engine/input/input_script.h"
#include "fuzz/fuzz_check.h"

namespace {

std::string Print(const engine::InputScript& script) {
  fuzz::Fingerprint f;
  for (const auto& a : script.actions())
    f.AddRaw(std::to_string(a.t) + "/" + std::to_string(static_cast<int>(a.kind)) + "/" +
             std::to_string(a.position.x) + "/" + std::to_string(a.position.y) + "/" + a.key + "/" +
             std::to_string(a.down) + "/" + std::to_string(a.line));
  return f.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzz::Text(data, size));
  std::optional<engine::InputScript> script;
  try {
    script = engine::InputScript::Parse(text);
  } catch (const engine::InputScriptError& e) {
    fuzz::Check(std::string(e.what()).rfind("input script line ", 0) == 0,
                "the refusal does not name the line");
    return 0;
  }
  double last = 0;
  for (const auto& a : script->actions()) {
    fuzz::Check(a.t >= last, "times go backwards");
    last = a.t;
  }
  fuzz::Check(Print(engine::InputScript::Parse(text)) == Print(*script),
              "a script parsed twice differs");
  return 0;
}
