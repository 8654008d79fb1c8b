#include "server/verify.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/app/cli.h"
#include "engine/scene/assets.h"
#include "engine/scene/roster.h"
#include "game/register.h"

namespace skyserver {

namespace fs = std::filesystem;

namespace {

bool writeFile(const fs::path& p, const std::string& bytes) {
  std::ofstream f(p, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f.flush());
}

std::string readFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The last "skyhop: ..." line the replay printed: why it did not start.
std::string lastFailure(const std::string& log) {
  std::istringstream in(log);
  std::string line, found;
  while (std::getline(in, line))
    if (line.rfind("skyhop: ", 0) == 0) found = line.substr(8);
  if (found.empty()) return "the replay stopped";
  // The replay's own temporary path means nothing to the player.
  for (std::size_t p; (p = found.find("/run.txt")) != std::string::npos;) {
    std::size_t start = found.rfind(' ', p);
    start = start == std::string::npos ? 0 : start + 1;
    found.replace(start, p + 8 - start, "recording");
  }
  return found;
}

}  // namespace

std::vector<int> levelIndices(std::string* error) {
  auto roster = sky::Roster::load(sky::assetsRoot() + "/scenes/roster.json", error);
  std::vector<int> out;
  if (!roster) return out;
  for (int i = 0; i < roster->size(); ++i) {
    const std::string& n = roster->at(i)->name;
    if (n.size() == 7 && n.rfind("Level", 0) == 0 && std::isdigit(static_cast<unsigned char>(n[5])) &&
        std::isdigit(static_cast<unsigned char>(n[6])))
      out.push_back(i);
  }
  return out;
}

int verifyMain(int argc, char** argv) {
  if (argc != 5) {
    std::fputs("usage: skyhop-server verify DIR LEVEL FPS\n", stderr);
    return 2;
  }
  const fs::path dir = argv[2];
  const std::string level = argv[3];
  const double fps = std::atof(argv[4]);
  const std::string settings = (dir / "settings.json").string();
  writeFile(settings, "{}\n");  // the shipped defaults, never a player's file
  std::vector<std::string> args = {"skyhop", "--headless", "--settings", settings, "--store",
                                   (dir / "p.db").string(), "--scene", level};
  const std::string run = (dir / "run.txt").string();
  if (fps > 0.0) {
    char f[32];
    std::snprintf(f, sizeof f, "%g", fps);
    args.insert(args.end(), {"--input", run, "--fps", f, "--until-scene", "WinScene", "--frames",
                             std::to_string(static_cast<long long>(600.0 * fps))});
  } else {
    args.insert(args.end(), {"--replay-run", run});
  }
  std::vector<const char*> cargs;
  for (const auto& a : args) cargs.push_back(a.c_str());
  int status = 0;
  auto game = sky::AppRun::start(static_cast<int>(cargs.size()), cargs.data(), &skyhop::registerGameTypes, &status);
  nlohmann::json result = {{"won", false}};
  if (!game) return status ? status : 2;
  while (game->runOneFrame()) {
  }
  status = game->finish();
  if (status != 0) return status;
  int lastWin = 0, best = 0;
  std::istringstream lines(game->storeLines());
  const std::string bestKey = "BestTime" + level + "=";
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("LastWinTime=", 0) == 0) lastWin = std::atoi(line.c_str() + 12);
    if (line.rfind(bestKey, 0) == 0) best = std::atoi(line.c_str() + bestKey.size());
  }
  if (lastWin > 0 && best == lastWin) {
    result["won"] = true;
    result["ms"] = lastWin;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir / "ghosts", ec))
      if (e.path().extension() == ".run") fs::copy_file(e.path(), dir / "ghost.run", ec);
  } else {
    result["reason"] = "the replay does not win the level";
  }
  writeFile(dir / "result.json", result.dump());
  return 0;
}

Verdict verifyRun(const Replay& r, const Config& c) {
  Verdict v;
  const char* tmp = std::getenv("TMPDIR");
  std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/skyhop-verify-XXXXXX";
  if (!mkdtemp(tmpl.data())) {
    v.reason = "the server could not replay the run (no scratch folder)";
    return v;
  }
  const fs::path dir = tmpl;
  struct Cleanup {
    fs::path d;
    ~Cleanup() {
      std::error_code ec;
      fs::remove_all(d, ec);
    }
  } cleanup{dir};
  if (!writeFile(dir / "run.txt", r.recording)) {
    v.reason = "the server could not replay the run (scratch folder full)";
    return v;
  }
  // Everything the child needs is made before fork: between fork and exec
  // only async-signal-safe calls.
  const std::string dirArg = dir.string(), levelArg = std::to_string(r.level);
  char fpsArg[32];
  std::snprintf(fpsArg, sizeof fpsArg, "%.9g", r.fps);
  const std::string logPath = (dir / "log.txt").string();
  rlimit cpu{static_cast<rlim_t>(c.verifySeconds), static_cast<rlim_t>(c.verifySeconds) + 1};
#if defined(__SANITIZE_ADDRESS__)
  const rlim_t memory = 0;  // the address sanitizer reserves far more than it uses
#else
  const rlim_t memory = static_cast<rlim_t>(c.verifyMemoryMb) << 20;
#endif
  rlimit as{memory, memory};
  rlimit core{0, 0};
  // The replay gets the scratch folder and nothing of the server: no
  // database address in its environment, no open sockets.
  std::vector<std::string> envText = {"HOME=" + dirArg, "TMPDIR=" + dirArg};
  for (const char* keep : {"PATH", "SKYHOP_ASSETS", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* v = std::getenv(keep)) envText.push_back(std::string(keep) + "=" + v);
  std::vector<char*> envp;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    v.reason = "the server could not replay the run (no process)";
    return v;
  }
  if (pid == 0) {
    setrlimit(RLIMIT_CPU, &cpu);
    setrlimit(RLIMIT_CORE, &core);
    if (memory) setrlimit(RLIMIT_AS, &as);
    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int null = open("/dev/null", O_RDONLY);
    if (log >= 0) dup2(log, 1), dup2(log, 2);
    if (null >= 0) dup2(null, 0);
    close_range(3, ~0u, 0);
    execle("/proc/self/exe", "skyhop-server", "verify", dirArg.c_str(), levelArg.c_str(), fpsArg,
           static_cast<char*>(nullptr), envp.data());
    _exit(127);
  }
  int status = 0;
  bool cutOff = false;
  for (;;) {
    const pid_t w = waitpid(pid, &status, WNOHANG);
    if (w == pid) break;
    if (std::chrono::steady_clock::now() - started > std::chrono::seconds(c.verifySeconds)) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      cutOff = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  if (cutOff || (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL))) {
    v.reason = "the replay did not finish within " + std::to_string(c.verifySeconds) + " s";
    return v;
  }
  if (WIFSIGNALED(status)) {
    v.reason = "the replay stopped (signal " + std::to_string(WTERMSIG(status)) + ", out of memory?)";
    return v;
  }
  const auto result = nlohmann::json::parse(readFile(dir / "result.json"), nullptr, false);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !result.is_object()) {
    v.reason = lastFailure(readFile(logPath));
    return v;
  }
  v.won = result.value("won", false);
  v.ms = result.value("ms", 0);
  v.reason = result.value("reason", "");
  if (v.won) v.ghost = readFile(dir / "ghost.run");
  return v;
}

}  // namespace skyserver
