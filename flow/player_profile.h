// The player's progress: the stage to continue from, the highest stage reached, how many stages
// have been won in all, whether the first-time drag hint has been seen and the coins earned. A
// store of its own beside the preferences, so that the game's stored settings (wiped at every
// normal start and every won stage) never take it along.
//
// Reached as runtime().Service<PlayerProfile>(). Until the program gives it a store (UseStore,
// for example the one OpenFile makes) it keeps the progress in memory, which is what headless
// runs and tests want.
//
// Stage indices are 0-based and stored as the game counts them: the stage after the last one is
// stored as it is and brought round to the first by the next start. The count of stages won
// goes on past the last stage (the stage number the player sees, STAGE 11 and on, comes from it)
// while the stages' content comes round again.
#pragma once

#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/settings/sqlite_settings.h"
#include "engine/settings/stored_settings.h"

namespace engine {
class Runtime;
}

class PlayerProfile {
 public:
  static constexpr const char* kFileName = "profile.db";
  // The stored keys.
  static constexpr const char* kContinueStageKey = "ContinueStage";
  static constexpr const char* kHighestStageKey = "HighestStage";
  static constexpr const char* kDragHintSeenKey = "DragHintSeen";
  static constexpr const char* kCoinsKey = "Coins";
  static constexpr const char* kStagesWonKey = "StagesWon";
  // The collection: "Owned.<item id>" 1 for each item bought, and the code of the hole skin and
  // of the hero outfit chosen.
  static constexpr const char* kOwnedPrefix = "Owned.";
  static constexpr const char* kSkinKey = "Skin";
  static constexpr const char* kOutfitKey = "Outfit";
  // The most coins the profile keeps: the largest integer its stores keep.
  static constexpr int kMaxCoins = std::numeric_limits<int>::max();
  // The same bound for the count of stages won.
  static constexpr int kMaxStagesWon = std::numeric_limits<int>::max();
  // Ends each warning about a profile that cannot be used.
  static constexpr const char* kInMemoryNote =
      "; the profile is kept in memory only for this run, from the first stage";

  explicit PlayerProfile(engine::Runtime& runtime);
  // A profile kept in `store` (not null), for programs and tests without a runtime.
  explicit PlayerProfile(std::unique_ptr<engine::StoredSettings> store);

  // The profile file, when it can be read and written. A file that is damaged (moved aside,
  // never overwritten), unwritable, locked or holds a stage below 0 gives one warning line
  // tagged "profile" and an empty profile in memory: the game starts at the first stage and
  // plays on without touching the file.
  static std::unique_ptr<engine::StoredSettings> OpenFile(
      const std::filesystem::path& file, engine::Log& log,
      const engine::SqliteSettingsOptions& options = {});
  // `store` as it is, or, when it holds a stage below 0, one warning line tagged "profile"
  // naming `where` (the store is left untouched) and an empty profile in memory. A coin count or
  // a count of stages won below 0 is read as 0, with one warning line tagged "profile" each, and
  // stored so. (A count past the ints a store keeps reaches here as the nearest of them, the
  // store having warned.)
  static std::unique_ptr<engine::StoredSettings> Checked(
      std::unique_ptr<engine::StoredSettings> store, const std::string& where, engine::Log& log);

  engine::StoredSettings& store() { return *store_; }
  const engine::StoredSettings& store() const { return *store_; }
  void UseStore(std::unique_ptr<engine::StoredSettings> store);

  // True once a stage has been won (or the stage was stored some other way).
  bool has_continue_stage() const;
  // The stage a normal start plays; 0 for a new profile.
  int continue_stage() const;
  int highest_stage() const;
  bool drag_hint_seen() const;
  // The coins earned; never below 0.
  int coins() const;
  // The stages won in all, never below 0. A profile from before the count was kept counts its
  // stage to continue from.
  int stages_won() const;
  // A new profile: nothing won yet and the hint never seen.
  bool is_new() const;

  // The stage `stage_idx` was won: the next one is where the player continues, and one more
  // stage is counted won (held at kMaxStagesWon).
  void StageWon(int stage_idx);
  void MarkDragHintSeen();
  // Adds `paid` coins (none when below 0), holding the total at kMaxCoins; the new total.
  int AddCoins(int paid);
  // Whether the item `id` has been bought.
  bool owns(const std::string& id) const;
  // The ids of the items bought, in the order of their keys.
  std::vector<std::string> owned_ids() const;
  // The code stored under `key` (kSkinKey or kOutfitKey), 0 when none is.
  int chosen(const char* key) const;
  enum class Purchase { kBought, kAlreadyOwned, kShort };
  // Buys the item `id` for `price` and wears it (its `code` under `chosen_key`): the coins, the
  // item and the choice are stored together in one write, so that a kill in the middle loses
  // neither the coins nor the item. Nothing is charged for an item already owned or when the
  // coins fall short.
  Purchase Buy(const std::string& id, int price, const char* chosen_key, int code);
  // Wears the item of `code` under `chosen_key`.
  void Choose(const char* chosen_key, int code);
  // Back to the first stage (the highest stage reached and the count of stages won go too); the
  // hint and the coins stay.
  void ForgetStage();

 private:
  std::unique_ptr<engine::StoredSettings> store_;
};
