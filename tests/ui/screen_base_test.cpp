// The screen base's gathering of buttons and labels, and the game and home screens.
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/text_label.h"
#include "tests/ui/screen_fixture.h"
#include "ui/game_ui.h"
#include "ui/home_ui.h"

namespace {

using engine::Json;

// These tests build a small screen from JSON, run Init on it, and then look up, bind, destroy and
// show its parts by name. Init comes first because it gathers the buttons and labels that the
// later lookups go through. Each test builds its own screen, so destroying or moving nodes in one
// leaves the others untouched. Tests that destroy or move a node run a frame before they look
// again. The game screen carries most of the cases, and the home screen gets one at the end.
class ScreenBaseTest : public ironsink_test::ScreenFixture {
 protected:
  // A game screen whose buttons and labels share names in telling places.
  GameUI* BuildScreen() {
    // The order of the children matters: with two nodes of one name, the lookup gives the one
    // gathered first. The outer Twin comes before the Twin inside it, and the "first" Title before
    // the "second". Both holds a button and a label on one node, so it belongs in both lists.
    Json canvas{
        {"name", "Canvas"},
        {"components", {{{"type", "Canvas"}}}},
        {"children",
         {Ui("Size", Json::array(),
             {ButtonNode("Twin", Json::array({ButtonNode("Twin")})),  // the parent comes first
              Ui("Both", {{{"type", "Image"}},
                          {{"type", "Button"}},
                          {{"type", "TextLabel"}, {"text_", "both"}}}),
              Ui("Hidden", Json::array(), Json::array({ButtonNode("Asleep")}), false),
              LabelNode("Title", "first"), LabelNode("Title", "second"),
              Ui("Rich", {{{"type", "RichTextLabel"}}})})}}};
    // The second canvas has a Size child too, so a search by that name alone could take the wrong
    // one. WaitScreen starts inactive, so that showing it later is a real change.
    Json front{{"name", "CanvasFront"}, {"components", {{{"type", "Canvas"}}}}};
    front["children"] =
        Json::array({Ui("Size", Json::array(),
                        Json::array({Ui("WaitScreen", Json::array(), Json::array(), false)}))});
    Json ui_root{{"name", "UI"}};
    ui_root["children"] = Json::array({canvas, front});
    Json screen{{"name", "Screen"}};
    // The screen's own node also carries a Button, which the gathering must leave out; without it,
    // the null lookup of "Screen" would prove nothing.
    screen["components"] = Json::array({{{"type", "GameUI"}}, {{"type", "Button"}}});
    screen["children"] = Json::array({ui_root});
    return Build(screen)->Get<GameUI>();
  }
};

TEST_F(ScreenBaseTest, GathersDepthFirstWithInactiveNodesAndWithoutTheScreensOwnNode) {
  GameUI* ui = BuildScreen();
  EXPECT_FALSE(ui->IsSetuped());
  ui->Init();
  ui->Init();  // a second Init gathers nothing more
  ASSERT_TRUE(ui->IsSetuped());
  std::vector<std::string> buttons, texts;
  for (auto* b : ui->buttons())
    buttons.push_back(b->node().Path());
  for (auto* t : ui->texts())
    texts.push_back(t->node().Path());
  const std::string size = "Screen/UI/Canvas/Size/";
  EXPECT_EQ(buttons, (std::vector<std::string>{size + "Twin", size + "Twin/Twin", size + "Both",
                                               size + "Hidden/Asleep"}));
  // Only standard labels count: the rich label is left out.
  EXPECT_EQ(texts, (std::vector<std::string>{size + "Both", size + "Title", size + "Title"}));

  EXPECT_EQ(ui->GetButton("Twin")->node().Path(), size + "Twin");
  EXPECT_EQ(ui->GetText("Title")->text(), "first");
  EXPECT_NE(ui->GetButton("Both"), nullptr);
  EXPECT_NE(ui->GetText("Both"), nullptr);
  EXPECT_NE(ui->GetButton("Asleep"), nullptr);
  EXPECT_EQ(ui->GetButton("Screen"), nullptr);
  EXPECT_EQ(ui->GetButton("twin"), nullptr);  // exact case
  EXPECT_EQ(ui->GetText("Rich"), nullptr);
  // Of the two Size nodes, the one under Canvas is meant, not the one under CanvasFront.
  EXPECT_EQ(Live(ui->size_)->Path(), "Screen/UI/Canvas/Size");
}

TEST_F(ScreenBaseTest, BindingReplacesTheHandlerAndAnUnknownNameDoesNothing) {
  GameUI* ui = BuildScreen();
  ui->Init();
  std::vector<std::string> heard;
  ui->AddButtonCallback("Twin", [&] { heard.push_back("first"); });
  ui->AddButtonCallback("Twin", [&] { heard.push_back("second"); });
  ui->AddButtonCallback("Nobody", [&] { heard.push_back("nobody"); });
  ui->GetButton("Twin")->Click();
  EXPECT_EQ(heard, (std::vector<std::string>{"second"}));
  // The second binding took the first one's place: one click is heard once, and one listener
  // remains.
  EXPECT_EQ(ui->GetButton("Twin")->click_listener_count(), 1u);
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(ScreenBaseTest, AComponentDestroyedAfterTheGatheringIsSkipped) {
  GameUI* ui = BuildScreen();
  ui->Init();
  // Going through the parent gives the first Title, the same node the lookup returns, so "second"
  // is the label left to find.
  runtime_.scene().Destroy(ui->GetText("Title")->node().parent()->Find("Title"));
  Frames(1);
  ASSERT_NE(ui->GetText("Title"), nullptr);
  EXPECT_EQ(ui->GetText("Title")->text(), "second");
  // Here the inner Twin goes and the outer one stays, the reverse of losing the first match.
  runtime_.scene().Destroy(ui->GetButton("Twin")->node().Find("Twin"));
  Frames(1);
  ui->AddButtonCallback("Twin", [] {});  // the parent is still there
  EXPECT_EQ(ui->GetButton("Twin")->node().Path(), "Screen/UI/Canvas/Size/Twin");
}

TEST_F(ScreenBaseTest, ALookupFollowsAButtonMovedOutOfTheScreenAndSkipsADestroyedOne) {
  GameUI* ui = BuildScreen();
  ui->Init();
  engine::Button* asleep = ui->GetButton("Asleep");
  ASSERT_NE(asleep, nullptr);
  engine::Node* elsewhere = runtime_.scene().CreateNode("Elsewhere");
  asleep->node().SetParent(elsewhere);
  Frames(1);
  EXPECT_EQ(ui->GetButton("Asleep"), asleep) << "moved out from under the screen, still there";
  // The move changes the button's path but not the gathered list, which still counts four.
  EXPECT_EQ(ui->buttons().size(), 4u);

  // One node held both components, so its end shortens both lists: buttons from four to three,
  // labels from three to two.
  engine::Node* both = ui->GetButton("Both")->node().parent()->Find("Both");
  runtime_.scene().Destroy(both);
  Frames(1);
  EXPECT_EQ(ui->GetButton("Both"), nullptr);
  EXPECT_EQ(ui->GetText("Both"), nullptr);
  // Fresh nodes take the freed slots; the gathered entries must not find them.
  for (int i = 0; i < 8; ++i)
    runtime_.scene().CreateNode("Both")->AddComponent<engine::Button>();
  EXPECT_EQ(ui->GetButton("Both"), nullptr);
  EXPECT_EQ(ui->GetText("Both"), nullptr);
  ui->AddButtonCallback("Both", [] {});  // nothing to bind: no effect
  std::vector<std::string> left;
  for (auto* b : ui->buttons())
    left.push_back(b->node().Path());
  const std::string size = "Screen/UI/Canvas/Size/";
  EXPECT_EQ(left,
            (std::vector<std::string>{size + "Twin", size + "Twin/Twin", "Elsewhere/Asleep"}));
  EXPECT_EQ(ui->texts().size(), 2u);
}

TEST_F(ScreenBaseTest, TheGameScreenShowsOnePanelTheWholeUiAndTheWaitScreen) {
  GameUI* ui = BuildScreen();
  ui->Init();
  engine::Node* size = Live(ui->size_);
  // Showing one child of Size hides its siblings, so exactly one stays active.
  engine::Node* shown = ui->VisibleChildByName("Hidden");
  ASSERT_NE(shown, nullptr);
  for (std::size_t i = 0; i < size->child_count(); ++i)
    EXPECT_EQ(size->child(i)->active_self(), size->child(i) == shown) << size->child(i)->name();
  // A path with a slash reaches below the direct children, and the node returned is the last one
  // on it.
  EXPECT_EQ(ui->VisibleChildByName("Hidden/Asleep")->name(), "Asleep");
  // An unknown name returns null and still hides every child, so a misspelt panel name leaves Size
  // blank.
  EXPECT_EQ(ui->VisibleChildByName("NoSuchPanel"), nullptr);
  for (std::size_t i = 0; i < size->child_count(); ++i)
    EXPECT_FALSE(size->child(i)->active_self());

  ui->SetVisibleWaitScreen(true);
  EXPECT_TRUE(ui->node().Find("UI/CanvasFront/Size/WaitScreen")->active_self());
  // Both canvases hang under UI, so this one switch covers the wait screen as well.
  ui->SetVisibleUI(false);
  EXPECT_FALSE(ui->node().Find("UI")->active_self());
  ui->SetVisibleUI(true);
  EXPECT_TRUE(ui->node().Find("UI")->active_in_hierarchy());
}

TEST_F(ScreenBaseTest, ALockButtonShowsTheVariantItsPredicateChooses) {
  GameUI* ui = BuildScreen();
  ui->Init();
  engine::Button* on = ui->GetButton("Twin");
  engine::Button* off = ui->GetButton("Both");
  struct Case {
    std::function<bool()> permit;
    bool on_active;
  };
  // With no predicate the button counts as permitted. The cases run true, false, true on the same
  // two buttons, so the last one must undo the swap made by the second: Twin back on, Both off.
  for (const Case& c :
       {Case{nullptr, true}, Case{[] { return false; }, false}, Case{[] { return true; }, true}}) {
    GameUI::LockButton lock;
    lock.btn_on_ = on;
    lock.btn_off_ = off;
    lock.PermitUnLock = c.permit;
    lock.UpdateView(runtime_.scene());
    EXPECT_EQ(on->node().active_self(), c.on_active);
    EXPECT_EQ(off->node().active_self(), !c.on_active);
  }
  GameUI::LockButton empty;
  empty.UpdateView(runtime_.scene());  // no buttons: nothing to do
}

TEST_F(ScreenBaseTest, TheHomeScreenFindsItsThreeAreas) {
  Json home{{"name", "Home"},
            {"components", {{{"type", "HomeUI"}}}},
            {"children",
             {{{"name", "UI"},
               {"children",
                {{{"name", "Canvas"},
                  {"components", {{{"type", "Canvas"}}}},
                  {"children",
                   {Ui("Size", Json::array(),
                       {Ui("Center", Json::array(), Json::array({ButtonNode("Play")})), Ui("Right"),
                        Ui("Left")})}}}}}}}}};
  // Play sits inside Center, two levels below Size, so finding it shows that the home screen
  // gathers nested buttons as the game screen does.
  HomeUI* ui = Build(home)->Get<HomeUI>();
  ui->Init();
  EXPECT_EQ(Live(ui->ui_center_)->name(), "Center");
  EXPECT_EQ(Live(ui->ui_right_)->name(), "Right");
  EXPECT_EQ(Live(ui->ui_left_)->name(), "Left");
  EXPECT_NE(ui->GetButton("Play"), nullptr);
}

}  // namespace
