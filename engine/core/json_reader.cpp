/*
 * Walks a parsed document through checks that store a fault in error_ and return false or null.
 * The first fault stays for the reader's life, so true from a later read speaks for that read
 * alone, while ok() and report() answer for the whole load. The typed reads look a member up with
 * find(), take its absence as success and write the output only after the value has passed.
 */
#include "engine/core/json_reader.h"

#include <cmath>

namespace sky {

std::optional<nlohmann::json> JsonReader::readFile(const std::string& path, JsonLimits limits) {
  std::string why;
  auto doc = readJsonFile(path, &why, limits);
  if (!doc && !error_) {
    // readJsonFile's reasons already name the file.
    const std::string prefix = path + ": ";
    // Stored without the file name, since message() puts it in front again: "a.json: not valid
    // JSON: ..." is kept as "not valid JSON: ...". The fault names `path`, which may differ from
    // file_.
    error_ = LoadError{path, "", why.rfind(prefix, 0) == 0 ? why.substr(prefix.size()) : why};
  }
  return doc;
}

std::optional<nlohmann::json> JsonReader::parse(std::string_view text, int maxDepth) {
  std::string why;
  auto doc = parseJsonLimited(text, "", &why, maxDepth);
  // The parser gets no file name above, because the fault takes it from file_.
  if (!doc) fail("", why);
  return doc;
}

std::string JsonReader::join(std::string_view path, std::string_view key) {
  std::string out(path);
  out += '/';
  out += key;
  return out;
}

bool JsonReader::fail(const std::string& path, const std::string& message) {
  if (!error_) error_ = LoadError{file_, path, message};
  return false;
}

std::string JsonReader::message() const {
  if (!error_) return {};
  // A fault of the whole file (unreadable, not JSON) has no path to show.
  return error_->jsonPath.empty() ? error_->file + ": " + error_->message : error_->text();
}

bool JsonReader::report(std::string* out) const {
  if (error_ && out) *out = message();
  return ok();
}

bool JsonReader::object(const json& v, const std::string& path, std::string_view why) {
  return v.is_object() || fail(path, std::string(why));
}

// A value that is not an object passes here; object() is the check that refuses it.
bool JsonReader::onlyKeys(const json& obj, const std::string& path, std::initializer_list<std::string_view> known) {
  if (!obj.is_object()) return true;
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool found = false;
    for (std::string_view k : known) found = found || it.key() == k;
    if (found) continue;
    std::string list;
    for (std::string_view k : known) (list += list.empty() ? "" : ", ") += k;
    return fail(join(path, it.key()), "unknown key (expected one of: " + list + ")");
  }
  return true;
}

// The fault sits at the path of `obj` itself, as the member has none. An `obj` that is not an
// object is reported the same way.
const nlohmann::json* JsonReader::need(const json& obj, const std::string& path, const char* key) {
  if (const json* v = find(obj, key)) return v;
  fail(path, std::string("missing \"") + key + "\"");
  return nullptr;
}

// The pointer leads into `obj`, so it holds only while that document lives unchanged.
const nlohmann::json* JsonReader::find(const json& obj, const char* key) {
  if (!obj.is_object()) return nullptr;
  const auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

bool JsonReader::readBool(const json& obj, const std::string& path, const char* key, bool& out, std::string_view why) {
  const json* v = find(obj, key);
  if (!v) return true;
  if (!v->is_boolean()) return fail(join(path, key), std::string(why));
  out = v->get<bool>();
  return true;
}

bool JsonReader::readNumber(const json& obj, const std::string& path, const char* key, double& out, double lo,
                            double hi, std::string_view why) {
  const json* v = find(obj, key);
  if (!v) return true;
  // A value that is not a number becomes NaN and fails the finite test, so wrong type and out of
  // range share one exit. Both bounds are allowed values.
  const double d = v->is_number() ? v->get<double>() : NAN;
  if (!(std::isfinite(d) && d >= lo && d <= hi)) return fail(join(path, key), std::string(why));
  out = d;
  return true;
}

bool JsonReader::readFloat(const json& obj, const std::string& path, const char* key, float& out, float lo, float hi,
                           std::string_view why) {
  // Starts from the current value, so an absent key writes the same float back.
  double d = out;
  if (!readNumber(obj, path, key, d, lo, hi, why)) return false;
  out = static_cast<float>(d);
  return true;
}

bool JsonReader::readInt(const json& obj, const std::string& path, const char* key, int& out, int lo, int hi,
                         std::string_view why) {
  const json* v = find(obj, key);
  if (!v) return true;
  // The type test comes first because get would throw on a string. A number written as 3.0 is
  // refused too, since it is parsed as floating point.
  if (!v->is_number_integer() || v->get<std::int64_t>() < lo || v->get<std::int64_t>() > hi)
    return fail(join(path, key), std::string(why));
  out = static_cast<int>(v->get<std::int64_t>());
  return true;
}

bool JsonReader::readText(const json& obj, const std::string& path, const char* key, std::string& out,
                          std::string_view why) {
  const json* v = find(obj, key);
  if (!v) return true;
  if (!v->is_string()) return fail(join(path, key), std::string(why));
  out = v->get<std::string>();
  return true;
}

}  // namespace sky
