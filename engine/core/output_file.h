// Files a run or a tool is about to write, checked before anything runs: each must be a regular
// file (or a symbolic link to one, written through to its target) or a new name in a folder that
// exists and can be written, and no two of them, nor one of them and an input, may be the same
// file. Files are told apart by device and inode, not by how their paths are spelt.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A path as the command line gave it: `option` ("--trace") names it in messages, `what` ("a
// trace file") says what a good one would be.
struct NamedPath {
  std::string option;
  std::filesystem::path path;
  std::string what = "a file";
};

// The one line to give about the first output that cannot be written, or nothing when all can.
// Touches nothing on disk.
std::optional<std::string> OutputProblem(const std::vector<NamedPath>& outputs,
                                         const std::vector<NamedPath>& inputs = {});

// Where a write of `file` goes: the final target of a symbolic link (so that a temporary file
// renamed into place replaces the target and the link stays); `file` itself otherwise.
std::filesystem::path WriteTarget(const std::filesystem::path& file);

}  // namespace engine
