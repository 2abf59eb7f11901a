// The hole on the stage: turns the player's drag, or the steering keys (W, A, S, D and the
// arrows, which win over a drag), into the hole's velocity, grows the hole in
// size steps as objects are captured, backs the hole camera away as it grows, draws the capture
// gauge, the weight popups and the countdown, and marks the moment the player starts the stage.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/do_nothing.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/object_template.h"
#include "hole/rig_canvases.h"

namespace engine {
class Animator;
class Image;
class RigidBody;
}  // namespace engine

class HoleController : public engine::Component {
 public:
  // One step of the drag state machine.
  using UpdateFunc = void (HoleController::*)();
  using TemplateRef = std::shared_ptr<const engine::ObjectTemplate>;

  // Stored-settings keys that carry the hole over from a lost attempt to its retry.
  static constexpr const char* kHoleScaleKey = "HoleScale";
  static constexpr const char* kCameraZoomKey = "CameraZoom";
  static constexpr const char* kHoleSpeedKey = "HoleSpeed";

  void SetCallBackEraseUpgrade(std::function<void()> callback) {
    callback_erase_upgrade_ = std::move(callback);
  }
  void SetCamera(engine::Node* camera) { camera_ = camera; }
  void SetGameUI(engine::Node* gameui) { game_ui_ = gameui; }

  // Prepares the hole for a new attempt. The camera rig, the UI root and the callback are set
  // before.
  void Init();
  // One physics step of steering and growth; the stage controller calls it in its hole mode.
  void SelfUpdate();
  // Shows `time` of `timemax` seconds left; at 0 the steering ends, by drag and by key, until
  // the next Init.
  void TimeCount(float time, float timemax);
  // Counts one captured object of weight `add` (the weight factor already applied).
  void AddGauge(float add);
  // Begins one size step.
  void StartAddSize();
  // The on-hole UI (capture gauge, countdown) shows only while the hole camera draws.
  void HandleLateFrame();

  // The drag state, for whoever watches the hole.
  bool idle() const { return update_func_ == &HoleController::UpdateIdle; }
  bool moving() const { return update_func_ == &HoleController::UpdateMove; }

  // Fields in declaration order.
  float move_speed_ = 0;
  engine::Vec3 move_{};
  engine::Vec2 start_tap_pos_{};
  engine::Vec2 current_tap_pos_{};
  bool istap_ = false;
  float add_scale_ = 0;     // editor
  float growth_speed_ = 0;  // editor
  float current_scale_ = 1;
  float target_scale_ = 0;
  bool is_addscale_ = false;
  float evo_max_num_ = 0;  // editor; above 0
  engine::ComponentRef<engine::Image> img_gauge_;
  engine::ComponentRef<engine::Image> img_time_gauge_;
  engine::NodeRef tmp_time_;
  float current_evo_num_ = 0;
  engine::NodeRef camera_;
  engine::NodeRef game_ui_;
  bool is_cameraback_ = false;
  float current_zoom_ = 0;
  float target_zoom_ = 0;
  float saved_scale_ = 0;
  float saved_zoom_ = 0;
  float camera_back_speed = 1;  // editor
  float back_value_ = 1;        // editor
  TemplateRef size_up_ui_;      // editor
  TemplateRef add_weight_ui_;   // editor
  int camera_back_factor = 0;   // 0, 1, 2: the camera backs off on every third size step
  int size_steps_ = 0;          // size steps of this attempt
  UpdateFunc update_func_ = &HoleController::UpdateNothing;
  engine::ComponentRef<engine::Animator> animator_;
  engine::ComponentRef<engine::RigidBody> rigid_;
  bool isstart_ = false;
  std::function<void()> callback_erase_upgrade_ = engine::DoNothing<>();

  static void Describe(engine::ClassBuilder<HoleController>& c);

 private:
  RigCanvases rig_canvases_;
  // The countdown has reached 0: the hole stands where it stood, even with a key still held.
  bool time_up_ = false;
  void TapCheck();
  void SteerByKeys();
  // The first real move of the attempt (a drag or a steering key): the countdown may start.
  void StartAttempt();
  void AddSize();
  void CameraBack();
  void UpdateIdle();
  void UpdateMove();
  void UpdateNothing() {}

  engine::Node* ZoomNode() const;
  // The hole's point on screen, through the main camera.
  engine::Vec3 HoleScreenPoint() const;
};

// "m:ss" for a countdown of `time` seconds; "0:00" at 0 or below.
std::string FormatCountdown(float time);
