/*
 * Turns a kept run into checksummed bytes and back, and plays its samples by time. encode and
 * decode must visit the fields in the same order, since the bytes carry no tags; Writer and Reader
 * are the matching halves. decode fills a local run and hands it out only when all checks pass, so
 * a Cursor over it can count on times that do not decrease. The Cursor moves forward through the
 * samples and blends the pair around the asked time.
 */
#include "game/level/best_run.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/state/fnv.h"

namespace skyhop::best_run {
namespace {

constexpr char kMagic[6] = {'S', 'K', 'Y', 'R', 'U', 'N'};

std::uint64_t checksum(std::string_view bytes, std::uint64_t basis = fnv::kOffsetBasis) {
  return fnv::add(basis, bytes.data(), bytes.size());
}

struct Writer {
  std::string out;
  void u8(std::uint8_t v) { out.push_back(static_cast<char>(v)); }
  void uint(std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void f32(float f) {
    std::uint32_t b = 0;
    std::memcpy(&b, &f, 4);
    uint(b, 4);
  }
  void text(std::string_view s) {
    // One length byte, so callers cut to 255 first; a size of 256 would be written as 0.
    u8(static_cast<std::uint8_t>(s.size()));
    out.append(s.data(), s.size());
  }
};

// Once a read runs short, ok stays false and later reads give 0 or empty, so a caller may read
// several fields and check once. The start position must lie within the input, or the subtraction
// in need() wraps.
struct Reader {
  std::string_view in;
  std::size_t at = 0;
  bool ok = true;
  bool need(std::size_t n) {
    if (in.size() - at < n) ok = false;
    return ok;
  }
  std::uint64_t uint(int bytes) {
    if (!need(static_cast<std::size_t>(bytes))) return 0;
    std::uint64_t v = 0;
    // Through unsigned char, or where char is signed a byte of 0x80 and up would sign-extend over
    // the higher bytes.
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[at++])) << (8 * i);
    return v;
  }
  float f32() {
    const auto b = static_cast<std::uint32_t>(uint(4));
    float f = 0.0f;
    std::memcpy(&f, &b, 4);
    return f;
  }
  std::string text() {
    const auto n = static_cast<std::size_t>(uint(1));
    if (!need(n)) return {};
    std::string s(in.substr(at, n));
    at += n;
    return s;
  }
};

bool fail(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

}  // namespace

std::string fileFor(std::string_view level) {
  std::string name;
  for (char c : level) {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    name.push_back(plain ? c : '_');
  }
  return name + ".run";
}

std::string encode(const Run& run) {
  Writer w;
  w.out.reserve(64 + run.samples.size() * kSampleBytes);
  w.out.append(kMagic, sizeof kMagic);
  w.uint(kVersion, 2);
  w.uint(run.fingerprint, 8);
  w.uint(static_cast<std::uint32_t>(run.timeMs), 4);
  // A skin of -1 goes out as FF FF FF FF and comes back as -1 through the casts in decode.
  w.uint(static_cast<std::uint32_t>(run.skin), 4);
  w.text(run.level.substr(0, 255));
  const std::size_t states = std::min<std::size_t>(run.states.size(), 255);
  w.u8(static_cast<std::uint8_t>(states));
  for (std::size_t i = 0; i < states; ++i) w.text(std::string_view(run.states[i]).substr(0, 255));
  w.uint(run.samples.size(), 4);
  for (const Sample& s : run.samples) {
    w.f32(s.t);
    w.f32(s.position.x);
    w.f32(s.position.y);
    w.f32(s.position.z);
    w.f32(s.facing);
    w.u8(s.state);
    w.f32(s.stateTime);
    w.f32(s.speed);
  }
  w.uint(checksum(w.out), 8);
  return std::move(w.out);
}

bool decode(std::string_view bytes, Run& out, std::string* why) {
  // At least 16 bytes (6 + 2 + 8), so cutting off the 8-byte sum below cannot wrap and the version
  // is there to read.
  if (bytes.size() < sizeof kMagic + 2 + 8 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return fail(why, "not a kept run (no SKYRUN header)");
  const std::string_view body = bytes.substr(0, bytes.size() - 8);
  Reader tail{bytes, bytes.size() - 8};
  const std::uint64_t sum = tail.uint(8);
  if (sum != checksum(body) && sum != checksum(body, fnv::kOlderOffsetBasis))
    return fail(why, "checksum: the file is damaged or was edited");
  Reader r{body, sizeof kMagic};
  const auto version = static_cast<std::uint16_t>(r.uint(2));
  if (version != kVersion)
    return fail(why, "version: " + std::to_string(version) + " (this game reads " + std::to_string(kVersion) + ")");
  Run run;
  run.fingerprint = r.uint(8);
  run.timeMs = static_cast<std::int32_t>(static_cast<std::uint32_t>(r.uint(4)));
  run.skin = static_cast<std::int32_t>(static_cast<std::uint32_t>(r.uint(4)));
  run.level = r.text();
  const auto states = static_cast<std::size_t>(r.uint(1));
  for (std::size_t i = 0; i < states && r.ok; ++i) run.states.push_back(r.text());
  const auto count = static_cast<std::uint32_t>(r.uint(4));
  if (!r.ok) return fail(why, "header: cut short");
  if (count == 0 || count > kMaxSamples) return fail(why, "samples: " + std::to_string(count) + " is no run");
  // An exact match, so the loop below needs no check for short reads: 2 samples take 58 bytes, no
  // more and no fewer.
  if (body.size() - r.at != static_cast<std::size_t>(count) * kSampleBytes)
    return fail(why, "samples: " + std::to_string(count) + " announced, the file holds another amount");
  if (run.timeMs <= 0) return fail(why, "run time: " + std::to_string(run.timeMs) + " ms");
  run.samples.resize(count);
  float last = 0.0f;
  for (std::uint32_t i = 0; i < count; ++i) {
    Sample& s = run.samples[i];
    s.t = r.f32();
    // Braces evaluate left to right, so x, y and z are read in file order.
    s.position = {r.f32(), r.f32(), r.f32()};
    s.facing = r.f32();
    s.state = static_cast<std::uint8_t>(r.uint(1));
    s.stateTime = r.f32();
    s.speed = r.f32();
    const bool finite = std::isfinite(s.t) && std::isfinite(s.position.x) && std::isfinite(s.position.y) &&
                        std::isfinite(s.position.z) && std::isfinite(s.facing) && std::isfinite(s.stateTime) &&
                        std::isfinite(s.speed);
    // Equal times pass, a negative first time does not. With 3 states, 0 to 2 are valid; without a
    // state list the index goes unchecked.
    if (!finite || s.t < last || (states > 0 && s.state >= states))
      return fail(why, "sample " + std::to_string(i) + ": out of range or out of order");
    last = s.t;
  }
  out = std::move(run);
  return true;
}

Pose Cursor::at(float t) {
  const std::vector<Sample>& s = *samples_;
  Pose p;
  if (s.empty()) return p;
  while (i_ + 1 < s.size() && s[i_ + 1].t <= t) ++i_;
  const Sample& a = s[i_];
  p.position = a.position;
  // Facing is not blended: halfway between 350 and 10 degrees a plain lerp gives 180.
  p.facing = a.facing;
  p.state = a.state;
  // Runs on from the sample in case the state changes before the next one: sampled at 0.30 s, it
  // reads 0.35 s when t is 0.05 s later.
  p.stateTime = a.stateTime + std::max(0.0f, t - a.t);
  p.speed = a.speed;
  if (i_ + 1 >= s.size() || t <= a.t) {
    if (i_ + 1 >= s.size()) p.stateTime = a.stateTime;  // the run is over: hold its last pose
    return p;
  }
  const Sample& b = s[i_ + 1];
  const float span = b.t - a.t;
  const float f = span > 0.0f ? (t - a.t) / span : 1.0f;
  if (glm::length(b.position - a.position) <= kTeleport) p.position = sky::lerp(a.position, b.position, f);
  p.speed = sky::lerp(a.speed, b.speed, f);
  // A smaller time in the same state means it began again; blending 0.9 to 0.05 would run it
  // backwards, so the value set above stands.
  if (a.state == b.state && b.stateTime >= a.stateTime) p.stateTime = sky::lerp(a.stateTime, b.stateTime, f);
  return p;
}

}  // namespace skyhop::best_run
