/*
 * Settles which scene a run starts and with which developer features, then loads it and passes
 * those choices to the objects in it. ChooseScene only computes; LoadGameScene acts on its result,
 * so both need the same replay pointer, null for an ordinary run.
 */
#include "app/game_scene.h"

#include <exception>
#include <string>

#include "app/start_error.h"
#include "flow/app.h"
#include "flow/startup.h"

#ifndef IRONSINK_DEV_BUILD
#define IRONSINK_DEV_BUILD 0
#endif

namespace app {

SceneChoice ChooseScene(const Options& options, const engine::ProjectSettings& project,
                        const Replay* replay) {
  // A recorded start replaces the command line's scene and developer options entirely.
  if (replay) {
    const ReplayStart& start = replay->start;
    return {start.scene.empty() ? project.default_scene : start.scene, start.dev_menu,
            start.dev_entry};
  }
  return {options.scene.empty() ? project.default_scene : options.scene, options.dev_menu,
          options.dev_menu || IRONSINK_DEV_BUILD != 0};
}

void LoadGameScene(engine::Runtime& runtime, const SceneChoice& choice, const Options& options,
                   const Replay* replay) {
  if (replay) {
    // A recorded scene that this build cannot load is the recording's fault: named by its line.
    try {
      runtime.LoadScene(choice.scene);
    } catch (const std::exception& e) {
      throw StartError("replay " + options.replay_file + " line " +
                       std::to_string(replay->start.line) + ": its \"scene\" " + choice.scene +
                       " cannot be played: " + e.what());
    }
  } else {
    runtime.LoadScene(choice.scene);
  }
  // The flags are set on objects of the loaded scene, so this has to follow LoadScene.
  if (choice.dev_menu) {
    Startup* startup = runtime.scene().FindFirst<Startup>(true);
    if (!startup) throw StartError("--dev-menu: the scene has no start-up object");
    startup->start_dev_top_ = true;
  }
  if (choice.dev_entry)
    for (App* shell : runtime.scene().FindAll<App>(true))
      shell->dev_entry_ = true;
}

}  // namespace app
