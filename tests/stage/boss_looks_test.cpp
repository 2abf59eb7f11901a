// The bosses as a player tells them apart: the ten stages show at least five different bodies,
// each holding a weapon of its own, and no boss wears a colour near the hero's suit (its hue
// at least 60 degrees from each colour the suit takes over the lifts).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/model/flatten_model.h"
#include "engine/model/model_reader.h"
#include "stage/player_controller.h"

namespace {

// Hue in degrees and saturation (HSV) of a colour.
void HueOf(engine::Color c, float& hue, float& saturation) {
  const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
  saturation = hi > 0 ? (hi - lo) / hi : 0;
  hue = 0;
  if (hi == lo) return;
  if (hi == c.r)
    hue = 60 * std::fmod((c.g - c.b) / (hi - lo) + 6, 6.0f);
  else if (hi == c.g)
    hue = 60 * ((c.b - c.r) / (hi - lo) + 2);
  else
    hue = 60 * ((c.r - c.g) / (hi - lo) + 4);
}

float HueDistance(float a, float b) {
  const float d = std::fabs(a - b);
  return std::min(d, 360 - d);
}

// The model files a boss template's renderers name under its "Boss" node, by node name.
void BossModels(const engine::Json& node, const std::string& path,
                std::vector<std::pair<std::string, std::string>>& out) {
  if (node.contains("components"))
    for (const engine::Json& c : node["components"])
      if (c["type"] == "MeshRenderer" && c.contains("model"))
        out.push_back({path + node["name"].get<std::string>(), c["model"].get<std::string>()});
  if (node.contains("children"))
    for (const engine::Json& child : node["children"])
      BossModels(child, path + node["name"].get<std::string>() + "/", out);
}

TEST(GameBosses, TenStagesShowFiveBodiesWithWeaponsInHuesFarFromTheHerosSuit) {
  std::vector<float> suit;
  for (engine::Color c : {PlayerController::kStartColor, PlayerController::kLiftColors[0],
                          PlayerController::kLiftColors[1], PlayerController::kLiftColors[2]}) {
    float h, s;
    HueOf(c, h, s);
    suit.push_back(h);
  }
  const std::string assets = IRONSINK_SOURCE_ASSETS;
  std::set<std::string> bodies;
  int stages = 0;
  for (int stage = 0;; ++stage, ++stages) {
    std::ifstream in(assets + "/templates/bosses/boss_stage_" + std::to_string(stage) + ".json");
    if (!in) break;
    SCOPED_TRACE("boss of stage " + std::to_string(stage));
    const engine::Json j = engine::Json::parse(in);
    const engine::Json* boss = nullptr;
    for (const engine::Json& child : j["node"]["children"])
      if (child["name"] == "Boss") boss = &child;
    ASSERT_NE(boss, nullptr);
    std::vector<std::pair<std::string, std::string>> models;
    BossModels(*boss, "", models);
    bool weapon = false;
    for (const auto& [node, model] : models) {
      SCOPED_TRACE(node + ": " + model);
      if (node == "Boss/Body/Model") bodies.insert(model);
      if (node == "Boss/Body/Weapon") weapon = true;
      const std::string file = model.substr(0, model.find('#'));
      const std::string part =
          model.find('#') == std::string::npos ? "" : model.substr(model.find('#') + 1);
      engine::Mesh mesh;
      ASSERT_NO_THROW(
          mesh = engine::FlattenModel(engine::ReadModelFileAt(assets + "/" + file, file), part));
      ASSERT_FALSE(mesh.empty());
      int saturated = 0;
      for (engine::Color c : mesh.colors) {
        float h, s;
        HueOf(c, h, s);
        if (s < 0.3f || std::max({c.r, c.g, c.b}) < 0.15f) continue;  // a grey, or near black
        ++saturated;
        for (float hero : suit)
          ASSERT_GE(HueDistance(h, hero), 60.0f)
              << "a colour (" << c.r << ", " << c.g << ", " << c.b << ") of hue " << h
              << " is near the suit's hue " << hero;
      }
      if (node == "Boss/Body/Model") {
        EXPECT_GT(saturated, 0) << "a body all in greys";
      }
    }
    EXPECT_TRUE(weapon) << "no Boss/Body/Weapon node shows a model";
  }
  EXPECT_EQ(stages, 10);
  EXPECT_GE(bodies.size(), 5u) << "bosses must differ by body, not by colour";
}

}  // namespace
