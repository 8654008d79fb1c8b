/*
 * Gives handlers their common steps: write a JSON answer, read a JSON body, check a number or id,
 * and find the player behind a token. fail and reject both end in send. readBody and authorise
 * share one pattern, in which a failure has already filled in the response and the handler just
 * returns.
 */
#include "server/http_util.h"

#include <algorithm>
#include <charconv>

#include "server/auth.h"
#include "server/guard.h"

namespace skyserver {

using nlohmann::json;

void send(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

void fail(httplib::Response& res, int status, const std::string& message) { send(res, status, {{"message", message}}); }

void reject(httplib::Response& res, const std::string& reason, const json& extra) {
  json body = {{"status", "rejected"}, {"reason", reason}, {"message", reason}};
  for (auto it = extra.begin(); it != extra.end(); ++it) body[it.key()] = it.value();
  send(res, 422, body);
}

bool readBody(const httplib::Request& req, httplib::Response& res, json& out) {
  if (jsonDepth(req.body, kMaxJsonDepth) > kMaxJsonDepth) {
    fail(res, 400, "body: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    return false;
  }
  out = json::parse(req.body, nullptr, false);
  if (out.is_discarded() || !out.is_object()) {
    fail(res, 400, "body: expected a JSON object");
    return false;
  }
  return true;
}

bool wholeNumber(const std::string& s, long long lo, long long hi, long long& out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  // from_chars stops at the first character that does not fit, so "12a" fails the end test. out
  // may have changed even when the answer is false.
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= lo && out <= hi;
}

bool plainId(const std::string& s) {
  return !s.empty() && s.size() <= 64 &&
         std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::optional<std::string> authorise(Pool& pool, const httplib::Request& req, httplib::Response& res) {
  const auto bearer = parseBearer(req.get_header_value("Authorization"));
  if (!bearer) {
    fail(res, 401, "Authorization: expected 'Bearer TOKEN'");
    return std::nullopt;
  }
  // This lease lasts until the return. A caller must not hold one of its own meanwhile: with a
  // pool of one connection, take would wait forever.
  auto c = pool.take();
  pqxx::read_transaction t(*c);
  const pqxx::result p = t.exec_params("SELECT token_hash FROM players WHERE id = $1", bearer->playerId);
  // The secret is hashed and compared even for an unknown player, so the
  // answer takes as long either way.
  const bool ok = secretMatches(bearer->secret, p.empty() ? std::string(64, '0') : p[0][0].as<std::string>());
  // An unknown player and a wrong secret get the same answer, so it does not tell which ids exist.
  if (p.empty() || !ok) {
    fail(res, 401, "Authorization: unknown token");
    return std::nullopt;
  }
  return bearer->playerId;
}

}  // namespace skyserver
