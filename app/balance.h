// `ironsink balance`: plays a sweep of stages, skills and seeds with the autoplay bot, one
// child process of this executable per play, and writes the report; or merges the reports of
// a sweep's parts; or (in a child) plays one stage.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Finds the assets folder from the --assets value (empty: the usual places).
using AssetsFinder = std::function<std::optional<std::filesystem::path>(const std::string&)>;

// `args` after the word "balance". Returns the exit status: 0 done, 1 a play failed (nothing
// written), 2 bad input (nothing written, the report folder not made or touched).
int RunBalance(const std::vector<std::string>& args, const std::filesystem::path& executable,
               const AssetsFinder& find_assets);

}  // namespace app
