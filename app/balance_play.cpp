/*
 * Runs the game without a window for the sweep: LoadStageList reads which stages the default scene
 * holds, and PlayStage plays one of them. Each builds its own Runtime from project.json, loads the
 * default scene and finds the stage view and its controller by fixed paths. PlayStage then joins
 * the bot, the log and a stop test to a HeadlessRunner and returns what the log gathered. A
 * missing project file, view or stage ends in a BalanceError.
 */
#include "app/balance_play.h"

#include <fstream>
#include <sstream>

#include "app/autoplay_bot.h"
#include "app/headless_runner.h"
#include "engine/loop/runtime.h"
#include "engine/scene/node.h"
#include "engine/ui/ui_system.h"
#include "engine/view/screen.h"
#include "flow/game_view.h"
#include "stage/stage_controller.h"

namespace app {
namespace {

constexpr const char* kViewPath = "App/GameMain/GameView";

engine::ProjectSettings LoadProject(const std::filesystem::path& root) {
  std::ifstream in(root / "project.json", std::ios::binary);
  if (!in) throw BalanceError(root.string() + " has no project.json");
  std::stringstream text;
  text << in.rdbuf();
  return engine::ProjectSettings::Parse(text.str(), (root / "project.json").string());
}

GameView* FindView(engine::Runtime& runtime) {
  engine::Node* node = runtime.scene().Find(kViewPath);
  GameView* view = node ? node->Get<GameView>() : nullptr;
  if (view == nullptr)
    throw BalanceError(std::string("the default scene has no stage view at ") + kViewPath);
  return view;
}

}  // namespace

std::vector<StageInfo> LoadStageList(const std::filesystem::path& assets_root) {
  engine::ProjectSettings project = LoadProject(assets_root);
  // Copied first, because the project is moved into the runtime on the next line.
  const std::string scene = project.default_scene;
  engine::Runtime runtime(std::move(project), assets_root, nullptr, 1);
  runtime.LoadScene(scene);
  // Called only for its exception when the view is missing.
  FindView(runtime);
  engine::Node* node = runtime.scene().Find(std::string(kViewPath) + "/StageController");
  const StageController* stage = node ? node->Get<StageController>() : nullptr;
  if (stage == nullptr || stage->bosses_.empty())
    throw BalanceError("the default scene " + scene + " has no stage controller with stages");
  std::vector<StageInfo> stages;
  // The boss list decides how many stages there are. The other lists may be shorter or hold null
  // entries; such a stage gets an empty name or 0 hit points.
  for (std::size_t k = 0; k < stage->bosses_.size(); ++k) {
    StageInfo info;
    info.boss_area = stage->bosses_[k] ? stage->bosses_[k]->file() : "";
    info.layout =
        k < stage->fall_obj_.size() && stage->fall_obj_[k] ? stage->fall_obj_[k]->file() : "";
    info.boss_hp = k < stage->boss_hp_max_.size() ? stage->boss_hp_max_[k] : 0;
    stages.push_back(info);
  }
  return stages;
}

std::vector<Attempt> PlayStage(const std::filesystem::path& assets_root, int stage, float skill,
                               std::uint64_t seed, int attempts) {
  engine::ProjectSettings project = LoadProject(assets_root);
  const std::string scene = project.default_scene;
  engine::Runtime runtime(std::move(project), assets_root, nullptr, seed);
  // The screen size and the UI system are in place before the scene loads, so the scene starts up
  // with both.
  runtime.Service<engine::Screen>().SetSize(1080, 1920);
  runtime.System<engine::UiSystem>();
  runtime.LoadScene(scene);
  GameView* view = FindView(runtime);
  engine::Node* node = runtime.scene().Find(std::string(kViewPath) + "/StageController");
  const StageController* controller = node ? node->Get<StageController>() : nullptr;
  const int count = controller ? static_cast<int>(controller->bosses_.size()) : 0;
  if (stage < 0 || stage >= count)
    throw BalanceError("stage " + std::to_string(stage) + " is not one of the game's " +
                       std::to_string(count) + " stages (0 to " + std::to_string(count - 1) + ")");
  // The normal start plays the stage view's starting index; a win moves on, a loss retries it.
  view->current_stage_idx = stage;
  // The callbacks below hold the bot and the log by reference, so both must live until Run
  // returns.
  AutoplayBot bot(runtime, skill, seed);
  AttemptLog log(runtime);
  HeadlessRunner runner(runtime, std::nullopt);
  runner.SetInputFeeder([&bot](double now) { bot.Feed(now); });
  runner.after_frame = [&] { log.Observe(runtime.time().since_start()); };
  // Ends the run on a win, a stall or the last allowed attempt. With 8 attempts, a win at the
  // third leaves 3 entries in the log; eight losses leave 8.
  runner.stop_when = [&] {
    const std::vector<Attempt>& done = log.attempts();
    return !done.empty() &&
           (done.back().won || done.back().stalled || static_cast<int>(done.size()) >= attempts);
  };
  // The time limit grows with the number of attempts and ends a run in which the stop test never
  // holds; the log may then have fewer entries than `attempts`, or none.
  runner.Run({(AttemptLog::kStallSeconds + 10) * attempts, std::nullopt});
  return log.attempts();
}

}  // namespace app
