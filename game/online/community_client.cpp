/*
 * Turns each request about shared levels into an HTTP call under /v1/levels and its answer into
 * plain values for the caller's callback. The list goes out without a token; the others pass
 * through withPlayer, which obtains the bearer token first and parses the reply. Success is judged
 * by status and, where JSON fields are read, by their type. Failures become a sentence from
 * problem or offlineOr.
 */
#include "game/online/community_client.h"

#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "game/online/online_client.h"
#include "platform/online.h"

namespace skyhop::online::community {

namespace {

using nlohmann::json;

// What went wrong, in words a player can read.
std::string problem(const sky::HttpAnswer& a, const json& reply) {
  // Status 0 means no answer came, so the body is ignored. Otherwise message wins over reason, and
  // a 404 with neither gives "The server said 404".
  if (a.status == 0) return "The server is out of reach";
  const std::string said = reply.is_object() ? reply.value("message", reply.value("reason", "")) : "";
  return said.empty() ? "The server said " + std::to_string(a.status) : said;
}

sky::Http::Headers bearer(const std::string& token) { return {{"Authorization", "Bearer " + token}}; }

// Sends with the player's token (signing up first when needed).
void withPlayer(const std::string& method, const std::string& path, std::string body,
                std::function<void(const sky::HttpAnswer&, const json&)> done) {
  // Captured by value, because the token may arrive after this call has returned. A missing token
  // is passed on as status 0 with the reason in error, so callers have a single failure path.
  withToken([=](const std::string& token, const std::string& why) {
    if (token.empty()) {
      sky::HttpAnswer none;
      none.error = why;
      return done(none, json());
    }
    // With exceptions off, a body that is not JSON parses to a discarded value, which fails
    // is_object.
    sky::http().request(method, path, bearer(token), body,
                        [done](const sky::HttpAnswer& a) { done(a, json::parse(a.body, nullptr, false)); });
  });
}

std::string offlineOr(const sky::HttpAnswer& a, const json& reply) {
  // Matches the first word of withToken's "Online play is off" text, which is then shown
  // unchanged; rewording it there breaks this test. Other errors with status 0 read as out of
  // reach.
  return a.status == 0 && !a.error.empty() && a.error.find("Online") == 0 ? a.error : problem(a, reply);
}

}  // namespace

// queueRun tests for this same prefix, so the two must change together. The id "ab12" gives
// "shared:ab12".
std::string levelKey(const std::string& id) { return "shared:" + id; }

void list(const std::string& sort, int page, ListDone done) {
  if (!sky::onlineSettings().enabled) return done({}, false, "Online play is off (see the settings)");
  sky::http().request(
      "GET", "/v1/levels?sort=" + sort + "&page=" + std::to_string(page), {}, "", [done](const sky::HttpAnswer& a) {
        const json reply = json::parse(a.body, nullptr, false);
        if (a.status != 200 || !reply.is_object() || !reply["levels"].is_array())
          return done({}, false, problem(a, reply));
        std::vector<SharedLevel> out;
        for (const json& l : reply["levels"]) {
          // The other calls address a level by its id, so an entry without a string id is dropped
          // and the rest are kept.
          if (!l.is_object() || !l.value("id", json()).is_string()) continue;
          SharedLevel s;
          s.id = l["id"].get<std::string>();
          // The type is checked on the raw value first, since get throws on a mismatch. A numeric
          // name becomes "" and a text botMs becomes 0, without losing the entry.
          s.name = l.value("name", json()).is_string() ? l["name"].get<std::string>() : "";
          s.author = l.value("author", json()).is_string() ? l["author"].get<std::string>() : "";
          s.authorId = l.value("authorId", json()).is_string() ? l["authorId"].get<std::string>() : "";
          s.theme = l.value("theme", json()).is_string() ? l["theme"].get<std::string>() : "";
          s.botMs = l.value("botMs", json()).is_number_integer() ? l["botMs"].get<std::int32_t>() : 0;
          s.bestMs = l.value("bestMs", json()).is_number_integer() ? l["bestMs"].get<std::int32_t>() : 0;
          s.plays = l.value("plays", json()).is_number_integer() ? l["plays"].get<long long>() : 0;
          s.likes = l.value("likes", json()).is_number_integer() ? l["likes"].get<long long>() : 0;
          out.push_back(std::move(s));
        }
        done(std::move(out), !reply["next"].is_null(), "");
      });
}

void fetchDesign(const std::string& id, std::function<void(std::string, std::string)> done) {
  if (!sky::onlineSettings().enabled) return done("", "Online play is off (see the settings)");
  withPlayer("GET", "/v1/levels/" + id, "", [done](const sky::HttpAnswer& a, const json& reply) {
    if (a.status != 200) return done("", offlineOr(a, reply));
    // Hands on the body as received, not the parsed reply.
    done(a.body, "");
  });
}

void like(const std::string& id, std::function<void(long long, std::string)> done) {
  withPlayer("POST", "/v1/levels/" + id + "/like", "{}", [done](const sky::HttpAnswer& a, const json& reply) {
    // A 200 without an integer count is a failure too; -1 keeps it apart from a real count of 0.
    if (a.status != 200 || !reply.is_object() || !reply.value("likes", json()).is_number_integer())
      return done(-1, offlineOr(a, reply));
    done(reply["likes"].get<long long>(), "");
  });
}

void report(const std::string& id, const std::string& reason, std::function<void(std::string)> done) {
  // Building the body through json escapes quotes and line breaks in the reason.
  withPlayer("POST", "/v1/levels/" + id + "/report", json{{"reason", reason}}.dump(),
             [done](const sky::HttpAnswer& a, const json& reply) { done(a.status == 200 ? "" : offlineOr(a, reply)); });
}

void unpublish(const std::string& id, std::function<void(std::string)> done) {
  withPlayer("DELETE", "/v1/levels/" + id, "",
             [done](const sky::HttpAnswer& a, const json& reply) { done(a.status == 200 ? "" : offlineOr(a, reply)); });
}

void publish(const std::string& document, std::function<void(Published)> done) {
  withPlayer("POST", "/v1/levels", document, [done](const sky::HttpAnswer& a, const json& reply) {
    Published p;
    // A 202 fills both id and why, so a caller must look at id to tell a level still being played
    // by the bot from a refused one.
    if ((a.status == 201 || a.status == 202) && reply.is_object() && reply.value("id", json()).is_string()) {
      p.id = reply["id"].get<std::string>();
      p.botMs = reply.value("botMs", json()).is_number_integer() ? reply["botMs"].get<std::int32_t>() : 0;
      if (a.status == 202) p.why = "The server's bot is still playing it";
      return done(p);
    }
    p.why = offlineOr(a, reply);
    if (reply.is_object() && reply.value("blocker", json()).is_number_integer())
      p.blocker = reply["blocker"].get<int>();
    done(p);
  });
}

}  // namespace skyhop::online::community
