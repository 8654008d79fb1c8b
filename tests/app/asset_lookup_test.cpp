// Where the game looks for its assets, in order: SKYHOP_ASSETS, the install
// prefix beside the binary, the build tree above it, the source tree.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/asset_lookup.h"
#include "tests/support/test_runtime.h"

namespace {

TEST(AssetLookup, FirstPlaceThatHoldsAssetsWins) {
  skytest::SceneDir dir;
  const std::string root = dir.path().string();
  // An installed tree, a build tree with its own assets/, a source tree and
  // a prefix whose share/skyhop lacks the scene roster.
  dir.write("usr/share/skyhop/scenes/roster.json", "{}");
  dir.write("usr/bin/skyhop", "");
  dir.write("checkout/assets/scenes/roster.json", "{}");
  dir.write("checkout/build/release/skyhop", "");
  dir.write("src/assets/scenes/roster.json", "{}");
  dir.write("half/share/skyhop/pictures/x.png", "");
  dir.write("half/bin/skyhop", "");
  struct Case {
    const char* name;
    sky::AssetSearch search;
    std::string path;
    std::string from;
  } cases[] = {
      {"the variable wins over an install",
       {root + "/elsewhere", root + "/usr/bin/skyhop", "../share/skyhop", ""},
       root + "/elsewhere",
       "SKYHOP_ASSETS"},
      {"installed binary",
       {"", root + "/usr/bin/skyhop", "../share/skyhop", root + "/src/assets"},
       root + "/usr/share/skyhop",
       "install prefix"},
      {"build tree above the binary",
       {"", root + "/checkout/build/release/skyhop", "../share/skyhop", root + "/src/assets"},
       root + "/checkout/assets",
       "build tree"},
      {"incomplete install falls through",
       {"", root + "/half/bin/skyhop", "../share/skyhop", root + "/src/assets"},
       root + "/src/assets",
       "source tree"},
      {"nothing anywhere", {"", root + "/half/bin/skyhop", "../share/skyhop", ""}, "assets", "none"},
  };
  for (const Case& c : cases) {
    const sky::AssetRoot r = sky::findAssetsRoot(c.search);
    EXPECT_EQ(r.path, c.path) << c.name;
    EXPECT_EQ(std::string(r.from), c.from) << c.name;
  }
}

}  // namespace
