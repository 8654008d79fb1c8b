// Scene files: any bytes build a scene or are refused with errors that name
// the file; a refused scene runs no hook. Every registered component type
// of the game and the runtime takes part.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/engine_types.h"
#include "engine/core/scene.h"
#include "engine/scene/roster.h"
#include "engine/scene/scene_file.h"
#include "game/register.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool registered = [] {
    sky::registerEngineTypes();
    skyhop::registerGameTypes();
    return true;
  }();
  (void)registered;
  static sky::Roster roster = sky::Roster::fromList({});
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<sky::LoadError> errors;
  auto file = sky::SceneFileCache::parse("fuzz.json", text, errors);
  if (!file) {
    if (errors.empty()) __builtin_trap();
    return 0;
  }
  // A fresh cache per input: nothing of one input leaks into the next.
  sky::SceneFileCache cache(&roster);
  const sky::SceneFile* raw = file.get();
  cache.adopt(std::move(file));
  if (!sky::validateTemplates(*raw, cache, errors)) return 0;
  sky::Scene scene("fuzz", -1);
  std::vector<sky::Component*> created;
  if (!sky::buildScene(scene, *raw, cache, created, errors) && errors.empty()) __builtin_trap();
  return 0;
}
