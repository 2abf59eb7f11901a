/*
 * Builds a ProjectSettings from JSON text: Parse starts from the defaults and overwrites just what
 * the text gives. Layer names are read before the collision pairs, because the pairs are looked up
 * by name among them. The first bad value throws, so a caller gets complete settings or none.
 * Unknown keys are refused inside "screen_frame" and "scene_resolution", while at the top level
 * they are passed over.
 */
#include "engine/core/project_settings.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/core/json.h"
#include "engine/core/json_text.h"

namespace engine {
namespace {

// Both limits are allowed values. The fixed_delta message in Parse spells them out as text, so a
// change here must be made there too.
constexpr double kMinFixedDelta = 0.0001;
constexpr double kMaxFixedDelta = 1;
constexpr std::int64_t kMaxFrameRate = 1000;

// A bound as the message shows it: 0.25, 8, 100000.
std::string FormatNumber(double x) {
  // to_string gives six decimals, so 0.25 arrives as "0.250000" and is cut to "0.25". For 8 the
  // cut leaves "8." and the point goes next. The point also stops the cut, which is why 100000
  // keeps its own zeros.
  std::string text = std::to_string(x);
  text.erase(text.find_last_not_of('0') + 1);
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// "scene_resolution": each number in its range, no key the tuning lacks.
template <class Fail>
void ReadSceneResolution(const Json& v, const Fail& fail, ProjectSettings& s) {
  if (!v.is_object()) throw fail("scene_resolution", "must be an object");
  SceneResolutionTuning& t = s.scene_resolution;
  // `lo` and `hi` are both allowed values. `whole` asks for a JSON integer, so 8 is accepted for
  // window_frames and 8.0 is not.
  struct Number {
    const char* key;
    double lo, hi;
    bool whole;
  };
  // A new setting needs a row here, an assignment below and its name in the message for unknown
  // keys; with the row alone its value would be checked and then dropped.
  static constexpr Number kNumbers[] = {
      {"max_pixel_ratio", 0.25, 8, false}, {"step", 0.1, 0.99, false},
      {"min_scale", 0.05, 1, false},       {"window_frames", 1, 600, true},
      {"slow_frame_ms", 1, 1000, false},   {"fast_frame_ms", 1, 1000, false},
      {"hold_frames", 0, 100000, true}};
  for (auto it = v.begin(); it != v.end(); ++it) {
    const std::string where = "scene_resolution." + it.key();
    if (it.key() == "enabled") {
      if (!it->is_boolean()) throw fail(where, "must be true or false");
      t.enabled = it->get<bool>();
      continue;
    }
    const Number* n = nullptr;
    for (const Number& candidate : kNumbers)
      if (it.key() == candidate.key) n = &candidate;
    if (!n)
      throw fail(where,
                 "is not a scene resolution setting (enabled, max_pixel_ratio, step, min_scale, "
                 "window_frames, slow_frame_ms, fast_frame_ms and hold_frames are)");
    const bool number = n->whole ? it->is_number_integer() : it->is_number();
    // The comparisons are negated so that a value which compares false with everything, as NaN
    // does, is refused too.
    if (!number || !(it->get<double>() >= n->lo) || !(it->get<double>() <= n->hi))
      throw fail(where, std::string("must be ") + (n->whole ? "a whole number" : "a number") +
                            " from " + FormatNumber(n->lo) + " to " + FormatNumber(n->hi));
    // The range check has passed, so the casts to int below cannot overflow: the largest whole
    // number allowed is 100000.
    const double x = it->get<double>();
    const std::string key = it.key();
    if (key == "max_pixel_ratio") t.max_pixel_ratio = static_cast<float>(x);
    if (key == "step") t.step = static_cast<float>(x);
    if (key == "min_scale") t.min_scale = static_cast<float>(x);
    if (key == "window_frames") t.window_frames = static_cast<int>(x);
    if (key == "slow_frame_ms") t.slow_frame_ms = static_cast<float>(x);
    if (key == "fast_frame_ms") t.fast_frame_ms = static_cast<float>(x);
    if (key == "hold_frames") t.hold_frames = static_cast<int>(x);
  }
  // Compared after the loop, so key order does not matter and defaults take part: "slow_frame_ms":
  // 15 alone is refused, because fast_frame_ms is still 18. Equal values are refused as well.
  if (!(t.fast_frame_ms < t.slow_frame_ms))
    throw fail("scene_resolution.fast_frame_ms", "must be less than slow_frame_ms");
}

}  // namespace

// The matrix has no initial values of its own, so it must be filled here before LayersCollide can
// read it.
ProjectSettings::ProjectSettings() {
  layers_[0] = "Default";
  for (auto& row : collide_)
    row.fill(true);
}

int ProjectSettings::LayerByName(std::string_view name) const {
  // Unnamed layers hold empty strings, so an empty name would otherwise find the first of them.
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i)
    if (layers_[i] == name) return i;
  return -1;
}

void ProjectSettings::SetLayersCollide(int a, int b, bool collide) {
  // Both halves are written so that LayersCollide gives the same answer for (a, b) and (b, a).
  // `at` throws std::out_of_range for a number outside 0 to 31.
  collide_.at(a).at(b) = collide;
  collide_.at(b).at(a) = collide;
}

ProjectSettings ProjectSettings::Parse(const std::string& text, const std::string& file) {
  // Returns the exception instead of throwing it, so each `throw` stands where the check fails.
  // The text reads like "project.json: default_scene: must be an asset path".
  auto fail = [&](const std::string& field, const std::string& why) {
    return std::runtime_error(file + ": " + field + ": " + why);
  };
  Json j = ParseJsonTextAs<std::runtime_error>(text, file + ": (file): not JSON: ");
  if (!j.is_object()) throw fail("(file)", "must be a JSON object");
  ProjectSettings s;
  if (j.contains("layers")) {
    const Json& layers = j["layers"];
    // The size limit also keeps layers_[i] below within its array. The message writes out
    // kLayerCount as 32.
    if (!layers.is_array() || layers.size() > kLayerCount)
      throw fail("layers", "must be a list of at most 32 names");
    for (std::size_t i = 0; i < layers.size(); ++i) {
      if (!layers[i].is_string()) throw fail("layers[" + std::to_string(i) + "]", "must be text");
      std::string name = layers[i];
      // The lookup sees the entries stored so far and, until entry 0 is stored, the constructor's
      // "Default". That is why a match at i itself is allowed: "Default" as the first entry finds
      // its own place. Empty names may repeat, since they leave a layer unnamed.
      if (!name.empty() && s.LayerByName(name) >= 0 && s.LayerByName(name) != int(i))
        throw fail("layers[" + std::to_string(i) + "]", "repeats the name \"" + name + "\"");
      s.layers_[i] = name;
    }
  }
  if (j.contains("ignore_collisions")) {
    const Json& pairs = j["ignore_collisions"];
    if (!pairs.is_array()) throw fail("ignore_collisions", "must be a list of layer-name pairs");
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      const Json& p = pairs[i];
      std::string where = "ignore_collisions[" + std::to_string(i) + "]";
      if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string())
        throw fail(where, "must be a pair of layer names");
      // An empty name gives -1 and is refused like an unknown one. Without a "layers" list,
      // "Default" is still known. Naming one layer twice stops it colliding with itself.
      int a = s.LayerByName(p[0].get<std::string>()), b = s.LayerByName(p[1].get<std::string>());
      if (a < 0 || b < 0) throw fail(where, "names a layer that is not in \"layers\"");
      s.SetLayersCollide(a, b, false);
    }
  }
  if (j.contains("fixed_delta")) {
    // Checked as the double it is: a float cannot hold every number the text may give, and a
    // tiny one would become a fixed step of 0.
    const Json& v = j["fixed_delta"];
    if (!v.is_number() || !(v.get<double>() >= kMinFixedDelta) || v.get<double>() > kMaxFixedDelta)
      throw fail("fixed_delta", "must be a positive number of seconds, from 0.0001 to 1");
    s.fixed_delta = static_cast<float>(v.get<double>());
  }
  if (j.contains("target_frame_rate")) {
    // Read as 64 bits before the comparison, so 5000000000 is refused instead of being narrowed to
    // some other int.
    if (!j["target_frame_rate"].is_number_integer() ||
        j["target_frame_rate"].get<std::int64_t>() <= 0 ||
        j["target_frame_rate"].get<std::int64_t>() > kMaxFrameRate)
      throw fail("target_frame_rate",
                 "must be a positive whole number, at most " + std::to_string(kMaxFrameRate));
    s.target_frame_rate = j["target_frame_rate"].get<int>();
  }
  if (j.contains("default_scene")) {
    if (!j["default_scene"].is_string()) throw fail("default_scene", "must be an asset path");
    s.default_scene = j["default_scene"];
  }
  if (j.contains("screen_frame")) {
    const Json& frame = j["screen_frame"];
    if (!frame.is_object())
      throw fail("screen_frame",
                 "must be an object with \"design\", \"widest_whole\" and \"tallest_whole\"");
    // A width and a height, both positive, as their ratio.
    auto aspect = [&](const char* key, float fallback) {
      // A missing key keeps the default passed in, so a frame may give just one of the three
      // shapes.
      if (!frame.contains(key)) return fallback;
      const Json& v = frame[key];
      const std::string where = std::string("screen_frame.") + key;
      if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number() ||
          !(v[0].get<double>() > 0) || !(v[1].get<double>() > 0) || !(v[0].get<double>() < 1e6) ||
          !(v[1].get<double>() < 1e6))
        throw fail(where, "must be a width and a height, two positive numbers like [9, 16]");
      // Width over height: [9, 16] gives 0.5625, and a larger result means a wider screen.
      return static_cast<float>(v[0].get<double>() / v[1].get<double>());
    };
    for (auto it = frame.begin(); it != frame.end(); ++it)
      if (it.key() != "design" && it.key() != "widest_whole" && it.key() != "tallest_whole")
        throw fail(
            "screen_frame." + it.key(),
            "is not a frame setting (\"design\", \"widest_whole\" and \"tallest_whole\" are)");
    s.frame_design_aspect = aspect("design", s.frame_design_aspect);
    s.frame_widest_whole_aspect = aspect("widest_whole", s.frame_widest_whole_aspect);
    s.frame_tallest_whole_aspect = aspect("tallest_whole", s.frame_tallest_whole_aspect);
    // Checked once all are read, so defaults count: "widest_whole": [1, 3] alone gives 0.333,
    // below the default tallest of 9/21, about 0.429, and is refused. Equal shapes pass, and
    // "design" is not compared.
    if (!(s.frame_tallest_whole_aspect <= s.frame_widest_whole_aspect))
      throw fail("screen_frame.tallest_whole", "must not be wider than \"widest_whole\"");
  }
  if (j.contains("scene_resolution")) ReadSceneResolution(j["scene_resolution"], fail, s);
  return s;
}

}  // namespace engine
