// Data assets loaded from assets/data/*.json: {"type": "PlayerS", field: value, ...}
#pragma once

#include <string>
#include <typeindex>

#include "platform/data_asset.h"

namespace sky {

// Loads (once) the data asset at a path relative to assets/. Returns nullptr
// with the reason in *error for a missing file, a broken file or a record of
// another type than `expected`.
const DataAsset* loadDataAsset(const std::string& relativePath, std::type_index expected, std::string* error);

}  // namespace sky
