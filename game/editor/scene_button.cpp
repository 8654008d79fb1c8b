/*
 * Loads the scene named in a registered field when its "open" operation runs, first setting game
 * time to normal speed.
 */
#include "game/editor/scene_button.h"

#include "platform/clock.h"
#include "platform/scene_loader.h"

namespace skyhop::editor {

void SceneButton::open() {
  sky::gameClock().setTimeScale(1.0f);
  sky::sceneLoader().load(sceneName);
}

void SceneButton::describe(sky::TypeBuilder<SceneButton>& b) {
  b.field("sceneName", &SceneButton::sceneName).op("open", &SceneButton::open);
}

}  // namespace skyhop::editor
