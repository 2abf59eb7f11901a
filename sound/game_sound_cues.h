// Plays the game's effects and steers its music from what the stage shows, without the stage's
// components calling in: once a frame it compares the stage controller's, the hole's and the
// character's public state with the last frame's.
//
//   a new entry in the captures            "capture"
//   the hole starts a size step            "size_up"
//   one more weight in the basket          "throw_land" (at most one every `throw_land_gap_`
//                                          seconds: a shower of weights lands one a frame)
//   one more lift                          "lift"
//   the boss loses hit points              "blow"
//   the boss is defeated                   "victory", music fades out (cleared stage)
//   the battle time runs out               "defeat", music fades out (lost stage)
//   a stage starts its hole phase          its music comes back (or another theme's takes over)
//   the hole phase ends                    the battle music takes over, if there is one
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
  // Seconds of game time after a "throw_land" in which further landings sound nothing.
  float throw_land_gap_ = 0;

  void HandleLateFrame();

  static void Describe(engine::ClassBuilder<GameSoundCues>& c) {
    c.Field("throw_land_gap_", &GameSoundCues::throw_land_gap_);
  }

 private:
  struct Seen {
    // Compared only: a new stage controller is told apart even at a freed one's address.
    engine::ComponentRef<StageController> stage;
    int mode = 0;
    int stage_num = 0;
    std::size_t captures = 0;
    int size_steps = 0;
    int basket = 0;
    int lifts = 0;
    float boss_hp = 0;
    bool boss_down = false;
  };
  Seen Look(const StageController& stage) const;

  Seen last_;
  double last_throw_land_ = -1e9;  // game time of the last "throw_land"
  StageWatch stage_;
};
