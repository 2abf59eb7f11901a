/*
 * Runs a particle effect on the CPU. Play starts the emission and releases the burst; each frame
 * Simulate then ages and moves the living particles, removes the expired ones and asks Emit for as
 * many new ones as the rate has earned. The draw registry holds a pointer to the emitter between
 * HandleEnable and HandleDisable.
 */
#include "engine/effects/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/runtime.h"
#include "engine/render/draw_registry.h"
#include "engine/scene/class_table.h"
#include "engine/scene/node.h"

namespace engine {

IRONSINK_COMPONENT(ParticleEmitter);

void ParticleEmitter::Describe(ClassBuilder<ParticleEmitter>& c) {
  c.Field("rate", &ParticleEmitter::rate_);
  c.Field("burst", &ParticleEmitter::burst_);
  c.Field("lifetime", &ParticleEmitter::lifetime_);
  c.Field("speed", &ParticleEmitter::speed_);
  c.Field("size", &ParticleEmitter::size_);
  c.Field("color", &ParticleEmitter::color_);
  c.Field("spread", &ParticleEmitter::spread_);
  c.Field("gravity", &ParticleEmitter::gravity_);
  c.Field("duration", &ParticleEmitter::duration_);
  c.Field("loop", &ParticleEmitter::loop_);
  c.Field("play_on_start", &ParticleEmitter::play_on_start_);
  c.Field("max_particles", &ParticleEmitter::max_particles_);
  c.Field("seed", &ParticleEmitter::seed_);
  c.Method("Play", &ParticleEmitter::Play);
  c.Method("Stop", &ParticleEmitter::Stop);
}

void ParticleEmitter::HandleCreate() {
  if (play_on_start_) Play();
}

void ParticleEmitter::HandleFrame() {
  Simulate(runtime().time().delta());
}

void ParticleEmitter::HandleEnable() {
  if (!has_runtime() || registered_) return;
  runtime().Service<DrawRegistry>().Add(this);
  registered_ = true;
}

void ParticleEmitter::HandleDisable() {
  if (!registered_) return;
  registered_ = false;
  if (auto* registry = runtime().FindService<DrawRegistry>()) registry->Remove(this);
}

void ParticleEmitter::Play() {
  // Seeding happens once, so a second Play continues the random sequence instead of repeating the
  // first effect.
  if (!seeded_) {
    random_.Seed(static_cast<std::uint64_t>(seed_));
    seeded_ = true;
  }
  emitting_ = true;
  emit_time_ = 0;
  owed_ = 0;
  Emit(burst_);
}

void ParticleEmitter::Stop() {
  emitting_ = false;
}

void ParticleEmitter::Emit(int count) {
  Vec3 origin = node().position();
  Quat turn = node().rotation();
  float half = std::clamp(spread_, 0.0f, 180.0f) * 3.14159265f / 180.0f;
  // At the cap the rest of the count is dropped, not owed: Simulate has already subtracted it.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < max_particles_; ++i) {
    // A direction within `half` of up, evenly over the cap of the sphere.
    float cos_min = std::cos(half);
    // Equal steps of height on a unit sphere cover equal areas, so a uniform z spreads directions
    // evenly. A spread of 90 draws z from 0 to 1, a half sphere; 180 draws from -1 to 1, all of
    // it.
    float z = random_.Range(cos_min, 1.0f);
    float around = random_.Range(0.0f, 2 * 3.14159265f);
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    Vec3 dir{r * std::cos(around), z, r * std::sin(around)};
    particles_.push_back({origin, turn.Rotate(dir) * speed_, 0, lifetime_, size_, color_});
  }
}

void ParticleEmitter::Simulate(float delta) {
  if (delta <= 0) return;
  for (auto& p : particles_) {
    p.age += delta;
    p.velocity.y -= gravity_ * delta;
    p.position += p.velocity * delta;
  }
  // Expired particles go before Emit runs, so their places under max_particles_ are free for this
  // step's new ones.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!emitting_) return;
  float step = delta;
  // Only the part of the step inside the duration earns particles: with duration 1, emit_time_
  // 0.95 and delta 0.1, step is 0.05.
  if (!loop_) step = std::min(delta, std::max(0.0f, duration_ - emit_time_));
  emit_time_ += delta;
  owed_ += static_cast<double>(rate_) * step;
  // A whisker of slack, so that float frame times summing to a whole do emit the last one.
  int count = static_cast<int>(owed_ + 1e-4);
  // At rate 10 and a step of 0.25, owed_ is 2.5: two are emitted and 0.5 carries over. The slack
  // can leave it slightly below zero, which the next step makes up.
  owed_ -= count;
  Emit(count);
  if (!loop_ && emit_time_ >= duration_) emitting_ = false;
}

}  // namespace engine
