/*
 * Chooses the asset directory and reports which rule found it. processAssetSearch() collects the
 * candidates from the environment, the running executable and build-time macros; findAssetsRoot()
 * tries them in order. The environment's path wins without a check, while the others must contain
 * the roster file.
 */
#include "engine/scene/asset_lookup.h"

#include <cstdlib>
#include <filesystem>

namespace sky {
namespace fs = std::filesystem;

namespace {
bool holdsAssets(const fs::path& dir) {
  std::error_code ec;
  // The error_code overload turns a failed lookup into false instead of an exception.
  return fs::is_regular_file(dir / "scenes" / "roster.json", ec);
}
}  // namespace

AssetRoot findAssetsRoot(const AssetSearch& s) {
  if (!s.env.empty()) return {s.env, "SKYHOP_ASSETS"};
  if (!s.executable.empty()) {
    const fs::path bin = fs::path(s.executable).parent_path();
    if (!s.installRelative.empty()) {
      const fs::path installed = (bin / s.installRelative).lexically_normal();
      if (holdsAssets(installed)) return {installed.string(), "install prefix"};
    }
    for (fs::path dir = bin; !dir.empty(); dir = dir.parent_path()) {
      if (holdsAssets(dir / "assets")) return {(dir / "assets").string(), "build tree"};
      // The parent of a root path is the root itself, so without this break the loop would never
      // end.
      if (dir == dir.root_path()) break;
    }
  }
  if (!s.sourceAssets.empty() && holdsAssets(s.sourceAssets)) return {s.sourceAssets, "source tree"};
  // Nothing found: later errors name this path, which is where a build would have put it.
  return {s.sourceAssets.empty() ? std::string("assets") : s.sourceAssets, "none"};
}

AssetSearch processAssetSearch() {
  AssetSearch s;
  if (const char* env = std::getenv("SKYHOP_ASSETS"); env && *env) s.env = env;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) s.executable = exe.string();
#ifdef SKYHOP_INSTALL_ASSETS
  s.installRelative = SKYHOP_INSTALL_ASSETS;
#endif
#ifdef SKYHOP_SOURCE_ASSETS
  s.sourceAssets = SKYHOP_SOURCE_ASSETS;
#endif
  return s;
}

}  // namespace sky
