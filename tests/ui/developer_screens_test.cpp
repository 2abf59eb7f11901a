// The developer menu and the debug overlay.
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/text_label.h"
#include "flow/player_profile.h"
#include "tests/ui/screen_fixture.h"
#include "ui/debug_ui.h"
#include "ui/dev_top.h"

namespace {

using engine::Json;

class DeveloperScreensTest : public ironsink_test::ScreenFixture {
 protected:
  // Both flags are static and outlive a test, so they are cleared here to keep one test's presses
  // from reaching the next.
  DeveloperScreensTest() {
    DebugUI::display_ = false;
    DevTop::b_ad_off_ = false;
  }
  // Leaves the overlay flag off for other tests that run later in the same process.
  ~DeveloperScreensTest() override { DebugUI::display_ = false; }

  DevTop* BuildMenu() {
    Json grid = Ui("Grid", Json::array(),
                   {ButtonNode("StageMinus10"), ButtonNode("StageMinus1"), ButtonNode("StagePlus1"),
                    ButtonNode("StagePlus10")},
                   false);
    // The text "scene text" marks a label the menu has not written yet, so a test can tell a
    // refreshed label from an untouched one.
    Json size = Ui(
        "Size", Json::array(),
        {LabelNode("TextStageName", "scene text"), grid, ButtonNode("GameStartButton_Debug"),
         ButtonNode("GameStartButton_Release"), ButtonNode("ClearButton"), ButtonNode("NextButton"),
         ButtonNode("DebugUIDisplay", Json::array({LabelNode("Label", "DEBUG")})),
         LabelNode("TextDebugUIDisplay", "scene text")});
    // The nesting gives the path Canvas/Size/Grid below the menu's node, by which the tests look
    // up the grid.
    Json canvas{{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}};
    canvas["children"] = Json::array({size});
    Json menu{{"name", "DevTop"}, {"components", {{{"type", "DevTop"}}}}};
    menu["children"] = Json::array({canvas});
    menu_ = Build(menu)->Get<DevTop>();
    return menu_;
  }
  // Records what the menu sends, as a word and a number in order. BuildMenu has to come first,
  // since menu_ is null until then.
  void Start() {
    menu_->StartDevTop([this](const std::string& w, int n) { sent_.emplace_back(w, n); });
  }
  // The assertion ends only this helper when it fails; the calling test carries on with its next
  // line.
  void Press(const std::string& name) { ASSERT_TRUE(menu_->GetButton(name)->Click()) << name; }
  std::string Label(const std::string& name) { return menu_->GetText(name)->text(); }

  DevTop* menu_ = nullptr;
  std::vector<std::pair<std::string, int>> sent_;
};

TEST_F(DeveloperScreensTest, TheStageButtonsStepTheIndexWithoutBounds) {
  BuildMenu();
  Start();
  EXPECT_EQ(Label("TextStageName"), "Stage No.0");
  EXPECT_TRUE(menu_->node().Find("Canvas/Size/Grid")->active_self());
  struct Case {
    std::vector<std::string> presses;
    std::string label;
  };
  // The cases share one menu, so the index carries over: 0 - 1 = -1, then -1 + 10 + 10 - 1 = 18,
  // then 18 - 30 = -12, then -12 + 1 = -11. Changing their order changes the expected labels.
  for (const Case& c : {Case{{"StageMinus1"}, "Stage No.-1"},
                        Case{{"StagePlus10", "StagePlus10", "StageMinus1"}, "Stage No.18"},
                        Case{{"StageMinus10", "StageMinus10", "StageMinus10"}, "Stage No.-12"},
                        Case{{"StagePlus1"}, "Stage No.-11"}}) {
    for (auto& p : c.presses)
      Press(p);
    EXPECT_EQ(Label("TextStageName"), c.label);
  }
  Press("GameStartButton_Debug");
  // The negative index is sent as it stands, and the stepping itself has sent nothing.
  EXPECT_EQ(sent_, (std::vector<std::pair<std::string, int>>{{"stage_dev", -11}}));
  EXPECT_TRUE(DevTop::b_ad_off_);
}

TEST_F(DeveloperScreensTest, ShowingTheMenuAgainKeepsTheIndexAndBindsOnce) {
  BuildMenu();
  Start();
  Press("StagePlus10");
  Press("StagePlus10");
  Press("StageMinus1");
  EXPECT_EQ(Label("TextStageName"), "Stage No.19");
  // Hiding the grid by hand makes the second Start show it again; otherwise the check below would
  // pass without it.
  menu_->node().Find("Canvas/Size/Grid")->SetActive(false);
  Start();
  EXPECT_EQ(Label("TextStageName"), "Stage No.19");
  EXPECT_TRUE(menu_->node().Find("Canvas/Size/Grid")->active_self());
  // If the second Start had added its listeners again, this one press would step twice and the
  // label would read 21.
  Press("StagePlus1");
  EXPECT_EQ(Label("TextStageName"), "Stage No.20");
  EXPECT_EQ(menu_->GetButton("StagePlus1")->click_listener_count(), 1u);
}

TEST_F(DeveloperScreensTest, TheReleaseStartSendsTheStoredIndexAndClearForgetsIt) {
  BuildMenu();
  Start();
  // With nothing stored yet, the release start sends index 0.
  Press("GameStartButton_Release");
  runtime_.settings().SetInt("Stage_Index", 7);
  // A second key that has nothing to do with the stage, to catch a clear that wipes all the
  // settings.
  runtime_.settings().SetInt("TimerLevel", 3);
  Press("GameStartButton_Release");
  Press("ClearButton");
  Press("GameStartButton_Release");
  EXPECT_EQ(sent_,
            (std::vector<std::pair<std::string, int>>{{"start", 0}, {"start", 7}, {"start", 0}}));
  EXPECT_FALSE(runtime_.settings().HasKey("Stage_Index"));
  EXPECT_TRUE(runtime_.settings().HasKey("TimerLevel"));  // only the stage index goes
  EXPECT_EQ(Label("TextStageName"), "Stage No.0");
}

TEST_F(DeveloperScreensTest, TheReleaseStartSendsTheProfilesStageAndClearTakesItBackToTheFirst) {
  BuildMenu();
  Start();
  PlayerProfile& profile = runtime_.Service<PlayerProfile>();
  profile.StageWon(3);  // the player continues at index 4
  profile.MarkDragHintSeen();
  Press("GameStartButton_Release");
  runtime_.settings().SetInt("Stage_Index", 7);  // the profile wins over the older key
  Press("GameStartButton_Release");
  Press("ClearButton");
  // Both places that can hold the stage must be emptied. If the profile kept its stage, the last
  // start would not send 0, and a key left behind could bring back index 7.
  EXPECT_FALSE(profile.has_continue_stage());
  EXPECT_EQ(profile.highest_stage(), 0);
  EXPECT_TRUE(profile.drag_hint_seen()) << "only the stage goes";
  EXPECT_FALSE(runtime_.settings().HasKey("Stage_Index"));
  Press("GameStartButton_Release");
  EXPECT_EQ(sent_,
            (std::vector<std::pair<std::string, int>>{{"start", 4}, {"start", 4}, {"start", 0}}));
}

TEST_F(DeveloperScreensTest, TheDisplaySwitchFlipsTheOverlayFlagAndItsLabel) {
  BuildMenu();
  Start();
  EXPECT_EQ(Label("TextDebugUIDisplay"), "scene text");  // not refreshed by showing the menu
  // The constructor cleared the flag, so the first press turns it on and the second turns it off
  // again.
  Press("DebugUIDisplay");
  EXPECT_TRUE(DebugUI::display_);
  EXPECT_EQ(Label("TextDebugUIDisplay"), "表示中");
  Press("DebugUIDisplay");
  EXPECT_FALSE(DebugUI::display_);
  EXPECT_EQ(Label("TextDebugUIDisplay"), "非表示中");
  Press("NextButton");
  // None of the three presses, the two on the switch and the one on NextButton, reaches the
  // callback.
  EXPECT_TRUE(sent_.empty());
}

// Derives from the menu's fixture so that the static overlay flag is reset around these tests too.
class DebugOverlayTest : public DeveloperScreensTest {
 protected:
  // The overlay is built inactive, so a test can set the flag before the first activation reads
  // it. Without with_canvas the same nodes exist, but the component's references to them stay
  // unset.
  DebugUI* BuildOverlay(bool with_canvas) {
    Json size =
        Ui("Size", Json::array(),
           {Ui("ButtonSwitch"), Ui("Buttons"), Ui("Popup", Json::array(), Json::array(), false),
            Ui("Popup2", Json::array(), Json::array(), false)});
    Json canvas{{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}};
    canvas["children"] = Json::array({size});
    Json overlay{{"name", "Overlay"}, {"active", false}};
    Json component{{"type", "DebugUI"}};
    if (with_canvas) {
      // References are written as paths from the root node, so they start with the overlay's own
      // name.
      component["canvas_"] = "Overlay/Canvas";
      component["size_"] = "Overlay/Canvas/Size";
      component["popup_ui1_"] = "Overlay/Canvas/Size/Popup";
      component["popup_ui2_"] = "Overlay/Canvas/Size/Popup2";
    }
    overlay["components"] = Json::array({component});
    overlay["children"] = Json::array({canvas});
    return Build(overlay)->Get<DebugUI>();
  }
};

TEST_F(DebugOverlayTest, ItsCanvasFollowsTheFlagAtEachActivation) {
  DebugUI* overlay = BuildOverlay(true);
  engine::Node& node = overlay->node();
  // Each round ends by deactivating the node, which makes the next SetActive(true) a new
  // activation that reads the flag again. The values alternate so that the canvas has to change
  // both ways.
  for (bool display : {true, false, true}) {
    DebugUI::display_ = display;
    node.SetActive(true);
    EXPECT_EQ(Live(overlay->canvas_)->active_self(), display);
    DebugUI::display_ = !display;  // no effect until the next activation
    EXPECT_EQ(Live(overlay->canvas_)->active_self(), display);
    node.SetActive(false);
  }
  // An overlay without its references turns its own node off when activated, even with the flag
  // on.
  DebugUI* bare = BuildOverlay(false);
  DebugUI::display_ = true;
  bare->node().SetActive(true);
  EXPECT_FALSE(bare->node().active_self());
}

TEST_F(DebugOverlayTest, EachButtonLogsItsLineAndShowsItsPanel) {
  DebugUI* overlay = BuildOverlay(true);
  DebugUI::display_ = true;
  overlay->node().SetActive(true);
  overlay->Init();
  EXPECT_FALSE(overlay->node().Find("Canvas/Size/ButtonSwitch")->active_self());
  EXPECT_FALSE(overlay->node().Find("Canvas/Size/Popup")->active_self());
  struct Case {
    const char* method;
    const char* line;
    const char* shown;  // null: every panel hidden
    bool popup;
  };
  // The order of the rows matters, as they run on one overlay: OnOpenPopup2 follows OnOpenPopup1
  // with no close between them, so it must hide the first popup itself.
  const Case cases[] = {
      {"OnOpenPopup1", "ポップアップUI1枚目表示処理", "Popup", true},
      {"OnOpenPopup2", "ポップアップUI2枚目表示処理", "Popup2", true},
      {"ClosePopup", "ポップアップUI終了処理", "Buttons", false},
      {"OnRestart", "リスタートボタン処理", "Buttons", false},  // no game main: only the panel
      {"OnBackHome", "ホーム画面遷移ボタン処理", "Buttons", false},
      {"OnBackSuccess", "成功画面遷移ボタン処理", "Buttons", false},
      {"OnBackFail", "失敗画面遷移ボタン処理", "Buttons", false},
      {"OnStartDevTop", "開発用メニュー起動ボタン処理", nullptr, false},
  };
  for (const Case& c : cases) {
    // Counting the lines before the call shows that each method logs exactly one, whatever was
    // logged earlier.
    std::size_t before = LogLines().size();
    overlay->node().CallByName(c.method);
    auto lines = LogLines();
    ASSERT_EQ(lines.size(), before + 1) << c.method;
    EXPECT_EQ(lines.back(), c.line);
    engine::Node* size = Live(overlay->size_);
    // All children of Size are checked, not just the expected one, so a panel left open by the
    // previous row fails too. The test of c.shown comes first because a null pointer must not be
    // compared with a string.
    for (std::size_t i = 0; i < size->child_count(); ++i)
      EXPECT_EQ(size->child(i)->active_self(), c.shown && size->child(i)->name() == c.shown)
          << c.method << " " << size->child(i)->name();
    EXPECT_EQ(overlay->IsShowPopup(), c.popup) << c.method;
  }
  // A name that no panel has gives null.
  EXPECT_EQ(overlay->VisibleChildByName("NoPanel"), nullptr);
  // Closing everything switches off the overlay's own node, not just its panels.
  overlay->ClearAll();
  EXPECT_FALSE(overlay->node().active_self());
}

}  // namespace
