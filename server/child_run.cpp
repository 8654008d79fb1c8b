/*
 * Runs the server's own program again as a limited child and reports how it ended. runChild builds
 * arguments, environment and limits first, forks, lets the child set its limits and descriptors
 * before exec, and polls in the parent until the child ends or the wall time is over. ScratchDir
 * and the file helpers stand apart from it: the folder lives as long as its object, so the object
 * has to outlast a child that is given the path.
 */
#include "server/child_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// g++ says so with __SANITIZE_ADDRESS__, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define SKYHOP_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKYHOP_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef SKYHOP_ADDRESS_SANITIZER
#define SKYHOP_ADDRESS_SANITIZER 0
#endif
namespace skyserver {

ScratchDir::ScratchDir(const char* prefix) {
  const char* tmp = std::getenv("TMPDIR");
  // mkdtemp writes the final name over the X's in tmpl itself, so path_ takes it after success and
  // stays empty otherwise.
  std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
  if (mkdtemp(tmpl.data())) path_ = tmpl;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

bool writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushing before the test brings out a write error still hidden in the buffer, such as a full
  // disk.
  return static_cast<bool>(f.flush());
}

std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

ChildEnd runChild(const std::vector<std::string>& args, const std::string& dir, const std::string& logPath, int seconds,
                  const Config& c) {
  ChildEnd end;
  // Everything the child needs is made before fork: between fork and exec
  // only async-signal-safe calls.
  std::vector<std::string> argText = {"skyhop-server"};
  argText.insert(argText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into argText's strings, so argText must stay unchanged from here until exec.
  for (auto& a : argText) argv.push_back(a.data());
  argv.push_back(nullptr);
  // For 20 seconds the soft limit of 20 sends SIGXCPU and the hard limit of 21 sends SIGKILL; both
  // count as cut off below.
  rlimit cpu{static_cast<rlim_t>(seconds), static_cast<rlim_t>(seconds) + 1};
#if SKYHOP_ADDRESS_SANITIZER
  const rlim_t memory = 0;  // the address sanitizer reserves far more than it uses
  (void)c.verifyMemoryMb;
#else
  const rlim_t memory = static_cast<rlim_t>(c.verifyMemoryMb) << 20;
#endif
  rlimit as{memory, memory};
  rlimit core{0, 0};
  std::vector<std::string> envText = {"HOME=" + dir, "TMPDIR=" + dir};
  for (const char* keep : {"PATH", "SKYHOP_ASSETS", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* v = std::getenv(keep)) envText.push_back(std::string(keep) + "=" + v);
  std::vector<char*> envp;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    end.started = false;
    return end;
  }
  if (pid == 0) {
    setrlimit(RLIMIT_CPU, &cpu);
    setrlimit(RLIMIT_CORE, &core);
    if (memory) setrlimit(RLIMIT_AS, &as);
    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int null = open("/dev/null", O_RDONLY);
    if (log >= 0) dup2(log, 1), dup2(log, 2);
    if (null >= 0) dup2(null, 0);
    // Closes log and null along with the inherited descriptors; the copies at 0, 1 and 2 stay
    // open.
    close_range(3, ~0u, 0);
    execve("/proc/self/exe", argv.data(), envp.data());
    // Reached when exec fails; _exit skips the exit handlers and stdio buffers copied from the
    // parent.
    _exit(127);
  }
  int status = 0;
  for (;;) {
    const pid_t w = waitpid(pid, &status, WNOHANG);
    if (w == pid) break;
    if (std::chrono::steady_clock::now() - started > std::chrono::seconds(seconds)) {
      kill(pid, SIGKILL);
      // A blocking wait reaps the killed child, which would otherwise stay a zombie.
      waitpid(pid, &status, 0);
      end.cutOff = true;
      return end;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    if (sig == SIGXCPU || sig == SIGKILL)
      end.cutOff = true;
    else
      end.signal = sig;
  } else if (WIFEXITED(status)) {
    end.status = WEXITSTATUS(status);
  }
  return end;
}

}  // namespace skyserver
