// Materials shared between renderers, and particle emitters simulated headless.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/effects/material.h"
#include "engine/effects/mesh_renderer.h"
#include "engine/effects/particle_emitter.h"
#include "engine/loop/runtime.h"

namespace {

using engine::Color;

class EffectsTest : public ::testing::Test {
 protected:
  EffectsTest() : runtime_(engine::ProjectSettings(), IRONSINK_TEST_DATA, nullptr) {
    runtime_.log().SetConsole(false);
  }
  engine::Runtime runtime_;
};

TEST_F(EffectsTest, ChangingASharedMaterialRecoloursEveryRendererThatUsesIt) {
  runtime_.LoadScene("scenes/animated");
  auto* body = runtime_.scene().Find("Hero/Body")->Get<engine::MeshRenderer>();
  auto* cape = runtime_.scene().Find("Hero/Cape")->Get<engine::MeshRenderer>();
  EXPECT_EQ(body->shape(), engine::PrimitiveShape::kCapsule);
  EXPECT_EQ(cape->shape(), engine::PrimitiveShape::kPlane);
  EXPECT_EQ(body->color(), (Color{0.83f, 0.39f, 0.18f, 1}));

  // What a game component holding the same material path gets.
  std::shared_ptr<engine::Material> shared =
      engine::Material::Shared(runtime_.assets(), "materials/body");
  // The same object, not an equal one: the recolouring below depends on it.
  EXPECT_EQ(shared.get(), body->shared_material().get());
  shared->SetColor({0.8f, 0.24f, 0.26f, 1});
  EXPECT_EQ(body->color(), (Color{0.8f, 0.24f, 0.26f, 1}));
  // The test never hands the cape this material, so its change shows that the scene gave both
  // renderers one object.
  EXPECT_EQ(cape->color(), (Color{0.8f, 0.24f, 0.26f, 1}));

  // A renderer's own colour goes to its own copy only, and the shared one no longer reaches it.
  cape->SetColor({0, 0, 1, 1});
  // Setting the colour through the renderer split it off from the shared material, which the body
  // still uses.
  EXPECT_TRUE(cape->has_own_material());
  EXPECT_EQ(body->color(), (Color{0.8f, 0.24f, 0.26f, 1}));
  shared->SetColor({0.65f, 0.31f, 0.88f, 1});
  EXPECT_EQ(body->color(), (Color{0.65f, 0.31f, 0.88f, 1}));
  EXPECT_EQ(cape->color(), (Color{0, 0, 1, 1}));
  // Taking the shared material again replaces the renderer's own copy, so the colour set before
  // this call shows at once.
  cape->SetSharedMaterial(shared);
  EXPECT_EQ(cape->color(), (Color{0.65f, 0.31f, 0.88f, 1}));
}

TEST_F(EffectsTest, ABadMaterialFileNamesTheFileAndTheField) {
  try {
    runtime_.assets().Load<engine::Material>("materials/bad_color");
    FAIL() << "loaded";
  } catch (const engine::AssetError& e) {
    // The whole text is compared, so the wording is part of the contract. The index counts from 0:
    // "color[1]" is the second component.
    EXPECT_EQ(std::string(e.what()),
              "materials/bad_color: field \"color[1]\": expected a number, found string");
  }
}

// Places the emitter away from the origin, so that particles which ignored the node's position
// would fail the distance check. Both pointers are borrowed from the scene.
class ParticleTest : public EffectsTest {
 protected:
  ParticleTest() {
    node_ = runtime_.scene().CreateNode("Effect");
    node_->SetPosition({1, 2, 3});
    emitter_ = node_->AddComponent<engine::ParticleEmitter>();
  }
  engine::Node* node_;
  engine::ParticleEmitter* emitter_;
};

TEST_F(ParticleTest, ABurstFliesOutWithinTheSpreadAndDiesAtItsLifetime) {
  emitter_->burst_ = 20;
  emitter_->rate_ = 0;
  emitter_->speed_ = 2;
  emitter_->spread_ = 30;
  emitter_->lifetime_ = 0.5f;
  emitter_->duration_ = 0.5f;
  emitter_->Play();
  // The burst comes out inside Play, before any frame has run. With a rate of 0 nothing is added
  // later, so the count is exact.
  ASSERT_EQ(emitter_->particle_count(), 20u);
  runtime_.RunFrame(0.25f);
  for (const auto& p : emitter_->particles()) {
    engine::Vec3 moved = p.position - engine::Vec3{1, 2, 3};
    // Speed 2 for 0.25 s is 0.5 units from the node.
    EXPECT_NEAR(moved.Length(), 0.5f, 1e-4f);
    // Rounding can leave a unit vector's y slightly above 1, where acos gives NaN; the clamp
    // prevents that.
    float from_up = std::acos(std::clamp(moved.Normalized().y, -1.0f, 1.0f)) * 180 / 3.14159265f;
    EXPECT_LE(from_up, 30.01f);
  }
  EXPECT_TRUE(emitter_->is_playing());
  // Age and duration now both reach exactly 0.5, and reaching the limit already counts as over.
  runtime_.RunFrame(0.25f);
  EXPECT_EQ(emitter_->particle_count(), 0u);
  EXPECT_FALSE(emitter_->is_playing());
}

TEST_F(ParticleTest, RateEmitsForTheDurationAndFollowsTheNodesTurnAndGravity) {
  node_->SetEuler({0, 0, 90});  // up now points along -x or +x
  emitter_->rate_ = 10;
  emitter_->spread_ = 0;
  emitter_->speed_ = 1;
  emitter_->gravity_ = 10;
  emitter_->lifetime_ = 10;
  emitter_->duration_ = 1;
  emitter_->Play();
  for (int i = 0; i < 20; ++i)
    runtime_.RunFrame(0.1f);
  // Rate 10 for 1 s gives 10, though the loop runs for 2 s. The lifetime of 10 s keeps them all
  // alive, so the count equals the number emitted.
  EXPECT_EQ(emitter_->particle_count(), 10u);
  EXPECT_FALSE(emitter_->is_emitting());
  const engine::Particle& first = emitter_->particles().front();
  engine::Vec3 side = node_->up();
  EXPECT_NEAR(std::abs(side.x), 1.0f, 1e-4f);
  EXPECT_NEAR(first.velocity.x, side.x, 1e-4f);
  // One emitted in the first frame falls for about 1.9 s at 10 per second squared, to near -19.
  EXPECT_LT(first.velocity.y, -10.0f) << "falls under gravity";
}

TEST_F(ParticleTest, StopEndsTheEmissionAndLoopsRunOnUntilThen) {
  emitter_->rate_ = 5;
  emitter_->loop_ = true;
  emitter_->max_particles_ = 12;
  emitter_->lifetime_ = 100;
  emitter_->Play();
  for (int i = 0; i < 40; ++i)
    runtime_.RunFrame(0.1f);
  // Four seconds at rate 5 would give 20, and none die within the lifetime of 100 s, so only the
  // cap explains 12.
  EXPECT_EQ(emitter_->particle_count(), 12u) << "capped";
  EXPECT_TRUE(emitter_->is_emitting());
  emitter_->Stop();
  // Playing covers living particles as well as emission, so Stop alone does not end it; Clear
  // removes the rest.
  EXPECT_TRUE(emitter_->is_playing()) << "the living particles run out";
  emitter_->Clear();
  EXPECT_FALSE(emitter_->is_playing());
}

TEST_F(ParticleTest, PlayByNameFromAScene) {
  runtime_.LoadScene("scenes/animated");
  engine::Node* hit = runtime_.scene().Find("Hero/HitEffect");
  EXPECT_EQ(hit->CallByName("Play"), 1);
  // No frame has run since the call, so these five came out inside Play.
  EXPECT_EQ(hit->Get<engine::ParticleEmitter>()->particle_count(), 5u);
}

}  // namespace
