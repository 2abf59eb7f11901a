// Project-wide settings read from "project.json" in the assets root: layer names, the
// collision matrix between layers, the physics step, the target frame rate and the shape of the
// game's screen in windows of other shapes, and the tuning of the scene's adaptive resolution.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/scene_resolution_tuning.h"

namespace engine {

class ProjectSettings {
 public:
  static constexpr int kLayerCount = 32;

  // Every layer unnamed but "Default" (0); every pair of layers collides.
  ProjectSettings();
  // Throws std::runtime_error naming the file and the field on bad content.
  static ProjectSettings Parse(const std::string& text, const std::string& file_name);

  // The number of the layer with that name, or -1.
  int LayerByName(std::string_view name) const;
  const std::string& LayerName(int layer) const { return layers_.at(layer); }
  bool LayersCollide(int a, int b) const { return collide_[a][b]; }
  void SetLayersCollide(int a, int b, bool collide);

  float fixed_delta = 0.02f;
  int target_frame_rate = 60;
  std::string default_scene = "scenes/main";
  // The game's screen in windows of other shapes (engine/view/screen_frame.h), from
  // "screen_frame": {"design": [9, 16], "widest_whole": [3, 4], "tallest_whole": [9, 21]},
  // each a width and a height.
  float frame_design_aspect = 9.0f / 16.0f;
  float frame_widest_whole_aspect = 3.0f / 4.0f;
  float frame_tallest_whole_aspect = 9.0f / 21.0f;
  // How the 3D scene's resolution follows the frame rate in a window (scene_resolution_tuning.h).
  SceneResolutionTuning scene_resolution;

 private:
  std::array<std::string, kLayerCount> layers_;
  std::array<std::array<bool, kLayerCount>, kLayerCount> collide_;
};

}  // namespace engine
