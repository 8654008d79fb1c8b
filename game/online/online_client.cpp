/*
 * Keeps won runs as files and posts them one at a time, signing the player up when no token is
 * stored. winShown and queueRun write a queue file, then sendQueued starts the loop: sendNext
 * posts the first queue file it finds, and answered removes it on a verdict and calls sendNext
 * again. The loop ends when no file is left, sign-up fails or the server gives no verdict. State
 * is shared by these steps and the pending and rank queries, and its sending flag keeps a second
 * loop from starting. Leaderboard and ghost downloads bypass the queue.
 */
#include "game/online/online_client.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "game/level/ghost_run.h"
#include "game/state/rival_run.h"
#include "game/state/run_marks.h"
#include "platform/log.h"
#include "platform/online.h"
#include "platform/run_recording.h"
#include "platform/user_files.h"

namespace skyhop::online {

namespace {

using nlohmann::json;

constexpr const char* kPlayerFile = "player.json";
// Tells queued runs from player.json, which lives in the same folder.
constexpr const char* kQueuePrefix = "queued-";
constexpr int kMaxNameTries = 4;
#if defined(__EMSCRIPTEN__)
constexpr const char* kPlatform = "web";
#else
constexpr const char* kPlatform = "native";
#endif

// The latest fields follow a win reported by winShown, the shared ones a win on a shared level.
// Only the newest of each is tracked; older queue files are still sent.
struct State {
  bool sending = false;
  int nameTries = 0;
  Rank latest;
  std::string latestFile;  // the queue file of the latest win
  int latestLevel = 0;  // its level, known before the answer
  std::string sharedFile;  // the queue file of the latest win on a shared level, until answered
  std::string sharedKey;  // that level's key
};

State& state() {
  static State s;
  return s;
}

// Names queue files and scrambles the clock value for a made-up player name. The unsigned loop
// variable keeps bytes above 127 from being sign-extended, and the product wraps modulo 2^64.
std::uint64_t fnv(const std::string& s) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Gives null both for a file that cannot be read and for one without a JSON object. The latter is
// deleted, so the queue does not meet it again. Callers test is_object before reading fields.
json readJson(const std::string& name) {
  std::string text, why;
  if (!sky::userFiles().read(kFolder, name, text, &why)) return json();
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    sky::logWarning(sky::userFiles().pathOf(kFolder, name) + ": not a JSON object; removed");
    sky::userFiles().remove(kFolder, name);
    return json();
  }
  return j;
}

std::string chosenName() {
  const std::string& asked = sky::onlineSettings().name;
  // The counter is 0 only until the first 409, so a name that was taken is not asked for again in
  // the same round.
  if (!asked.empty() && state().nameTries == 0) return asked;
  // A name of its own when the player gave none, or theirs was taken. Not
  // the game's random source: that would change what a seeded run draws.
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  char buf[32];
  std::snprintf(buf, sizeof buf, "Hopper%04u", static_cast<unsigned>(fnv(std::to_string(now)) % 10000));
  return buf;
}

void sendNext();

// Signs the player up; `then` runs once that is done ("") or has failed
// (the reason). Without it the queue is sent next.
void signUp(std::function<void(const std::string& why)> then = nullptr) {
  const std::string name = chosenName();
  sky::http().request("POST", "/v1/players", {}, json{{"name", name}}.dump(), [name, then](const sky::HttpAnswer& a) {
    State& s = state();
    const json reply = json::parse(a.body, nullptr, false);
    if (a.status == 201 && reply.is_object() && reply.value("token", json()).is_string()) {
      const json player = {{"id", reply["id"]}, {"token", reply["token"]}, {"name", name}};
      std::string why;
      // The file has to be written before the continuation runs, because withToken and sendNext
      // both read the token back from it.
      if (!sky::userFiles().write(kFolder, kPlayerFile, player.dump(), &why)) {
        sky::logWarning(why + "; online play cannot keep its player");
        // A sign-up with a continuation leaves sending alone: that flag belongs to the queue loop,
        // which may be running at the same time.
        if (then) return then(why);
        s.sending = false;
        return;
      }
      sky::logInfo("online: signed up as '" + name + "'");
      if (then) return then("");
      sendNext();
      return;
    }
    // With a limit of 4, the first name and up to three made-up ones are tried. The fourth 409
    // raises the counter to 4 and falls through to the failure below.
    if (a.status == 409 && ++s.nameTries < kMaxNameTries) return signUp(then);
    const std::string why =
        a.status ? std::to_string(a.status) + " " + (reply.is_object() ? reply.value("message", "") : "") : a.error;
    sky::logInfo("online: cannot sign up now: " + why);
    if (then) return then(a.status ? "The server refused the sign-up: " + why : "The server is out of reach");
    s.sending = false;
  });
}

// Sorts the answer into three cases: 401 signs up anew, 200 or 422 with a JSON object is final and
// removes the file, and the rest ends the loop with the file kept.
void answered(const std::string& file, const json& entry, const sky::HttpAnswer& a) {
  State& s = state();
  const json reply = json::parse(a.body, nullptr, false);
  const bool verdict = (a.status == 200 || a.status == 422) && reply.is_object();
  if (a.status == 401) {
    // The server no longer knows this player: sign up again, keep the runs.
    sky::userFiles().remove(kFolder, kPlayerFile);
    // The sending flag stays true, since a successful signUp resumes the loop through sendNext.
    return signUp();
  }
  if (!verdict) {
    // Offline, busy or still verifying: the run stays queued for later.
    if (a.status != 202)
      sky::logInfo("online: the server did not take the run now (" + (a.status ? std::to_string(a.status) : a.error) +
                   "); it stays queued");
    // Going on would post the same file again at once; the next sendQueued retries it.
    s.sending = false;
    return;
  }
  // queueRun stores its level as text, so the integer test lets only winShown's entries update
  // latest.
  if (file == s.latestFile && entry["level"].is_number_integer()) {
    s.latest.level = entry["level"].get<int>();
    s.latest.ms = entry.value("claimedMs", 0);
    // A refusal also sets level, which ends rankPending, but leaves the rank at 0, so rankText
    // stays empty.
    s.latest.rank = a.status == 200 ? reply.value("rank", 0LL) : 0;
    s.latest.note = a.status == 200 ? "" : reply.value("reason", "refused");
  }
  if (file == s.sharedFile) s.sharedFile.clear();
  if (a.status == 422)
    sky::logWarning("online: the server refused the run of " + file + ": " + reply.value("reason", ""));
  // Has to come before sendNext, which would otherwise find and post the same file again.
  sky::userFiles().remove(kFolder, file);
  sendNext();
}

// Posts at most one file and returns; its answer continues the loop. The folder is listed afresh
// each time, so a run queued during a send is found on a later pass.
void sendNext() {
  State& s = state();
  const json player = readJson(kPlayerFile);
  if (!player.is_object() || !player.value("token", json()).is_string()) return signUp();
  for (const std::string& file : sky::userFiles().list(kFolder)) {
    if (file.rfind(kQueuePrefix, 0) != 0) continue;
    json entry = readJson(file);
    if (!entry.is_object()) continue;
    // Serialized here because the callback below moves entry away.
    const std::string body = entry.dump();
    sky::http().request("POST", "/v1/runs", {{"Authorization", "Bearer " + player["token"].get<std::string>()}}, body,
                        [file, entry = std::move(entry)](const sky::HttpAnswer& a) { answered(file, entry, a); });
    return;
  }
  s.sending = false;
}

}  // namespace

void sendQueued() {
  State& s = state();
  if (!sky::onlineSettings().enabled || s.sending) return;
  s.sending = true;
  s.nameTries = 0;
  sendNext();
}

// A run that fails the checks is not queued, but files left from earlier wins are still sent.
void winShown(int level, std::int32_t ms) {
  if (!sky::onlineSettings().enabled) return;
  State& s = state();
  const sky::SceneRun& run = sky::lastSceneRun();
  const RunOutcome& o = GhostRun::last();
  // Only this very win, recorded whole, and the player's own.
  if (run_marks::assisted() || run.recording.empty() || run.buildIndex != level || !o.won || o.level != level ||
      o.timeMs != ms || ms <= 0)
    return sendQueued();
  const json entry = {{"level", level},
                      {"content", sky::contentFingerprint()},
                      {"platform", kPlatform},
                      {"recording", run.recording},
                      {"claimedMs", ms}};
  char name[48];
  // The name is a hash of the recording, so queueing the same run twice overwrites one file.
  // Prefix, 16 hex digits and suffix take 28 characters plus the terminator, well within the
  // buffer.
  std::snprintf(name, sizeof name, "%s%016llx.json", kQueuePrefix, static_cast<unsigned long long>(fnv(run.recording)));
  std::string why;
  if (!sky::userFiles().write(kFolder, name, entry.dump(), &why)) {
    sky::logWarning(why + "; the run is not sent");
  } else {
    // Set only after a successful write, so the tracked file is one that was really queued.
    // Resetting latest drops the earlier win's rank.
    s.latestFile = name;
    s.latestLevel = level;
    s.latest = Rank{};
  }
  sendQueued();
}

const Rank& latestRank() { return state().latest; }

std::string playerId() {
  const json player = readJson(kPlayerFile);
  return player.is_object() && player.value("id", json()).is_string() ? player["id"].get<std::string>() : "";
}

void withToken(std::function<void(const std::string& token, const std::string& why)> done) {
  if (!sky::onlineSettings().enabled) return done("", "Online play is off (see the settings)");
  // Reads the file at each call, so the same lambda finds the new token once signUp has stored it.
  auto token = [] {
    const json player = readJson(kPlayerFile);
    return player.is_object() && player.value("token", json()).is_string() ? player["token"].get<std::string>() : "";
  };
  // With a stored token, done runs before this function returns.
  if (!token().empty()) return done(token(), "");
  state().nameTries = 0;
  signUp([done, token](const std::string& why) { done(why.empty() ? token() : "", why); });
}

// Unlike winShown, a run rejected here returns without sending the older queue. A key such as "7"
// is queued too, but only a shared level's key is tracked for boardPending.
void queueRun(const std::string& levelKey, const std::string& recording, std::int32_t ms) {
  if (!sky::onlineSettings().enabled || recording.empty() || ms <= 0 || run_marks::assisted()) return;
  const json entry = {{"level", levelKey},
                      {"content", sky::contentFingerprint()},
                      {"platform", kPlatform},
                      {"recording", recording},
                      {"claimedMs", ms}};
  char name[48];
  std::snprintf(name, sizeof name, "%s%016llx.json", kQueuePrefix, static_cast<unsigned long long>(fnv(recording)));
  std::string why;
  if (!sky::userFiles().write(kFolder, name, entry.dump(), &why)) {
    sky::logWarning(why + "; the run is not sent");
  } else if (levelKey.rfind("shared:", 0) == 0) {
    state().sharedFile = name;
    state().sharedKey = levelKey;
  }
  sendQueued();
}

// A verdict empties sharedFile, and sending drops when no answer is coming, so either one ends the
// wait.
bool boardPending(const std::string& levelKey) {
  const State& s = state();
  return s.sending && !s.sharedFile.empty() && s.sharedKey == levelKey;
}

bool rankPending(int level) {
  const State& s = state();
  // Not sending means out of reach or still verifying: no answer is coming now.
  return s.sending && !s.latestFile.empty() && s.latestLevel == level && s.latest.level == 0;
}

void fetchBoard(int level, std::function<void(std::vector<BoardEntry>, std::string why)> done) {
  fetchBoardOf(std::to_string(level), std::move(done));
}

void fetchBoardOf(const std::string& levelKey, std::function<void(std::vector<BoardEntry>, std::string why)> done) {
  if (!sky::onlineSettings().enabled) return done({}, "Online play is off (see the settings)");
  const json player = readJson(kPlayerFile);
  const std::string me = player.is_object() ? player.value("id", "") : "";
  auto parse = [me](const sky::HttpAnswer& a, std::vector<BoardEntry>& out) -> std::string {
    const json reply = json::parse(a.body, nullptr, false);
    if (a.status != 200 || !reply.is_object() || !reply["entries"].is_array())
      return a.status ? "The server said " + std::to_string(a.status) : "The server is out of reach";
    for (const json& e : reply["entries"]) {
      if (!e.is_object()) continue;
      // A missing playerId reads as "", which would match a player who has not signed up; the
      // check on me prevents that.
      BoardEntry b{e.value("rank", 0LL), e.value("player", ""), e.value("ms", 0), e.value("run", ""),
                   e.value("playerId", "") == me && !me.empty()};
      // The two answers can overlap: ranks 1 to 5 followed by 3 to 7 leave seven entries, as the
      // runs at 3, 4 and 5 are already in out.
      if (std::none_of(out.begin(), out.end(), [&](const BoardEntry& o) { return o.run == b.run; })) out.push_back(b);
    }
    return "";
  };
  const std::string base = "/v1/levels/" + levelKey + "/leaderboard?limit=";
  sky::http().request("GET", base + "5", {}, "", [=](const sky::HttpAnswer& top) {
    // Shared ownership keeps the list alive for the second answer, which comes after this callback
    // has returned.
    auto entries = std::make_shared<std::vector<BoardEntry>>();
    const std::string why = parse(top, *entries);
    if (!why.empty() || me.empty()) return done(*entries, why);
    sky::http().request("GET", base + "5&around=" + me, {}, "", [=](const sky::HttpAnswer& near) {
      // A failure here is ignored on purpose of the result: the top entries are already in the
      // list and are still delivered.
      parse(near, *entries);
      std::stable_sort(entries->begin(), entries->end(),
                       [](const BoardEntry& a, const BoardEntry& b) { return a.rank < b.rank; });
      done(*entries, "");
    });
  });
}

void fetchRival(int level, const BoardEntry& entry, std::function<void(std::string why)> done) {
  // Copied, because the caller's entry may be gone when the answer comes.
  const std::string name = entry.player;
  sky::http().request("GET", "/v1/runs/" + entry.run + "/ghost", {}, "", [level, name, done](const sky::HttpAnswer& a) {
    if (a.status != 200 || a.body.empty())
      return done(a.status ? "No ghost for that run" : "The server is out of reach");
    rival_run::set(level, name, a.body);
    done("");
  });
}

// The time must match as well as the level. With level 7, 41250 ms and rank 3 stored, asking for
// 41250 gives "World #3" and asking for 40000 gives "".
std::string rankText(int level, std::int32_t ms) {
  const Rank& r = state().latest;
  if (r.level != level || r.ms != ms || r.rank <= 0) return "";
  return "World #" + std::to_string(r.rank);
}

}  // namespace skyhop::online
