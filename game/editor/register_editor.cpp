/*
 * Binds the editor's component classes to string names in the type registry; EditorPiece lists its
 * single field right here, while EditorView is registered with no fields.
 */
#include "game/editor/register_editor.h"

#include "game/editor/level_editor.h"
#include "game/editor/my_levels.h"
#include "game/editor/scene_button.h"

namespace skyhop {

void registerEditorTypes(sky::TypeRegistry& r) {
  sky::registerComponent<editor::LevelEditor>(r, "LevelEditor");
  r.component<editor::EditorPiece>("EditorPiece").field("index", &editor::EditorPiece::index);
  r.component<editor::EditorView>("EditorView");
  sky::registerComponent<editor::SceneButton>(r, "SceneButton");
  sky::registerComponent<editor::MyLevels>(r, "MyLevels");
}

}  // namespace skyhop
