/*
 * Works out the coins for a won or lost battle and reads the numbers behind that from JSON. Won
 * adds up a base, the stage, the weight and the blows spared, then holds the sum within the rule's
 * limits; Lost is a flat amount. The reader rejects bad content with a message naming the field,
 * while both payout functions still guard against rules filled in some other way.
 */
#include "stage/coin_pay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/scene/field_codecs.h"

namespace coins {

int Won(const Rule& rule, const battle::Record& r) {
  // NaN is replaced first because it would otherwise spread through the whole sum.
  const double weight = std::isnan(r.weight) ? 0.0 : std::max(0.0f, r.weight);
  const double stage = std::max(0, r.stage_index);
  const double par = rule.par_blows + static_cast<double>(rule.par_blows_per_stage) * stage;
  // Blows beyond par cost nothing. With par_blows 20, par_blows_per_stage 2 and stage index 3, par
  // is 26: 22 blows spare 4, and 30 spare 0.
  const double spared = std::max(0.0, par - std::max(0, r.blows));
  const double pay = static_cast<double>(rule.win_base) +
                     static_cast<double>(rule.per_stage) * stage +
                     static_cast<double>(rule.per_weight) * weight +
                     static_cast<double>(rule.per_blow_spared) * spared;
  // The limits apply while the value is still a double, since converting one outside int's range
  // is undefined. A sum of 112.5 floors to 112, and with win_max 100 pays 100. The inner max keeps
  // the upper limit from falling below the lower one, which std::clamp requires.
  const double held = std::clamp(std::floor(pay), static_cast<double>(rule.win_min),
                                 static_cast<double>(std::max(rule.win_min, rule.win_max)));
  return static_cast<int>(held);
}

int Lost(const Rule& rule) {
  return std::max(0, rule.lost);
}

}  // namespace coins

void engine::FieldCodec<coins::Rule>::Read(const Json& j, coins::Rule& v, FieldReader& r) {
  if (!j.is_object())
    throw FieldValueError(std::string("expected the coin numbers {\"win_base\", ...}, found ") +
                          j.type_name());
  struct IntField {
    const char* name;
    int* field;
  };
  // One table drives the key check and the reading, so a new int field needs an entry here and a
  // mention in the message below. The pointers lead into v, so a later throw leaves the fields
  // read so far changed.
  const IntField ints[] = {{"win_base", &v.win_base},
                           {"per_stage", &v.per_stage},
                           {"par_blows", &v.par_blows},
                           {"par_blows_per_stage", &v.par_blows_per_stage},
                           {"per_blow_spared", &v.per_blow_spared},
                           {"win_min", &v.win_min},
                           {"win_max", &v.win_max},
                           {"lost", &v.lost}};
  // Unknown keys are checked before missing ones, so a misspelled name is reported as itself
  // rather than as an absent field.
  for (const auto& item : j.items()) {
    const std::string& key = item.key();
    const bool known =
        key == "per_weight" || std::any_of(std::begin(ints), std::end(ints),
                                           [&](const IntField& f) { return key == f.name; });
    if (!known)
      throw FieldValueError("unknown coin field \"" + key +
                            "\"; the fields are win_base, per_stage, per_weight, par_blows, "
                            "par_blows_per_stage, per_blow_spared, win_min, win_max and lost");
  }
  for (const IntField& f : ints) {
    if (!j.contains(f.name))
      throw FieldValueError(std::string("the coin numbers need \"") + f.name + "\"");
    FieldCodec<int>::Read(j[f.name], *f.field, r);
    if (*f.field < 0)
      throw FieldValueError(std::string("coin field \"") + f.name + "\" is " +
                            std::to_string(*f.field) + "; give a number of 0 or more");
  }
  if (!j.contains("per_weight")) throw FieldValueError("the coin numbers need \"per_weight\"");
  FieldCodec<float>::Read(j["per_weight"], v.per_weight, r);
  // Written as a negated comparison so that NaN is refused too.
  if (!(v.per_weight >= 0)) throw FieldValueError("coin field \"per_weight\" must be 0 or more");
  if (v.win_min > v.win_max)
    throw FieldValueError("coin field \"win_min\" (" + std::to_string(v.win_min) +
                          ") is above \"win_max\" (" + std::to_string(v.win_max) +
                          "); a win pays between the two");
}
