// Every object template and scene the game ships reads and checks whole, whether or not a play
// reaches it: a template is otherwise read only when it is first used.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/json_text.h"
#include "engine/loop/runtime.h"
#include "engine/scene/object_template.h"
#include "tests/support/game_project.h"

namespace {

TEST(ShippedContent, EveryTemplateAndSceneChecksWhole) {
  engine::Runtime rt(test_support::GameProject(), IRONSINK_SOURCE_ASSETS, nullptr);
  rt.log().SetConsole(false);
  const std::filesystem::path root(IRONSINK_SOURCE_ASSETS);
  int templates = 0, scenes = 0;
  for (const char* folder : {"templates", "scenes"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
      std::filesystem::path asset = entry.path().lexically_relative(root);
      asset.replace_extension();
      const std::string path = asset.generic_string();
      SCOPED_TRACE(path);
      try {
        if (std::string(folder) == "templates") {
          // The folder also holds animation controllers.
          if (!engine::ParseJsonText(*rt.assets().ReadText(path)).contains("node")) continue;
          rt.assets().Load<engine::ObjectTemplate>(path)->Check();
          ++templates;
        } else {
          rt.assets().Load<engine::SceneAsset>(path)->Check();
          ++scenes;
        }
      } catch (const engine::AssetError& e) {
        ADD_FAILURE() << e.what();
      }
    }
  }
  EXPECT_GE(templates, 40);
  EXPECT_GE(scenes, 2);
}

}  // namespace
