/*
 * Serves the shared levels: publishing, listing, fetching, liking, reporting and removing them.
 * publish stores a design as a pending row, wakes the workers and waits while answer polls that
 * row for a verdict; a level must be proven and not hidden before the list, fetch, like and report
 * handlers work with it. State lives in the database, apart from the rate limiter's buckets. The
 * writing handlers do their checks and changes in one transaction, so an early return rolls back
 * and leaves the counters in step with their tables.
 */
#include "server/levels_api.h"

#include <nlohmann/json.hpp>

#include "game/editor/level_build.h"
#include "game/editor/level_design.h"
#include "server/auth.h"
#include "server/http_util.h"
#include "server/levels_prove.h"

namespace skyserver {

using nlohmann::json;
using skyhop::editor::LevelDesign;

namespace {

// The list query spells the same prefix out in its SQL to find a level's runs, so the two must
// change together.
constexpr const char* kSharedPrefix = "shared:";

// The orders a list can take: fixed clauses, never text from the request.
const char* orderFor(const std::string& sort) {
  // Each order ends in the id, so levels with equal values keep a fixed order and do not swap
  // places between pages.
  if (sort == "new") return "l.proven_at DESC, l.id";
  if (sort == "top") return "l.likes DESC, l.proven_at DESC, l.id";
  if (sort == "plays") return "l.plays DESC, l.proven_at DESC, l.id";
  return nullptr;
}

// A proven level others may see, in the same transaction.
bool visible(pqxx::transaction_base& t, const std::string& id) {
  return !t.exec_params("SELECT 1 FROM levels WHERE id = $1 AND status = 'proven' AND NOT hidden", id).empty();
}

}  // namespace

// Accepts "shared:" plus the id of a visible level and writes the key under which its runs are
// stored. key is untouched when the answer is false.
bool sharedLevelKey(Pool& pool, const std::string& text, std::string& key) {
  if (text.rfind(kSharedPrefix, 0) != 0) return false;
  const std::string id = text.substr(std::string(kSharedPrefix).size());
  if (!plainId(id)) return false;
  auto c = pool.take();
  pqxx::read_transaction t(*c);
  if (!visible(t, id)) return false;
  key = kSharedPrefix + id;
  return true;
}

LevelsApi::LevelsApi(Pool& pool, Workers& workers, const Config& config, std::string content)
    : pool_(pool),
      workers_(workers),
      config_(config),
      content_(std::move(content)),
      perPlayer_(config.tokenPerSecond, config.tokenBurst) {}

// The handlers capture this, so the LevelsApi must outlive the server's use of them.
void LevelsApi::install(httplib::Server& s) {
  s.Post("/v1/levels", [this](const auto& req, auto& res) { publish(req, res); });
  s.Get("/v1/levels", [this](const auto& req, auto& res) { list(req, res); });
  // The pattern admits exactly the 32 hex digits publish creates, so document needs no plainId
  // check; the routes below take any path segment and check it themselves.
  s.Get(R"(/v1/levels/([0-9a-f]{32}))", [this](const auto& req, auto& res) { document(req, res); });
  s.Post(R"(/v1/levels/([^/]+)/like)", [this](const auto& req, auto& res) { like(req, res); });
  s.Post(R"(/v1/levels/([^/]+)/report)", [this](const auto& req, auto& res) { report(req, res); });
  s.Delete(R"(/v1/levels/([^/]+))", [this](const auto& req, auto& res) { unpublish(req, res); });
}

void LevelsApi::publish(const httplib::Request& req, httplib::Response& res) {
  const auto player = authorise(pool_, req, res);
  if (!player) return;
  // The bucket is keyed by player id, so the token has to be checked first.
  if (!perPlayer_.allow(*player)) {
    res.set_header("Retry-After", "1");
    return fail(res, 429, "too many levels from this player; try again shortly");
  }
  if (req.body.size() > skyhop::editor::kMaxRecordBytes)
    return fail(res, 413, "design: larger than " + std::to_string(skyhop::editor::kMaxRecordBytes / 1024) + " KiB");
  // Exactly the game's own import: what the server accepts, every player
  // can open.
  LevelDesign d;
  std::string err;
  if (!skyhop::editor::fromJson("design", req.body, d, &err)) return fail(res, 400, err);
  if (auto why = deniedWord(d.name, "design: /name")) return fail(res, 400, *why);
  // Hopeless designs are refused before a worker spends a bot run on them.
  if (const int far = skyhop::editor::beyondReach(d); far >= 0)
    return reject(res, pieceText(d, far) + " is beyond a double jump's reach", {{"blocker", far}});
  // The uploaded proof and best time are the player's word: not kept.
  d.proof = {};
  d.bestTime = 0.0f;
  // Written out after proof and best time are cleared, so uploads that differ just in those give
  // the same text and the same design_hash.
  const std::string text = skyhop::editor::toJson(d);
  // 16 bytes make the 32 digits that the fetch route expects.
  std::string id = randomHex(16);
  {
    // The enclosing block returns this lease before the wait below. answer takes its own, so
    // holding one here would tie up a connection for the whole wait, and with a pool of one
    // neither could go on.
    auto c = pool_.take();
    pqxx::work w(*c);
    const pqxx::result r = w.exec_params(
        "INSERT INTO levels (id, author_id, name, theme, design, design_hash) VALUES ($1, $2, $3, $4, $5, $6) "
        "ON CONFLICT (author_id, design_hash) DO NOTHING RETURNING id",
        id, *player, d.name, d.theme, text, sha256Hex(text));
    // On a conflict DO NOTHING returns no row, which marks the design as already published by this
    // player.
    if (r.empty()) {
      // Published before: its verdict answers.
      const pqxx::result old =
          w.exec_params("SELECT id FROM levels WHERE author_id = $1 AND design_hash = $2", *player, sha256Hex(text));
      w.commit();
      // The older row can vanish between the two statements when its author unpublishes it; a new
      // attempt then inserts it afresh.
      if (old.empty()) return fail(res, 503, "try again");
      id = old[0][0].as<std::string>();
    } else {
      w.commit();
      // Woken after the commit, because a worker's own session cannot see the row before it.
      workers_.wake();
    }
  }
  if (!workers_.awaitVerdict(config_.waitSeconds, [&] { return answer(id, res); }))
    send(res, 202, {{"status", "pending"}, {"id", id}, {"message", "the level is queued for the bot"}});
}

// True means res holds the final answer and the wait can end; false means the level is still
// pending or proving and res is untouched.
bool LevelsApi::answer(const std::string& id, httplib::Response& res) {
  auto c = pool_.take();
  pqxx::read_transaction t(*c);
  const pqxx::result r = t.exec_params(
      "SELECT status, coalesce(reason, ''), coalesce(blocker, -1), coalesce(bot_ms, 0) FROM levels "
      "WHERE id = $1",
      id);
  // A level removed during the wait will get no verdict, so the 404 counts as final.
  if (r.empty()) {
    fail(res, 404, "no level " + id);
    return true;
  }
  const std::string status = r[0][0].as<std::string>();
  if (status == "rejected") {
    json extra = {{"id", id}};
    // -1 stands for a NULL blocker; 0 is a real piece index and is sent.
    if (r[0][2].as<int>() >= 0) extra["blocker"] = r[0][2].as<int>();
    reject(res, r[0][1].as<std::string>(), extra);
    return true;
  }
  if (status != "proven") return false;
  send(res, 201, {{"id", id}, {"status", "proven"}, {"botMs", r[0][3].as<int>()}});
  return true;
}

void LevelsApi::list(const httplib::Request& req, httplib::Response& res) {
  const std::string sort = req.has_param("sort") ? req.get_param_value("sort") : "new";
  const char* order = orderFor(sort);
  if (!order) return fail(res, 400, "sort: expected new, top or plays");
  long long page = 0;
  // Without the parameter page stays 0. The upper bound also limits how far OFFSET makes the
  // database skip.
  if (req.has_param("page") && !wholeNumber(req.get_param_value("page"), 0, kMaxPage, page))
    return fail(res, 400, "page: expected a whole number from 0 to " + std::to_string(kMaxPage));
  auto c = pool_.take();
  pqxx::read_transaction t(*c);
  // One row more than a page is fetched to learn whether another page follows: for a page of 20,
  // 21 rows. Best times count verified runs of this server's content alone, and a level without
  // one gives NULL, sent as a null bestMs.
  const pqxx::result r = t.exec_params(
      std::string("SELECT l.id, l.name, p.name, l.theme, l.bot_ms, l.plays, l.likes, "
                  "(SELECT min(ms) FROM runs r WHERE r.level = 'shared:' || l.id AND r.content = $1 "
                  "  AND r.status = 'verified'), l.author_id FROM levels l JOIN players p ON p.id = l.author_id "
                  "WHERE l.status = 'proven' AND NOT l.hidden ORDER BY ") +
          order + " LIMIT $2 OFFSET $3",
      content_, kLevelsPerPage + 1, page * kLevelsPerPage);
  json levels = json::array();
  for (std::size_t i = 0; i < r.size() && i < static_cast<std::size_t>(kLevelsPerPage); ++i) {
    const auto& row = r[static_cast<pqxx::result::size_type>(i)];
    levels.push_back({{"id", row[0].as<std::string>()},
                      {"name", row[1].as<std::string>()},
                      {"author", row[2].as<std::string>()},
                      {"authorId", row[8].as<std::string>()},
                      {"theme", row[3].as<std::string>()},
                      {"botMs", row[4].as<int>()},
                      {"plays", row[5].as<long long>()},
                      {"likes", row[6].as<long long>()},
                      {"bestMs", row[7].is_null() ? json() : json(row[7].as<int>())}});
  }
  // At kMaxPage next is null even if rows remain, since the page check above would refuse page +
  // 1.
  const bool more = r.size() > static_cast<std::size_t>(kLevelsPerPage) && page < kMaxPage;
  send(res, 200, {{"levels", levels}, {"next", more ? json(page + 1) : json()}});
}

void LevelsApi::document(const httplib::Request& req, httplib::Response& res) {
  const std::string id = req.matches[1];
  // A play counts once per player, or per address without a token.
  std::string who = "address:" + sha256Hex(req.remote_addr);
  // A request with a bad token is refused, not counted by address. The "player:" and "address:"
  // prefixes keep the two kinds of key apart.
  if (req.has_header("Authorization")) {
    const auto player = authorise(pool_, req, res);
    if (!player) return;
    who = "player:" + *player;
  }
  auto c = pool_.take();
  pqxx::work w(*c);
  const pqxx::result r =
      w.exec_params("SELECT design FROM levels WHERE id = $1 AND status = 'proven' AND NOT hidden", id);
  if (r.empty()) return fail(res, 404, "no level " + id);
  // The insert returns a row just for the first fetch by who; a repeat hits the primary key,
  // returns nothing and leaves plays alone.
  if (!w.exec_params("INSERT INTO level_plays (level_id, who) VALUES ($1, $2) ON CONFLICT DO NOTHING RETURNING 1", id,
                     who)
           .empty())
    w.exec_params("UPDATE levels SET plays = plays + 1 WHERE id = $1", id);
  // Committed before the response is filled, so a failed commit does not go out as a 200. r keeps
  // its rows after the transaction.
  w.commit();
  res.status = 200;
  res.set_content(r[0][0].as<std::string>(), "application/json");
}

void LevelsApi::like(const httplib::Request& req, httplib::Response& res) {
  const std::string id = req.matches[1];
  const auto player = authorise(pool_, req, res);
  if (!player) return;
  if (!plainId(id)) return fail(res, 404, "no such level");
  auto c = pool_.take();
  pqxx::work w(*c);
  if (!visible(w, id)) return fail(res, 404, "no level " + id);
  // The primary key on level and player makes a second like insert nothing, so first is false and
  // the counter stays.
  const bool first = !w.exec_params(
                           "INSERT INTO level_likes (level_id, player_id) VALUES ($1, $2) ON CONFLICT DO NOTHING "
                           "RETURNING 1",
                           id, *player)
                          .empty();
  if (first) w.exec_params("UPDATE levels SET likes = likes + 1 WHERE id = $1", id);
  // Read in the same transaction after the update, so the number includes this like.
  const pqxx::result likes = w.exec_params("SELECT likes FROM levels WHERE id = $1", id);
  w.commit();
  send(res, 200, {{"id", id}, {"likes", likes[0][0].as<long long>()}, {"counted", first}});
}

void LevelsApi::report(const httplib::Request& req, httplib::Response& res) {
  const std::string id = req.matches[1];
  const auto player = authorise(pool_, req, res);
  if (!player) return;
  if (!plainId(id)) return fail(res, 404, "no such level");
  json body;
  // On failure readBody has already set the 400.
  if (!readBody(req, res, body)) return;
  if (!body.contains("reason") || !body["reason"].is_string()) return fail(res, 400, "reason: expected a text");
  const std::string reason = body["reason"].get<std::string>();
  if (auto why = textProblem(reason, "reason", 1, 200)) return fail(res, 400, *why);
  auto c = pool_.take();
  pqxx::work w(*c);
  if (!visible(w, id)) return fail(res, 404, "no level " + id);
  // A repeated report inserts nothing and keeps the first reason. In the update below, reports is
  // the value before it: with a threshold of 3, the third report sees 2, and 2 + 1 >= 3 hides the
  // level. "hidden OR" keeps a hidden level hidden.
  const bool first = !w.exec_params(
                           "INSERT INTO level_reports (level_id, player_id, reason) VALUES ($1, $2, $3) "
                           "ON CONFLICT DO NOTHING RETURNING 1",
                           id, *player, reason)
                          .empty();
  // Hidden until someone reviews it; nothing shows a player how near that is.
  if (first)
    w.exec_params("UPDATE levels SET reports = reports + 1, hidden = hidden OR reports + 1 >= $2 WHERE id = $1", id,
                  kHideAfterReports);
  w.commit();
  send(res, 200, {{"id", id}, {"status", "reported"}});
}

void LevelsApi::unpublish(const httplib::Request& req, httplib::Response& res) {
  const std::string id = req.matches[1];
  const auto player = authorise(pool_, req, res);
  if (!player) return;
  if (!plainId(id)) return fail(res, 404, "no such level");
  auto c = pool_.take();
  pqxx::work w(*c);
  // FOR UPDATE holds the row until the transaction ends. A second unpublish waits here and then
  // finds no row, and new likes or reports, whose foreign keys need the row, wait as well.
  const pqxx::result author = w.exec_params("SELECT author_id FROM levels WHERE id = $1 FOR UPDATE", id);
  if (author.empty()) return fail(res, 404, "no level " + id);
  if (author[0][0].as<std::string>() != *player) return fail(res, 403, "only the level's author can unpublish it");
  // runs.level is plain text without a foreign key, so the runs have to be deleted by hand.
  w.exec_params("DELETE FROM runs WHERE level = $1", kSharedPrefix + id);
  // Likes, reports and plays go with the level through ON DELETE CASCADE.
  w.exec_params("DELETE FROM levels WHERE id = $1", id);
  w.commit();
  send(res, 200, {{"id", id}, {"status", "unpublished"}});
}

}  // namespace skyserver
