/*
 * Sends HTTP requests without holding up the game and runs their callbacks on the thread that
 * calls beginFrame() or drain(). request() wraps each call in a Job, which moves from queue_ (or
 * fetching_ in the browser) to done_, where deliver() picks it up. mutex_ guards these containers
 * and inFlight_. http() gives callers the installed service, or a substitute that answers at once
 * when there is none.
 */
#include "engine/net/online_service.h"

#include <chrono>
#include <cstdlib>

#if !defined(__EMSCRIPTEN__)
#include <httplib.h>
#endif

#include "engine/core/json_reader.h"
#include "engine/net/web_fetch.h"
#include "engine/scene/content_id.h"
#include "platform/log.h"

namespace sky {

namespace {

OnlineService* installed = nullptr;

// Without a service (tests, tools) online is off and requests answer at once.
class OfflineHttp final : public Http {
 public:
  void request(const std::string&, const std::string&, Headers, std::string, Done done) override {
    // The callback runs inside request() here, whereas OnlineService defers it to deliver().
    if (done) done(HttpAnswer{0, "", "online is off"});
  }
  int pending() const override { return 0; }
  bool setEnabled(bool, std::string* why) override {
    if (why) *why = "online play is not available here";
    return false;
  }
};

// The browser applies this to the whole fetch; the worker turns it into a read timeout of 60000 /
// 1000 = 60 seconds.
constexpr int kRequestTimeoutMs = 60000;

bool plainServer(const std::string& s) {
  if (s.rfind("http://", 0) != 0 && s.rfind("https://", 0) != 0) return false;
  if (s.back() == '/') return false;
  for (char c : s)
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f) return false;
  return true;
}

}  // namespace

bool readOnlineSettings(const Settings& s, OnlineSettings& out, std::string* error) {
  JsonReader r(s.file());
  const nlohmann::json& sec = s.section("online");
  const std::string p = "/online";
  constexpr const char* kAddress = "expected an address like \"https://skyhop.example\" (no trailing slash)";
  // Filled in first and copied to out only on success, so a bad section leaves the caller's
  // settings untouched.
  OnlineSettings o;
  const bool ok = [&] {
    if (!r.onlyKeys(sec, p, {"enabled", "server", "name"}) || !r.readBool(sec, p, "enabled", o.enabled) ||
        !r.readText(sec, p, "server", o.server, kAddress) || !r.readText(sec, p, "name", o.name, "expected a name"))
      return false;
    if (!o.server.empty() && !plainServer(o.server)) return r.fail(JsonReader::join(p, "server"), kAddress);
    if (o.name.size() > 64) return r.fail(JsonReader::join(p, "name"), "expected a name");
    if (o.server.empty()) {
      // A web page (or a packager) may name the server in place of the file.
      const char* env = std::getenv("SKYHOP_SERVER");
      // Consulted only when the file names no server; a malformed value is ignored, and then
      // enabled without a server still fails below.
      if (env && *env && plainServer(env)) o.server = env;
    }
    return !(o.enabled && o.server.empty()) ||
           r.fail(JsonReader::join(p, "server"), "online is on but no server is given");
  }();
  if (!ok) return r.report(error);
  out = o;
  return true;
}

OnlineService::OnlineService(OnlineSettings settings, SaveChoice save)
    : settings_(std::move(settings)), save_(std::move(save)) {
  if (settings_.enabled) startSending();
}

void OnlineService::startSending() {
#if defined(__EMSCRIPTEN__)
  web_fetch::setListener([this](int id, HttpAnswer a) {
    std::lock_guard lock(mutex_);
    auto it = fetching_.find(id);
    // An id that is no longer in fetching_ has nobody waiting for it.
    if (it == fetching_.end()) return;
    it->second->answer = std::move(a);
    done_.push_back(std::move(it->second));
    fetching_.erase(it);
  });
#else
  // Turning online on twice must not assign over a running thread, which would terminate the
  // program. The worker also stays alive while online is off.
  if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
#endif
}

OnlineService::~OnlineService() {
#if defined(__EMSCRIPTEN__)
  web_fetch::setListener(nullptr);
#endif
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // The worker checks stopping_ before the queue, so jobs still queued are dropped without a
  // callback, but a request already being sent is waited for.
  if (worker_.joinable()) worker_.join();
  if (installed == this) installed = nullptr;
}

bool OnlineService::setEnabled(bool on, std::string* why) {
  if (on && settings_.server.empty()) {
    if (why) *why = "no server address is known (see the settings)";
    return false;
  }
  // The choice holds for this run even when it cannot be kept.
  std::string error;
  if (save_ && !save_(on, &error)) logWarning("online: " + error + "; the choice holds until the game ends");
  settings_.enabled = on;
  if (on) startSending();
  logInfo(on ? "online: turned on" : "online: turned off");
  return true;
}

void OnlineService::endRun(Runtime&) {
#if !defined(__EMSCRIPTEN__)
  // Not done in the browser: answers arrive through the page's event loop, which cannot run while
  // this waits.
  drain(kEndWaitMs);
#endif
}

void OnlineService::request(const std::string& method, const std::string& path, Headers headers, std::string body,
                            Done done) {
  auto job = std::make_unique<Job>(Job{method, path, std::move(headers), std::move(body), std::move(done), {}});
  std::lock_guard lock(mutex_);
  // Counted even when online is off, because deliver() subtracts one for every job it takes from
  // done_.
  ++inFlight_;
  if (!settings_.enabled) {
    job->answer.error = "online is off";
    done_.push_back(std::move(job));
    return;
  }
#if defined(__EMSCRIPTEN__)
  const int id = ++nextFetch_;
  // The Job stays at the same heap address when its pointer moves into the map, so j remains
  // valid. Holding mutex_ across start() cannot deadlock with the listener, since no answer comes
  // inside start().
  Job& j = *job;
  fetching_[id] = std::move(job);
  web_fetch::start(id, j.method, settings_.server + j.path, j.headers, j.body, kRequestTimeoutMs);
#else
  queue_.push_back(std::move(job));
  wake_.notify_one();
#endif
}

int OnlineService::pending() const {
  std::lock_guard lock(mutex_);
  return inFlight_;
}

void OnlineService::beginFrame(Runtime&) { deliver(); }

void OnlineService::deliver() {
  std::vector<std::unique_ptr<Job>> ready;
  {
    std::lock_guard lock(mutex_);
    if (done_.empty()) return;
    // Callbacks run without the lock so that they may call request(), which takes it. A job they
    // finish at once lands in the emptied done_ and waits for the next deliver().
    ready.swap(done_);
  }
  for (auto& j : ready) {
    if (j->done) j->done(j->answer);
    std::lock_guard lock(mutex_);
    // Lowered after the callback, so pending() still counts a request while its callback runs.
    --inFlight_;
  }
}

void OnlineService::drain(int timeoutMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (pending() > 0 && std::chrono::steady_clock::now() < until) {
    deliver();
    std::unique_lock lock(mutex_);
    // Sleeps at most 20 ms at a time, then rechecks the deadline. Callbacks may add requests,
    // which extend the wait but never past the deadline's check.
    answered_.wait_for(lock, std::chrono::milliseconds(20), [this] { return !done_.empty() || inFlight_ == 0; });
  }
  // Picks up answers that came in during the last wait.
  deliver();
}

void OnlineService::work() {
#if !defined(__EMSCRIPTEN__)
  // One client serves the worker's whole life, so requests go out one after another in queue
  // order.
  httplib::Client client(settings_.server);
  client.set_connection_timeout(5, 0);
  client.set_read_timeout(kRequestTimeoutMs / 1000, 0);
  client.set_write_timeout(20, 0);
  for (;;) {
    std::unique_ptr<Job> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    httplib::Headers headers(job->headers.begin(), job->headers.end());
    httplib::Result r = job->method == "POST" ? client.Post(job->path.c_str(), headers, job->body, "application/json")
                        : job->method == "DELETE" ? client.Delete(job->path.c_str(), headers)
                                                  : client.Get(job->path.c_str(), headers);
    // Any HTTP response counts as an answer, even a 404; error is set only when none arrived.
    if (r) {
      job->answer.status = r->status;
      job->answer.body = std::move(r->body);
    } else {
      job->answer.error = "no answer from " + settings_.server + " (" + httplib::to_string(r.error()) + ")";
    }
    std::lock_guard lock(mutex_);
    done_.push_back(std::move(job));
    answered_.notify_all();
  }
#endif
}

void installOnlineService(OnlineService* s) { installed = s; }

const OnlineSettings& onlineSettings() {
  static const OnlineSettings off;
  return installed ? installed->settings() : off;
}

Http& http() {
  static OfflineHttp offline;
  if (installed) return *installed;
  return offline;
}

const std::string& contentFingerprint() {
  // Computed on the first call and kept, so a failure is logged once and stays an empty string.
  static const std::string id = [] {
    std::string why;
    std::string s = contentId(&why);
    if (s.empty()) logWarning("online: " + why);
    return s;
  }();
  return id;
}

}  // namespace sky
