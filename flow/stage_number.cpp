#include "flow/stage_number.h"

#include <algorithm>
#include <cstdint>
#include <limits>

int ShownStageNumber(int stages_won, int stage_idx, int stage_count) {
  if (stage_count <= 0 || stage_idx < 0) return std::max(0, stage_idx) + 1;
  const std::int64_t n = stage_count;
  const std::int64_t won = std::max(0, stages_won);
  const std::int64_t idx = stage_idx % n;
  // From the stage after the wins to this stage's next place in the list, then the nearer of
  // that place and the one a round before.
  std::int64_t ahead = ((idx - won % n) % n + n) % n;
  if (ahead > n / 2) ahead -= n;
  std::int64_t number = won + 1 + ahead;
  if (number < idx + 1) number = idx + 1;
  return static_cast<int>(std::min<std::int64_t>(number, std::numeric_limits<int>::max()));
}
