// The game's effects, by name:
//   "capture"     an object drops into the hole
//   "size_up"     the hole grows by one size step
//   "throw_land"  a thrown weight lands in the basket
//   "lift"        the character lifts the basket
//   "blow"        a blow hits the boss
//   "victory"     the boss is defeated
//   "defeat"      the battle time runs out
// Other components play them through the static helper, which does nothing in a scene without
// the player (tests, tools):
//   GameSE::PlayFrom(*this, GameSE::kCapture);
// Content may call "PlaySE" or "Play" with the name by name.
#pragma once

#include <string>

#include "sound/sound_se_base.h"

class GameSE : public SoundSEBase {
 public:
  static constexpr const char* kCapture = "capture";
  static constexpr const char* kSizeUp = "size_up";
  static constexpr const char* kThrowLand = "throw_land";
  static constexpr const char* kLift = "lift";
  static constexpr const char* kBlow = "blow";
  static constexpr const char* kVictory = "victory";
  static constexpr const char* kDefeat = "defeat";
  static constexpr const char* kNames[] = {kCapture, kSizeUp,  kThrowLand, kLift,
                                           kBlow,    kVictory, kDefeat};

  void Play(const std::string& name) { PlaySE(name); }

  // Warns once for every game effect the list lacks, so a broken scene shows at start.
  void Init() override;

  // The effects player of `from`'s scene, or null when it has none.
  static GameSE* Of(const engine::Component& from);
  static void PlayFrom(const engine::Component& from, const std::string& name);

  static void Describe(engine::ClassBuilder<GameSE>& c) {
    DescribeBase(c);
    c.Method("Play", &GameSE::Play);
  }
};
