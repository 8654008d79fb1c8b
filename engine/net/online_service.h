// The runtime's side of online play: the "online" settings section, and
// HTTP on a worker thread whose answers are handed to the game between
// frames (the browser build has none yet: every request answers "offline").
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/loop/runtime_system.h"
#include "engine/loop/settings.h"
#include "platform/online.h"

namespace sky {

// Reads the "online" section; false with "<file>: /online/<field>: ...".
bool readOnlineSettings(const Settings& s, OnlineSettings& out, std::string* error);

class OnlineService final : public RuntimeSystem, public Http {
 public:
  explicit OnlineService(OnlineSettings settings);
  ~OnlineService() override;

  void request(const std::string& method, const std::string& path, Headers headers, std::string body,
               Done done) override;
  int pending() const override;
  void beginFrame(Runtime& rt) override;
  // A run that ends gives its requests a few seconds to be answered, so
  // that a win just before quitting is still sent.
  void endRun(Runtime&) override { drain(kEndWaitMs); }
  static constexpr int kEndWaitMs = 8000;
  const OnlineSettings& settings() const { return settings_; }
  // Waits until every request has been answered (tests, the end of a run).
  void drain(int timeoutMs);

 private:
  struct Job {
    std::string method, path;
    Headers headers;
    std::string body;
    Done done;
    HttpAnswer answer;
  };
  void work();
  void deliver();  // runs the callbacks of answered requests

  OnlineSettings settings_;
  mutable std::mutex mutex_;
  std::condition_variable wake_, answered_;
  std::deque<std::unique_ptr<Job>> queue_, done_;
  int inFlight_ = 0;
  bool stopping_ = false;
  std::thread worker_;
};

// Installs the service behind onlineSettings() and http() (nullptr: off).
void installOnlineService(OnlineService* s);

}  // namespace sky
