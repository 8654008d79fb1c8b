// Runs the real runtime headless on scenes written by a test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/runtime.h"
#include "engine/core/services.h"
#include "engine/scene/assets.h"

namespace skytest {

// A temporary folder holding a roster and scene files.
class SceneDir {
 public:
  SceneDir() {
    dir_ = std::filesystem::temp_directory_path() /
           ("skyhop-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
    std::filesystem::create_directories(dir_);
  }
  ~SceneDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string write(const std::string& name, const std::string& text) const {
    const auto p = dir_ / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
    return p.string();
  }
  // Writes roster.json listing the given scene names (files NAME.json),
  // with `fallback` as its fallback scene when given.
  std::string roster(const std::vector<std::string>& names, const std::string& fallback = "") const {
    std::string s = "{\"scenes\": [";
    for (std::size_t i = 0; i < names.size(); ++i)
      s += (i ? ", " : "") + std::string("{\"name\": \"") + names[i] + "\", \"file\": \"" + names[i] + ".json\"}";
    s += "], \"layers\": {\"Default\": 0, \"Ground\": 8, \"Player\": 9}";
    if (!fallback.empty()) s += ", \"fallback\": \"" + fallback + "\"";
    s += "}";
    return write("roster.json", s);
  }
  const std::filesystem::path& path() const { return dir_; }

 private:
  static int& counter() {
    static int c = 0;
    return c;
  }
  std::filesystem::path dir_;
};

// A headless runtime over a SceneDir's roster.
inline std::unique_ptr<sky::Runtime> makeRuntime(const std::string& rosterPath,
                                                 std::vector<std::string>* trace = nullptr, std::uint64_t seed = 0,
                                                 float fps = 60.0f) {
  sky::RuntimeOptions o;
  o.headless = true;
  o.fps = fps;
  o.roster = rosterPath;
  o.seed = seed;
  if (trace) o.trace = [trace](const std::string& l) { trace->push_back(l); };
  auto rt = std::make_unique<sky::Runtime>(std::move(o));
  std::string err;
  EXPECT_TRUE(rt->init(&err)) << err;
  return rt;
}

inline std::string errorsText(const std::vector<sky::LoadError>& errors) {
  std::string s;
  for (const auto& e : errors) s += e.text() + "\n";
  return s;
}

}  // namespace skytest
