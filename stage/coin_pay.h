// The coins an attempt pays, from the battle as played. A won stage pays
//   win_base + per_stage * (stage index) + per_weight * (weight of a blow)
//            + per_blow_spared * max(0, par - blows),
//   par = par_blows + par_blows_per_stage * (stage index)
// (later bosses take more blows), rounded down and held within [win_min, win_max], so that a
// heavy lift and a quick fight pay more, later stages more still, and no battle pays without
// bound. A lost attempt pays `lost`.
// The numbers are content: the stage controller's "coins_".
#pragma once

#include "engine/scene/field_codec.h"
#include "stage/battle_outcome.h"

namespace coins {

struct Rule {
  int win_base = 0;
  int per_stage = 0;
  float per_weight = 0;
  int par_blows = 0;
  int par_blows_per_stage = 0;
  int per_blow_spared = 0;
  int win_min = 0;
  int win_max = 0;
  int lost = 0;
};

// What the won battle `r` pays under `rule`: within [win_min, win_max].
int Won(const Rule& rule, const battle::Record& r);
// What a lost attempt pays.
int Lost(const Rule& rule);

}  // namespace coins

// {"win_base": 20, "per_stage": 5, "per_weight": 0.02, "par_blows": 20,
//  "par_blows_per_stage": 4, "per_blow_spared": 2, "win_min": 20, "win_max": 150, "lost": 5}:
// every field is needed, none below zero, and
// win_min no more than win_max.
template <>
struct engine::FieldCodec<coins::Rule> {
  static void Read(const Json& j, coins::Rule& v, FieldReader& r);
};
