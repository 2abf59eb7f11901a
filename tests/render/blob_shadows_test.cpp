// Where blob shadows fall, how dark they are, and which drivers get them.
#include "engine/render/internal/blob_shadows.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/render/shadow_method.h"

namespace engine {
namespace {

const Vec3 kSunOverhead{0, -1, 0};
// The ground: 20 x 20, its top at y = 0.
const BlobShape kStageGround{{{-10, -0.5f, -10}, {10, 0, 10}}, false};

// A caster `size` wide, deep and tall, its bottom at `bottom`, its middle over (x, z).
BlobShape Caster(float x, float z, float bottom, Vec3 size = {1, 1, 1}) {
  return {
      {{x - size.x / 2, bottom, z - size.z / 2}, {x + size.x / 2, bottom + size.y, z + size.z / 2}},
      true};
}

std::vector<Blob> Place(const std::vector<BlobShape>& shapes, Vec3 direction = kSunOverhead,
                        float darkness = 0.5f) {
  std::vector<Blob> blobs = {Blob{}};  // what was there is replaced
  PlaceBlobs(shapes, direction, darkness, blobs);
  return blobs;
}

TEST(PlaceBlobs, ACasterOnTheGroundGetsABlobUnderItsMiddle) {
  const auto blobs = Place({kStageGround, Caster(2, -3, 0, {1, 2, 0.5f})});
  ASSERT_EQ(blobs.size(), 1u);
  EXPECT_FLOAT_EQ(blobs[0].center.x, 2);
  EXPECT_FLOAT_EQ(blobs[0].center.y, 0);
  EXPECT_FLOAT_EQ(blobs[0].center.z, -3);
  // A little wider than the caster, each way.
  EXPECT_GT(blobs[0].radius_x, 0.5f);
  EXPECT_LT(blobs[0].radius_x, 0.8f);
  EXPECT_GT(blobs[0].radius_z, 0.25f);
  EXPECT_LT(blobs[0].radius_z, 0.4f);
  EXPECT_FLOAT_EQ(blobs[0].opacity, 0.5f);
}

TEST(PlaceBlobs, ASlantingLightCarriesTheBlobAwayFromItAndStretchesItThatWay) {
  // Down at 45 degrees towards +x: the middle, 1 above the ground, lands 1 further along x.
  const Vec3 slant = Vec3{1, -1, 0}.Normalized();
  const auto blobs = Place({kStageGround, Caster(0, 0, 0, {1, 2, 1})}, slant);
  ASSERT_EQ(blobs.size(), 1u);
  EXPECT_NEAR(blobs[0].center.x, 1, 1e-5f);
  EXPECT_NEAR(blobs[0].center.z, 0, 1e-5f);
  EXPECT_GT(blobs[0].radius_x, blobs[0].radius_z);
  // A light almost level would carry it off the stage: it stays under the caster.
  const auto level = Place({kStageGround, Caster(0, 0, 0)}, Vec3{1, -0.05f, 0}.Normalized());
  ASSERT_EQ(level.size(), 1u);
  EXPECT_FLOAT_EQ(level[0].center.x, 0);
}

TEST(PlaceBlobs, TheBlobFadesAsTheCasterRisesAndIsGoneAtThreeTimesItsSize) {
  struct Case {
    float bottom, opacity;
  };
  for (const Case& c : std::vector<Case>{{0, 0.5f}, {1.5f, 0.25f}, {2.7f, 0.05f}, {3, 0}, {9, 0}}) {
    SCOPED_TRACE(c.bottom);
    const auto blobs = Place({kStageGround, Caster(0, 0, c.bottom)});
    if (c.opacity == 0) {
      EXPECT_TRUE(blobs.empty());
    } else {
      ASSERT_EQ(blobs.size(), 1u);
      EXPECT_NEAR(blobs[0].opacity, c.opacity, 1e-5f);
      EXPECT_FLOAT_EQ(blobs[0].center.y, 0);  // on the floor, whatever the height
    }
  }
}

TEST(PlaceBlobs, OnlyCastersOverAFloorCastAndFlatShapesNever) {
  struct Case {
    const char* name;
    std::vector<BlobShape> shapes;
    std::size_t blobs;
  };
  BlobShape not_casting = Caster(0, 0, 0);
  not_casting.casts = false;
  BlobShape flat_caster{{{-1, 0, -1}, {1, 0.2f, 1}}, true};  // a mat: receives, casts nothing
  const std::vector<Case> cases = {
      {"no floor at all", {Caster(0, 0, 0)}, 0},
      {"not a caster", {kStageGround, not_casting}, 0},
      {"a flat caster", {kStageGround, flat_caster}, 0},
      {"sunk a fifth into the ground", {kStageGround, Caster(0, 0, -0.2f)}, 1},
      {"fallen through the ground", {kStageGround, Caster(0, 0, -0.4f)}, 0},
      {"beside the ground", {kStageGround, Caster(11, 0, 0)}, 0},
      {"on a floor only as wide as itself",
       {{{{-0.5f, -0.5f, -0.5f}, {0.5f, 0, 0.5f}}, false}, Caster(0, 0, 0)},
       0},
      {"two casters", {kStageGround, Caster(0, 0, 0), Caster(3, 3, 0)}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Place(c.shapes).size(), c.blobs);
  }
  EXPECT_TRUE(Place({kStageGround, Caster(0, 0, 0)}, kSunOverhead, 0).empty());
}

TEST(PlaceBlobs, TheBlobLiesOnTheHighestFloorUnderTheCaster) {
  // A wide table top 1 high over the ground, and a narrow step 0.5 high: the box on the table
  // has its blob on the table, the one beside it on the ground.
  const BlobShape table{{{-3, 0.9f, -3}, {3, 1, 3}}, false};
  const BlobShape step{{{4, 0.4f, -0.6f}, {5.2f, 0.5f, 0.6f}}, false};  // narrower than twice
  const auto blobs = Place({kStageGround, table, step, Caster(0, 0, 1), Caster(4.6f, 0, 0.5f)});
  ASSERT_EQ(blobs.size(), 2u);
  EXPECT_FLOAT_EQ(blobs[0].center.y, 1);
  EXPECT_FLOAT_EQ(blobs[1].center.y, 0);
  // The second box stands on the step, half a unit over the ground: a fainter blob.
  EXPECT_LT(blobs[1].opacity, blobs[0].opacity);
}

TEST(BlobDarkness, ABlobTakesAwayTheShadowsShareOfTheLightItHides) {
  struct Case {
    const char* name;
    Vec3 direction;
    float strength, ambient, sun, darkness;
  };
  const std::vector<Case> cases = {
      {"all the light from the sun, fully shaded", kSunOverhead, 1, 0, 1, 1},
      {"no sun beyond the ambient light", kSunOverhead, 1, 1, 1, 0},
      {"half ambient, strength 0.8", kSunOverhead, 0.8f, 0.5f, 1, 0.4f},
      {"a light from below lights no floor", {0, 1, 0}, 1, 0.4f, 1, 0},
      {"a slanting sun lights less", Vec3{1, -1, 0}, 1, 0.5f, 1, 0.70710678f / 1.70710678f},
      {"no light at all", kSunOverhead, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(BlobDarkness(c.direction, c.strength, c.ambient, c.sun), c.darkness, 1e-5f);
  }
}

TEST(ShadowMethod, NamesReadBackAndOtherTextsAreRefused) {
  for (ShadowMethod m : {ShadowMethod::kAuto, ShadowMethod::kMap, ShadowMethod::kBlobs})
    EXPECT_EQ(ParseShadowMethod(ShadowMethodName(m)), m);
  for (const char* bad : {"", "Map", "blob", "map ", "none"})
    EXPECT_EQ(ParseShadowMethod(bad), std::nullopt) << bad;
}

TEST(ShadowMethod, AutoDrawsBlobsOnlyOnASoftwareRasterizer) {
  struct Case {
    const char* driver;
    ShadowMethod wanted, chosen;
  };
  const std::vector<Case> cases = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", ShadowMethod::kAuto, ShadowMethod::kBlobs},
      {"softpipe", ShadowMethod::kAuto, ShadowMethod::kBlobs},
      {"Software Rasterizer SWRAST", ShadowMethod::kAuto, ShadowMethod::kBlobs},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", ShadowMethod::kAuto, ShadowMethod::kMap},
      {"AMD Radeon RX 580 (radeonsi, polaris10, LLVM 15.0.6)", ShadowMethod::kAuto,
       ShadowMethod::kMap},
      {"", ShadowMethod::kAuto, ShadowMethod::kMap},
      {"llvmpipe (LLVM 15.0.6, 256 bits)", ShadowMethod::kMap, ShadowMethod::kMap},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", ShadowMethod::kBlobs, ShadowMethod::kBlobs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.driver) + ", " + std::string(ShadowMethodName(c.wanted)));
    EXPECT_EQ(ChooseShadowMethod(c.wanted, c.driver), c.chosen);
  }
}

}  // namespace
}  // namespace engine
