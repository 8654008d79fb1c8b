#include "engine/scene/assets.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace sky {
namespace fs = std::filesystem;
namespace {

std::string findRoot() {
  if (const char* env = std::getenv("SKYHOP_ASSETS"); env && *env) return env;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
      if (fs::exists(dir / "assets" / "scenes" / "roster.json", ec)) return (dir / "assets").string();
      if (dir == dir.root_path()) break;
    }
  }
  return std::string(SKYHOP_SOURCE_DIR) + "/assets";
}

std::string& rootStorage() {
  static std::string root = findRoot();
  return root;
}

}  // namespace

const std::string& assetsRoot() { return rootStorage(); }
void setAssetsRoot(std::string root) { rootStorage() = std::move(root); }

std::optional<std::string> resolveAssetPath(std::string_view relative, std::string* why) {
  auto fail = [&](std::string reason) -> std::optional<std::string> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  if (relative.empty()) return fail("an empty asset path");
  if (relative.front() == '/' || relative.find('\\') != std::string_view::npos)
    return fail("a path relative to assets/ (got '" + std::string(relative) + "')");
  for (const auto& part : fs::path(relative))
    if (part == "..") return fail("a path inside assets/ (got '" + std::string(relative) + "')");
  fs::path full = fs::path(assetsRoot()) / relative;
  std::error_code ec;
  if (!fs::is_regular_file(full, ec)) return fail("an existing file assets/" + std::string(relative));
  return full.string();
}

bool readWholeFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return !in.bad();
}

}  // namespace sky
