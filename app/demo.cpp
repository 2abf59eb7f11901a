// A small demonstration scene for the engine until the game's own scene exists: a routine
// that counts seconds, a delayed call by name, and a counter in the stored settings.
#include "engine/loop/routine.h"
#include "engine/loop/runtime.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace app {

class DemoCounter : public engine::Component {
 public:
  int ticks_ = 3;
  float announce_after_ = 1.5f;

  void HandleFirstFrame() {
    auto& settings = runtime().settings();
    int launches = settings.GetInt("DemoLaunches", 0) + 1;
    settings.SetInt("DemoLaunches", launches);
    runtime().log().Info("demo: launch " + std::to_string(launches));
    StartRoutine(Count());
    CallLater("Announce", announce_after_);
  }

  void Announce() { runtime().log().Info("demo: the delayed call ran"); }

  engine::Routine Count() {
    for (int i = 1; i <= ticks_; ++i) {
      co_await engine::WaitSeconds{1.0f};
      runtime().log().Info("demo: " + std::to_string(i) + " s");
      node().SetActive(true);
    }
    node().Find("Marker")->SetActive(false);
  }

  static void Describe(engine::ClassBuilder<DemoCounter>& c) {
    c.Field("ticks_", &DemoCounter::ticks_);
    c.Field("announce_after_", &DemoCounter::announce_after_);
    c.Method("Announce", &DemoCounter::Announce);
  }
};
IRONSINK_COMPONENT(DemoCounter);

}  // namespace app
