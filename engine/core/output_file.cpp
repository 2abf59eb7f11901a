/*
 * Vets a list of output paths and returns a message about the first that fails, or nothing. For
 * each output OutputProblem first has OneProblem judge the path by itself, then follows links with
 * WriteTarget and compares the resulting FileIdentity with the outputs already accepted and with
 * the inputs. The checks only query the file system and reserve nothing, so the answer describes
 * the moment of the call.
 */
#include "engine/core/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <system_error>
#include <utility>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Symbolic links followed at most this deep, as the system does.
constexpr int kMaxLinks = 40;

// What a file is, by device and inode; for a name not yet there, its folder's and its name.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  std::string new_name;  // empty when the file exists
  bool operator==(const FileIdentity&) const = default;
};

// stat follows links, so two spellings of one existing file agree. A path that cannot be found
// takes its folder's numbers plus its last part: "out/a" and "./out/a" match before either exists.
// Nothing comes back when the folder cannot be found either.
std::optional<FileIdentity> IdentityOf(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0) return FileIdentity{st.st_dev, st.st_ino, ""};
  fs::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  if (::stat(folder.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino, file.filename().string()};
}

std::string KindOf(fs::file_type type) {
  switch (type) {
    case fs::file_type::directory:
      return "a folder";
    case fs::file_type::fifo:
      return "a FIFO (named pipe)";
    case fs::file_type::character:
    case fs::file_type::block:
      return "a device";
    case fs::file_type::socket:
      return "a socket";
    default:
      return "not a regular file";
  }
}

std::optional<std::string> OneProblem(const NamedPath& output) {
  const std::string shown = output.path.string();
  if (shown.empty()) return output.option + " needs a file path";
  const fs::path target = WriteTarget(output.path);
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(target, ec);
  // WriteTarget has already followed the links, so one still here means it gave up. A link to a
  // missing file passes this test and is judged below as a new name.
  if (fs::is_symlink(status))
    return output.option + ": \"" + shown +
           "\" is a symbolic link that goes round in circles or too deep; give the path of " +
           output.what;
  if (fs::exists(status)) {
    if (fs::is_regular_file(status)) return std::nullopt;
    return output.option + ": \"" + shown + "\"" +
           (target != output.path ? " (a link to \"" + target.string() + "\")" : "") + " is " +
           KindOf(status.type()) + "; give the path of " + output.what;
  }
  const fs::path folder = target.parent_path();
  // A bare name such as "run.json" has no parent path, so the current folder is tested instead.
  if (folder.empty()) {
    if (::access(".", W_OK) != 0)
      return output.option + ": the current folder cannot be written, so " + shown +
             " cannot be made; name a file in a folder that can";
    return std::nullopt;
  }
  if (!fs::is_directory(folder, ec)) {
    if (fs::exists(folder, ec))
      return output.option + ": " + folder.string() + " (in " + shown +
             ") is a file, not a folder; name a file in a folder";
    return output.option + ": the folder " + folder.string() + " of " + shown +
           " does not exist; make it first, or name a file in a folder that does";
  }
  if (::access(folder.c_str(), W_OK) != 0)
    return output.option + ": the folder " + folder.string() + " of " + shown +
           " cannot be written; name a file in a folder that can";
  return std::nullopt;
}

}  // namespace

fs::path WriteTarget(const fs::path& file) {
  fs::path at = file;
  std::error_code ec;
  // Links going in a circle end this loop after kMaxLinks steps with `at` still a link, which
  // OneProblem then reports.
  for (int i = 0; i < kMaxLinks && fs::is_symlink(fs::symlink_status(at, ec)); ++i) {
    const fs::path to = fs::read_symlink(at, ec);
    if (ec) return at;
    // A relative link counts from the folder that holds it: "logs/t" pointing to "new/t" becomes
    // "logs/new/t".
    at = to.is_absolute() ? to : at.parent_path() / to;
  }
  return at;
}

std::optional<std::string> OutputProblem(const std::vector<NamedPath>& outputs,
                                         const std::vector<NamedPath>& inputs) {
  std::vector<std::pair<const NamedPath*, FileIdentity>> seen;
  for (const NamedPath& output : outputs) {
    if (auto problem = OneProblem(output)) return problem;
    const std::optional<FileIdentity> id = IdentityOf(WriteTarget(output.path));
    if (!id) continue;
    for (const auto& [other, other_id] : seen)
      if (other_id == *id)
        return output.option + " " + output.path.string() + " and " + other->option + " " +
               other->path.string() + " are the same file; give each output a file of its own";
    for (const NamedPath& input : inputs) {
      // An empty path would otherwise take the identity of the current folder.
      if (input.path.empty()) continue;
      const std::optional<FileIdentity> in = IdentityOf(input.path);
      // An input that does not exist yet has a new_name and is passed over, since there is nothing
      // to replace.
      if (in && in->new_name.empty() && *in == *id)
        return output.option + " " + output.path.string() + " is the file that " + input.option +
               " reads (" + input.path.string() +
               "), which it would replace; write to another file";
    }
    // Added only after its own comparisons, so an output never meets itself. The pointer refers
    // into `outputs`, which stays unchanged during the call.
    seen.emplace_back(&output, *id);
  }
  return std::nullopt;
}

}  // namespace engine
