// The command line of the game binary (see docs/command-line.md).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace sky {

struct CliOptions {
  bool headless = false;
  std::string scene;  // name or build index; empty = build index 0
  std::string store;  // empty = the user's data directory
  std::string settings;
  long long frames = -1;
  float fps = 60.0f;
  bool fpsGiven = false;  // with a window too, each frame then advances 1/fps s
  std::string untilScene;
  std::string input;
  std::string record;
  std::string recordRun;  // the run of the last scene left, written at the end
  std::string replayRun;  // a run recording, replayed frame by frame
  std::uint64_t seed = 0;
  bool trace = false;
  bool printStore = false;
  std::string screenshot;
  bool help = false;
  bool paths = false;  // print where the game reads and writes, then stop
  bool contentId = false;  // print the fingerprint of the game's content, then stop
};

// Parses argv; nullopt with a one-line reason in *error.
std::optional<CliOptions> parseCommandLine(int argc, const char* const* argv, std::string* error);
const char* usageText();

class Runtime;

// What a host that embeds the run may want to hear.
struct CliHost {
  // After the store opened: false with the reason when progress will not be
  // kept (the session runs on an in-memory store).
  std::function<void(bool persistent, const std::string& why)> storeOpened;
  // After every committed store write.
  std::function<void()> storeWritten;
};

// One run of the game binary, set up from its command line, that a host
// drives one frame per call: the desktop loop in runMain, a browser's
// animation frame, a phone's render callback.
//
//   int status = 0;
//   auto run = AppRun::start(argc, argv, &registerGame, &status);
//   if (!run) return status;
//   while (run->runOneFrame()) run->waitForNextFrame();
//   return run->finish();
class AppRun {
 public:
  // Parses the arguments, registers the component types, reads the settings
  // and the input script, opens the store and the first scene. nullptr when
  // the run ends before its first frame; *status is then 0 (--help, usage
  // printed) or 2 (the reason printed on standard error).
  static std::unique_ptr<AppRun> start(int argc, const char* const* argv, void (*registerGame)(), int* status,
                                       const CliHost& host = {});
  ~AppRun();
  AppRun(const AppRun&) = delete;
  AppRun& operator=(const AppRun&) = delete;

  // Exactly one frame: poll, step, draw, present. False once the run should
  // end (quit, --frames, --until-scene, the input script's end); then call
  // finish() and stop calling this.
  bool runOneFrame();
  // Between two calls of a self-driven loop: sleeps to hold the window's
  // frame cap (returns at once headless or uncapped).
  void waitForNextFrame();
  // Ends the run once: the screenshot and recording, the --trace state
  // line, --print-store. Returns the exit status. The destructor calls it
  // if the host has not.
  int finish();

  // The run's runtime, until finish().
  Runtime& runtime();
  // The same, or null once the run has finished.
  Runtime* runningRuntime() const;
  // Every stored key as "key=value" lines, sorted by key.
  std::string storeLines() const;

 private:
  struct Parts;
  explicit AppRun(std::unique_ptr<Parts> parts);
  std::unique_ptr<Parts> parts_;
};

// Runs the game to its end. `registerGame` registers the game's component
// types.
int runMain(int argc, const char* const* argv, void (*registerGame)());

}  // namespace sky
