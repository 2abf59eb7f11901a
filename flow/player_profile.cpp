/*
 * Turns progress calls into reads and writes of integer keys in one replaceable settings store,
 * with no copy of the values held here, so each getter sees the latest write. Stage and count
 * getters lift a negative to 0, and the writers start from those getters. A store can be vetted by
 * Checked before UseStore or the constructor takes it over.
 */
#include "flow/player_profile.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "engine/loop/runtime.h"
#include "engine/settings/memory_settings.h"

PlayerProfile::PlayerProfile(engine::Runtime& runtime)
    : store_(std::make_unique<engine::MemorySettings>(runtime.log())) {}

PlayerProfile::PlayerProfile(std::unique_ptr<engine::StoredSettings> store)
    : store_(std::move(store)) {}

std::unique_ptr<engine::StoredSettings> PlayerProfile::Checked(
    std::unique_ptr<engine::StoredSettings> store, const std::string& where, engine::Log& log) {
  // Stages are tested before the counts are repaired, because a rejected store must be left
  // unwritten: the SetInt below is reached only when neither stage key is negative.
  for (const char* key : {kContinueStageKey, kHighestStageKey}) {
    if (!store->HasKey(key) || store->GetInt(key) >= 0) continue;
    log.Warning("profile: " + where + " holds " + key + " " + std::to_string(store->GetInt(key)) +
                ", which is no stage; it is left as it is" + kInMemoryNote);
    return std::make_unique<engine::MemorySettings>(log);
  }
  for (const char* key : {kCoinsKey, kStagesWonKey}) {
    if (!store->HasKey(key) || store->GetInt(key) >= 0) continue;
    log.Warning("profile: " + where + " holds " + key + " " + std::to_string(store->GetInt(key)) +
                ", below zero; it is read and stored as 0");
    store->SetInt(key, 0);
  }
  return store;
}

void PlayerProfile::UseStore(std::unique_ptr<engine::StoredSettings> store) {
  // A null store is ignored, so the old one stays in use. A swap carries no progress over and ends
  // references got from store().
  if (store) store_ = std::move(store);
}

bool PlayerProfile::has_continue_stage() const {
  return store_->HasKey(kContinueStageKey);
}

int PlayerProfile::continue_stage() const {
  return std::max(0, store_->GetInt(kContinueStageKey, 0));
}

int PlayerProfile::highest_stage() const {
  return std::max(0, store_->GetInt(kHighestStageKey, 0));
}

bool PlayerProfile::drag_hint_seen() const {
  return store_->GetInt(kDragHintSeenKey, 0) != 0;
}

bool PlayerProfile::is_new() const {
  // Tests values, not keys: a stored stage of 0 still counts as new, and coins or owned items play
  // no part.
  return !drag_hint_seen() && highest_stage() == 0 && continue_stage() == 0;
}

void PlayerProfile::StageWon(int stage_idx) {
  // Read before the continue key is written, since without a stored count stages_won falls back to
  // that key. With ContinueStage 4 and no count, winning stage 4 stores a count of 5; read
  // afterwards, it would become 6.
  const int won = stages_won();
  const int next = std::max(0, stage_idx + 1);
  store_->SetInt(kContinueStageKey, next);
  // Replaying an early stage moves the continue stage back, but the highest stage only rises here.
  if (next > highest_stage()) store_->SetInt(kHighestStageKey, next);
  store_->SetInt(kStagesWonKey, won < kMaxStagesWon ? won + 1 : kMaxStagesWon);
}

int PlayerProfile::stages_won() const {
  if (!store_->HasKey(kStagesWonKey)) return continue_stage();
  return std::max(0, store_->GetInt(kStagesWonKey));
}

int PlayerProfile::coins() const {
  return std::max(0, store_->GetInt(kCoinsKey, 0));
}

int PlayerProfile::AddCoins(int paid) {
  const int total = coins();
  if (paid <= 0) return total;
  // Compares with the room left, as adding first could overflow. With 2147483640 coins the room is
  // 7, so paying 10 stores 2147483647.
  const int sum = paid > kMaxCoins - total ? kMaxCoins : total + paid;
  store_->SetInt(kCoinsKey, sum);
  return sum;
}

void PlayerProfile::MarkDragHintSeen() {
  if (!drag_hint_seen()) store_->SetInt(kDragHintSeenKey, 1);
}

void PlayerProfile::ForgetStage() {
  store_->DeleteKey(kContinueStageKey);
  store_->DeleteKey(kHighestStageKey);
  store_->DeleteKey(kStagesWonKey);
}

bool PlayerProfile::owns(const std::string& id) const {
  return store_->GetInt(kOwnedPrefix + id, 0) == 1;
}

std::vector<std::string> PlayerProfile::owned_ids() const {
  std::vector<std::string> ids;
  const std::string prefix = kOwnedPrefix;
  for (const auto& [key, value] : store_->Entries()) {
    const int* flag = std::get_if<int>(&value);
    if (key.rfind(prefix, 0) == 0 && flag && *flag == 1) ids.push_back(key.substr(prefix.size()));
  }
  return ids;
}

int PlayerProfile::chosen(const char* key) const {
  return store_->GetInt(key, 0);
}

PlayerProfile::Purchase PlayerProfile::Buy(const std::string& id, int price, const char* chosen_key,
                                           int code) {
  // Ownership comes first, so an owned item is reported as such even when the coins fall short. A
  // negative price is refused below because subtracting it would add coins.
  if (owns(id)) return Purchase::kAlreadyOwned;
  const int total = coins();
  if (price < 0 || total < price) return Purchase::kShort;
  store_->SetInts({{kCoinsKey, total - price}, {kOwnedPrefix + id, 1}, {chosen_key, code}});
  return Purchase::kBought;
}

void PlayerProfile::Choose(const char* chosen_key, int code) {
  // An absent key reads as 0, so choosing code 0 on a new profile writes nothing.
  if (chosen(chosen_key) != code) store_->SetInt(chosen_key, code);
}
