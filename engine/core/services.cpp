/*
 * Resolves services through pointers kept in the current run context. An installed store or random
 * source takes precedence over the context's own, while a scene loader must be installed before
 * sceneLoader() is called, or the process aborts.
 */
#include "engine/core/services.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/run_context.h"

namespace sky {

void installStore(ProgressStore* store) { runContext().store = store; }
void installSceneLoader(SceneLoader* loader) { runContext().loader = loader; }
void installRandom(Random* random) { runContext().randomOverride = random; }
SceneLoader* installedSceneLoader() { return runContext().loader; }

GameClock& gameClock() { return runContext().clock; }

ProgressStore& progressStore() {
  RunContext& run = runContext();
  // Callers get the installed object itself, so it must outlive their use.
  return run.store ? *run.store : run.memoryStore;
}

Random& randomSource() {
  RunContext& run = runContext();
  return run.randomOverride ? *run.randomOverride : run.random;
}

SceneLoader& sceneLoader() {
  SceneLoader* loader = runContext().loader;
  if (!loader) {
    std::fputs("fatal: no scene loader installed\n", stderr);
    std::abort();
  }
  return *loader;
}

}  // namespace sky
