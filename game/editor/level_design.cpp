#include "game/editor/level_design.h"

#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

#include "game/state/fnv.h"
#include "platform/json_depth.h"

namespace skyhop::editor {
namespace {

constexpr const char* kNames[] = {"ground", "gap", "step", "mover", "vanish", "spikes", "spinner", "falling"};

// Values are kept to a tenth, so records read back exactly.
double tenth(float v) { return std::round(static_cast<double>(v) * 10.0) / 10.0; }

template <class T>
std::uint64_t mix(std::uint64_t h, T v) {
  return fnv::add(h, &v, sizeof v);
}

}  // namespace

const char* kindName(PieceKind k) { return kNames[static_cast<int>(k)]; }

bool kindFromName(std::string_view name, PieceKind& out) {
  for (PieceKind k : kAllKinds)
    if (name == kindName(k)) {
      out = k;
      return true;
    }
  return false;
}

Piece defaultPiece(PieceKind k) {
  Piece p;
  p.kind = k;
  switch (k) {
    case PieceKind::Ground: p.size = 6.0f; p.stars = 1; break;
    case PieceKind::Gap: p.size = 2.4f; p.stars = 1; break;
    case PieceKind::Step: p.size = 6.0f; p.rise = 1.0f; p.stars = 1; break;
    case PieceKind::Mover: p.size = 4.0f; p.speed = 1.8f; p.stars = 1; break;
    case PieceKind::Vanish: p.size = 2.0f; p.stars = 1; break;
    case PieceKind::Spikes: p.size = 6.0f; p.stars = 1; break;
    case PieceKind::Spinner: p.size = 8.0f; p.speed = 120.0f; p.stars = 1; break;
    case PieceKind::Falling: p.size = 9.0f; break;
  }
  return p;
}

Range sizeRange(PieceKind k) {
  switch (k) {
    case PieceKind::Ground: return {2.0f, 40.0f};
    case PieceKind::Gap: return {1.0f, 12.0f};
    case PieceKind::Step: return {3.0f, 40.0f};
    case PieceKind::Mover: return {2.0f, 10.0f};
    case PieceKind::Vanish: return {1.0f, 5.0f};
    case PieceKind::Spikes: return {6.0f, 12.0f};
    case PieceKind::Spinner: return {8.0f, 12.0f};
    case PieceKind::Falling: return {9.0f, 12.0f};
  }
  return {1.0f, 1.0f};
}

Range riseRange() { return {-3.0f, 3.0f}; }

Range speedRange(PieceKind k) {
  if (k == PieceKind::Mover) return {0.5f, 4.0f};
  if (k == PieceKind::Spinner) return {30.0f, 240.0f};
  return {0.0f, 0.0f};
}

bool knownTheme(std::string_view t) {
  for (const char* n : kThemes)
    if (t == n) return true;
  return false;
}

std::uint64_t LevelDesign::playHash(std::uint64_t basis) const {
  std::uint64_t h = fnv::add(basis, theme.data(), theme.size());
  for (const Piece& p : pieces) {
    h = mix(h, static_cast<int>(p.kind));
    h = mix(h, p.size);
    h = mix(h, p.rise);
    h = mix(h, p.speed);
    h = mix(h, p.stars);
    h = mix(h, static_cast<int>(p.watch));
  }
  return h == 0 ? 1 : h;
}

bool validLevelName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength || name.front() == ' ') return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                    c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::string fileStem(std::string_view name) {
  std::string s(name);
  for (char& c : s)
    if (c == ' ') c = '_';
  return s;
}

std::string toJson(const LevelDesign& d) {
  nlohmann::json pieces = nlohmann::json::array();
  for (const Piece& p : d.pieces) {
    nlohmann::json j = {{"kind", kindName(p.kind)}, {"size", tenth(p.size)}};
    if (p.kind == PieceKind::Step) j["rise"] = tenth(p.rise);
    if (speedRange(p.kind).hi > 0.0f) j["speed"] = tenth(p.speed);
    if (p.stars) j["stars"] = p.stars;
    if (p.watch) j["watch"] = true;
    pieces.push_back(std::move(j));
  }
  nlohmann::json doc = {{"format", "skyhop-level"}, {"version", 1},     {"name", d.name},
                        {"theme", d.theme},         {"timeLimit", d.timeLimit}, {"pieces", std::move(pieces)}};
  if (d.proof.designHash) {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(d.proof.designHash));
    doc["proof"] = {{"seconds", tenth(d.proof.seconds)}, {"design", hash}, {"script", d.proof.script}};
  }
  if (d.bestTime > 0.0f) doc["bestTime"] = std::round(static_cast<double>(d.bestTime) * 100.0) / 100.0;
  return doc.dump(1) + "\n";
}

namespace {

struct Reader {
  std::string_view file;
  std::string* error;
  bool fail(const std::string& path, const std::string& what) {
    if (error) *error = std::string(file) + ": " + path + ": " + what;
    return false;
  }
  bool number(const nlohmann::json& obj, const std::string& path, const char* key, Range r, float& out,
              bool required) {
    if (!obj.contains(key)) {
      if (required) return fail(path + "/" + key, "missing");
      return true;
    }
    const auto& v = obj[key];
    if (!v.is_number()) return fail(path + "/" + key, "expected a number");
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < r.lo || d > r.hi) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "expected a number from %g to %g", static_cast<double>(r.lo),
                    static_cast<double>(r.hi));
      return fail(path + "/" + key, buf);
    }
    out = static_cast<float>(d);
    return true;
  }
};

}  // namespace

bool fromJson(std::string_view file, std::string_view text, LevelDesign& out, std::string* error) {
  Reader rd{file, error};
  if (text.size() > kMaxRecordBytes) return rd.fail("/", "the file is larger than 256 KiB");
  if (auto at = sky::jsonNestsDeeperAt(text))
    return rd.fail("/", "nested deeper than " + std::to_string(sky::kMaxJsonDepth) + " levels (at byte " +
                            std::to_string(*at) + ")");
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) return rd.fail("/", "not valid JSON");
  if (!doc.is_object()) return rd.fail("/", "expected an object");
  static constexpr const char* kKeys[] = {"format", "version", "name", "theme", "timeLimit", "pieces", "proof", "bestTime"};
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    bool known = false;
    for (const char* k : kKeys) known = known || it.key() == k;
    if (!known) return rd.fail("/" + it.key(), "unknown field");
  }
  if (doc.value("format", std::string()) != "skyhop-level") return rd.fail("/format", "expected \"skyhop-level\"");
  if (!doc.contains("version") || !doc["version"].is_number_integer() || doc["version"].get<long long>() != 1)
    return rd.fail("/version", "expected 1");
  LevelDesign d;
  if (!doc.contains("name") || !doc["name"].is_string()) return rd.fail("/name", "expected a text");
  d.name = doc["name"].get<std::string>();
  if (!validLevelName(d.name))
    return rd.fail("/name", "expected 1 to 40 letters, digits, spaces, '-' or '_' (no path separators)");
  if (!doc.contains("theme") || !doc["theme"].is_string() || !knownTheme(doc["theme"].get<std::string>()))
    return rd.fail("/theme", "expected \"meadow\", \"orchard\" or \"haunted\"");
  d.theme = doc["theme"].get<std::string>();
  float limit = 0.0f;
  if (!rd.number(doc, "", "timeLimit", {kMinTimeLimit, kMaxTimeLimit}, limit, true)) return false;
  d.timeLimit = static_cast<int>(limit);
  if (!doc.contains("pieces") || !doc["pieces"].is_array()) return rd.fail("/pieces", "expected a list");
  if (doc["pieces"].size() > kMaxPieces) return rd.fail("/pieces", "expected at most 120 pieces");
  std::size_t i = 0;
  for (const auto& pj : doc["pieces"]) {
    const std::string path = "/pieces/" + std::to_string(i++);
    if (!pj.is_object()) return rd.fail(path, "expected an object");
    for (auto it = pj.begin(); it != pj.end(); ++it) {
      const std::string& k = it.key();
      if (k != "kind" && k != "size" && k != "rise" && k != "speed" && k != "stars" && k != "watch")
        return rd.fail(path + "/" + k, "unknown field");
    }
    Piece p;
    if (!pj.contains("kind") || !pj["kind"].is_string() || !kindFromName(pj["kind"].get<std::string>(), p.kind))
      return rd.fail(path + "/kind", "expected a piece kind (ground, gap, step, mover, vanish, spikes, spinner, falling)");
    p = defaultPiece(p.kind);
    p.stars = 0;
    if (!rd.number(pj, path, "size", sizeRange(p.kind), p.size, true)) return false;
    if (p.kind == PieceKind::Vanish) p.size = std::round(p.size);
    if (p.kind == PieceKind::Step && !rd.number(pj, path, "rise", riseRange(), p.rise, true)) return false;
    if (speedRange(p.kind).hi > 0.0f && !rd.number(pj, path, "speed", speedRange(p.kind), p.speed, true)) return false;
    float stars = 0.0f;
    if (!rd.number(pj, path, "stars", {0, kMaxStars}, stars, false)) return false;
    p.stars = static_cast<int>(stars);
    if (pj.contains("watch")) {
      if (!pj["watch"].is_boolean()) return rd.fail(path + "/watch", "expected true or false");
      p.watch = pj["watch"].get<bool>();
    }
    d.pieces.push_back(p);
  }
  if (doc.contains("proof")) {
    const auto& pr = doc["proof"];
    if (!pr.is_object() || !pr.contains("design") || !pr["design"].is_string() || !pr.contains("script") ||
        !pr["script"].is_string())
      return rd.fail("/proof", "expected {\"seconds\", \"design\", \"script\"}");
    if (!rd.number(pr, "/proof", "seconds", {0.0f, 3600.0f}, d.proof.seconds, true)) return false;
    const std::string h = pr["design"].get<std::string>();
    char* end = nullptr;
    d.proof.designHash = std::strtoull(h.c_str(), &end, 16);
    if (h.size() != 16 || !end || *end) return rd.fail("/proof/design", "expected 16 hex digits");
    d.proof.script = pr["script"].get<std::string>();
  }
  if (!rd.number(doc, "", "bestTime", {0.0f, 3600.0f}, d.bestTime, false)) return false;
  out = std::move(d);
  return true;
}

}  // namespace skyhop::editor
