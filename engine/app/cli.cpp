/*
 * Turns the command line into a running game and its exit status. parseCommandLine checks the
 * arguments; AppRun::start reads settings and any input script or recording, opens the store,
 * builds the runtime with its systems and opens the first scene. runMain then alternates
 * runOneFrame and waitForNextFrame until no frame is left, and finish writes the closing output.
 * Parts owns what the run shares: the runtime borrows the store by raw pointer, so the runtime has
 * to go first.
 */
#include "engine/app/cli.h"

#include <charconv>
#include <csignal>
#include <cstdlib>
#include <unistd.h>
#include <string_view>
#include <cstdio>
#include <iostream>
#include <functional>
#include <memory>

#include "engine/app/engine_types.h"
#include "engine/app/run_paths.h"
#include "engine/loop/runtime.h"
#include "engine/app/systems.h"
#include "engine/core/file_read.h"
#include "engine/core/services.h"
#include "engine/core/test_hooks.h"
#include "engine/input/run_recording.h"
#include "engine/input/script_player.h"
#include "engine/scene/content_id.h"
#include "engine/bot/level_check.h"
#include "engine/scene/assets.h"
#include "engine/store/sqlite_store.h"
#include "engine/store/store_path.h"
#include "engine/store/user_files.h"
#include "engine/systems/user_settings.h"
#include "platform/log.h"

namespace sky {
namespace {

// With a write report open (a test hook), every write that has been
// committed is reported as "key value" on that file descriptor, so that a
// crash test knows which writes had reached the file before it killed the
// game. The host's storeWritten hook hears of every committed write as well.
// A kill-after-write hook kills the game right after the Nth committed value.
std::function<void(std::string_view, std::int32_t)> commitReporter(int fd, long killAfter,
                                                                   std::function<void()> written) {
  // The count lives in the returned closure and goes up only when killAfter is positive. The line
  // goes out by a direct write before the kill, as text in a stdio buffer would be lost with the
  // process. Descriptors 0 to 2 count as no report.
  return [fd, killAfter, count = 0L, written = std::move(written)](std::string_view key, std::int32_t value) mutable {
    if (fd > 2) {
      const std::string line = std::string(key) + " " + std::to_string(value) + "\n";
      [[maybe_unused]] const auto n = ::write(fd, line.data(), line.size());
    }
    if (written) written();
    if (killAfter > 0 && ++count >= killAfter) ::raise(SIGKILL);
  };
}

// Writes the store could not take at once (its file busy or full) are
// tried again between frames.
class StoreRetry final : public RuntimeSystem {
 public:
  explicit StoreRetry(engine::SqliteStore& store) : store_(store) {}
  void beginFrame(Runtime&) override { store_.retryPending(); }

 private:
  // Borrowed from AppRun::Parts, which destroys the runtime, and this system with it, before the
  // store.
  engine::SqliteStore& store_;
};

// Succeeds only if the whole string is a number in T's range: "12x", " 12", "+12" and "" all fail.
// For "12x", out already holds 12 when false is returned, so use it only after true.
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
         "              [--seed N] [--trace] [--print-store] [--screenshot FILE.png] [--paths]\n"
         "              [--record-run FILE] [--replay-run FILE] [--content-id]\n";
}

// Reads the arguments one by one, then checks which options go together. A repeated option takes
// its last value. On failure the result is empty and the reason goes to *error, which may be null.
std::optional<CliOptions> parseCommandLine(int argc, const char* const* argv, std::string* error) {
  CliOptions o;
  auto fail = [&](const std::string& why) -> std::optional<CliOptions> {
    if (error) *error = why;
    return std::nullopt;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& out) -> bool {
      // The next argument is not taken if it starts with "--", so "--scene --trace" reports a
      // missing value instead of opening a scene called "--trace". "--frames -5" does pass here
      // and is refused by the range check.
      if (i + 1 >= argc || std::string_view(argv[i + 1]).starts_with("--")) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless")
      o.headless = true;
    else if (a == "--paths")
      o.paths = true;
    else if (a == "--content-id")
      o.contentId = true;
    else if (a == "--trace")
      o.trace = true;
    else if (a == "--print-store")
      o.printStore = true;
    else if (a == "--help" || a == "-h")
      o.help = true;
    else if (a == "--scene" || a == "--store" || a == "--settings" || a == "--until-scene" || a == "--input" ||
             a == "--record" || a == "--screenshot" || a == "--frames" || a == "--fps" || a == "--seed" ||
             a == "--record-run" || a == "--replay-run") {
      if (!value(v)) return fail(a + " needs a value");
      if (a == "--scene")
        o.scene = v;
      else if (a == "--store")
        o.store = v;
      else if (a == "--settings")
        o.settings = v;
      else if (a == "--until-scene")
        o.untilScene = v;
      else if (a == "--input")
        o.input = v;
      else if (a == "--record")
        o.record = v;
      else if (a == "--record-run")
        o.recordRun = v;
      else if (a == "--replay-run")
        o.replayRun = v;
      else if (a == "--screenshot")
        o.screenshot = v;
      else if (a == "--frames") {
        if (!parseNumber(v, o.frames) || o.frames < 0)
          return fail("--frames: expected a whole number >= 0, got '" + v + "'");
      } else if (a == "--fps") {
        // Written as a negated range so that "nan", which from_chars accepts, is refused: both
        // comparisons are false for it.
        if (!parseNumber(v, o.fps) || !(o.fps >= 1.0f && o.fps <= 1000.0f))
          return fail("--fps: expected a number from 1 to 1000, got '" + v + "'");
        // Makes start ask for a fixed frame time, even when the value given equals the default.
        o.fpsGiven = true;
      } else if (a == "--seed") {
        if (!parseNumber(v, o.seed)) return fail("--seed: expected a whole number >= 0, got '" + v + "'");
      }
    } else {
      return fail("unknown argument '" + a + "'");
    }
  }
  // These two print something and end without a run, so the rules below do not apply to them.
  if (o.paths || o.contentId) return o;
  if (!o.replayRun.empty() && !o.input.empty()) return fail("--replay-run holds its own input: drop --input");
  if (!o.replayRun.empty() && !o.headless) return fail("--replay-run needs --headless");
  if (o.headless && !o.screenshot.empty()) return fail("--screenshot needs a window (drop --headless)");
  // A negative frame count stands for no limit here, as the parser refuses one from the user. A
  // replay needs no further stop because start limits it to its recorded frames.
  if (o.headless && o.frames < 0 && o.untilScene.empty() && o.input.empty() && o.replayRun.empty())
    return fail("--headless needs --frames, --until-scene or --input to know when to stop");
  return o;
}

struct AppRun::Parts {
  CliOptions options;
  std::unique_ptr<DiskUserFiles> userFiles;
  std::unique_ptr<ProcessLevelChecker> checker;
  // The app's own context, made before the runtime's (which covers it):
  // the player's files and the checker are lent here, and go with it.
  RunContext context;
  std::unique_ptr<engine::SqliteStore> store;
  std::unique_ptr<Runtime> runtime;
  // Owned by the runtime once added as a system, so it must not be used after the runtime is
  // reset.
  ScriptPlayer* player = nullptr;
  // SKYHOP_KILL_AFTER_FRAME=N: killed right after frame N, for crash tests.
  long killAfterFrame = 0;
  long framesRun = 0;
  bool finished = false;
  int status = 0;

  ~Parts() {
    runtime.reset();  // scenes and subsystems may still write to the store
  }
};

// Returns null both on failure, with *status 2, and when the request is already done (--help,
// --paths, --content-id), with *status 0. Arguments, settings, recording and input script are all
// checked before the store is opened, so a mistake in them leaves it untouched.
std::unique_ptr<AppRun> AppRun::start(int argc, const char* const* argv, void (*registerGame)(), int* status,
                                      const CliHost& host) {
  auto failed = [status](const std::string& why) -> std::unique_ptr<AppRun> {
    std::fprintf(stderr, "skyhop: %s\n", why.c_str());
    *status = 2;
    return nullptr;
  };
  *status = 0;
  std::string err;
  auto parsed = parseCommandLine(argc, argv, &err);
  if (!parsed) return failed(err);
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
  ro.fixedFrameTime = o.fpsGiven;
  ro.seed = o.seed;
  ro.frameLimit = o.frames;
  ro.untilScene = o.untilScene;
  if (o.trace) ro.trace = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
  if (o.paths) {
    printRunPaths(o);
    return nullptr;
  }
  if (o.contentId) {
    const std::string id = contentId(&err);
    if (id.empty()) return failed(err);
    std::printf("%s\n", id.c_str());
    return nullptr;
  }
  std::vector<std::string> warnings;
  auto settings = loadRunSettings(runSettingsSources(o), &warnings, &err);
  for (const auto& w : warnings) logWarning(w);
  if (!settings) return failed(err);
  ro.settings = std::move(*settings);

  std::unique_ptr<ScriptPlayer> script;
  std::optional<RunRecording> replay;
  // A recording carries its own input script, played like one from --input. The parser refuses
  // both options together, so the block below cannot replace this script.
  if (!o.replayRun.empty()) {
    std::string text;
    if (!readWholeFile(o.replayRun, text)) return failed(o.replayRun + ": cannot read the run recording");
    replay = parseRunRecording(text, o.replayRun, &err);
    if (!replay) return failed(err);
    auto cmds = parseInputScript(replay->script, o.replayRun, &err);
    if (!cmds) return failed(err);
    script = std::make_unique<ScriptPlayer>(std::move(*cmds), o.replayRun);
    // The recorded frames end the run, not the script's last line.
    if (ro.frameLimit < 0) ro.frameLimit = static_cast<long long>(replay->deltas.size());
  }
  if (!o.input.empty()) {
    std::string text;
    if (!readFileLimited(o.input, text, kMaxAssetFileBytes, &err))
      return failed(o.input + ": cannot read the input script (" + err + ")");
    auto cmds = parseInputScript(text, o.input, &err);
    if (!cmds) return failed(err);
    script = std::make_unique<ScriptPlayer>(std::move(*cmds), o.input);
  }

  // From here on an early return destroys Parts, which takes down the runtime before the store and
  // the lent objects.
  auto parts = std::make_unique<Parts>();
  parts->options = o;
  parts->killAfterFrame = test_hooks::killAfterFrame();
  parts->store = engine::SqliteStore::open(o.store.empty() ? engine::defaultStorePath() : o.store, &err);
  if (!parts->store) return failed(err);
  // Opening can succeed with a store that is not persistent, so the host is told which kind it
  // got.
  if (host.storeOpened) host.storeOpened(parts->store->persistent(), err);
  const int fd = test_hooks::storeWriteFd();
  const long killAfterWrite = test_hooks::killAfterWrite();
  if (fd > 2 || killAfterWrite > 0 || host.storeWritten)
    parts->store->setCommitListener(commitReporter(fd, killAfterWrite, host.storeWritten));
  ro.store = parts->store.get();
  // User levels live next to the progress store.
  parts->userFiles = std::make_unique<DiskUserFiles>(
      userFilesRootFor(o.store.empty() ? engine::defaultStorePath() : o.store), host.storeWritten);
  installUserFiles(parts->userFiles.get());
  setSettingsWrittenListener(host.storeWritten);
  parts->checker = std::make_unique<ProcessLevelChecker>();
  parts->checker->setBlocking(o.headless);
  installLevelChecker(parts->checker.get());

  parts->runtime = std::make_unique<Runtime>(std::move(ro));
  Runtime& rt = *parts->runtime;
  if (!rt.init(&err)) return failed(err);
  // Taken before the move on the next line, which leaves script null; installSystems and finish
  // use this pointer.
  parts->player = script.get();
  if (script) rt.addSystem(std::move(script));
  rt.addSystem(std::make_unique<StoreRetry>(*parts->store));
  if (!installSystems(rt, o, parts->player, &err)) return failed(err);
  if (replay) {
    auto frames = std::make_unique<RecordedFrames>(std::move(replay->deltas));
    // The timer is a borrowed pointer to an object the runtime then owns as a system, so it must
    // be set before the move.
    rt.setFrameTimer(frames.get());
    rt.addSystem(std::move(frames));
    // Name and index must both match. A scene recorded at index 3 that now sits at index 4 is
    // refused, as the recording was made with another scene order.
    const int at = rt.scenes().roster().indexOf(replay->scene);
    int asked = -1;
    if (at < 0 || at != replay->buildIndex)
      return failed(o.replayRun + ": recorded in scene '" + replay->scene + "' (" + std::to_string(replay->buildIndex) +
                    "), which this game does not have at that index");
    // --scene may repeat the recorded scene, by index or by name; anything else contradicts the
    // recording.
    if (!o.scene.empty() && (parseNumber(o.scene, asked) ? asked != at : o.scene != replay->scene))
      return failed(o.replayRun + ": recorded in scene '" + replay->scene + "', not '" + o.scene + "'");
    // Starts the frame count and both clock times where the recording began, so code that reads
    // them sees the recorded values.
    rt.clock().restore(replay->startFrame, replay->startScaled, replay->startUnscaled);
  }

  std::vector<LoadError> errors;
  // The recording's scene comes first, then index 0 if none was asked for. A --scene value that is
  // wholly a number is taken as an index, so a scene named "2" cannot be opened by name here.
  bool opened;
  int index = 0;
  if (replay)
    opened = rt.openFirst(replay->buildIndex, errors);
  else if (o.scene.empty())
    opened = rt.openFirst(0, errors);
  else if (parseNumber(o.scene, index))
    opened = rt.openFirst(index, errors);
  else
    opened = rt.openFirst(o.scene, errors);
  if (!opened) return failed(errors.empty() ? "the first scene did not load" : errors.front().text());
  return std::unique_ptr<AppRun>(new AppRun(std::move(parts)));
}

AppRun::AppRun(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

// Ends a run that was not finished by hand; after an explicit finish() this does nothing more.
AppRun::~AppRun() { finish(); }

// Not to be called after finish(), which destroys the runtime; runningRuntime() returns null then.
Runtime& AppRun::runtime() { return *parts_->runtime; }

Runtime* AppRun::runningRuntime() const { return parts_->finished ? nullptr : parts_->runtime.get(); }

// Still works after finish(), since the store is kept until the AppRun itself goes.
std::string AppRun::storeLines() const {
  std::string out;
  if (parts_->store)
    for (const auto& [k, v] : parts_->store->allValues()) out += k + "=" + std::to_string(v) + "\n";
  return out;
}

// False means no further frame, though the frame just run was a full one. After finish() it
// returns false without touching the runtime.
bool AppRun::runOneFrame() {
  if (parts_->finished) return false;
  const bool more = parts_->runtime->runOneFrame();
  if (parts_->killAfterFrame > 0 && ++parts_->framesRun >= parts_->killAfterFrame) ::raise(SIGKILL);
  return more;
}

void AppRun::waitForNextFrame() {
  if (!parts_->finished) parts_->runtime->waitForNextFrame();
}

// Ends the run once; later calls return the same status. Everything that needs the runtime, from
// the player's failure to the state hash, has to come before the reset further down.
int AppRun::finish() {
  Parts& p = *parts_;
  if (p.finished) return p.status;
  p.finished = true;
  Runtime& rt = *p.runtime;
  if (p.player && !p.player->failure().empty()) {
    std::fprintf(stderr, "skyhop: %s\n", p.player->failure().c_str());
    p.status = 2;
  }
  rt.endRun();  // a recording that cannot be written fails the run
  // A non-zero status from the runtime replaces the 2 set for a failed script.
  if (rt.exitStatus() != 0) p.status = rt.exitStatus();
  if (!p.options.recordRun.empty()) {
    const SceneRun& last = lastSceneRun();
    // Prefers the recording of the last scene run. If that is empty, it takes what the active
    // recorder holds so far, and with no recorder the file is written empty.
    const std::string text = !last.recording.empty()    ? last.recording
                             : rt.system<RunRecorder>() ? rt.system<RunRecorder>()->current()
                                                        : std::string();
    std::FILE* f = std::fopen(p.options.recordRun.c_str(), "wb");
    // fclose is checked too, because buffered data may reach the disk only then, and a full disk
    // can first show up there.
    if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) {
      std::fprintf(stderr, "skyhop: %s: cannot write the run recording\n", p.options.recordRun.c_str());
      p.status = 2;
    }
  }
  if (p.options.trace) {
    char buf[32];
    // Padded to 16 hex digits, so a hash of 255 prints as 00000000000000ff.
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(rt.stateHash()));
    std::printf("state %s\n", buf);
  }
  // Scenes and subsystems may still write to the store as they go down, so this comes before the
  // listing to include those values.
  p.runtime.reset();
  if (p.options.printStore)
    for (const auto& [k, v] : p.store->allValues()) std::printf("%s=%d\n", k.c_str(), v);
  std::fflush(stdout);
  return p.status;
}

// --check-level is recognised only as the first argument and runs without an AppRun, so no
// progress store is opened here. Anywhere else parseCommandLine refuses it as unknown.
int runMain(int argc, const char* const* argv, void (*registerGame)()) {
  if (argc > 1 && std::string_view(argv[1]) == "--check-level") {
    registerEngineTypes();
    if (registerGame) registerGame();
    return runCheckLevel(argc, argv);
  }
  int status = 0;
  auto run = AppRun::start(argc, argv, registerGame, &status);
  // No run is not always an error: after --help or --paths the status is 0.
  if (!run) return status;
  while (run->runOneFrame()) run->waitForNextFrame();
  return run->finish();
}

}  // namespace sky
