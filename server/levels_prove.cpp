/*
 * Decides whether an uploaded level can be finished, by building its scene and letting a bot play
 * it in a child process. Workers::proveOne claims a waiting row, runs proveDesign on it and writes
 * the verdict back in a second transaction. proveDesign and proveMain are the parent's and the
 * child's half of one exchange: scene.json and plan.json go in through a scratch folder, and
 * result.json comes out. sharedSceneOf builds a scene through the same helper, but for rows
 * already marked proven.
 */
#include "server/levels_prove.h"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/app/engine_types.h"
#include "engine/bot/level_check.h"
#include "engine/scene/assets.h"
#include "game/editor/level_build.h"
#include "game/register.h"
#include "game/state/bot_rules.h"
#include "game/state/scenes.h"
#include "game/state/tags.h"
#include "server/child_run.h"
#include "server/workers.h"

namespace skyserver {

using skyhop::editor::LevelDesign;

namespace {

bool buildFor(const LevelDesign& d, skyhop::editor::BuiltLevel& built, std::string* error) {
  const std::string base = readFile(sky::assetsRoot() + "/" + skyhop::editor::baseSceneFor(d.theme));
  if (base.empty()) {
    *error = "the server lacks the theme's scene";
    return false;
  }
  return skyhop::editor::buildLevel(d, base, built, error);
}

// Counts claims, which proveOne adds up before the bot runs, so a run that dies midway uses one up
// too.
constexpr int kMaxProveAttempts = 3;

}  // namespace

// An index outside the pieces, below zero or past the last, reads as the finish, so a blocker of
// -1 can be passed in as it is.
std::string pieceText(const LevelDesign& d, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= d.pieces.size()) return "the finish";
  return "piece " + std::to_string(index + 1) + " (" +
         skyhop::editor::kindName(d.pieces[static_cast<std::size_t>(index)].kind) + ")";
}

std::string sharedSceneOf(pqxx::connection& c, const std::string& id) {
  pqxx::read_transaction t(c);
  const pqxx::result r = t.exec_params("SELECT design FROM levels WHERE id = $1 AND status = 'proven'", id);
  LevelDesign d;
  skyhop::editor::BuiltLevel built;
  std::string err;
  // The order matters: the row must exist before r[0][0] is read, and the design must parse before
  // it is built. A failure at each step gives the same empty string, and err is dropped. Unlike in
  // proveDesign, the design keeps its own time limit here.
  if (r.empty() || !skyhop::editor::fromJson("design", r[0][0].as<std::string>(), d, &err) || !buildFor(d, built, &err))
    return {};
  return built.sceneJson;
}

LevelVerdict proveDesign(const LevelDesign& design, const Config& c) {
  LevelVerdict v;
  // A negative result means no piece is out of reach. This goes first because it needs neither a
  // build nor a child process.
  if (const int far = skyhop::editor::beyondReach(design); far >= 0) {
    v.blocker = far;
    v.reason = pieceText(design, far) + " is beyond a double jump's reach";
    return v;
  }
  // The bot plays without the level's limit, as the editor's check does;
  // its time must then fit the limit.
  LevelDesign d = design;
  d.timeLimit = skyhop::editor::kMaxTimeLimit;
  skyhop::editor::BuiltLevel built;
  std::string err;
  if (!buildFor(d, built, &err)) {
    v.reason = "the level does not build: " + err;
    return v;
  }
  const ScratchDir scratch("skyhop-prove");
  const std::string dir = scratch.path();
  if (dir.empty() || !writeFile(dir + "/scene.json", built.sceneJson) ||
      !writeFile(dir + "/plan.json", built.planJson)) {
    v.reason = "the server could not prove the level (no scratch folder)";
    return v;
  }
  // A bot run is a few replays long: it gets three replays' bound.
  const int seconds = 3 * c.verifySeconds;
  // The child is given ten seconds more than the design allows, so a limit of 60 is passed as 70.
  // A win at 65 s can then come back as won and be refused below with its real time.
  const ChildEnd end =
      runChild({"prove", dir, std::to_string(design.timeLimit + 10)}, dir, dir + "/log.txt", seconds, c);
  if (!end.started || end.signal || end.status != 0) {
    v.reason = "the server's bot stopped before the end";
    return v;
  }
  if (end.cutOff) {
    v.reason = "the server's bot did not finish within " + std::to_string(seconds) + " s";
    return v;
  }
  // With exceptions turned off, empty or cut-short text parses to a discarded value, which is not
  // an object and so is refused below.
  const auto r = nlohmann::json::parse(readFile(dir + "/result.json"), nullptr, false);
  if (!r.is_object()) {
    v.reason = "the server's bot left no result";
    return v;
  }
  const std::string outcome = r.value("outcome", "");
  const double played = r.value("seconds", 0.0);
  if (outcome == "won") {
    if (played > design.timeLimit) {
      // Rounded up, so 60.2 s against a limit of 60 is reported as 61; rounding down would say
      // that 60 s is more than 60 s.
      v.reason = "the server's bot needs " + std::to_string(static_cast<int>(std::ceil(played))) +
                 " s, more than the time limit of " + std::to_string(design.timeLimit) + " s";
      return v;
    }
    v.proven = true;
    v.botMs = static_cast<int>(std::lround(played * 1000.0));
    // The hash is taken from the design as it was passed in, not from the copy d, whose time limit
    // was raised for the run.
    v.proof = {static_cast<float>(played), design.playHash(), r.value("script", "")};
    return v;
  }
  if (outcome == "broken") {
    v.reason = "the level does not play: " + r.value("error", std::string("unknown"));
    return v;
  }
  v.blocker = skyhop::editor::blockingPiece(design, static_cast<float>(r.value("furthestX", 0.0)));
  v.reason = "the server's bot could not pass " + pieceText(design, v.blocker);
  return v;
}

int proveMain(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: skyhop-server prove DIR SECONDS\n", stderr);
    return 2;
  }
  sky::registerEngineTypes();
  skyhop::registerGameTypes();
  const std::string dir = argv[2];
  const std::string scene = dir + "/scene.json", plan = dir + "/plan.json", result = dir + "/result.json";
  const sky::BotRules rules = skyhop::botRules();
  // Needs a name of its own: args holds bare pointers, and the text of a temporary would be gone
  // before runCheckLevel reads it.
  const std::string mask = std::to_string(rules.groundMask);
  const char* args[] = {"skyhop-server",
                        "--check-level",
                        scene.c_str(),
                        plan.c_str(),
                        result.c_str(),
                        rules.playerTag.c_str(),
                        rules.feetChild.c_str(),
                        mask.c_str(),
                        rules.starTag.c_str(),
                        skyhop::scenes::kWinScene,
                        skyhop::scenes::kLoseScene,
                        argv[3]};
  // 12 is the number of entries in args and must change together with them.
  return sky::runCheckLevel(12, args);
}

bool Workers::proveOne() {
  std::string id, text;
  int attempts = 0;
  {
    // This block ends before the proving starts, so the connection is not held through a bot run
    // that may take 3 * verifySeconds.
    auto c = pool_.take();
    pqxx::work w(*c);
    // SKIP LOCKED lets several workers claim at once without waiting for, or getting, the same
    // row. A row left in 'proving' is claimed again after 9 * verifySeconds + 10 seconds: with
    // verifySeconds at 20 that is 190 s, well past the 60 s a child may run.
    const pqxx::result r = w.exec_params(
        "UPDATE levels SET status = 'proving', claimed_at = now(), attempts = attempts + 1 "
        "WHERE id = (SELECT id FROM levels WHERE status = 'pending' "
        "  OR (status = 'proving' AND claimed_at < now() - make_interval(secs => $1)) "
        "  ORDER BY created_at FOR UPDATE SKIP LOCKED LIMIT 1) "
        "RETURNING id, design, attempts",
        9 * config_.verifySeconds + 10);
    w.commit();
    if (r.empty()) return false;
    id = r[0][0].as<std::string>();
    text = r[0][1].as<std::string>();
    attempts = r[0][2].as<int>();
  }
  LevelDesign d;
  std::string err;
  LevelVerdict v;
  // The claim has already added one, so claims 1 to 3 run the bot and the fourth, with attempts at
  // 4, rejects the level without a run. This stops a design that kills its worker from being
  // retried forever.
  if (attempts > kMaxProveAttempts)
    v.reason = "proving failed " + std::to_string(kMaxProveAttempts) + " times";
  else if (!skyhop::editor::fromJson("design", text, d, &err))
    v.reason = err;
  else
    v = proveDesign(d, config_);
  {
    auto c = pool_.take();
    pqxx::work w(*c);
    if (v.proven) {
      // What players download: the design with the server's own proof.
      d.proof = v.proof;
      // Clears the time that came with the upload, so it does not go out with the proven design.
      d.bestTime = 0.0f;
      w.exec_params(
          "UPDATE levels SET status = 'proven', bot_ms = $2, design = $3, reason = NULL, blocker = NULL, "
          "proven_at = clock_timestamp() WHERE id = $1",
          id, v.botMs, skyhop::editor::toJson(d));
    } else {
      // -1 means no single piece is to blame and is stored as NULL. The design column stays as
      // uploaded.
      w.exec_params("UPDATE levels SET status = 'rejected', reason = $2, blocker = nullif($3, -1) WHERE id = $1", id,
                    v.reason, v.blocker);
    }
    w.commit();
  }
  {
    // Counted after the commit, so whoever is woken by the new count can already read the verdict
    // from the database.
    std::lock_guard lock(mutex_);
    ++verdicts_;
  }
  verdict_.notify_all();
  return true;
}

}  // namespace skyserver
