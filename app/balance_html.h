// The balance report's page: the build and the sweep, tables, and plots as inline SVG (the page
// needs nothing from the network).
#pragma once

#include <string>
#include <vector>

#include "app/balance_results.h"
#include "app/balance_targets.h"

namespace app {

// `rows` sorted (SortRows); `judged` is JudgeTargets(targets, rows).
std::string ReportHtml(const ReportInfo& info, const std::vector<ResultRow>& rows,
                       const std::vector<BalanceTarget>& targets,
                       const std::vector<TargetResult>& judged);

}  // namespace app
