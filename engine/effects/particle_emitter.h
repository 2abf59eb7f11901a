// Simple particles simulated on the CPU: each lives `lifetime_` seconds, starts at the node's
// world position moving at `speed_` along a random direction within `spread_` degrees of the
// node's up axis, and falls with `gravity_` (world units per second squared, downward).
// Play emits `burst_` particles at once and then `rate_` a second for `duration_` seconds (for
// ever with `loop_`); Stop ends the emission and lets the living particles run out (Clear
// removes them). Headless runs simulate them too, so their positions can be checked.
//
// Content: {"type": "ParticleEmitter", "rate": 10, "burst": 20, "lifetime": 1, "speed": 3,
//           "size": 0.2, "color": [1, 0.8, 0.2], "spread": 30, "gravity": 9.8,
//           "duration": 1, "loop": false, "play_on_start": false, "max_particles": 200,
//           "seed": 1}
// Each emitter draws its directions from its own random numbers (`seed_`), so effects do not
// change the game's random draws.
#pragma once

#include <vector>

#include "engine/core/random.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"

namespace engine {

struct Particle {
  Vec3 position;
  Vec3 velocity;
  float age = 0;
  float lifetime = 1;
  float size = 1;
  Color color;
};

class ParticleEmitter : public Component {
 public:
  // Content fields.
  float rate_ = 10;
  int burst_ = 0;
  float lifetime_ = 1;
  float speed_ = 1;
  float size_ = 0.1f;
  Color color_;
  float spread_ = 25;
  float gravity_ = 0;
  float duration_ = 1;
  bool loop_ = false;
  bool play_on_start_ = false;
  int max_particles_ = 1000;
  int seed_ = 1;

  void Play();
  void Stop();
  void Clear() { particles_.clear(); }
  // Emitting, or particles still alive.
  bool is_playing() const { return emitting_ || !particles_.empty(); }
  bool is_emitting() const { return emitting_; }
  const std::vector<Particle>& particles() const { return particles_; }
  std::size_t particle_count() const { return particles_.size(); }

  // Advances the particles and the emission by `delta` seconds (the frame handler does this).
  void Simulate(float delta);

  void HandleCreate();
  void HandleFrame();
  // Joins the renderer's draw registry while enabled on an active node.
  void HandleEnable();
  void HandleDisable();

  static void Describe(ClassBuilder<ParticleEmitter>& c);

 private:
  void Emit(int count);

  std::vector<Particle> particles_;
  Random random_;
  bool seeded_ = false;
  bool emitting_ = false;
  float emit_time_ = 0;
  double owed_ = 0;  // fraction of a particle carried to the next step
  bool registered_ = false;
};

}  // namespace engine
