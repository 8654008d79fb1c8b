#include "engine/core/services.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/run_context.h"

namespace sky {

void installStore(ProgressStore* store) { currentRun().store = store; }
void installSceneLoader(SceneLoader* loader) { currentRun().loader = loader; }
void installRandom(Random* random) { currentRun().randomOverride = random; }
SceneLoader* installedSceneLoader() { return currentRun().loader; }

GameClock& gameClock() { return currentRun().clock; }

ProgressStore& progressStore() {
  RunContext& run = currentRun();
  return run.store ? *run.store : run.memoryStore;
}

Random& randomSource() {
  RunContext& run = currentRun();
  return run.randomOverride ? *run.randomOverride : run.random;
}

SceneLoader& sceneLoader() {
  SceneLoader* loader = currentRun().loader;
  if (!loader) {
    std::fputs("fatal: no scene loader installed\n", stderr);
    std::abort();
  }
  return *loader;
}

}  // namespace sky
