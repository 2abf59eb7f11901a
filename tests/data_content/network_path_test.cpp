#include <string>

#include <gtest/gtest.h>

#include "data/network_path.h"

namespace {

TEST(NetworkPathTest, OnlyLowerCaseWebSchemesDownload) {
  const struct {
    std::string path;
    bool download;
  } cases[] = {
      {"http://example.test/data_def_rel.json", true},
      {"https://example.test/output", true},
      {"https://", true},
      {"HTTP://example.test/a", false},
      {"Https://example.test/a", false},
      {"ftp://example.test/a", false},
      {"data_def_rel", false},
      {"http:/x", false},
      {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsNetworkDownload(c.path), c.download) << c.path;
}

}  // namespace
