/*
 * Lets loader code set a DataAsset's assetPath_ without a public setter.
 */
#pragma once

#include <string>

#include "platform/data_asset.h"

namespace sky {
struct DataAssetAccess {
  static void setPath(DataAsset& a, std::string p) { a.assetPath_ = std::move(p); }
};
}  // namespace sky
