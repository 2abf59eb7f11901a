/*
 * Gathers the output and input paths of the command line and has engine::OutputProblem judge them
 * together, throwing its answer as StartError.
 */
#include "app/given_folders.h"

#include <string>
#include <vector>

#include "app/start_error.h"
#include "engine/core/output_file.h"

namespace app {

void CheckGivenFolders(const Options& o) {
  std::vector<engine::NamedPath> outputs;
  auto add = [&outputs](const char* option, const std::string& file, const char* what) {
    // Options that were not given have an empty path and are left out.
    if (!file.empty()) outputs.push_back({option, file, what});
  };
  add("--settings", o.settings_file, "a settings file");
  add("--preferences", o.preferences_file, "a preferences file");
  add("--profile", o.profile_file, "a profile file");
  add("--record", o.record_file, "a recording file");
  // Recording to run.rec lists run.rec and, where WriteTarget leaves the path as it is,
  // run.rec.partial, so both names are checked.
  if (!o.record_file.empty())
    add("--record", engine::WriteTarget(o.record_file).string() + ".partial",
        "a recording file (FILE.partial is where it is written until the run ends)");
  add("--trace", o.trace_file, "a trace file");
  if (!o.trace_file.empty())
    add("--trace", engine::WriteTarget(o.trace_file).string() + ".partial",
        "a trace file (FILE.partial is where it is written until the run ends)");
  for (const ScreenshotRequest& shot : o.screenshots)
    add("--screenshot", shot.path, "a picture file");
  std::vector<engine::NamedPath> inputs;
  if (!o.replay_file.empty()) inputs.push_back({"--replay", o.replay_file});
  if (!o.input_file.empty()) inputs.push_back({"--input", o.input_file});
  // An empty answer means that no problem was found.
  if (auto problem = engine::OutputProblem(outputs, inputs)) throw StartError(*problem);
}

}  // namespace app
