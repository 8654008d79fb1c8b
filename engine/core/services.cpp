#include "engine/core/services.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/memory_store.h"
#include "engine/core/seeded_random.h"

namespace sky {
namespace {
ProgressStore* gStore = nullptr;
SceneLoader* gLoader = nullptr;
Random* gRandom = nullptr;

MemoryStore& fallbackStore() {
  static MemoryStore s;
  return s;
}
SeededRandom& fallbackRandom() {
  static SeededRandom r(0);
  return r;
}
}  // namespace

void installStore(ProgressStore* store) { gStore = store; }
void installSceneLoader(SceneLoader* loader) { gLoader = loader; }
void installRandom(Random* random) { gRandom = random; }
SceneLoader* installedSceneLoader() { return gLoader; }

GameClock& gameClock() {
  static GameClock c;
  return c;
}

ProgressStore& progressStore() { return gStore ? *gStore : fallbackStore(); }

Random& randomSource() { return gRandom ? *gRandom : fallbackRandom(); }

SceneLoader& sceneLoader() {
  if (!gLoader) {
    std::fputs("fatal: no scene loader installed\n", stderr);
    std::abort();
  }
  return *gLoader;
}

}  // namespace sky
