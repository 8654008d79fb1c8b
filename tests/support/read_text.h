// A whole file as text, for tests that compare what the game wrote.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace skytest {

inline std::string readText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace skytest
