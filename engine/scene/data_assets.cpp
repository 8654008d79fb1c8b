/*
 * Turns a JSON file under assets/ into a typed object and keeps it for the rest of the process, so
 * callers that ask for the same path share one instance. The file's "type" picks the registered
 * class, scene_detail::readField fills in each remaining key, and the outcome, good or bad, goes
 * into one cache. The type the caller expects is compared after that, on every call.
 */
#include "engine/scene/data_assets.h"

#include <map>
#include <memory>

#include "engine/core/json_read.h"
#include "engine/scene/assets.h"
#include "engine/scene/data_asset_access.h"
#include "engine/scene/json_field_reader.h"
#include "platform/reflect.h"

namespace sky {

using nlohmann::json;

const DataAsset* loadDataAsset(const std::string& relativePath, std::type_index expected, std::string* error) {
  struct Entry {
    std::unique_ptr<DataAsset> asset;
    std::type_index type;
    std::string error;
  };
  // Failures are kept as well: a bad path gives the same message again without another read.
  // Entries are never removed, so returned pointers stay valid.
  static std::map<std::string, Entry, std::less<>> cache;
  auto it = cache.find(relativePath);
  if (it == cache.end()) {
    Entry e{nullptr, std::type_index(typeid(void)), ""};
    std::string why;
    std::string text;
    auto full = resolveAssetPath(relativePath, &why);
    json doc;
    if (!full) {
      e.error = "expected " + why;
    } else if (!readWholeFile(*full, text)) {
      e.error = "cannot read assets/" + relativePath;
    } else if (doc = parseJsonLimited(text, "", nullptr).value_or(json());
               doc.is_null() || !doc.is_object() || !doc.contains("type") || !doc["type"].is_string()) {
      e.error = "assets/" + relativePath + ": expected {\"type\": name, fields...}";
    } else {
      const TypeInfo* t = typeRegistry().find(doc["type"].get<std::string>());
      if (!t || !t->dataAsset) {
        e.error =
            "assets/" + relativePath + ": /type: unknown data asset type '" + doc["type"].get<std::string>() + "'";
      } else {
        auto asset = t->makeAsset();
        void* self = t->assetSelf(asset.get());
        for (auto f = doc.begin(); f != doc.end() && e.error.empty(); ++f) {
          if (f.key() == "type") continue;
          const FieldInfo* fi = t->field(f.key());
          if (!fi) {
            e.error = "assets/" + relativePath + ": /" + f.key() + ": unknown field of " + t->name;
            break;
          }
          if (auto ff = scene_detail::readField(*fi, self, f.value(), "/" + f.key(), nullptr))
            e.error = "assets/" + relativePath + ": " + ff->path + ": " + ff->message;
        }
        // The asset reaches the entry only when all its keys were read. After a failure the
        // half-filled object is dropped and the null pointer marks the entry as failed.
        if (e.error.empty()) {
          DataAssetAccess::setPath(*asset, relativePath);
          e.asset = std::move(asset);
          e.type = t->type;
        }
      }
    }
    it = cache.emplace(relativePath, std::move(e)).first;
  }
  if (!it->second.asset) {
    if (error) *error = it->second.error;
    return nullptr;
  }
  // A mismatch depends on the caller and not on the file, so it is not stored: a later call with
  // the right type still gets the asset.
  if (it->second.type != expected) {
    const TypeInfo* want = typeRegistry().find(expected);
    if (error)
      *error = "assets/" + relativePath + " is a " + typeRegistry().find(it->second.type)->name + ", expected a " +
               (want ? want->name : std::string("different type"));
    return nullptr;
  }
  return it->second.asset.get();
}

}  // namespace sky
