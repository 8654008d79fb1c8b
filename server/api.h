// The HTTP API, version 1 (docs/online.md): JSON in and out, every error a
// JSON body with a message.
#pragma once

#include <string>
#include <vector>

#include <httplib.h>

#include "server/config.h"
#include "server/cors.h"
#include "server/db.h"
#include "server/guard.h"
#include "server/workers.h"

namespace skyserver {

class Api {
 public:
  Api(Pool& pool, Workers& workers, const Config& config, std::string content, std::vector<int> levels);
  void install(httplib::Server& server);

 private:
  void signUp(const httplib::Request& req, httplib::Response& res);
  void submitRun(const httplib::Request& req, httplib::Response& res);
  void runStatus(const httplib::Request& req, httplib::Response& res);
  void leaderboard(const httplib::Request& req, httplib::Response& res);
  void ghost(const httplib::Request& req, httplib::Response& res);

  std::string address(const httplib::Request& req) const;
  bool knownLevel(int level) const;
  // The verdict of run `id` as a response; false while it is not decided.
  bool answer(const std::string& id, httplib::Response& res);

  Pool& pool_;
  Workers& workers_;
  const Config& config_;
  std::string content_;
  std::vector<int> levels_;
  RateLimiter perAddress_, perToken_, signups_;
  Cors cors_;
};

}  // namespace skyserver
