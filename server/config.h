// The server's settings, from the environment (docs/online.md).
#pragma once

#include <cstddef>
#include <string>

namespace skyserver {

struct Config {
  std::string host = "127.0.0.1";
  int port = 8787;  // 0: any free port (printed at start)
  std::string database;  // a libpq connection string
  int workers = 2;  // verification workers in this process
  int httpThreads = 64;  // requests served at once
  int dbConnections = 16;
  std::size_t maxBody = 2u << 20;
  int verifySeconds = 20;  // wall time a replay may take
  int verifyMemoryMb = 1024;  // address space of a replay (0: no bound)
  int waitSeconds = 30;  // how long a submission waits for its verdict
  double ipPerSecond = 20, ipBurst = 60;  // requests per address
  double tokenPerSecond = 1, tokenBurst = 10;  // submissions per player
  double signupPerSecond = 0.2, signupBurst = 5;  // new players per address
  bool trustProxy = false;  // take the address from X-Forwarded-For
  std::string allowOrigins = "*";  // web pages that may call the API (server/cors.h)
};

// Reads SKYHOP_* variables over the defaults; false with the variable's
// name and what is wrong.
bool loadConfig(Config& c, std::string* error);

}  // namespace skyserver
