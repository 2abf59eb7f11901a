// Runs once per launch: fixes the screen to portrait at 60 frames a second, steps a short
// machine one state a frame until the publisher service reports ready, then asks the
// application shell to start the game.
#pragma once

#include <cstdint>

#include "engine/scene/component.h"
#include "engine/sdk/publisher_sdk.h"

class App;

class Startup : public engine::Component {
 public:
  enum class STATE : std::int32_t {
    NONE = 0,
    INIT = 1,
    LOAD_DATA = 2,
    LOAD_DATA_WAIT = 3,
    START_PS = 4,
    START_PS_WAIT = 5,
    START_GAME = 6,
    READY = 7,
    ERROR_QUIT_WAIT = 8,
  };

  engine::ComponentRef<App> app_;  // set in the scene
  STATE current_state_ = STATE::NONE;
  // Launch option: open the developer menu instead of the game once the service is ready.
  bool start_dev_top_ = false;

  void HandleCreate();
  void HandleFirstFrame();
  void HandleFrame();
  void HandleDestroy();

  void Update_INIT();
  void Update_LOAD_DATA();
  void Update_INIT_START_PS();
  void Update_INIT_WAIT_PS() {}
  void Update_START_GAME();
  void Update_READY() {}

  // The publisher service's ready listener: only records the state.
  void OnPublisherSdkReady();

  static void Describe(engine::ClassBuilder<Startup>& c);

 private:
  engine::PublisherSdk::ListenerId ready_listener_ = 0;
};
