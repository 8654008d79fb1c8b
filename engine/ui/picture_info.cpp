/*
 * Reads a picture's dimensions with stbi_info, without decoding the pixels, and keeps the answer
 * per asset path, failures included, for the life of the process.
 */
#include "engine/ui/picture_info.h"

#include <map>
#include <mutex>

#include <stb_image.h>

#include "engine/scene/assets.h"
#include "platform/log.h"

namespace sky::ui {

bool pictureSize(const std::string& assetPath, int& width, int& height) {
  struct Entry {
    bool ok;
    int w, h;
  };
  static std::mutex m;
  static std::map<std::string, Entry, std::less<>> cache;
  // Held across the file read as well, so two threads asking for the same new path cannot both
  // read it and warn twice.
  std::lock_guard<std::mutex> lock(m);
  auto it = cache.find(assetPath);
  if (it == cache.end()) {
    Entry e{false, 0, 0};
    std::string why;
    if (auto full = resolveAssetPath(assetPath, &why)) {
      int comp = 0;
      e.ok = stbi_info(full->c_str(), &e.w, &e.h, &comp) != 0;
      if (!e.ok) logWarning("assets/" + assetPath + ": not a readable picture (" + stbi_failure_reason() + ")");
    } else {
      logWarning("picture " + assetPath + ": expected " + why);
    }
    it = cache.emplace(assetPath, e).first;
  }
  width = it->second.w;
  height = it->second.h;
  return it->second.ok;
}

}  // namespace sky::ui
