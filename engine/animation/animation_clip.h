// A key-framed animation clip: local position, rotation and scale curves of nodes named by
// their paths below the animated node, and events that call a method by name at a time of
// the clip.
//
// As JSON (its own asset file, or an entry of a controller's "clips"):
//   {"length": 1.0, "loop": false,
//    "tracks": [{"path": "Root/pelvis",              "" is the animated node itself
//                "position": [[0, [0, 0, 0]], [0.5, [0, 1, 0]]],   [time, [x, y, z]]
//                "rotation": [[0, [0, 0, 0]], [1, [0, 90, 0]]],    Euler degrees, or [x, y, z, w]
//                "scale":    [[0, [1, 1, 1]]]}],
//    "events": [{"time": 0.5, "method": "LevelUp"},
//               {"time": 0.9, "method": "CallEvent", "int": 2}]}   also "float" or "text"
// Keys are in rising time order. "length" defaults to the last key or event time. Only the
// channels a track has keys for are written: the others stay as the game leaves them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/scene/method_arg.h"

namespace engine {

class Assets;
class JsonFields;

struct Vec3Key {
  float time = 0;
  Vec3 value;
};

struct QuatKey {
  float time = 0;
  Quat value;
};

struct AnimationTrack {
  std::string path;
  std::vector<Vec3Key> position;
  std::vector<QuatKey> rotation;
  std::vector<Vec3Key> scale;
};

struct AnimationEvent {
  float time = 0;
  std::string method;
  MethodArg arg;
};

class AnimationClip {
 public:
  std::string name;
  float length = 0;
  bool loop = false;
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;  // in rising time order

  // A clip file under assets/. Throws AssetError naming the file and the field.
  static std::shared_ptr<AnimationClip> FromAsset(Assets& assets, const std::string& path);
  // A clip written as JSON at `field` of a file.
  static AnimationClip FromJson(const Json& j, const JsonFields& in, const std::string& field,
                                std::string name);

  // The value of a curve at `time`: linear between keys, held before the first and after
  // the last. The curve must not be empty.
  static Vec3 Sample(const std::vector<Vec3Key>& keys, float time);
  static Quat Sample(const std::vector<QuatKey>& keys, float time);
};

}  // namespace engine
