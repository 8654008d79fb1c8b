#include "engine/app/cli.h"

#include <charconv>
#include <cstdlib>
#include <unistd.h>
#include <string_view>
#include <cstdio>
#include <iostream>
#include <functional>
#include <memory>

#include "engine/app/engine_types.h"
#include "engine/app/runtime.h"
#include "engine/app/systems.h"
#include "engine/core/services.h"
#include "engine/input/script_player.h"
#include "engine/scene/assets.h"
#include "engine/store/sqlite_store.h"
#include "engine/store/store_path.h"

namespace sky {
namespace {

// With SKYHOP_STORE_WRITE_FD set, every write that has been committed is
// reported as "key value" on that file descriptor, so that a crash test
// knows which writes had returned before it killed the game.
// The host's storeWritten hook hears of every committed write as well.
class ReportingStore final : public ProgressStore {
 public:
  ReportingStore(ProgressStore& inner, int fd, std::function<void()> written)
      : inner_(inner), fd_(fd), written_(std::move(written)) {}
  std::int32_t getInt(std::string_view key) override { return inner_.getInt(key); }
  bool setInt(std::string_view key, std::int32_t value) override {
    const bool ok = inner_.setInt(key, value);
    if (ok && fd_ > 2) {
      const std::string line = std::string(key) + " " + std::to_string(value) + "\n";
      [[maybe_unused]] const auto n = ::write(fd_, line.data(), line.size());
    }
    if (ok && written_) written_();
    return ok;
  }

 private:
  ProgressStore& inner_;
  int fd_;
  std::function<void()> written_;
};

template <class T>
bool parseNumber(const std::string& s, T& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e;
}

}  // namespace

const char* usageText() {
  return "usage: skyhop [--headless] [--scene NAME|INDEX] [--store PATH] [--settings PATH]\n"
         "              [--frames N] [--fps F] [--until-scene NAME] [--input FILE] [--record FILE]\n"
         "              [--seed N] [--trace] [--print-store] [--screenshot FILE.png]\n";
}

std::optional<CliOptions> parseCommandLine(int argc, const char* const* argv, std::string* error) {
  CliOptions o;
  auto fail = [&](const std::string& why) -> std::optional<CliOptions> {
    if (error) *error = why;
    return std::nullopt;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= argc || std::string_view(argv[i + 1]).starts_with("--")) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") o.headless = true;
    else if (a == "--trace") o.trace = true;
    else if (a == "--print-store") o.printStore = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--scene" || a == "--store" || a == "--settings" || a == "--until-scene" || a == "--input" ||
             a == "--record" || a == "--screenshot" || a == "--frames" || a == "--fps" || a == "--seed") {
      if (!value(v)) return fail(a + " needs a value");
      if (a == "--scene") o.scene = v;
      else if (a == "--store") o.store = v;
      else if (a == "--settings") o.settings = v;
      else if (a == "--until-scene") o.untilScene = v;
      else if (a == "--input") o.input = v;
      else if (a == "--record") o.record = v;
      else if (a == "--screenshot") o.screenshot = v;
      else if (a == "--frames") {
        if (!parseNumber(v, o.frames) || o.frames < 0) return fail("--frames: expected a whole number >= 0, got '" + v + "'");
      } else if (a == "--fps") {
        if (!parseNumber(v, o.fps) || !(o.fps >= 1.0f && o.fps <= 1000.0f))
          return fail("--fps: expected a number from 1 to 1000, got '" + v + "'");
      } else if (a == "--seed") {
        if (!parseNumber(v, o.seed)) return fail("--seed: expected a whole number >= 0, got '" + v + "'");
      }
    } else {
      return fail("unknown argument '" + a + "'");
    }
  }
  if (o.headless && !o.screenshot.empty()) return fail("--screenshot needs a window (drop --headless)");
  if (o.headless && o.frames < 0 && o.untilScene.empty() && o.input.empty())
    return fail("--headless needs --frames, --until-scene or --input to know when to stop");
  return o;
}

struct CliRun::State {
  CliOptions options;
  std::unique_ptr<engine::SqliteStore> store;
  std::unique_ptr<ReportingStore> reporting;
  std::unique_ptr<Runtime> runtime;
  ScriptPlayer* player = nullptr;
  long long frames = 0;
  bool untilReached = false;
  bool ended = false;
};

CliRun::CliRun() : s_(std::make_unique<State>()) {}

CliRun::~CliRun() {
  if (s_->ended) return;
  s_->runtime.reset();
  installStore(nullptr);
}

std::unique_ptr<CliRun> CliRun::start(int argc, const char* const* argv, void (*registerGame)(), int* status,
                                      const CliHost& host) {
  *status = 0;
  std::string err;
  auto parsed = parseCommandLine(argc, argv, &err);
  if (!parsed) {
    std::fprintf(stderr, "skyhop: %s\n", err.c_str());
    *status = 2;
    return nullptr;
  }
  const CliOptions& o = *parsed;
  if (o.help) {
    std::fputs(usageText(), stdout);
    return nullptr;
  }

  registerEngineTypes();
  if (registerGame) registerGame();

  RuntimeOptions ro;
  ro.headless = o.headless;
  ro.fps = o.fps;
  ro.seed = o.seed;
  if (o.trace) ro.trace = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
  if (!o.settings.empty()) {
    auto s = Settings::load(o.settings, &err);
    if (!s) {
      std::fprintf(stderr, "skyhop: %s\n", err.c_str());
      *status = 2;
      return nullptr;
    }
    ro.settings = std::move(*s);
  } else if (auto def = resolveAssetPath("settings/default.json", nullptr)) {
    auto s = Settings::load(*def, &err);
    if (!s) {
      std::fprintf(stderr, "skyhop: %s\n", err.c_str());
      *status = 2;
      return nullptr;
    }
    ro.settings = std::move(*s);
  }

  std::unique_ptr<ScriptPlayer> script;
  if (!o.input.empty()) {
    std::string text;
    if (!readWholeFile(o.input, text)) {
      std::fprintf(stderr, "skyhop: %s: cannot read the input script\n", o.input.c_str());
      *status = 2;
      return nullptr;
    }
    auto cmds = parseInputScript(text, o.input, &err);
    if (!cmds) {
      std::fprintf(stderr, "skyhop: %s\n", err.c_str());
      *status = 2;
      return nullptr;
    }
    script = std::make_unique<ScriptPlayer>(std::move(*cmds), o.input);
  }

  std::unique_ptr<CliRun> run(new CliRun());
  State& st = *run->s_;
  st.options = o;
  st.store = engine::SqliteStore::open(o.store.empty() ? engine::defaultStorePath() : o.store, &err);
  if (!st.store) {
    std::fprintf(stderr, "skyhop: %s\n", err.c_str());
    *status = 2;
    st.ended = true;
    return nullptr;
  }
  if (host.storeOpened) host.storeOpened(st.store->persistent(), err);
  int fd = -1;
  if (const char* env = std::getenv("SKYHOP_STORE_WRITE_FD"); env && *env)
    if (!parseNumber(std::string(env), fd) || fd <= 2) fd = -1;
  if (fd > 2 || host.storeWritten) st.reporting = std::make_unique<ReportingStore>(*st.store, fd, host.storeWritten);
  installStore(st.reporting ? static_cast<ProgressStore*>(st.reporting.get()) : st.store.get());

  auto fail = [&](const std::string& why) -> std::unique_ptr<CliRun> {
    std::fprintf(stderr, "skyhop: %s\n", why.c_str());
    st.runtime.reset();
    installStore(nullptr);
    st.ended = true;
    *status = 2;
    return nullptr;
  };
  st.runtime = std::make_unique<Runtime>(std::move(ro));
  Runtime& rt = *st.runtime;
  if (!rt.init(&err)) return fail(err);
  st.player = script.get();
  if (script) rt.addSystem(std::move(script));
  if (!installSystems(rt, o, st.player, &err)) return fail(err);

  std::vector<LoadError> errors;
  bool opened;
  int index = 0;
  if (o.scene.empty()) opened = rt.openFirst(0, errors);
  else if (parseNumber(o.scene, index)) opened = rt.openFirst(index, errors);
  else opened = rt.openFirst(o.scene, errors);
  if (!opened) return fail(errors.empty() ? "the first scene did not load" : errors.front().text());
  return run;
}

bool CliRun::step() {
  State& st = *s_;
  if (st.ended) return false;
  Runtime& rt = *st.runtime;
  const CliOptions& o = st.options;
  if (rt.quitRequested()) return false;
  if (o.frames >= 0 && st.frames >= o.frames) return false;
  runFrame(rt);
  ++st.frames;
  if (!o.untilScene.empty() && rt.scenes().activeName() == o.untilScene) {
    // Quit once that scene has run its first frame.
    if (st.untilReached) return false;
    st.untilReached = true;
  }
  if (st.player && st.player->finished() && o.frames < 0 && o.untilScene.empty()) {
    runFrame(rt);
    return false;
  }
  return !rt.quitRequested();
}

int CliRun::finish() {
  State& st = *s_;
  if (st.ended) return 0;
  st.ended = true;
  const CliOptions& o = st.options;
  int status = 0;
  {
    Runtime& rt = *st.runtime;
    if (st.player && !st.player->failure().empty()) {
      std::fprintf(stderr, "skyhop: %s\n", st.player->failure().c_str());
      status = 2;
    }
    if (rt.exitStatus() != 0) status = rt.exitStatus();
    rt.endRun();
    if (o.trace) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(rt.stateHash()));
      std::printf("state %s\n", buf);
    }
  }
  st.runtime.reset();
  if (o.printStore)
    for (const auto& [k, v] : st.store->allValues()) std::printf("%s=%d\n", k.c_str(), v);
  std::fflush(stdout);
  installStore(nullptr);
  return status;
}

std::string CliRun::storeLines() const {
  std::string out;
  if (s_->store)
    for (const auto& [k, v] : s_->store->allValues()) out += k + "=" + std::to_string(v) + "\n";
  return out;
}

Runtime* CliRun::runtime() const { return s_->ended ? nullptr : s_->runtime.get(); }

int runMain(int argc, const char* const* argv, void (*registerGame)()) {
  int status = 0;
  auto run = CliRun::start(argc, argv, registerGame, &status);
  if (!run) return status;
  while (run->step()) {
  }
  return run->finish();
}

}  // namespace sky
