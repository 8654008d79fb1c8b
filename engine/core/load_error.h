// One fault in a data file: the file, where in it (a JSON pointer such as
// "/states/0/name"; "" for the whole document) and what is wrong.
#pragma once

#include <string>

namespace sky {

struct LoadError {
  std::string file;
  std::string jsonPath;
  std::string message;
  std::string text() const { return file + ": " + (jsonPath.empty() ? "/" : jsonPath) + ": " + message; }
};

}  // namespace sky
