// Data assets: records authored as JSON files under assets/data/ (for
// example the character records). Loaded once and kept for the whole run.
#pragma once

#include <string>

namespace sky {

class DataAsset {
 public:
  virtual ~DataAsset() = default;
  const std::string& assetPath() const { return assetPath_; }

 private:
  friend struct DataAssetAccess;
  std::string assetPath_;
};

// A field referring to a data asset of type T; the file is named in the scene.
template <class T>
struct DataRef {
  const T* target = nullptr;
  const T* operator->() const { return target; }
  explicit operator bool() const { return target != nullptr; }
};

}  // namespace sky
