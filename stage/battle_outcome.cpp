/*
 * Turns the numbers of a finished battle into an outcome: a win and a loss share the same copied
 * figures, and a loss adds the weight it needed and one upgrade to suggest.
 */
#include "stage/battle_outcome.h"

namespace battle {

namespace {

Outcome Figures(const Record& r) {
  Outcome o;
  o.stage_number = r.stage_index + 1;
  o.weight = r.weight;
  o.boss_hp = r.boss_hp;
  o.boss_hp_left = r.boss_hp_left;
  o.blows = r.blows;
  return o;
}

}  // namespace

Outcome Won(const Record& r) {
  return Figures(r);
}

Outcome Lost(const Record& r) {
  Outcome o = Figures(r);
  const bool judged = r.blows > 0 && r.speed_share > 0;
  // 20 blows at a share of 0.5 count as 40, so a boss of 400 hit points needs a weight of 10.
  const float full_speed_blows =
      judged ? static_cast<float>(r.blows) / (r.speed_share < 1 ? r.speed_share : 1.0f) : 0;
  if (full_speed_blows > 0) o.needed_weight = r.boss_hp / full_speed_blows;

  if (!(r.weight > 0)) {
    o.loss = Loss::kTooLight;
    o.upgrade = Upgrade::kSize;
    return o;
  }
  if (!judged || r.weight >= o.needed_weight) {
    o.loss = Loss::kTimeOut;
    o.upgrade = Upgrade::kWeight;
    return o;
  }
  o.loss = Loss::kTooLight;
  const float one_level =
      r.magnification > 0 ? (r.magnification + r.magnification_step) / r.magnification : 1;
  // With 10 needed and a factor rising from 1 to 1.1, a weight of 9.5 reaches 10.45 (kWeight), but
  // 8 reaches 8.8 (kSize).
  o.upgrade = r.weight * one_level >= o.needed_weight ? Upgrade::kWeight : Upgrade::kSize;
  return o;
}

}  // namespace battle
