// Input scripts: any text parses or is refused with a reason, never crashes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/input/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto cmds = sky::parseInputScript(text, "fuzz.txt", &error);
  if (!cmds && error.empty()) __builtin_trap();  // a refusal must say why
  return 0;
}
