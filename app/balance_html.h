// The balance report's page: the build and the sweep, tables, and plots as inline SVG (the page
// needs nothing from the network).
#pragma once

#include <string>
#include <vector>

#include "app/balance_results.h"

namespace app {

// `rows` sorted (SortRows).
std::string ReportHtml(const ReportInfo& info, const std::vector<ResultRow>& rows);

}  // namespace app
