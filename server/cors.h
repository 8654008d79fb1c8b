// Which web pages may call the API from another origin. The API's
// credential is a bearer token the page sends itself (no cookies), so
// allowing every origin gives a foreign page nothing it could not send.
#pragma once

#include <string>
#include <vector>

#include <httplib.h>

namespace skyserver {

class Cors {
 public:
  // "*" (any origin), "" (none), or a comma-separated list of origins
  // such as "https://play.skyhop.example,http://127.0.0.1:8000".
  explicit Cors(const std::string& allow);

  // Adds the headers a browser needs to `res`; true when `req` is a
  // preflight, which is then answered.
  bool handle(const httplib::Request& req, httplib::Response& res) const;

 private:
  bool any_ = false;
  std::vector<std::string> origins_;
};

}  // namespace skyserver
