// Recordings of runs (--replay FILE): the only refusal is ReplayError naming the line; what is
// read holds only frames, screens and places that a run can play, and reads again the same.
// The first line's version and content are taken as this build's, so that the rest of the
// recording is reached.
#include <cmath>

#include "app/replay.h"
#include "engine/core/json_text.h"
#include "engine/view/screen.h"
#include "fuzz/fuzz_check.h"

namespace {

constexpr const char* kName = "fuzz.jsonl";

std::string Print(const app::Replay& replay) {
  fuzz::Fingerprint f;
  const app::ReplayStart& s = replay.start;
  f.AddRaw(s.version + "/" + s.content + "/" + std::to_string(s.seed) + "/" +
           std::to_string(s.screen_width) + "x" + std::to_string(s.screen_height) + "/" + s.scene +
           "/" + std::to_string(s.settings.size() + s.preferences.size() + s.profile.size()));
  for (const app::ReplayFrame& frame : replay.frames) {
    f.AddRaw(std::to_string(frame.dt) + "/" + std::to_string(frame.events.size()));
    for (const engine::InputEvent& e : frame.events)
      f.AddRaw(std::to_string(static_cast<int>(e.kind)) + "/" + std::to_string(e.position.x) + "/" +
               std::to_string(e.position.y) + "/" + e.key + "/" + std::to_string(e.down));
  }
  return f.str();
}

// The version and content that the first line claims, when it claims any.
std::pair<std::string, std::string> Claimed(const std::string& text) {
  try {
    const engine::Json head = engine::ParseJsonText(text.substr(0, text.find('\n')));
    if (head.is_object() && head.contains("version") && head["version"].is_string() &&
        head.contains("content") && head["content"].is_string())
      return {head["version"], head["content"]};
  } catch (const engine::JsonTextError&) {
  }
  return {"1.0.0", "00112233aabbccdd"};
}

void CheckPlayable(const app::Replay& replay) {
  constexpr int kMaxSide = engine::Screen::kMaxSide;
  auto check_screen = [](int w, int h, const engine::Rect& area) {
    fuzz::Check(w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide, "a screen out of range");
    fuzz::Check(!engine::Screen::SafeAreaProblem(area, w, h), "a safe area outside its screen");
  };
  const app::ReplayStart& s = replay.start;
  check_screen(s.screen_width, s.screen_height, s.safe_area);
  for (const app::ReplayFrame& frame : replay.frames) {
    fuzz::Check(frame.dt >= 0 && frame.dt <= 1, "a frame length outside 0 to 1 second");
    if (frame.screen)
      check_screen(frame.screen->first, frame.screen->second,
                   frame.safe_area.value_or(engine::Rect{}));
    for (const engine::InputEvent& e : frame.events)
      fuzz::Check(std::isfinite(e.position.x) && std::isfinite(e.position.y),
                  "a pointer at no place");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzz::Text(data, size));
  const auto [version, content] = Claimed(text);
  std::optional<app::Replay> replay;
  try {
    replay = app::ParseReplay(text, kName, version, content);
  } catch (const app::ReplayError& e) {
    const std::string what = e.what();
    fuzz::Check(what.rfind(std::string("replay ") + kName + " line ", 0) == 0,
                "the refusal does not name the line");
    fuzz::Check(what.size() < 1000, "the refusal echoes too much of the file");
    return 0;
  }
  CheckPlayable(*replay);
  fuzz::Check(Print(app::ParseReplay(text, kName, version, content)) == Print(*replay),
              "a recording read twice differs");
  return 0;
}
