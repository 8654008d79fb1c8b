// Shared levels: publishing a design (proven by the server's own bot run
// before anyone sees it), the community lists, a level's document, likes,
// reports and unpublishing.
#pragma once

#include <string>

#include <httplib.h>

#include "server/config.h"
#include "server/db.h"
#include "server/guard.h"
#include "server/workers.h"

namespace skyserver {

// Reports from this many players hide a level until it is reviewed.
inline constexpr int kHideAfterReports = 3;
inline constexpr int kLevelsPerPage = 20;
inline constexpr long long kMaxPage = 1000;

class LevelsApi {
 public:
  LevelsApi(Pool& pool, Workers& workers, const Config& config, std::string content);
  void install(httplib::Server& server);

 private:
  void publish(const httplib::Request& req, httplib::Response& res);
  void list(const httplib::Request& req, httplib::Response& res);
  void document(const httplib::Request& req, httplib::Response& res);
  void like(const httplib::Request& req, httplib::Response& res);
  void report(const httplib::Request& req, httplib::Response& res);
  void unpublish(const httplib::Request& req, httplib::Response& res);
  // The verdict on level `id` as a response; false while it is not decided.
  bool answer(const std::string& id, httplib::Response& res);

  Pool& pool_;
  Workers& workers_;
  const Config& config_;
  std::string content_;
  RateLimiter perPlayer_;
};

// "shared:ID" of a proven level others may play, as the key its runs are
// kept under; false for anything else.
bool sharedLevelKey(Pool& pool, const std::string& text, std::string& key);

}  // namespace skyserver
