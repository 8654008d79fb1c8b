/*
 * Hashes the names and bytes of the game's data and scene files into one 16-digit hex id, so equal
 * content under any assets folder gives an equal id. Failure yields an empty string.
 */
#include "engine/scene/content_id.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/scene/assets.h"

namespace sky {

std::string contentId(std::string* error) {
  namespace fs = std::filesystem;
  const fs::path root = assetsRoot();
  std::vector<std::string> files;
  auto counts = [](const std::string& rel) {
    if (rel.rfind("data/", 0) == 0 || rel.rfind("scenes/templates/", 0) == 0 || rel == "scenes/roster.json")
      return true;
    // scenes/level_NN.json
    return rel.size() == 20 && rel.rfind("scenes/level_", 0) == 0 &&
           std::isdigit(static_cast<unsigned char>(rel[13])) && std::isdigit(static_cast<unsigned char>(rel[14])) &&
           rel.substr(15) == ".json";
  };
  for (const char* folder : {"scenes", "data"}) {
    std::error_code ec;
    // A missing folder sets ec too, and so fails the whole id.
    for (fs::recursive_directory_iterator it(root / folder, ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      const std::string rel = fs::relative(it->path(), root, ec).generic_string();
      if (counts(rel)) files.push_back(rel);
    }
    if (ec) {
      if (error) *error = (root / folder).string() + ": " + ec.message();
      return {};
    }
  }
  // Directory order is unspecified, so without sorting the same files could give different ids.
  std::sort(files.begin(), files.end());
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const std::string& s) {
    for (unsigned char c : s) {
      h ^= c;
      h *= 1099511628211ull;
    }
    h ^= 0xff;  // ends the field, so "ab"+"c" and "a"+"bc" differ
    h *= 1099511628211ull;
  };
  for (const std::string& f : files) {
    std::string bytes;
    if (!readWholeFile((root / f).string(), bytes)) {
      if (error) *error = (root / f).string() + ": cannot read";
      return {};
    }
    // Mixing in the name makes a rename change the id.
    mix(f);
    mix(bytes);
  }
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

}  // namespace sky
