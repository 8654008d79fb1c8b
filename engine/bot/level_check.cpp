/*
 * Finds out whether a level can be won by having the bot play it outside the running game. On
 * Unix, start() spawns a program with --check-level; that child enters runCheckLevel, prints
 * progress lines into a pipe and leaves its result in a JSON file. In a browser a worker takes the
 * child's place and answers with short strings. In both cases the caller polls until the state is
 * no longer Running, and a new start() cancels the run before it.
 */
#include "engine/bot/level_check.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#define SKYHOP_CHILD_PROCESSES 1
extern char** environ;
#endif

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#define SKYHOP_WORKER_CHECKS 1
#endif

#include "engine/bot/bot_run.h"
#include "engine/core/json_read.h"
#include "engine/core/log_sink.h"
#include "engine/core/run_context.h"
#include "engine/scene/assets.h"

#ifdef SKYHOP_WORKER_CHECKS
// A page cannot start processes: the check runs in a Web Worker holding a
// second, headless copy of the game (web/check_worker.js), given the files.
// clang-format off
EM_JS(int, skyhopJsCheckStart, (const char* argsJson, const char* sceneText, const char* planText), {
  if (!Module.skyhopCheckStart) return 0;
  return Module.skyhopCheckStart(JSON.parse(UTF8ToString(argsJson)), UTF8ToString(sceneText), UTF8ToString(planText)) ? 1 : 0;
});
// clang-format on
// "running P", "done RESULTJSON" or "failed WHY"; the caller frees it.
// clang-format off
EM_JS(char*, skyhopJsCheckPoll, (), {
  var t = Module.skyhopCheckPoll ? Module.skyhopCheckPoll() : 'failed no check runs';
  var n = lengthBytesUTF8(t) + 1;
  var p = _malloc(n);
  stringToUTF8(t, p, n);
  return p;
});
// clang-format on
// clang-format off
EM_JS(void, skyhopJsCheckCancel, (), {
  if (Module.skyhopCheckCancel) Module.skyhopCheckCancel();
});
// clang-format on
#endif

namespace sky {
namespace {

// Used when no checker has been lent, so that levelChecker() can return a reference and callers
// need no null test.
class NoChecker final : public LevelChecker {
 public:
  bool start(const Request&, std::string* error) override {
    if (error) *error = "checking a level needs the desktop game";
    return false;
  }
  Status poll() override { return {}; }
  void cancel() override {}
};

bool writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

// Turns the JSON written by runCheckLevel into a status. Only "won" is a win and only "broken" a
// failure; every other outcome becomes Lost, so a bot that ran out of time ("timeout") counts as
// not having beaten the level.
[[maybe_unused]] void readResult(const std::string& text, LevelChecker::Status& status) {
  auto doc = parseJsonLimited(text, "", nullptr).value_or(nlohmann::json());
  if (!doc.is_object()) {
    status.state = LevelChecker::State::Failed;
    status.error = "the check ended without a result";
    return;
  }
  const std::string outcome = doc.value("outcome", std::string());
  status.seconds = doc.value("seconds", 0.0f);
  status.furthestX = doc.value("furthestX", 0.0f);
  status.script = doc.value("script", std::string());
  status.error = doc.value("error", std::string());
  status.progress = 1.0f;
  status.state = outcome == "won"      ? LevelChecker::State::Won
                 : outcome == "broken" ? LevelChecker::State::Failed
                                       : LevelChecker::State::Lost;
}

// The child's arguments after SCENE PLAN RESULT: the bot's rules go with
// every check, so the child plays by the game's rules, not by guesses.
[[maybe_unused]] std::vector<std::string> checkArguments(const LevelChecker::Request& req) {
  // runCheckLevel reads these by position as argv[5] to argv[11], so both lists must change
  // together.
  const BotRules& r = req.rules;
  return {r.playerTag,  r.feetChild,   std::to_string(r.groundMask), r.starTag,
          req.winScene, req.loseScene, std::to_string(req.seconds)};
}

bool parseMask(const char* text, unsigned long& out) {
  const char* end = text + std::strlen(text);
  const auto r = std::from_chars(text, end, out);
  // The whole text must be one number that fits 32 bits and is not 0: "12" passes, while "12x",
  // "-1", an empty string and "4294967296" are refused.
  return r.ec == std::errc() && r.ptr == end && out > 0 && out <= 0xffffffffUL;
}

}  // namespace

void installLevelChecker(LevelChecker* checker) { lend(checker); }

LevelChecker& levelChecker() {
  static NoChecker none;  // holds nothing
  LevelChecker* checker = lent<LevelChecker>();
  return checker ? *checker : none;
}

// A check still running is stopped here, so it does not outlive the checker.
ProcessLevelChecker::~ProcessLevelChecker() { cancel(); }

bool ProcessLevelChecker::start(const Request& req, std::string* error) {
  // One checker follows one run at a time, and the members below are about to be reused.
  cancel();
#ifdef SKYHOP_CHILD_PROCESSES
  planPath_ = req.sceneFile + ".plan";
  resultPath_ = req.sceneFile + ".check";
  // A result left by an earlier check would pass for this one's if the child ended before writing
  // its own.
  std::remove(resultPath_.c_str());
  if (!writeText(planPath_, req.planText)) {
    if (error) *error = planPath_ + ": cannot write the bot's plan";
    return false;
  }
  int fds[2];
  if (pipe(fds) != 0) {
    if (error) *error = "cannot start the check (no pipe)";
    return false;
  }
  // On Linux /proc/self/exe leads to the running binary, so by default the child is another copy
  // of the same program.
  const std::string program = program_.empty() ? "/proc/self/exe" : program_;
  std::vector<std::string> args = {program, "--check-level", req.sceneFile, planPath_, resultPath_};
  for (std::string& a : checkArguments(req)) args.push_back(std::move(a));
  std::vector<char*> argv;
  // argv holds pointers into the strings of args, so it is built only after the last push_back,
  // which could have moved them. posix_spawn needs the closing null.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // The child's standard output becomes the write end of the pipe, which is how its progress lines
  // get here.
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // The parent must give up its own write end, or the pipe would never report end of file after
  // the child exits, and the blocking read in poll() would hang.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    if (error) *error = "cannot start the check (" + program + ")";
    return false;
  }
  // Lets poll() take what has arrived and return at once instead of waiting for the child's next
  // line.
  fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  pid_ = pid;
  pipe_ = fds[0];
  pending_.clear();
  status_ = Status{};
  status_.state = State::Running;
  return true;
#elif defined(SKYHOP_WORKER_CHECKS)
  std::string sceneText;
  if (!readWholeFile(req.sceneFile, sceneText)) {
    if (error) *error = req.sceneFile + ": cannot read the level";
    return false;
  }
  nlohmann::json args = {"--check-level", req.sceneFile, req.sceneFile + ".plan", req.sceneFile + ".check"};
  for (std::string& a : checkArguments(req)) args.push_back(std::move(a));
  if (!skyhopJsCheckStart(args.dump().c_str(), sceneText.c_str(), req.planText.c_str())) {
    if (error) *error = "cannot start the check (this browser offers no workers)";
    return false;
  }
  workerRunning_ = true;
  status_ = Status{};
  status_.state = State::Running;
  return true;
#else
  (void)req;
  if (error) *error = "checking a level needs the desktop game";
  return false;
#endif
}

LevelChecker::Status ProcessLevelChecker::poll() {
#ifdef SKYHOP_CHILD_PROCESSES
  // Without a child the last status stands, so a finished result can be polled again.
  if (pid_ < 0) return status_;
  char buf[512];
  for (;;) {
    const ssize_t n = read(pipe_, buf, sizeof buf);
    // Both end of file and an empty pipe stop the loop; whether the child has ended is left to
    // waitpid below.
    if (n <= 0) break;
    pending_.append(buf, static_cast<std::size_t>(n));
  }
  // Only whole lines are parsed. If "progress 0.4" arrives before the rest of "progress 0.467", it
  // stays in pending_ until its newline comes, so 0.4 is not taken for the value.
  for (std::size_t nl; (nl = pending_.find('\n')) != std::string::npos; pending_.erase(0, nl + 1)) {
    float p = 0.0f;
    if (std::sscanf(pending_.substr(0, nl).c_str(), "progress %f", &p) == 1) status_.progress = p;
  }
  int ws = 0;
  if (blocking_) {
    // The pipe is drained to its end before the wait, because a child facing a full pipe would
    // block in its write and never exit. Progress read here is thrown away, as the result follows
    // directly.
    fcntl(pipe_, F_SETFL, fcntl(pipe_, F_GETFL) & ~O_NONBLOCK);
    while (read(pipe_, buf, sizeof buf) > 0) {
    }
    if (waitpid(pid_, &ws, 0) == pid_) finish(ws);
  } else if (waitpid(pid_, &ws, WNOHANG) == pid_) {
    // WNOHANG returned the pid, so the child has ended and been reaped. While it still runs the
    // call gives 0 and the state stays Running.
    finish(ws);
  }
#elif defined(SKYHOP_WORKER_CHECKS)
  if (!workerRunning_) return status_;
  char* raw = skyhopJsCheckPoll();
  // Copied first, because the buffer comes from _malloc in skyhopJsCheckPoll and is freed on the
  // next line.
  const std::string reply = raw;
  std::free(raw);
  float p = 0.0f;
  if (reply.rfind("done ", 0) == 0) {
    workerRunning_ = false;
    // 5 is the length of "done ", so what remains is the result JSON; the 7 below does the same
    // for "failed ".
    readResult(reply.substr(5), status_);
  } else if (reply.rfind("failed ", 0) == 0) {
    workerRunning_ = false;
    status_.state = State::Failed;
    status_.error = "the check stopped: " + reply.substr(7);
  } else if (std::sscanf(reply.c_str(), "running %f", &p) == 1) {
    status_.progress = p;
  }
#endif
  return status_;
}

// Runs once the child has been reaped. Resetting pid_ makes later poll() and cancel() calls return
// early. The result file decides the outcome; the exit status only appears in the message when
// that file cannot be read, as -1 for a child ended by a signal.
void ProcessLevelChecker::finish(int waitStatus) {
#ifdef SKYHOP_CHILD_PROCESSES
  close(pipe_);
  pipe_ = -1;
  pid_ = -1;
  std::remove(planPath_.c_str());
  std::string text;
  const bool read = readWholeFile(resultPath_, text);
  std::remove(resultPath_.c_str());
  if (!read) {
    status_.state = State::Failed;
    status_.error = "the check ended without a result (status " +
                    std::to_string(WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1) + ")";
    return;
  }
  readResult(text, status_);
#else
  (void)waitStatus;
#endif
}

void ProcessLevelChecker::cancel() {
#ifdef SKYHOP_CHILD_PROCESSES
  if (pid_ < 0) return;
  // The child cannot catch SIGKILL, so the wait below is short. It is still needed, since an
  // unreaped child would remain as a zombie.
  kill(pid_, SIGKILL);
  int ws = 0;
  waitpid(pid_, &ws, 0);
  close(pipe_);
  pipe_ = -1;
  pid_ = -1;
  std::remove(planPath_.c_str());
  std::remove(resultPath_.c_str());
  status_.state = State::Cancelled;
#elif defined(SKYHOP_WORKER_CHECKS)
  if (!workerRunning_) return;
  skyhopJsCheckCancel();
  workerRunning_ = false;
  status_.state = State::Cancelled;
#endif
}

// The child's side of the check. It returns 2 for bad arguments or a result that could not be
// written, and 0 once a result is in place, even for a lost or broken run, because the outcome
// travels in the JSON.
int runCheckLevel(int argc, const char* const* argv) {
  unsigned long mask = 0;
  if (argc != 12 || !parseMask(argv[7], mask)) {
    std::fprintf(stderr,
                 "skyhop: --check-level SCENE PLAN RESULT PLAYERTAG FEETCHILD GROUNDMASK STARTAG WINSCENE "
                 "LOSESCENE SECONDS\n");
    return 2;
  }
  BotRun run;
  run.scene = argv[2];
  run.sceneIsFile = true;
  run.rules = {argv[5], argv[6], static_cast<std::uint32_t>(mask), argv[8]};
  run.winScene = argv[9];
  run.loseScene = argv[10];
  // atoi gives 0 for text that is not a number, which the clamp raises to 1 second; the longest
  // run is an hour.
  run.seconds = std::clamp(std::atoi(argv[11]), 1, 3600);
  const std::string resultPath = argv[4];
  nlohmann::json out;
  std::string text, err;
  // err stays empty when the file cannot be read, which is how the next line tells an unreadable
  // plan from one that does not parse.
  if (!readWholeFile(argv[3], text) || !parseBotPlan(argv[3], text, run.cues, &err)) {
    out = {{"outcome", "broken"}, {"error", err.empty() ? std::string(argv[3]) + ": cannot read the plan" : err}};
  } else {
    setLogSink([](LogLevel, std::string_view) {});
    run.progress = [](float f) {
      std::printf("progress %.3f\n", static_cast<double>(f));
      // Output to a pipe is buffered in blocks, so without the flush the parent would see progress
      // late and in bursts.
      std::fflush(stdout);
      return true;
    };
    const BotResult r = runLevelBot(run);
    // Indexed by the enum's value, so the order must match BotResult::Outcome: TimedOut is 2 and
    // gives "timeout".
    const char* names[] = {"won", "lost", "timeout", "cancelled", "broken"};
    out = {{"outcome", names[static_cast<int>(r.outcome)]},
           {"seconds", r.seconds},
           {"furthestX", r.furthestX},
           {"script", r.script},
           {"error", r.error}};
  }
  // Written under a temporary name and then renamed, so a reader of resultPath finds a complete
  // result or none, not half of one.
  const std::string tmp = resultPath + ".tmp";
  if (!writeText(tmp, out.dump()) || std::rename(tmp.c_str(), resultPath.c_str()) != 0) return 2;
  return 0;
}

}  // namespace sky
