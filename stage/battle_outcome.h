// What a finished battle comes to, from the numbers it really used: the figures of the win card,
// or the reason of a loss and the upgrade that would help most.
//
// Every loss is a time-out; what it says depends on whether faster tapping could have won:
//   - the attack speed's mean over the battle, against the fastest the taps allow, says how many
//     blows a battle at full speed would have landed (blows / share);
//   - if the lifted weight times those blows reaches the boss's hit points, the taps fell short:
//     the boss outlasted the timer (kTimeOut), and a weight upgrade needs fewer blows;
//   - otherwise the lift was too light (kTooLight): the weight upgrade when one level of it
//     covers the weight the boss needed, else the size upgrade (a bigger hole catches more).
// With nothing lifted, the size upgrade; with no blow landed there is nothing to judge the taps
// by, so it counts as a time-out.
#pragma once

namespace battle {

enum class Loss { kNone, kTimeOut, kTooLight };
enum class Upgrade { kNone, kWeight, kSize };

// The battle as it was played.
struct Record {
  int stage_index = 0;           // 0-based
  float weight = 0;              // dealt by every blow
  float boss_hp = 0;             // the boss's hit points at the start
  float boss_hp_left = 0;        // at the end
  int blows = 0;                 // that reached the boss while it stood
  float speed_share = 0;         // mean attack speed / the fastest; 0 when nothing was sampled
  float magnification = 1;       // the weight factor of the stage
  float magnification_step = 0;  // what one weight upgrade adds to it
};

struct Outcome {
  int stage_number = 0;  // 1-based
  float weight = 0;
  float boss_hp = 0;
  float boss_hp_left = 0;
  int blows = 0;
  // The weight that would have felled the boss with the blows of a full-speed battle; 0 when
  // there is nothing to estimate it from.
  float needed_weight = 0;
  Loss loss = Loss::kNone;
  Upgrade upgrade = Upgrade::kNone;
  int coins = 0;  // what the attempt paid
};

// The boss fell.
Outcome Won(const Record& r);
// The battle timer ran out first.
Outcome Lost(const Record& r);

}  // namespace battle
