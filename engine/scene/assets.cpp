/*
 * Keeps one assets folder for the process and turns relative asset paths into full paths under it,
 * refusing those that could lead outside by their spelling.
 */
#include "engine/scene/assets.h"

#include "engine/scene/asset_lookup.h"
#include "engine/core/file_read.h"

#include <filesystem>

namespace sky {
namespace fs = std::filesystem;
namespace {

std::string& rootStorage() {
  // The search runs at the first use, even if that is setAssetsRoot, which then overwrites the
  // result.
  static std::string root = findAssetsRoot(processAssetSearch()).path;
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
  // Compares whole path components, so a name such as "a..b" passes while "a/../b" fails.
  for (const auto& part : fs::path(relative))
    if (part == "..") return fail("a path inside assets/ (got '" + std::string(relative) + "')");
  fs::path full = fs::path(assetsRoot()) / relative;
  std::error_code ec;
  // With the error code, a failed lookup counts as no file instead of throwing.
  if (!fs::is_regular_file(full, ec)) return fail("an existing file assets/" + std::string(relative));
  return full.string();
}

bool readWholeFile(const std::string& path, std::string& out) {
  return readFileLimited(path, out, kMaxAssetFileBytes, nullptr);
}

}  // namespace sky
