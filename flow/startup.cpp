#include "flow/startup.h"

#include "data/global_object.h"
#include "engine/loop/runtime.h"
#include "engine/scene/class_table.h"
#include "engine/view/screen.h"
#include "flow/app.h"

IRONSINK_COMPONENT(Startup);

void Startup::Describe(engine::ClassBuilder<Startup>& c) {
  c.Field("app_", &Startup::app_);
  c.Field("start_dev_top_", &Startup::start_dev_top_);
  c.Method("OnPublisherSdkReady", &Startup::OnPublisherSdkReady);
}

void Startup::HandleCreate() {
  auto& screen = runtime().Service<engine::Screen>();
  screen.SetOrientation(engine::ScreenOrientation::kPortrait);
  screen.SetTargetFrameRate(60);
}

void Startup::HandleFirstFrame() {
  current_state_ = STATE::INIT;
}

// One state a frame: a state set here (or by the ready listener) is stepped next frame.
void Startup::HandleFrame() {
  switch (current_state_) {
    case STATE::INIT:
      Update_INIT();
      break;
    case STATE::LOAD_DATA:
      Update_LOAD_DATA();
      break;
    case STATE::START_PS:
      Update_INIT_START_PS();
      break;
    case STATE::START_PS_WAIT:
      Update_INIT_WAIT_PS();
      break;
    case STATE::START_GAME:
      Update_START_GAME();
      break;
    case STATE::READY:
      Update_READY();
      break;
    case STATE::NONE:
    case STATE::LOAD_DATA_WAIT:
    case STATE::ERROR_QUIT_WAIT:
      break;
  }
}

void Startup::HandleDestroy() {
  if (ready_listener_ != 0)
    engine::PublisherSdk::Instance(runtime()).RemoveReadyListener(ready_listener_);
}

void Startup::Update_INIT() {
  current_state_ = STATE::LOAD_DATA;
}

void Startup::Update_LOAD_DATA() {
  // The core object is looked up so that it is known early; its absence changes nothing.
  (void)GlobalObject::GetInstance("SystemCore");
  current_state_ = STATE::START_PS;
}

// The state moves on first, so a ready report inside the initialise call still counts.
void Startup::Update_INIT_START_PS() {
  current_state_ = STATE::START_PS_WAIT;
  auto& sdk = engine::PublisherSdk::Instance(runtime());
  ready_listener_ = sdk.AddReadyListener([this] {
    ready_listener_ = 0;
    OnPublisherSdkReady();
  });
  sdk.Initialise();
}

void Startup::Update_START_GAME() {
  App* app = Resolve(app_);
  if (!app)
    runtime().log().Error(
        "startup: no shell to start (the App that app_ names is not set or was destroyed); set "
        "app_ to the shell's node in the scene");
  else if (start_dev_top_)
    app->StartDevTop();
  else
    app->StartGame();
  current_state_ = STATE::READY;
}

void Startup::OnPublisherSdkReady() {
  current_state_ = STATE::START_GAME;
}
