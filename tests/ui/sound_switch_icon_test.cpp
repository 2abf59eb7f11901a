// The speaker on the sound switches (the HUD's and the pause menu's) shows the switch's state
// however it was worked, and the switch's words stay beside it.
#include "ui/sound_switch_icon.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/object_template.h"
#include "engine/ui/text_label.h"
#include "sound/sound_mute.h"
#include "tests/support/game_project.h"
#include "tests/support/scene_fixture.h"
#include "ui/pause_menu.h"

namespace {

class SoundSwitchIconTest : public test_support::SceneFixture {
 protected:
  SoundSwitchIconTest() : SceneFixture(test_support::GameProject()) {
    for (const char* t : {"templates/sound/sound", "templates/pause/pause"})
      runtime_.assets().Load<engine::ObjectTemplate>(t)->Instantiate(runtime_.scene());
    mute_ = runtime_.scene().FindFirst<SoundMute>(true);
    pause_ = runtime_.scene().FindFirst<PauseMenu>(true);
    pause_->OpenMenu();
    Frame();
  }
  void Frame() { runtime_.RunFrame(1.0f / 60); }
  bool Shown(const std::string& path) {
    engine::Node* n = runtime_.scene().Find(path);
    EXPECT_TRUE(n) << path;
    return n && n->active_in_hierarchy();
  }
  // "on", "off", or what is wrong, for the switch at `button`.
  std::string Speaker(const std::string& button) {
    const bool on = Shown(button + "/Icon/On"), off = Shown(button + "/Icon/Off");
    if (on == off) return on ? "both" : "neither";
    return on ? "on" : "off";
  }
  std::string Words(const std::string& button) {
    return runtime_.scene().Find(button + "/Text")->Get<engine::TextLabel>()->text();
  }

  SoundMute* mute_ = nullptr;
  PauseMenu* pause_ = nullptr;
};

constexpr const char* kHudMuteButton = "Sound/MuteCanvas/SafeArea/btnMute";
constexpr const char* kMenuMuteButton = "Pause/Canvas/Menu/Panel/btnMute";

TEST_F(SoundSwitchIconTest, TheSpeakerShowsTheSwitchsStateBesideItsWords) {
  for (const char* button : {kHudMuteButton, kMenuMuteButton}) {
    EXPECT_EQ(Speaker(button), "on") << button;
    EXPECT_EQ(Words(button), "Sound On") << button;
  }
  pause_->ToggleMute();  // the menu's button
  Frame();
  for (const char* button : {kHudMuteButton, kMenuMuteButton}) {
    EXPECT_EQ(Speaker(button), "off") << button;
    EXPECT_EQ(Words(button), "Sound Off") << button;
  }
  mute_->Toggle();  // the HUD's button or the key M
  Frame();
  for (const char* button : {kHudMuteButton, kMenuMuteButton})
    EXPECT_EQ(Speaker(button), "on") << button;
  EXPECT_TRUE(problems_.empty()) << problems_.front();
}

}  // namespace
