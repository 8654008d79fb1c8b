// What every handler of the API needs: JSON answers and errors, the body
// as a bounded JSON object, plain numbers and ids from the path or query,
// and the player behind a bearer token.
#pragma once

#include <optional>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "server/db.h"

namespace skyserver {

inline constexpr int kMaxJsonDepth = 16;

void send(httplib::Response& res, int status, const nlohmann::json& body);
void fail(httplib::Response& res, int status, const std::string& message);
// 422 {"status": "rejected", "reason", "message"} plus `extra`'s fields.
void reject(httplib::Response& res, const std::string& reason, const nlohmann::json& extra = nlohmann::json::object());

// The body as a JSON object; false (and the response set) when it is not.
bool readBody(const httplib::Request& req, httplib::Response& res, nlohmann::json& out);

// A whole number written in plain digits within [lo, hi]; "1e400", "1.0",
// "+3" and "" are not.
bool wholeNumber(const std::string& s, long long lo, long long hi, long long& out);
// An id the server made: lower-case hex, 1 to 64 digits.
bool plainId(const std::string& s);

// The id of the player whose bearer token the request carries; nullopt
// with a 401 set when there is none or it is wrong.
std::optional<std::string> authorise(Pool& pool, const httplib::Request& req, httplib::Response& res);

}  // namespace skyserver
