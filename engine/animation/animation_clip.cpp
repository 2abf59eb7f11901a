/*
 * Reads clips from JSON and samples their curves. FromAsset parses a file, FromJson checks each
 * object's keys and builds tracks and events, and the helpers read single curves; the first wrong
 * value ends the read with an error naming its field. The reader sets up what playback relies on:
 * keys in time order, at least one key in a channel that is given, unit rotations and sorted
 * events. Sampling makes no such checks of its own.
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>

#include "engine/animation/json_fields.h"
#include "engine/assets/assets.h"

namespace engine {

namespace {

std::vector<float> Floats(const Json& j, const JsonFields& in, const std::string& field,
                          std::size_t min, std::size_t max) {
  in.List(j, field);
  if (j.size() < min || j.size() > max)
    in.Fail(field, "expected " + std::to_string(min) +
                       (min == max ? "" : " to " + std::to_string(max)) + " numbers, found " +
                       std::to_string(j.size()));
  std::vector<float> out;
  for (std::size_t i = 0; i < j.size(); ++i)
    out.push_back(in.Number(j[i], JsonFields::Item(field, i)));
  return out;
}

// Reads [[time, value], ...]; `read` turns one value into a key value.
template <class Key, class Read>
std::vector<Key> Keys(const Json& j, const JsonFields& in, const std::string& field, Read read) {
  in.List(j, field);
  // With an empty list refused, an empty key vector in a track can only mean that the channel is
  // absent, which is how Animator knows to leave it alone.
  if (j.empty()) in.Fail(field, "a curve needs at least one key");
  std::vector<Key> keys;
  for (std::size_t i = 0; i < j.size(); ++i) {
    std::string at = JsonFields::Item(field, i);
    if (!j[i].is_array() || j[i].size() != 2) in.Fail(at, "expected [time, value]");
    Key k;
    k.time = in.Number(j[i][0], at + "[0]");
    if (k.time < 0) in.Fail(at + "[0]", "a key time cannot be negative");
    // Equal times pass: two keys at 1.0 make the value jump there. Falling times would break the
    // binary search in Span.
    if (!keys.empty() && k.time < keys.back().time)
      in.Fail(at + "[0]", "keys must be in time order");
    k.value = read(j[i][1], at + "[1]");
    keys.push_back(k);
  }
  return keys;
}

template <class Key>
float LastTime(const std::vector<Key>& keys) {
  return keys.empty() ? 0.0f : keys.back().time;
}

// Finds the key at or before `time` and how far `time` lies towards the next one, as a fraction of
// the gap. With keys at 0 and 0.5, time 0.2 gives the first key and 0.4. A fraction of -1 means
// there is no pair to blend and the returned key's value holds. `keys` must be in time order and
// not empty.
template <class Key>
std::pair<const Key*, float> Span(const std::vector<Key>& keys, float time) {
  // The first key later than `time`, so of several keys at one time the last one counts from that
  // moment on.
  auto it = std::upper_bound(keys.begin(), keys.end(), time,
                             [](float t, const Key& k) { return t < k.time; });
  if (it == keys.begin()) return {&keys.front(), -1};
  if (it == keys.end()) return {&keys.back(), -1};
  const Key& a = *(it - 1);
  const Key& b = *it;
  float span = b.time - a.time;
  return {&a, span > 0 ? (time - a.time) / span : 1.0f};
}

}  // namespace

Vec3 AnimationClip::Sample(const std::vector<Vec3Key>& keys, float time) {
  auto [a, t] = Span(keys, time);
  // Must come before the blend: a + 1 is a key only when Span found a pair.
  if (t < 0) return a->value;
  return Vec3::Lerp(a->value, (a + 1)->value, t);
}

Quat AnimationClip::Sample(const std::vector<QuatKey>& keys, float time) {
  auto [a, t] = Span(keys, time);
  if (t < 0) return a->value;
  return Quat::Slerp(a->value, (a + 1)->value, t);
}

AnimationClip AnimationClip::FromJson(const Json& j, const JsonFields& in, const std::string& field,
                                      std::string name) {
  in.Object(j, field);
  in.OnlyKeys(j, {"length", "loop", "tracks", "events"}, field);
  AnimationClip clip;
  clip.name = std::move(name);
  clip.loop = in.Flag(j, "loop", field, false);
  float last = 0;
  auto vec3 = [&](const Json& v, const std::string& at) {
    auto f = Floats(v, in, at, 3, 3);
    return Vec3{f[0], f[1], f[2]};
  };
  auto quat = [&](const Json& v, const std::string& at) {
    auto f = Floats(v, in, at, 3, 4);
    if (f.size() == 3) return Quat::FromEuler({f[0], f[1], f[2]});
    Quat q{f[0], f[1], f[2], f[3]};
    // The limit is on the squared length, so a quaternion shorter than 0.0001 is refused before it
    // is normalized. [0, 0, 0, 2] is fine and becomes [0, 0, 0, 1].
    if (q.Dot(q) < 1e-8f) in.Fail(at, "a rotation cannot be all zero");
    return q.Normalized();
  };
  if (const Json* tracks = JsonFields::Member(j, "tracks")) {
    std::string base = JsonFields::Join(field, "tracks");
    in.List(*tracks, base);
    for (std::size_t i = 0; i < tracks->size(); ++i) {
      std::string at = JsonFields::Item(base, i);
      const Json& t = in.Object((*tracks)[i], at);
      in.OnlyKeys(t, {"path", "position", "rotation", "scale"}, at);
      AnimationTrack track;
      track.path = in.Text(in.Required(t, "path", at), JsonFields::Join(at, "path"));
      if (const Json* p = JsonFields::Member(t, "position"))
        track.position = Keys<Vec3Key>(*p, in, JsonFields::Join(at, "position"), vec3);
      if (const Json* r = JsonFields::Member(t, "rotation"))
        track.rotation = Keys<QuatKey>(*r, in, JsonFields::Join(at, "rotation"), quat);
      if (const Json* s = JsonFields::Member(t, "scale"))
        track.scale = Keys<Vec3Key>(*s, in, JsonFields::Join(at, "scale"), vec3);
      last = std::max(
          {last, LastTime(track.position), LastTime(track.rotation), LastTime(track.scale)});
      clip.tracks.push_back(std::move(track));
    }
  }
  if (const Json* events = JsonFields::Member(j, "events")) {
    std::string base = JsonFields::Join(field, "events");
    in.List(*events, base);
    for (std::size_t i = 0; i < events->size(); ++i) {
      std::string at = JsonFields::Item(base, i);
      const Json& e = in.Object((*events)[i], at);
      in.OnlyKeys(e, {"time", "method", "int", "float", "text"}, at);
      AnimationEvent ev;
      ev.time = in.Number(in.Required(e, "time", at), JsonFields::Join(at, "time"));
      if (ev.time < 0) in.Fail(JsonFields::Join(at, "time"), "an event time cannot be negative");
      ev.method = in.Text(in.Required(e, "method", at), JsonFields::Join(at, "method"));
      if (ev.method.empty()) in.Fail(JsonFields::Join(at, "method"), "empty method name");
      int args = 0;
      if (const Json* v = JsonFields::Member(e, "int")) {
        ev.arg = in.Whole(*v, JsonFields::Join(at, "int"));
        ++args;
      }
      if (const Json* v = JsonFields::Member(e, "float")) {
        ev.arg = in.Number(*v, JsonFields::Join(at, "float"));
        ++args;
      }
      if (const Json* v = JsonFields::Member(e, "text")) {
        ev.arg = in.Text(*v, JsonFields::Join(at, "text"));
        ++args;
      }
      if (args > 1) in.Fail(at, "an event takes at most one of \"int\", \"float\" and \"text\"");
      last = std::max(last, ev.time);
      clip.events.push_back(std::move(ev));
    }
    // Animator queues a pass's events in list order, so this decides the order of the calls; the
    // stable sort keeps events of equal time as the file lists them.
    std::stable_sort(
        clip.events.begin(), clip.events.end(),
        [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  }
  // Read last because it is checked against `last`. With a last key at 1.2, a length of 1.0 is
  // refused, while 2.0 is fine and the curves hold their final values for the rest.
  if (const Json* length = JsonFields::Member(j, "length")) {
    std::string at = JsonFields::Join(field, "length");
    clip.length = in.Number(*length, at);
    if (clip.length < 0) in.Fail(at, "a length cannot be negative");
    if (clip.length < last) in.Fail(at, "shorter than the clip's last key or event");
  } else {
    clip.length = last;
  }
  return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::FromAsset(Assets& assets, const std::string& path) {
  auto text = assets.ReadText(path);
  if (!text) throw AssetError("no animation clip \"" + path + "\"");
  JsonFields in(path);
  Json j = in.Parse(*text);
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path becomes
  // the name; "animations/hero" gives "hero".
  std::string name = path.substr(path.find_last_of('/') + 1);
  return std::make_shared<AnimationClip>(FromJson(j, in, "", std::move(name)));
}

}  // namespace engine
