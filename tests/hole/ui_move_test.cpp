// The popup drift: straight up to 120 pixels above the given point, 6 pixels a frame.
#include <gtest/gtest.h>

#include "engine/loop/runtime.h"
#include "engine/scene/node.h"
#include "hole/ui_move.h"

namespace {

TEST(UiMove, APopupFortyPixelsUpRisesEightyMoreAndArrivesInItsFourteenthFrame) {
  engine::Runtime runtime(engine::ProjectSettings(), ".", nullptr);
  engine::Node* popup = runtime.scene().CreateNode("Popup");
  popup->SetPosition({300, 540, 5});
  auto* move = popup->AddComponent<UiMove>();
  runtime.RunFrame(1.0f / 60);
  EXPECT_EQ(popup->position(), (engine::Vec3{300, 540, 5}));  // nothing before SetParameter

  move->SetParameter({300, 500});
  EXPECT_EQ(move->end_pos_, (engine::Vec2{300, 620}));
  // The popup starts at 540 and has 80 pixels to go, so thirteen full steps of 6 bring it to 618.
  for (int frame = 1; frame <= 13; ++frame) {
    runtime.RunFrame(1.0f / 60);
    EXPECT_FLOAT_EQ(popup->position().y, 540 + 6.0f * frame) << frame;
    // The depth of 5 it was placed at is gone from the first moving frame on.
    EXPECT_EQ(popup->position().z, 0);
  }
  // Two pixels remain, less than a step, so this frame has to land on 620 and not run on to 624.
  runtime.RunFrame(1.0f / 60);
  EXPECT_EQ(popup->position(), (engine::Vec3{300, 620, 0}));
  runtime.RunFrame(1.0f / 60);
  EXPECT_EQ(popup->position(), (engine::Vec3{300, 620, 0}));
}

TEST(UiMove, ThePathIsStraightTowardTheEnd) {
  engine::Runtime runtime(engine::ProjectSettings(), ".", nullptr);
  engine::Node* popup = runtime.scene().CreateNode("Popup");
  auto* move = popup->AddComponent<UiMove>();
  move->SetParameter({30, -80});  // the end is (30, 40): 50 pixels away
  // One step of 6 along (30, 40) / 50 is (6 * 0.6, 6 * 0.8).
  runtime.RunFrame(1.0f / 60);
  EXPECT_NEAR(popup->position().x, 3.6f, 1e-4f);
  EXPECT_NEAR(popup->position().y, 4.8f, 1e-4f);
}

}  // namespace
