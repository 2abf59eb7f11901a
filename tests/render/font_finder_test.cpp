/*
 * Builds small directory trees of fake font files on disk and checks which ones the finder
 * returns, in what order, and that it returns none when there are none.
 */
#include "engine/render/font_finder.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/game_process.h"

namespace {

void Touch(const std::filesystem::path& p) {
  std::filesystem::create_directories(p.parent_path());
  // The temporary stream closes at the end of this statement, so the file is complete before any
  // search; its one byte is no font data, so the expected results rest on paths alone.
  std::ofstream(p) << "x";
}

TEST(FontFinder, PrefersTheJapaneseCoveringFontThenLatinThenAnyOther) {
  auto root = test_support::TempPath("fonts");
  Touch(root / "truetype/other/Zeta.otf");
  Touch(root / "truetype/dejavu/DejaVuSans.ttf");
  Touch(root / "opentype/noto/NotoSansCJK-Regular.ttc");
  Touch(root / "truetype/other/readme.txt");
  auto found = engine::FindFontFiles({root});
  // Four files exist but readme.txt must be left out; the assert also stops the test before
  // found[2] could be read out of range.
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].path, root / "opentype/noto/NotoSansCJK-Regular.ttc");
  EXPECT_EQ(found[1].path, root / "truetype/dejavu/DejaVuSans.ttf");
  EXPECT_EQ(found[2].path, root / "truetype/other/Zeta.otf");
}

TEST(FontFinder, NothingUnderMissingOrEmptyRoots) {
  auto empty = test_support::TempPath("no-fonts");
  std::filesystem::create_directories(empty);
  EXPECT_TRUE(engine::FindFontFiles({empty, empty / "absent"}).empty());
  EXPECT_NE(engine::NoFontMessage().find("fonts-noto-cjk"), std::string::npos);
}

}  // namespace
