// The runtime's side of online play: the "online" settings section, and
// HTTP whose answers are handed to the game between frames: on a worker
// thread, or through the page's fetch in the browser build.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/loop/runtime_system.h"
#include "engine/loop/settings.h"
#include "platform/online.h"

namespace sky {

// Reads the "online" section; false with "<file>: /online/<field>: ...".
bool readOnlineSettings(const Settings& s, OnlineSettings& out, std::string* error);

class OnlineService final : public RuntimeSystem, public Http {
 public:
  // Keeps the player's choice to go online in their settings; false with why.
  using SaveChoice = std::function<bool(bool enabled, std::string* why)>;
  explicit OnlineService(OnlineSettings settings, SaveChoice save = {});
  ~OnlineService() override;

  void request(const std::string& method, const std::string& path, Headers headers, std::string body,
               Done done) override;
  int pending() const override;
  bool setEnabled(bool on, std::string* why) override;
  void beginFrame(Runtime& rt) override;
  // A run that ends gives its requests a few seconds to be answered, so
  // that a win just before quitting is still sent.
  void endRun(Runtime&) override;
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
  void startSending();

  OnlineSettings settings_;
  SaveChoice save_;
  mutable std::mutex mutex_;
  std::condition_variable wake_, answered_;
  std::deque<std::unique_ptr<Job>> queue_;
  std::vector<std::unique_ptr<Job>> done_;  // a vector: an empty one costs a frame no allocation
  int inFlight_ = 0;
  bool stopping_ = false;
  std::thread worker_;
#if defined(__EMSCRIPTEN__)
  std::map<int, std::unique_ptr<Job>> fetching_;  // the page's requests on their way
  int nextFetch_ = 0;
#endif
};

// Installs the service behind onlineSettings() and http() (nullptr: off).
void installOnlineService(OnlineService* s);

}  // namespace sky
