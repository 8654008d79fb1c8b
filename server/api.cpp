/*
 * Serves the game's JSON API over HTTP: sign-up, run submission, run status, leaderboards, ghosts
 * and a health check. Requests pass CORS and a per-address limit before they reach a handler. A
 * submitted run is checked for shape, stored once by its hash and left to the workers, and the
 * handler waits a limited time for their verdict. One method turns a stored run's state into a
 * response, both for that wait and for later status requests. Leaderboards and new runs are tied
 * to the content fingerprint given at construction.
 */
#include "server/api.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/input/run_recording.h"
#include "server/auth.h"
#include "server/http_util.h"
#include "server/levels_api.h"

namespace skyserver {

using nlohmann::json;

namespace {

// Recordings are plain ASCII text: lines of printable characters.
bool plainText(const std::string& s) {
  // An empty string passes, since all_of is true of nothing; submitRun therefore tests for empty
  // separately.
  return std::all_of(s.begin(), s.end(), [](char c) {
    // Where char is signed, bytes from 0x80 up are negative; the cast gives them their real value
    // before the range test.
    const auto u = static_cast<unsigned char>(c);
    return (u >= 0x20 && u < 0x7f) || c == '\n' || c == '\r' || c == '\t';
  });
}

}  // namespace

// pool, workers and config are kept as references and must outlive this object; content and levels
// are owned.
Api::Api(Pool& pool, Workers& workers, const Config& config, std::string content, std::vector<int> levels)
    : pool_(pool),
      workers_(workers),
      config_(config),
      content_(std::move(content)),
      levels_(std::move(levels)),
      perAddress_(config.ipPerSecond, config.ipBurst),
      perToken_(config.tokenPerSecond, config.tokenBurst),
      signups_(config.signupPerSecond, config.signupBurst),
      cors_(config.allowOrigins) {}

// The client address that the request limit and the sign-up limit count by. The forwarded header
// is read only when the config says a proxy stands in front, because otherwise a client could
// write any address there.
std::string Api::address(const httplib::Request& req) const {
  if (config_.trustProxy && req.has_header("X-Forwarded-For")) {
    // The proxy appends the address it saw; earlier entries are the client's word.
    const std::string f = req.get_header_value("X-Forwarded-For");
    // With "a, b" the last comma leaves " b", and stripping spaces gives "b". A header without a
    // comma is used whole.
    const std::size_t comma = f.rfind(',');
    std::string a = comma == std::string::npos ? f : f.substr(comma + 1);
    // If only spaces remain, find_first_not_of gives npos and erase clears the string, so the
    // socket's own address is used.
    a.erase(0, a.find_first_not_of(' '));
    if (!a.empty()) return a;
  }
  return req.remote_addr;
}

bool Api::knownLevel(int level) const { return std::find(levels_.begin(), levels_.end(), level) != levels_.end(); }

// The handlers capture this, so the Api must live as long as the server it is installed on.
void Api::install(httplib::Server& s) {
  s.set_payload_max_length(config_.maxBody);
  s.set_read_timeout(10, 0);
  s.set_write_timeout(10, 0);
  s.set_keep_alive_max_count(100);
  s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    // CORS goes first so that whatever it sets on the response is also present on a 429. A
    // preflight still counts against the address's limit.
    const bool preflight = cors_.handle(req, res);
    if (!perAddress_.allow(address(req))) {
      res.set_header("Retry-After", "1");
      fail(res, 429, "too many requests from this address; try again shortly");
      return httplib::Server::HandlerResponse::Handled;
    }
    // A preflight ends here, as no route below would answer it.
    return preflight ? httplib::Server::HandlerResponse::Handled : httplib::Server::HandlerResponse::Unhandled;
  });
  s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // httplib also calls this for errors the handlers set themselves. Those already have a body,
    // such as the 409 of a taken name, and must keep it.
    if (!res.body.empty()) return;
    const char* what = res.status == 404   ? "no such resource"
                       : res.status == 413 ? "body: larger than this server accepts"
                       : res.status == 405 ? "method not allowed here"
                                           : "bad request";
    fail(res, res.status, what);
  });
  // Turns an exception thrown in a handler into a 503. Details of other exceptions go to stderr
  // only; the client reads "internal error".
  s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
    std::string what = "internal error";
    try {
      if (ep) std::rethrow_exception(ep);
    } catch (const pqxx::broken_connection&) {
      what = "the database is not reachable; try again later";
    } catch (const std::exception& e) {
      std::fprintf(stderr, "skyhop-server: %s\n", e.what());
    }
    fail(res, 503, what);
  });
  s.Post("/v1/players", [this](const auto& req, auto& res) { signUp(req, res); });
  s.Post("/v1/runs", [this](const auto& req, auto& res) { submitRun(req, res); });
  // The group matches a single path segment, so a path ending in /ghost does not land here.
  s.Get(R"(/v1/runs/([^/]+))", [this](const auto& req, auto& res) { runStatus(req, res); });
  s.Get(R"(/v1/runs/([^/]+)/ghost)", [this](const auto& req, auto& res) { ghost(req, res); });
  s.Get(R"(/v1/levels/([^/]+)/leaderboard)", [this](const auto& req, auto& res) { leaderboard(req, res); });
  // Answers from memory, so it says nothing about whether the database can be reached.
  s.Get("/v1/health", [this](const auto&, auto& res) { send(res, 200, {{"status", "ok"}, {"content", content_}}); });
}

void Api::signUp(const httplib::Request& req, httplib::Response& res) {
  // Counted before the body is read, so malformed sign-ups use up the allowance too.
  if (!signups_.allow(address(req))) return fail(res, 429, "too many new players from this address");
  json body;
  if (!readBody(req, res, body)) return;
  if (!body.contains("name") || !body["name"].is_string()) return fail(res, 400, "name: expected a string");
  const std::string name = body["name"].get<std::string>();
  if (auto why = nameProblem(name)) return fail(res, 400, *why);
  const std::string id = randomHex(16);
  // The table gets only the hash; the token itself leaves in the 201 reply and cannot be read back
  // from the row.
  const NewToken token = makeToken(id);
  auto c = pool_.take();
  pqxx::work w(*c);
  // The insert itself decides whether a name is free. Of two sign-ups racing for one name, one
  // gets a row back and the other an empty result, hence 409.
  const pqxx::result r = w.exec_params(
      "INSERT INTO players (id, name, token_hash) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING RETURNING id", id, name,
      token.hash);
  w.commit();
  if (r.empty()) return fail(res, 409, "name: already taken");
  send(res, 201, {{"id", id}, {"token", token.token}});
}

void Api::submitRun(const httplib::Request& req, httplib::Response& res) {
  const auto player = authorise(pool_, req, res);
  if (!player) return;
  // The limit is keyed by player id, after authorisation.
  if (!perToken_.allow(*player)) {
    res.set_header("Retry-After", "1");
    return fail(res, 429, "too many runs from this player; try again shortly");
  }
  json body;
  if (!readBody(req, res, body)) return;
  // A missing key reads as null, which is neither a string nor an integer and so gets the 400
  // below.
  const json& level = body["level"];
  std::string levelKey;  // "N" for the game's own levels, "shared:ID" for a shared one
  if (level.is_string()) {
    const std::string text = level.get<std::string>();
    if (!sharedLevelKey(pool_, text, levelKey)) return fail(res, 400, "level: no shared level " + text.substr(0, 80));
  } else {
    if (!level.is_number_integer()) return fail(res, 400, "level: expected a level number or \"shared:ID\"");
    const long long levelNo = level.get<long long>();
    // The range is tested before the cast: 4294967297 would otherwise narrow to 1 and pass as a
    // real level.
    if (levelNo < 0 || levelNo > 100000 || !knownLevel(static_cast<int>(levelNo)))
      return fail(res, 400, "level: no level " + level.dump());
    levelKey = std::to_string(levelNo);
  }
  if (!body["content"].is_string()) return fail(res, 400, "content: expected the levels' fingerprint");
  const std::string platform = body.value("platform", json()).is_string() ? body["platform"].get<std::string>() : "";
  if (platform != "native" && platform != "web") return fail(res, 400, "platform: expected \"native\" or \"web\"");
  if (!body["recording"].is_string()) return fail(res, 400, "recording: expected the run's recording");
  const std::string recording = body["recording"].get<std::string>();
  if (recording.empty() || !plainText(recording)) return fail(res, 400, "recording: expected lines of plain text");
  // The upper bound fits in a 32-bit int, which the cast at the insert relies on.
  const json& claimed = body["claimedMs"];
  if (!claimed.is_number_integer() || claimed.get<long long>() < 1 || claimed.get<long long>() > 2000000000)
    return fail(res, 400, "claimedMs: expected whole milliseconds from 1");
  // Stays 0 for a run recording, and the insert stores that as null. A script must bring fps and a
  // run recording must not, so frame times have one source.
  double fps = 0.0;
  if (body.contains("fps")) {
    if (!body["fps"].is_number() || !(body["fps"].get<double>() >= 1.0 && body["fps"].get<double>() <= 1000.0))
      return fail(res, 400, "fps: expected a frame rate from 1 to 1000");
    fps = body["fps"].get<double>();
    if (sky::isRunRecording(recording)) return fail(res, 400, "fps: a run recording keeps its own frame times");
  } else if (!sky::isRunRecording(recording)) {
    return fail(res, 400, "recording: not a run recording (an input script needs \"fps\")");
  }
  // Checked after the shape of the body, so the row can store content_ as the run's fingerprint.
  if (body["content"].get<std::string>() != content_)
    return reject(res, "content: the fingerprint '" + body["content"].get<std::string>().substr(0, 64) +
                           "' is not one this server holds");

  char fpsText[32];
  std::snprintf(fpsText, sizeof fpsText, "%.9g", fps);
  // Level and frame rate are part of the hash, so the same script on another level or at another
  // rate is a different run. A recording on level 3 without fps hashes "3", "0" and the text,
  // joined by newlines.
  const std::string hash = sha256Hex(levelKey + "\n" + fpsText + "\n" + recording);
  std::string id = randomHex(16);
  {
    // The block ends this connection's use before the wait below, where answer takes one of its
    // own.
    auto c = pool_.take();
    pqxx::work w(*c);
    const pqxx::result r = w.exec_params(
        "INSERT INTO runs (id, player_id, level, content, platform, fps, recording, recording_hash, claimed_ms) "
        "VALUES ($1, $2, $3, $4, $5, nullif($6::real, 0), $7, $8, $9) ON CONFLICT (recording_hash) DO NOTHING RETURNING id",
        id, *player, levelKey, content_, platform, fps, recording, hash, static_cast<int>(claimed.get<long long>()));
    if (r.empty()) {
      // The same recording again counts once: its first submission answers.
      const pqxx::result old = w.exec_params("SELECT id, player_id FROM runs WHERE recording_hash = $1", hash);
      w.commit();
      // The conflicting row can be gone by the time of the select; a retry then inserts afresh.
      if (old.empty()) return fail(res, 503, "try again");
      if (old[0][1].as<std::string>() != *player)
        return reject(res, "recording: this run was submitted by another player");
      // The player's own repeat continues with the first run's id and gets its verdict.
      id = old[0][0].as<std::string>();
    } else {
      w.commit();
      // Woken after the commit, since workers could not see the row before it.
      workers_.wake();
    }
  }
  // answer fills the response when it returns true, so the 202 is sent only if the wait ends
  // undecided.
  if (!workers_.awaitVerdict(config_.waitSeconds, [&] { return answer(id, res); }))
    send(res, 202, {{"status", "pending"}, {"id", id}, {"message", "the run is queued for verification"}});
}

bool Api::answer(const std::string& id, httplib::Response& res) {
  auto c = pool_.take();
  pqxx::read_transaction t(*c);
  const pqxx::result r = t.exec_params(
      "SELECT status, coalesce(reason, ''), coalesce(ms, 0), level, content, player_id FROM runs WHERE id = $1", id);
  // An unknown id counts as answered, which stops a waiting caller.
  if (r.empty()) {
    fail(res, 404, "no run " + id);
    return true;
  }
  const std::string status = r[0][0].as<std::string>();
  if (status == "rejected") {
    reject(res, r[0][1].as<std::string>(), {{"id", id}});
    return true;
  }
  if (status != "verified") return false;
  // The rank is for this run's time, not the player's best. If the others' bests are 900, 1000 and
  // 1200, a run of 1000 has one faster and ranks 2; equal times share a rank.
  const int ms = r[0][2].as<int>();
  // The place this time takes among every other player's best.
  const pqxx::result rank = t.exec_params(
      "SELECT 1 + count(*) FROM (SELECT min(ms) AS best FROM runs WHERE level = $1 AND content = $2 "
      "AND status = 'verified' AND player_id <> $3 GROUP BY player_id) b WHERE best < $4",
      r[0][3].as<std::string>(), r[0][4].as<std::string>(), r[0][5].as<std::string>(), ms);
  send(res, 200, {{"status", "verified"}, {"ms", ms}, {"rank", rank[0][0].as<long long>()}, {"id", id}});
  return true;
}

void Api::runStatus(const httplib::Request& req, httplib::Response& res) {
  const std::string id = req.matches[1];
  if (!plainId(id)) return fail(res, 404, "no such run");
  if (!answer(id, res)) send(res, 202, {{"status", "pending"}, {"id", id}});
}

void Api::leaderboard(const httplib::Request& req, httplib::Response& res) {
  long long level = 0, limit = 10;
  std::string levelKey = req.matches[1];
  if (levelKey.rfind("shared:", 0) == 0) {
    if (!sharedLevelKey(pool_, levelKey, levelKey)) return fail(res, 404, "no shared level " + levelKey.substr(0, 80));
  } else if (!wholeNumber(levelKey, 0, 100000, level) || !knownLevel(static_cast<int>(level))) {
    return fail(res, 404, "no level " + levelKey.substr(0, 32));
  }
  if (req.has_param("limit") && !wholeNumber(req.get_param_value("limit"), 1, 100, limit))
    return fail(res, 400, "limit: expected a whole number from 1 to 100");
  // With a player given, the page starts limit / 2 places above them: at position 42 with limit 10
  // it shows 37 to 46. Near the top, or for a player without a verified run, it starts at 1.
  std::string around;  // "" for the top of the board
  if (req.has_param("around")) {
    around = req.get_param_value("around");
    if (!plainId(around)) return fail(res, 400, "around: expected a player id");
  }
  auto c = pool_.take();
  pqxx::read_transaction t(*c);
  // Best time per player; ties share a rank and keep the earlier run first.
  const pqxx::result r = t.exec_params(
      "WITH best AS (SELECT DISTINCT ON (player_id) player_id, id, ms, verified_at FROM runs "
      "  WHERE level = $1 AND content = $2 AND status = 'verified' ORDER BY player_id, ms, verified_at, id), "
      "ranked AS (SELECT b.*, p.name, rank() OVER (ORDER BY b.ms) AS rank, "
      "  row_number() OVER (ORDER BY b.ms, b.verified_at, b.id) AS pos FROM best b JOIN players p ON p.id = b.player_id) "
      "SELECT rank, name, ms, id, player_id FROM ranked "
      "WHERE pos >= greatest(1, coalesce((SELECT pos FROM ranked WHERE player_id = nullif($3, '')) - $4 / 2, 1)) "
      "ORDER BY pos LIMIT $4",
      levelKey, content_, around, limit);
  json entries = json::array();
  for (const auto& row : r)
    entries.push_back({{"rank", row[0].as<long long>()},
                       {"player", row[1].as<std::string>()},
                       {"ms", row[2].as<int>()},
                       {"run", row[3].as<std::string>()},
                       {"playerId", row[4].as<std::string>()}});
  // The reply names a game level as a number and a shared one as its string key.
  json which = level;
  if (levelKey.rfind("shared:", 0) == 0) which = levelKey;
  send(res, 200, {{"level", which}, {"entries", entries}});
}

void Api::ghost(const httplib::Request& req, httplib::Response& res) {
  const std::string id = req.matches[1];
  if (!plainId(id)) return fail(res, 404, "no such run");
  auto c = pool_.take();
  pqxx::read_transaction t(*c);
  // An unknown, undecided or rejected run, an empty ghost and a hidden shared level all give no
  // row, so the client sees the same 404.
  const pqxx::result r = t.exec_params(
      "SELECT ghost FROM runs r WHERE id = $1 AND status = 'verified' AND length(ghost) > 0 "
      "AND NOT EXISTS (SELECT 1 FROM levels l WHERE r.level = 'shared:' || l.id AND l.hidden)",
      id);
  if (r.empty()) return fail(res, 404, "no ghost for run " + id);
  // Decodes the bytea column, so the body is the raw bytes and not their text form.
  const pqxx::binarystring bytes(r[0][0]);
  res.status = 200;
  res.set_content(bytes.str(), "application/octet-stream");
}

}  // namespace skyserver
