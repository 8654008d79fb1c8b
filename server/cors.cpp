/*
 * Parses the allowed origins once, then decides per request which headers to add and whether the
 * request is a preflight answered on the spot.
 */
#include "server/cors.h"

#include <algorithm>

namespace skyserver {

Cors::Cors(const std::string& allow) {
  std::size_t at = 0;
  // Without a further comma, comma is the text's size, so at becomes size + 1 and the loop ends:
  // "a,b" gives at 0, 2 and 4.
  while (at <= allow.size()) {
    const std::size_t comma = std::min(allow.find(',', at), allow.size());
    std::string o = allow.substr(at, comma - at);
    o.erase(0, o.find_first_not_of(' '));
    o.erase(o.find_last_not_of(' ') + 1);
    if (o == "*")
      any_ = true;
    else if (!o.empty())
      origins_.push_back(o);
    at = comma + 1;
  }
}

bool Cors::handle(const httplib::Request& req, httplib::Response& res) const {
  if (!req.has_header("Origin")) return false;
  const std::string origin = req.get_header_value("Origin");
  if (any_) {
    res.set_header("Access-Control-Allow-Origin", "*");
  } else if (std::find(origins_.begin(), origins_.end(), origin) != origins_.end()) {
    res.set_header("Access-Control-Allow-Origin", origin);
    // The answer differs by origin here, so a shared cache must not reuse it for another one.
    res.set_header("Vary", "Origin");
  } else {
    return false;  // the browser keeps the answer from the page
  }
  res.set_header("Access-Control-Expose-Headers", "Retry-After");
  if (req.method != "OPTIONS") return false;
  res.set_header("Access-Control-Allow-Methods", "GET, POST, DELETE, OPTIONS");
  res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type");
  res.set_header("Access-Control-Max-Age", "600");
  res.status = 204;
  return true;
}

}  // namespace skyserver
