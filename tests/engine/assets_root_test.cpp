// Where the game finds its content: a folder given on the command line, beside the executable,
// the installed place relative to the executable, and last the source tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "tests/support/game_process.h"

namespace {

namespace fs = std::filesystem;

struct RootCase {
  const char* name;
  std::vector<const char*> content_folders;  // made with a project.json, under the test root
  const char* override_dir;                  // "" for none
  const char* installed;                     // relative to the executable's folder
  const char* expected;                      // "" for none found
};

void PrintTo(const RootCase& c, std::ostream* os) {
  *os << c.name;
}

class AssetsRootTest : public ::testing::TestWithParam<RootCase> {};

TEST_P(AssetsRootTest, FindsTheFirstPlaceThatHoldsAProject) {
  const RootCase& c = GetParam();
  // The case name is part of the folder, so each layout gets a tree of its own and content made
  // for one case cannot satisfy another.
  const fs::path top = test_support::TempPath(std::string("roots_") + c.name);
  // Clears what a run that stopped early may have left; a stale project.json could turn an
  // expected miss into a find.
  fs::remove_all(top);
  // The bin folder is made even when no content goes below it, because "prefix/bin/../share" can
  // be looked up on POSIX systems only if bin exists.
  fs::create_directories(top / "prefix" / "bin");
  for (const char* folder : c.content_folders) {
    fs::create_directories(top / folder);
    std::ofstream(top / folder / "project.json") << "{}";
  }
  const fs::path executable = top / "prefix" / "bin" / "ironsink";
  // An empty override has to stay empty: joined to top it would become the test root itself and
  // count as a given folder.
  const std::string override_dir = *c.override_dir ? (top / c.override_dir).string() : "";
  // The source tree is offered in every case, so "Nowhere" passes a path that was not created and
  // still expects no result.
  std::optional<fs::path> found = engine::Assets::FindRoot(
      executable, override_dir, (top / "source" / "assets").string(), c.installed);
  if (*c.expected) {
    ASSERT_TRUE(found);
    // Both sides are normalised because the found path may still hold "..":
    // "prefix/bin/../share/ironsink/assets" has to equal "prefix/share/ironsink/assets".
    EXPECT_EQ(fs::weakly_canonical(*found), fs::weakly_canonical(top / c.expected));
  } else {
    // The streamed value is evaluated only when the expectation fails, which is when found holds a
    // path.
    EXPECT_FALSE(found) << *found;
  }
  fs::remove_all(top);
}

// Most layouts hold a second, lower-ranked folder to prove the order. "GivenButMissing" expects
// nothing although content lies beside the executable: a wrong override is not replaced by a
// fallback.
INSTANTIATE_TEST_SUITE_P(
    Layouts, AssetsRootTest,
    ::testing::Values(RootCase{"Given", {"mine", "prefix/bin/assets"}, "mine", "", "mine"},
                      RootCase{"GivenButMissing", {"prefix/bin/assets"}, "absent", "", ""},
                      RootCase{"BesideTheExecutable",
                               {"prefix/bin/assets", "prefix/share/ironsink/assets"},
                               "",
                               "../share/ironsink/assets",
                               "prefix/bin/assets"},
                      RootCase{"Installed",
                               {"prefix/share/ironsink/assets", "source/assets"},
                               "",
                               "../share/ironsink/assets",
                               "prefix/share/ironsink/assets"},
                      RootCase{"InstalledUnderAnotherDataFolder",
                               {"prefix/data/ironsink/assets", "source/assets"},
                               "",
                               "../data/ironsink/assets",
                               "prefix/data/ironsink/assets"},
                      RootCase{"OnlyTheSourceTree",
                               {"source/assets"},
                               "",
                               "../share/ironsink/assets",
                               "source/assets"},
                      RootCase{"Nowhere", {}, "", "../share/ironsink/assets", ""}),
    [](const ::testing::TestParamInfo<RootCase>& info) { return std::string(info.param.name); });

}  // namespace
