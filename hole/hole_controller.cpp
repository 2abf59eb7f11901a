#include "hole/hole_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/animation/animator.h"
#include "engine/loop/runtime.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "engine/view/camera.h"
#include "engine/view/screen.h"
#include "hole/popup_slot.h"
#include "hole/rig_canvases.h"
#include "hole/steering_keys.h"
#include "hole/ui_move.h"

namespace {

// Gates only the start of the attempt; a shorter drag already steers the hole.
constexpr float kStartDragPixels = 10;
constexpr float kZeroDirection = 0.00001f;
constexpr float kBackOffSpeedGain = 1.5f;
constexpr float kPopupRise = 40;
constexpr float kPopupLife = 0.3f;
constexpr float kBannerLife = 0.5f;

const engine::Color kGaugeRed{1, 0, 0, 1};
const engine::Color kGaugeYellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
const engine::Color kGaugeGreen{0, 1, 0, 1};

// "+" and the weight with one decimal, such as "+38.8".
std::string WeightText(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "+%.1f", value);
  return text;
}

// The popup container `name` under the hole-phase UI root; made when the screen has none, so
// popups always have a place under the UI.
engine::Node* Container(engine::Node* ui_root, const char* name) {
  // Without a UI root there is no container, and AddGauge then skips the popup or banner.
  if (!ui_root) return nullptr;
  if (engine::Node* found = ui_root->Find(name)) return found;
  engine::Node* made = ui_root->CreateChild(name);
  auto* rect = made->AddComponent<engine::UiRect>();
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({1, 1});
  rect->SetSizeDelta({0, 0});  // exactly the panel it sits in
  return made;
}

void SetLabel(engine::Node* node, const std::string& text) {
  // Null is accepted so that callers can pass the result of a lookup straight in.
  if (!node) return;
  if (auto* label = node->Get<engine::UiText>()) label->SetText(text);
}

}  // namespace

// Rounds down to whole seconds: 75.9 gives "1:15", and 0.4 already gives "0:00".
std::string FormatCountdown(float time) {
  if (time <= 0) return "0:00";
  int minutes = static_cast<int>(std::floor(time / 60));
  int seconds = static_cast<int>(std::floor(std::fmod(time, 60.0f)));
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d", minutes, seconds);
  return text;
}

// Looked up afresh on every call; null when the camera reference or the path below it is missing,
// which each caller here handles.
engine::Node* HoleController::ZoomNode() const {
  engine::Node* camera = Resolve(camera_);
  return camera ? camera->Find("Center/Rot/Zoom") : nullptr;
}

engine::Vec3 HoleController::HoleScreenPoint() const {
  engine::Camera* camera = engine::Camera::Main(runtime().scene());
  engine::Vec3 screen = camera ? camera->WorldToScreen(node().position()) : engine::Vec3{};
  // A camera standing on the hole has no screen point for it; the popup then rises from the
  // middle of the screen rather than from nowhere.
  if (!camera || !std::isfinite(screen.x) || !std::isfinite(screen.y) || screen.z <= 0) {
    engine::Vec2 size = runtime().Service<engine::Screen>().size();
    screen = {size.x / 2, size.y / 2, 0};
  }
  return screen;
}

void HoleController::Init() {
  istap_ = false;
  isstart_ = false;
  time_up_ = false;
  is_addscale_ = false;
  is_cameraback_ = false;
  node().SetPosition({0, 0, 0});

  engine::StoredSettings& settings = runtime().settings();
  saved_scale_ = settings.HasKey(kHoleScaleKey) ? settings.GetFloat(kHoleScaleKey) : 2.0f;
  node().SetLocalScale({saved_scale_, saved_scale_, saved_scale_});
  current_scale_ = node().local_scale().x;

  saved_zoom_ = settings.HasKey(kCameraZoomKey) ? settings.GetFloat(kCameraZoomKey) : 0.0f;
  if (engine::Node* zoom = ZoomNode()) {
    zoom->SetLocalPosition({0, 0, saved_zoom_});
    current_zoom_ = zoom->local_position().z;
  } else {
    current_zoom_ = saved_zoom_;
  }

  move_speed_ = settings.HasKey(kHoleSpeedKey) ? settings.GetFloat(kHoleSpeedKey) : 5.5f;

  engine::Node* gauge = node().Find("Canvas/imgGauge");
  auto* img_gauge = gauge ? gauge->Get<engine::Image>() : nullptr;
  img_gauge_ = img_gauge;
  engine::Node* time_gauge = node().Find("CanvasTime/TimeCount/imgTimeGauge");
  img_time_gauge_ = time_gauge ? time_gauge->Get<engine::Image>() : nullptr;
  tmp_time_ = node().Find("CanvasTime/TimeCount/TMP_Time");

  current_evo_num_ = 0;
  if (img_gauge) img_gauge->SetFillAmount(0 / evo_max_num_);
  camera_back_factor = 0;
  size_steps_ = 0;

  update_func_ = &HoleController::UpdateIdle;
  rigid_ = node().Get<engine::RigidBody>();
  auto* animator = node().Get<engine::Animator>();
  animator_ = animator;
  // A new attempt starts the countdown's animation afresh: the last attempt's time-up left it
  // in its erased state, which would keep the countdown hidden for good.
  if (animator) animator->Restart();
}

void HoleController::HandleLateFrame() {
  rig_canvases_.Show(node(), Resolve(camera_));
}

// The order matters: TapCheck sets the flag the handlers read, the keys come after the handler so
// that they can overwrite its move_, and the velocity is written last from the final value.
void HoleController::SelfUpdate() {
  TapCheck();
  AddSize();
  CameraBack();
  (this->*update_func_)();
  SteerByKeys();
  if (auto* rigid = Resolve(rigid_)) rigid->SetVelocity({move_.x, 0, move_.z});
}

void HoleController::SteerByKeys() {
  // After time-up no key steers: the stage stops stepping the hole after its last step, so a
  // velocity set now would carry the hole on for good.
  if (time_up_) return;
  engine::Vec2 axis = SteeringKeyAxis(runtime().input());
  if (axis.x == 0 && axis.y == 0) {
    // Keys let go with no drag under way: the hole stops, as when a finger is lifted.
    if (idle()) move_ = {};
    return;
  }
  // Keys win over a drag, as on the free-moving hole. A key is a real move: it starts the
  // attempt (and its countdown) as the first real drag does. A diagonal goes at the hole's
  // speed, as every drag direction does.
  if (!isstart_) StartAttempt();
  engine::Vec3 direction = engine::Vec3{axis.x, 0, axis.y} / axis.Length();
  move_ = direction * move_speed_;
}

// The drag and key handlers call this only while isstart_ is false, so the values are stored once
// per Init and later growth does not reach the settings.
void HoleController::StartAttempt() {
  // The hole as it stands now is what a retry begins from.
  isstart_ = true;
  callback_erase_upgrade_();
  engine::StoredSettings& settings = runtime().settings();
  saved_scale_ = node().local_scale().x;
  settings.SetFloat(kHoleScaleKey, saved_scale_);
  engine::Node* zoom = ZoomNode();
  // Without a zoom node the tracked zoom is stored instead.
  saved_zoom_ = zoom ? zoom->local_position().z : current_zoom_;
  settings.SetFloat(kCameraZoomKey, saved_zoom_);
  settings.SetFloat(kHoleSpeedKey, move_speed_);
}

void HoleController::TapCheck() {
  const engine::Input& input = runtime().input();
  istap_ = input.PointerPressed() || input.PointerHeld();
}

void HoleController::UpdateIdle() {
  if (!istap_) return;
  update_func_ = &HoleController::UpdateMove;
  // The press point becomes the fixed origin of the drag; UpdateMove measures from it starting
  // with the next SelfUpdate.
  start_tap_pos_ = runtime().input().PointerPosition();
}

// The direction runs from the press point to the pointer, with screen y mapped to world z, and the
// drag's length does not affect the speed. A drag of (30, 40) has length 50 and direction (0.6, 0,
// 0.8), so at speed 5.5 move_ is (3.3, 0, 4.4).
void HoleController::UpdateMove() {
  if (!istap_) {
    update_func_ = &HoleController::UpdateIdle;
    move_ = {};
    return;
  }
  current_tap_pos_ = runtime().input().PointerPosition();
  engine::Vec2 d = current_tap_pos_ - start_tap_pos_;
  float length = d.Length();
  // The attempt starts with the first real drag.
  if (length >= kStartDragPixels && !isstart_) StartAttempt();
  engine::Vec3 direction{};
  // A pointer still on the press point has no direction; the threshold avoids dividing by zero and
  // leaves the hole at rest.
  if (length > kZeroDirection) direction = engine::Vec3{d.x, 0, d.y} / length;
  move_ = direction * move_speed_;
}

void HoleController::TimeCount(float time, float timemax) {
  float r = time / timemax;
  auto* time_gauge = Resolve(img_time_gauge_);
  auto* animator = Resolve(animator_);
  if (time_gauge) time_gauge->SetFillAmount(r);
  SetLabel(Resolve(tmp_time_), FormatCountdown(time));

  if (r <= 0) {
    if (animator) {
      animator->SetBool("EmergencyTime", false);
      animator->SetTrigger("EraseTimer");
    }
    update_func_ = &HoleController::UpdateIdle;
    istap_ = false;
    move_ = {};
    time_up_ = true;
  } else if (r < 0.25f) {
    if (time_gauge) time_gauge->SetColor(kGaugeRed);
    if (animator && animator->CurrentStateName(0) != "EmergencyTime")
      animator->SetBool("EmergencyTime", true);
  } else if (r < 0.5f) {
    if (time_gauge) time_gauge->SetColor(kGaugeYellow);
  } else {
    if (time_gauge) time_gauge->SetColor(kGaugeGreen);
  }
}

void HoleController::AddGauge(float add) {
  current_evo_num_ += 1;

  engine::Vec3 screen = HoleScreenPoint();

  engine::Scene& scene = runtime().scene();
  engine::Node* game_ui = Resolve(game_ui_);
  engine::Node* popups = Container(game_ui, "AddWeight");
  if (add_weight_ui_ && popups) {
    engine::Node* popup = add_weight_ui_->Instantiate(scene, popups);
    popup->SetPosition({screen.x, screen.y + kPopupRise, 0});
    float s = std::clamp(current_scale_ * 0.6f, 0.0f, 1.2f);
    if (engine::Node* size = popup->Find("Size")) size->SetLocalScale({s, s, 1});
    SetLabel(popup->Find("Size/TMP_AddWeight"), WeightText(add));
    if (auto* move = popup->Get<UiMove>()) move->SetParameter({screen.x, screen.y});
    // Placed, scaled and drifting: it takes its slot now, before any frame draws it.
    if (auto* slot = popup->Get<PopupSlot>()) slot->Place();
    scene.Destroy(popup, kPopupLife);
  }

  if (current_evo_num_ >= evo_max_num_) {
    current_evo_num_ -= evo_max_num_;
    StartAddSize();
    engine::Node* banners = Container(game_ui, "SizeUp");
    if (size_up_ui_ && banners) {
      engine::Node* banner = size_up_ui_->Instantiate(scene, banners);
      float s = std::clamp(current_scale_ * 0.3f - 0.15f, 0.0f, 0.4f);
      if (engine::Node* size = banner->Find("Size")) size->SetLocalScale({s, s, 1});
      scene.Destroy(banner, kBannerLife);
    }
  }

  if (auto* img_gauge = Resolve(img_gauge_))
    img_gauge->SetFillAmount(current_evo_num_ / evo_max_num_);
}

// Only sets targets and flags; AddSize and CameraBack do the moving in later SelfUpdate calls.
void HoleController::StartAddSize() {
  is_addscale_ = true;
  target_scale_ = current_scale_ + add_scale_;
  ++size_steps_;
  // Holds the count before the increment, so it reads 0, 1, 2 over three calls and the third one
  // passes the test.
  int before = camera_back_factor++;
  if (before == 2) {
    // Every third size step the camera backs off and the hole speeds up.
    camera_back_factor = 0;
    is_cameraback_ = true;
    target_zoom_ = current_zoom_ - back_value_;
    // The speed rises at once, for example from 5.5 to 7, while the zoom approaches its target
    // gradually.
    move_speed_ += kBackOffSpeedGain;
  }
}

void HoleController::AddSize() {
  if (!is_addscale_) return;
  // The step is per call and not scaled by frame time. The clamp below stops an overshoot: 2.45
  // plus 0.1 with a target of 2.5 ends at 2.5.
  current_scale_ += growth_speed_;
  if (current_scale_ >= target_scale_) {
    current_scale_ = target_scale_;
    is_addscale_ = false;
  }
  // Only x and z grow; the height scale is held at 1.
  node().SetLocalScale({current_scale_, 1, current_scale_});
}

void HoleController::CameraBack() {
  if (!is_cameraback_) return;
  // Backing off lowers the zoom, so the end test is reversed from AddSize: -2.9 less 0.2 with a
  // target of -3 ends at -3.
  current_zoom_ -= camera_back_speed;
  if (current_zoom_ <= target_zoom_) {
    current_zoom_ = target_zoom_;
    is_cameraback_ = false;
  }
  if (engine::Node* zoom = ZoomNode()) zoom->SetLocalPosition({0, 0, current_zoom_});
}

void HoleController::Describe(engine::ClassBuilder<HoleController>& c) {
  c.Field("move_speed_", &HoleController::move_speed_);
  c.Field("add_scale_", &HoleController::add_scale_);
  c.Field("growth_speed_", &HoleController::growth_speed_);
  c.Field("evo_max_num_", &HoleController::evo_max_num_);
  c.Field("camera_back_speed", &HoleController::camera_back_speed);
  c.Field("back_value_", &HoleController::back_value_);
  c.Field("size_up_ui_", &HoleController::size_up_ui_);
  c.Field("add_weight_ui_", &HoleController::add_weight_ui_);
  c.Method("StartAddSize", &HoleController::StartAddSize);
}

IRONSINK_COMPONENT(HoleController);
