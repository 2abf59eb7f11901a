// What the stage shows besides its own state: short effects on the game's moments, found the way
// the sound cues find them, by comparing the stage controller's, the hole's, the character's and
// the boss's public state with the last frame's. Sounds stay with GameSoundCues (and its mute
// switch); these effects are silent, and none of them changes the state it watches.
//
//   a new entry in the captures     the hole's "Visual" pops (`pop_scale_`, `pop_time_`) and
//                                   `capture_burst_` bursts at the hole's mouth
//   the hole starts a size step     the hole's "Visual" pulses larger and brighter (its rim)
//   lift number `shake_on_lift_`    the battle camera shakes a little: only its camera node, which
//                                   the rig's zoom and easing never move, goes back where it was
//   the boss is defeated            the boss's renderers flash bright (`flash_brightness_`)
//
// Every number is content (the game scene's "Look/Feedback"). Each effect's start is traced as
// `feedback` with its `effect`: "pop", "pulse", "shake" or "flash".
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/node_ref.h"

namespace engine {
class MeshRenderer;
class ParticleEmitter;
}  // namespace engine
class StageController;

class StageFeedback : public engine::Component {
 public:
  // Content fields.
  float pop_time_ = 0.25f;
  float pop_scale_ = 0.12f;
  float pulse_time_ = 0.45f;
  float pulse_scale_ = 0.25f;
  float pulse_brightness_ = 1.6f;
  float shake_time_ = 0.45f;
  float shake_amplitude_ = 0.2f;
  float shake_frequency_ = 22;
  int shake_on_lift_ = 3;
  float flash_time_ = 0.2f;
  float flash_brightness_ = 2.5f;
  engine::ComponentRef<engine::ParticleEmitter> capture_burst_;

  // How many of each effect have started.
  int pops() const { return pops_; }
  int pulses() const { return pulses_; }
  int shakes() const { return shakes_; }
  int flashes() const { return flashes_; }

  void HandleLateFrame();
  void HandleDisable();

  static void Describe(engine::ClassBuilder<StageFeedback>& c);

 private:
  struct Seen {
    engine::ComponentRef<StageController> stage;
    std::size_t captures = 0;
    int size_steps = 0;
    int lifts = 0;
    bool boss_down = false;
  };
  // One running effect on a node: its time so far and how long it lasts.
  struct Timed {
    engine::NodeRef node;
    float age = 0;
    float length = 0;
    bool running() const { return age < length; }
  };

  Seen Look(const StageController& stage) const;
  StageController* Stage();
  void Start(const StageController& stage, const Seen& now);
  void Step(float delta);
  void EndAll();

  Seen last_;
  engine::ComponentRef<StageController> stage_;
  std::uint64_t searched_at_version_ = 0;

  Timed pop_, pulse_, shake_, flash_;
  engine::Vec3 visual_scale_{1, 1, 1};  // the hole visual's own scale, put back after
  engine::Vec3 camera_position_;        // the shaken camera's own place, put back after
  std::vector<engine::ComponentRef<engine::MeshRenderer>> flashed_;
  int pops_ = 0, pulses_ = 0, shakes_ = 0, flashes_ = 0;
};
