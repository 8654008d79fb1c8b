// Where the assets folder is looked for, first hit wins:
//   1. $SKYHOP_ASSETS, when set (an explicit choice is never second-guessed);
//   2. the install prefix: <dir of the binary>/<installRelative>
//      (../share/skyhop for bin/skyhop);
//   3. the build tree: the first assets/ next to or above the binary;
//   4. the source tree the binary was built from, when it was compiled in.
// A folder counts when it holds scenes/roster.json.
#pragma once

#include <string>

namespace sky {

struct AssetSearch {
  std::string env;  // $SKYHOP_ASSETS, empty when unset
  std::string executable;  // absolute path of the running binary, may be empty
  std::string installRelative;  // from the binary's folder to the installed assets
  std::string sourceAssets;  // the source tree's assets/, may be empty
};

struct AssetRoot {
  std::string path;
  const char* from;  // "SKYHOP_ASSETS", "install prefix", "build tree", "source tree" or "none"
};

AssetRoot findAssetsRoot(const AssetSearch& search);
// The search for this process: environment, /proc/self/exe, compiled-in paths.
AssetSearch processAssetSearch();

}  // namespace sky
