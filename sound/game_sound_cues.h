// Plays the game's effects and steers its music from what the stage shows, without the stage's
// components calling in: once a frame it compares the stage controller's, the hole's and the
// character's public state with the last frame's.
//
//   a new entry in the captures            "capture"
//   the hole starts a size step            "size_up"
//   one more weight in the basket          "throw_land"
//   one more lift                          "lift"
//   the boss loses hit points              "blow"
//   the boss is defeated                   "victory", music fades out (cleared stage)
//   the battle time runs out               "defeat", music fades out (lost stage)
//   a stage starts its hole phase          music comes back
//
// It sits beside GameSE and GameBGM and does nothing in a scene without a stage controller.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/scene/component.h"
#include "stage/stage_watch.h"

class StageController;

class GameSoundCues : public engine::Component {
 public:
  void HandleLateFrame();

  static void Describe(engine::ClassBuilder<GameSoundCues>&) {}

 private:
  struct Seen {
    // Compared only: a new stage controller is told apart even at a freed one's address.
    engine::ComponentRef<StageController> stage;
    int mode = 0;
    std::size_t captures = 0;
    int size_steps = 0;
    int basket = 0;
    int lifts = 0;
    float boss_hp = 0;
    bool boss_down = false;
  };
  Seen Look(const StageController& stage) const;

  Seen last_;
  StageWatch stage_;
};
