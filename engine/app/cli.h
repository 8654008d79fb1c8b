// The command line of the game binary (see docs/command-line.md).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace sky {

class Runtime;

struct CliOptions {
  bool headless = false;
  std::string scene;  // name or build index; empty = build index 0
  std::string store;  // empty = the user's data directory
  std::string settings;
  long long frames = -1;
  float fps = 60.0f;
  std::string untilScene;
  std::string input;
  std::string record;
  std::uint64_t seed = 0;
  bool trace = false;
  bool printStore = false;
  std::string screenshot;
  bool help = false;
};

// Parses argv; nullopt with a one-line reason in *error.
std::optional<CliOptions> parseCommandLine(int argc, const char* const* argv, std::string* error);
const char* usageText();

// What a host that embeds the run may want to hear.
struct CliHost {
  // After the store opened: false with the reason when progress will not be
  // kept (the session runs on an in-memory store).
  std::function<void(bool persistent, const std::string& why)> storeOpened;
  // After every committed store write.
  std::function<void()> storeWritten;
};

// One run of the command line, driven a frame at a time by its host (the
// desktop's loop below, or a browser's animation frames).
class CliRun {
 public:
  // Parses argv and opens the first scene. nullptr when the run is over
  // already (bad arguments, a file that cannot be read, --help), with its
  // exit status in *status.
  static std::unique_ptr<CliRun> start(int argc, const char* const* argv, void (*registerGame)(), int* status,
                                       const CliHost& host = {});
  ~CliRun();
  CliRun(const CliRun&) = delete;
  CliRun& operator=(const CliRun&) = delete;

  // One frame. False once the run has ended (quit, --frames, --until-scene,
  // the end of the input script); then call finish().
  bool step();
  // The end of the run (the trace's state line, --print-store); returns the
  // exit status. Later calls do nothing.
  int finish();
  // Every stored key as "key=value" lines, sorted by key.
  std::string storeLines() const;
  // The running runtime; null once finished.
  Runtime* runtime() const;

 private:
  struct State;
  CliRun();
  std::unique_ptr<State> s_;
};

// Runs the game. `registerGame` registers the game's component types.
int runMain(int argc, const char* const* argv, void (*registerGame)());

}  // namespace sky
