// The runtime's services as the platform accessors see them. The app (or a
// test) installs the ones it made into the current run context; the rest
// fall back to the context's own defaults.
#pragma once

#include "platform/clock.h"
#include "platform/random.h"
#include "platform/scene_loader.h"
#include "platform/store.h"

namespace sky {

void installStore(ProgressStore* store);  // nullptr: back to the memory store
void installSceneLoader(SceneLoader* loader);  // nullptr: none
void installRandom(Random* random);  // nullptr: the built-in seeded source
SceneLoader* installedSceneLoader();

}  // namespace sky
