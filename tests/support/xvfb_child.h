// Runs test cases of this same test binary in a child process under Xvfb
// with software GL: window tests draw there and hand their results back
// through files named in the environment.
#pragma once

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace skytest {

inline bool xvfbAvailable() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// The child's exit status (-1 when it could not start or did not exit).
// `env` entries are "NAME=value". The GL driver, unloaded at exit, leaves
// leaks that cannot be attributed, so the child does not report leaks;
// memory errors are still caught.
inline int runSelfUnderXvfb(const std::string& gtestFilter, const std::vector<std::string>& env) {
  std::vector<std::string> args = {
      "xvfb-run", "-a", "-s", "-screen 0 1280x720x24", "env", "LIBGL_ALWAYS_SOFTWARE=1", "LSAN_OPTIONS=detect_leaks=0"};
  args.insert(args.end(), env.begin(), env.end());
  args.push_back(std::filesystem::read_symlink("/proc/self/exe").string());
  args.push_back("--gtest_filter=" + gtestFilter);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xvfb-run", nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace skytest
