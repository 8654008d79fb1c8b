/*
 * Turns a level design into JSON text and back, and holds the table of piece kinds that both
 * directions rely on. fromJson checks a record step by step against the table's ranges and stops
 * at the first failure with a reason, while toJson writes the fields that a piece's kind has. Sign
 * texts are cleaned on the way in, and names are held to a small character set. playHash condenses
 * the theme and pieces into one number, and the proof in a record carries such a number beside its
 * script and time. The table, the readers and the hash therefore have to change together, or
 * stored levels stop matching.
 */
#include "game/editor/level_design.h"

#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

#include "game/state/fnv.h"
#include "platform/json_depth.h"

namespace skyhop::editor {
namespace {

// Each kind's name in the record, its default and what its fields may hold.
// A range {0, 0} is a field the kind does not have.
struct KindInfo {
  // The name is the "kind" text in saved records, so renaming one makes older records unreadable.
  const char* name;
  // Starting values for a piece read from a record. Kinds without a rise or speed hold 0 there,
  // and playHash mixes those zeros in too.
  Piece dflt;
  Range size, rise, speed;
  // A counted kind's size is a whole number of parts, so fromJson rounds it. The rows fill these
  // members by position: "true, false, 0.4f" for stairs means counted, no watch, and a least rise
  // of 0.4.
  bool counted = false, watch = false;
  // Smallest distance from zero for kinds whose range spans both signs. A belt may run from -3 to
  // 3 but not at 0.5, since its least speed is 1. Zero means no such minimum.
  float leastRise = 0.0f, leastSpeed = 0.0f;
};

// Sets the five fields the table gives; the others keep the values Piece itself starts with.
Piece made(PieceKind k, float size, float rise, float speed, int stars) {
  Piece p;
  p.kind = k;
  p.size = size;
  p.rise = rise;
  p.speed = speed;
  p.stars = stars;
  return p;
}

constexpr Range kNone{0.0f, 0.0f};

// Finds the row by using the enum's value as an index, so rows must stand in the enum's order. The
// table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const KindInfo& info(PieceKind k) {
  using K = PieceKind;
  static const KindInfo kInfo[] = {
      {"ground", made(K::Ground, 6, 0, 0, 1), {2, 40}, kNone, kNone, false, true},
      {"gap", made(K::Gap, 2.4f, 0, 0, 1), {1, 12}, kNone, kNone},
      {"step", made(K::Step, 6, 1, 0, 1), {3, 40}, {-3, 3}, kNone, false, true},
      {"mover", made(K::Mover, 4, 0, 1.8f, 1), {2, 10}, kNone, {0.5f, 4}},
      {"vanish", made(K::Vanish, 2, 0, 0, 1), {1, 5}, kNone, kNone, true},
      {"spikes", made(K::Spikes, 6, 0, 0, 1), {6, 12}, kNone, kNone},
      {"spinner", made(K::Spinner, 8, 0, 120, 1), {8, 12}, kNone, {30, 240}},
      {"falling", made(K::Falling, 9, 0, 0, 0), {9, 12}, kNone, kNone},
      // Two spikes in a row: a double jump clears them.
      {"spikebed", made(K::SpikeBed, 7, 0, 0, 1), {7, 12}, kNone, kNone},
      // Steps of 3 each rising (or falling) by `rise`.
      {"stairs", made(K::Stairs, 2, 0.8f, 0, 1), {2, 4}, {-1.3f, 1.3f}, kNone, true, false, 0.4f},
      // A platform that climbs or dives by `rise` over `size` across.
      {"lift", made(K::Lift, 0, 2, 1.4f, 1), {0, 6}, {-3, 3}, {1, 2.6f}, false, false, 0.5f},
      {"bridge", made(K::Bridge, 2, 0, 1.6f, 1), {2, 3}, kNone, {1.4f, 2.6f}, true},
      {"cascade", made(K::Cascade, 2, 0, 0, 1), {2, 4}, kNone, kNone, true},
      {"gauntlet", made(K::Gauntlet, 2, 0, 120, 1), {2, 4}, kNone, {100, 180}, true},
      // A run of `size` to the pad, which throws up to a ledge `rise` high.
      {"bounce", made(K::Bounce, 4, 3, 0, 2), {4, 8}, {1.5f, 3}, kNone},
      {"belt", made(K::Belt, 8, 0, 2.5f, 1), {4, 16}, kNone, {-3, 3}, false, false, 0, 1},
      // A forward belt ending at a gap `size` wide that its push carries.
      {"launch", made(K::Launch, 4.2f, 0, 3, 1), {3, 4.4f}, kNone, {2.5f, 3.5f}},
      // A long forward belt with `size` spikes on it.
      {"slide", made(K::Slide, 2, 0, 3, 1), {1, 4}, kNone, {2, 3.5f}, true},
      {"crumble", made(K::Crumble, 3, 0, 0, 1), {2, 6}, kNone, kNone, true},
      {"collapse", made(K::Collapse, 8, 0, 0, 1), {4, 16}, kNone, kNone, true},
      // A hazard shuttling `size` to and fro on ground 10 long.
      {"patrol", made(K::Patrol, 4, 0, 2.5f, 1), {3, 5}, kNone, {1.5f, 3.5f}},
      // Optional routes: ledges above the path, a cave below it, a shelf.
      {"highroad", made(K::HighRoad, 3, 0, 0, 0), {3, 4}, kNone, kNone, true},
      {"cellar", made(K::Cellar, 15, 0, 0, 0), {15, 15}, kNone, kNone},
      {"loft", made(K::Loft, 16, 0, 0, 0), {16, 16}, kNone, kNone},
      // Calm ground with a checkpoint flag in its middle.
      {"checkpoint", made(K::Checkpoint, 6, 0, 0, 0), {4, 12}, kNone, kNone},
      // Ground `size` long with a gate in its middle on a round of its own.
      {"door", made(K::Door, 8, 0, 0, 1), {6, 12}, kNone, kNone},
      // A switch, a run of `size`, and a gate it holds open just long enough.
      {"switch", made(K::Switch, 8, 0, 0, 1), {6, 16}, kNone, kNone},
      // A shelf above the view reached from a bounce pad in a pit the path jumps.
      {"secret", made(K::Secret, 20, 0, 0, 0), {20, 20}, kNone, kNone},
      // A cave under a cracked floor that a double jump's landing breaks.
      {"vault", made(K::Vault, 22, 0, 0, 0), {22, 22}, kNone, kNone},
  };
  // Catches a kind added without a row, or the reverse. It compares counts, so two swapped rows
  // still compile and would give each kind the other's name and limits.
  static_assert(std::size(kInfo) == kKindCount);
  return kInfo[static_cast<int>(k)];
}

// Values are kept to a tenth, so records read back exactly.
double tenth(float v) { return std::round(static_cast<double>(v) * 10.0) / 10.0; }

// Feeds the value's bytes as they lie in memory, so the width of T is part of the result. Changing
// a field from int to a wider type would change the hashes of existing levels.
template <class T>
std::uint64_t mix(std::uint64_t h, T v) {
  return fnv::add(h, &v, sizeof v);
}

std::string kindList() {
  std::string s;
  for (PieceKind k : kAllKinds) s += (s.empty() ? "" : ", ") + std::string(info(k).name);
  return s;
}

}  // namespace

const char* kindName(PieceKind k) { return info(k).name; }

// Leaves out untouched when no name matches.
bool kindFromName(std::string_view name, PieceKind& out) {
  for (PieceKind k : kAllKinds)
    if (name == kindName(k)) {
      out = k;
      return true;
    }
  return false;
}

Piece defaultPiece(PieceKind k) { return info(k).dflt; }
Range sizeRange(PieceKind k) { return info(k).size; }
Range riseRange(PieceKind k) { return info(k).rise; }
Range speedRange(PieceKind k) { return info(k).speed; }
// Spinners get a narrower range here, 30 to 210 instead of 30 to 240. fromJson checks against
// speedRange, so a record with a spinner at 230 still loads.
Range speedEditRange(PieceKind k) { return k == PieceKind::Spinner ? Range{30, 210} : info(k).speed; }
// The {0, 0} range marks an absent field, so a kind has the field when its range has some width.
bool hasRise(PieceKind k) { return info(k).rise.hi > info(k).rise.lo; }
bool hasSpeed(PieceKind k) { return info(k).speed.hi > info(k).speed.lo; }
bool hasWatch(PieceKind k) { return info(k).watch; }
bool countedSize(PieceKind k) { return info(k).counted; }
float leastMagnitude(PieceKind k, bool speed) { return speed ? info(k).leastSpeed : info(k).leastRise; }

// Walks the text as UTF-8, one whole character at a time, and copies the ones it accepts. The
// result is valid UTF-8, may be empty, and has no trailing spaces; leading spaces stay.
std::string cleanSignText(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte's top bits give the length. A continuation byte such as 0x82 matches no
    // pattern, so its length is 0 and it is dropped.
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    bool ok = len > 0 && i + len <= text.size();
    for (std::size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    // Skips a single byte, not the claimed length, so good text after a broken character survives.
    // In E2 82 41 the third byte is no continuation; E2 and then 82 are dropped and the "A" (41)
    // is kept.
    if (!ok) {
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload bits. For C3 A9 the length is 2, the mask 0x1F leaves
    // 3, and 3 << 6 | 0x29 gives 0xE9, "é".
    std::uint32_t cp = len == 1 ? c : c & (0x7Fu >> len);
    for (std::size_t k = 1; k < len; ++k) cp = cp << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    // Controls (line breaks, escapes, bidi overrides) would let a shared
    // level reshape the screen's text.
    const bool control = cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || (cp >= 0x202A && cp <= 0x202E) ||
                         (cp >= 0x2066 && cp <= 0x2069) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF);
    // A character spelled with more bytes than it needs is dropped whole: C0 AF decodes to 0x2F,
    // which fits in one byte.
    const bool overlong = (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    if (!control && !overlong) {
      // Stops before a character that would not fit, so the limit, counted in bytes, does not
      // split one.
      if (out.size() + len > kMaxSignLength) break;
      out.append(text.substr(i, len));
    }
    i += len;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

bool knownTheme(std::string_view t) {
  for (const char* n : kThemes)
    if (t == n) return true;
  return false;
}

// Covers the theme and the pieces in order, but not the name, time limit or best time, so those
// can change without changing the hash. Two hashes compare only when made from the same basis.
std::uint64_t LevelDesign::playHash(std::uint64_t basis) const {
  std::uint64_t h = fnv::add(basis, theme.data(), theme.size());
  for (const Piece& p : pieces) {
    // Uses the enum's number, so inserting a kind in the middle of the enum would alter the hash
    // of levels using the later ones.
    h = mix(h, static_cast<int>(p.kind));
    // Raw float bytes go in, while toJson saves tenths. A size of 2.44 is saved as 2.4 and hashes
    // differently once read back, so values should be on a tenth before hashing.
    h = mix(h, p.size);
    h = mix(h, p.rise);
    h = mix(h, p.speed);
    h = mix(h, p.stars);
    h = mix(h, static_cast<int>(p.watch));
    // Only what older builds never wrote, so their proofs still hold.
    if (!p.sign.empty()) h = fnv::add(h, p.sign.data(), p.sign.size());
  }
  // Zero is kept free because toJson takes a zero designHash to mean there is no proof.
  return h == 0 ? 1 : h;
}

// Letters, digits, spaces, '-' and '_' are allowed, with no leading space. Dots and slashes are
// refused, so fileStem yields a single plain path component from a valid name.
bool validLevelName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength || name.front() == ' ') return false;
  for (char c : name) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// Not reversible: "Sky Run" and "Sky_Run" both give "Sky_Run".
std::string fileStem(std::string_view name) {
  std::string s(name);
  for (char& c : s)
    if (c == ' ') c = '_';
  return s;
}

std::string toJson(const LevelDesign& d) {
  nlohmann::json pieces = nlohmann::json::array();
  for (const Piece& p : d.pieces) {
    // Going through tenth turns the float 2.4f, which is 2.40000009... as a double, into 2.4 in
    // the text.
    nlohmann::json j = {{"kind", kindName(p.kind)}, {"size", tenth(p.size)}};
    if (hasRise(p.kind)) j["rise"] = tenth(p.rise);
    if (hasSpeed(p.kind)) j["speed"] = tenth(p.speed);
    // Zero is left out, and fromJson reads a missing count as zero.
    if (p.stars) j["stars"] = p.stars;
    if (p.watch) j["watch"] = true;
    if (!p.sign.empty()) j["sign"] = p.sign;
    pieces.push_back(std::move(j));
  }
  nlohmann::json doc = {{"format", "skyhop-level"}, {"version", 1},
                        {"name", d.name},           {"theme", d.theme},
                        {"timeLimit", d.timeLimit}, {"pieces", std::move(pieces)}};
  if (d.proof.designHash) {
    // Sixteen digits and the terminator. The zero padding matters because fromJson refuses a hash
    // text of any other length.
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(d.proof.designHash));
    doc["proof"] = {{"seconds", tenth(d.proof.seconds)}, {"design", hash}, {"script", d.proof.script}};
  }
  if (d.bestTime > 0.0f) doc["bestTime"] = std::round(static_cast<double>(d.bestTime) * 100.0) / 100.0;
  // dump throws on strings that are not valid UTF-8, so signs need to have passed cleanSignText
  // first.
  return doc.dump(1) + "\n";
}

namespace {

std::string num(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
  return b;
}

struct Reader {
  std::string_view file;
  std::string* error;
  // Returns false so callers can report and leave in one statement. Messages read like "file:
  // /pieces/2/size: missing"; a null error pointer just drops the text.
  bool fail(const std::string& path, const std::string& what) {
    if (error) *error = std::string(file) + ": " + path + ": " + what;
    return false;
  }
  // An absent optional field returns true and leaves out as it was, so the caller's starting value
  // stands.
  bool number(const nlohmann::json& obj, const std::string& path, const char* key, Range r, float& out, bool required) {
    if (!obj.contains(key)) {
      if (required) return fail(path + "/" + key, "missing");
      return true;
    }
    // Must follow the contains check: on a const object, operator[] with a missing key is
    // undefined behaviour.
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

// Fills a local design and moves it to out at the very end, so a refused record leaves out
// unchanged.
bool fromJson(std::string_view file, std::string_view text, LevelDesign& out, std::string* error) {
  Reader rd{file, error};
  // Size and nesting are checked on the raw text, before the parser builds anything from it.
  if (text.size() > kMaxRecordBytes) return rd.fail("/", "the file is larger than 256 KiB");
  if (auto at = sky::jsonNestsDeeperAt(text))
    return rd.fail("/", "nested deeper than " + std::to_string(sky::kMaxJsonDepth) + " levels (at byte " +
                            std::to_string(*at) + ")");
  // The false turns parse exceptions off; bad JSON comes back as a discarded value instead.
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) return rd.fail("/", "not valid JSON");
  if (!doc.is_object()) return rd.fail("/", "expected an object");
  static constexpr const char* kKeys[] = {"format",    "version", "name",  "theme",
                                          "timeLimit", "pieces",  "proof", "bestTime"};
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
  int checkpoints = 0;
  for (const auto& pj : doc["pieces"]) {
    // Indexes in messages count from zero.
    const std::string path = "/pieces/" + std::to_string(i++);
    if (!pj.is_object()) return rd.fail(path, "expected an object");
    for (auto it = pj.begin(); it != pj.end(); ++it) {
      const std::string& k = it.key();
      if (k != "kind" && k != "size" && k != "rise" && k != "speed" && k != "stars" && k != "watch" && k != "sign")
        return rd.fail(path + "/" + k, "unknown field");
    }
    Piece p;
    if (!pj.contains("kind") || !pj["kind"].is_string() || !kindFromName(pj["kind"].get<std::string>(), p.kind))
      return rd.fail(path + "/kind", "expected a piece kind (" + kindList() + ")");
    // Resets the whole piece once its kind is known. A rise or speed given for a kind without one
    // is accepted but not read, so the table's 0 stays.
    p = defaultPiece(p.kind);
    // Many kinds default to one or two stars, and toJson leaves out a zero, so without this a
    // piece saved with no stars would gain some on loading.
    p.stars = 0;
    if (!rd.number(pj, path, "size", sizeRange(p.kind), p.size, true)) return false;
    // Table limits for counted kinds are whole numbers, so rounding cannot leave the range: 2.5
    // becomes 3.
    if (countedSize(p.kind)) p.size = std::round(p.size);
    if (hasRise(p.kind) && !rd.number(pj, path, "rise", riseRange(p.kind), p.rise, true)) return false;
    if (hasSpeed(p.kind) && !rd.number(pj, path, "speed", speedRange(p.kind), p.speed, true)) return false;
    // Kinds with no minimum have 0 here, and no magnitude is below 0, so they pass.
    if (std::abs(p.rise) < leastMagnitude(p.kind, false))
      return rd.fail(path + "/rise", "expected at least " + num(leastMagnitude(p.kind, false)) + " up or down");
    if (std::abs(p.speed) < leastMagnitude(p.kind, true))
      return rd.fail(path + "/speed", "expected at least " + num(leastMagnitude(p.kind, true)) + " either way");
    if (p.kind == PieceKind::Checkpoint && ++checkpoints > kMaxCheckpoints)
      return rd.fail(path + "/kind", "expected at most 4 checkpoints");
    if (pj.contains("sign")) {
      if (!pj["sign"].is_string()) return rd.fail(path + "/sign", "expected a text");
      const std::string raw = pj["sign"].get<std::string>();
      // Measured before cleaning, so an overlong sign is refused rather than quietly cut short.
      if (raw.size() > kMaxSignLength)
        return rd.fail(path + "/sign", "expected at most " + std::to_string(kMaxSignLength) + " bytes");
      p.sign = cleanSignText(raw);
    }
    float stars = 0.0f;
    if (!rd.number(pj, path, "stars", {0, kMaxStars}, stars, false)) return false;
    // Drops any fraction, so 1.9 stars becomes 1.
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
