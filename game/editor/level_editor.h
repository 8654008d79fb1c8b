// The level editor scene: a side view of the level along x with a grid,
// a palette of pieces, editing of the selected piece, undo and redo, and
// saving, playing, checking, exporting and importing the level.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/editor/level_build.h"
#include "game/editor/user_levels.h"

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace skyhop::editor {

struct LevelDesign;

class LevelEditor : public sky::Component {
 public:
  static sky::Ref<LevelEditor> instance;

  sky::Ref<sky::UiRect> view;  // the viewport of the side view
  sky::Ref<sky::SceneObject> blocks;  // pieces are drawn here
  sky::Ref<sky::SceneObject> grid;
  sky::TemplateRef blockTemplate;  // a block: UiImage, UiButton, EditorPiece, Label
  sky::TemplateRef lineTemplate;  // a grid line: UiImage
  sky::Ref<sky::TextLabel> nameText;
  sky::Ref<sky::TextLabel> themeText;
  sky::Ref<sky::TextLabel> timeText;
  sky::Ref<sky::TextLabel> pieceText;
  sky::Ref<sky::TextLabel> messageText;
  sky::Ref<sky::SceneObject> checkPanel;  // shown while the bot runs
  sky::Ref<sky::UiSlider> checkProgress;
  std::vector<sky::Ref<sky::SceneObject>> palettes;  // the palette's pages
  sky::Ref<sky::SceneObject> skyBands;  // bands of the level's sky behind the grid

  ~LevelEditor() override;
  void onCreate() override;
  void onStart() override;
  void onFrame() override;

  // Bound to the editor's buttons.
  void add(int kind);
  void deleteSelected();
  void copySelected();
  void moveSelected(int direction);
  void adjust(int code);  // field * 2 + (1: up, 0: down)
  void undo();
  void redo();
  void scroll(int direction);
  void zoom(int direction);
  void cycleTheme();
  void changeTime(int seconds);
  void useSuggestedTime();
  void newLevel();
  void openNext();
  void save();
  void play();
  void watch();
  void check();
  void cancelCheck();
  void exportLevel();
  void importLevels();
  void openMyLevels();
  void toMainMenu();
  // Typing a new name on the keyboard; Return keeps it, Escape drops it.
  void rename();
  // Shows the palette's next page of pieces.
  void palettePage();
  // Typing the selected piece's sign text, as a rename is typed.
  void editSign();

  // From the view's pieces.
  void select(int index);
  void drop(int index, float canvasX);
  void scrollByPixels(float dx);

  static void describe(sky::TypeBuilder<LevelEditor>& b);

 private:
  void refresh();
  const ThemeLook& themeLookOf(const std::string& theme);
  void paintSky(const ThemeLook& look);
  std::string lookTheme_;
  ThemeLook look_;
  void drawGrid(float left, float width, float height);
  // The status line: a text or pattern in English, shown in the player's language.
  void say(std::string_view pattern, std::vector<sky::TextArg> args = {});
  void edited(bool changed);
  void reveal(int index);
  float worldXAt(float canvasX) const;
  sky::SceneObject* blockAt(std::size_t i);
  sky::SceneObject* lineAt(std::size_t i);
  std::vector<sky::Ref<sky::SceneObject>> blockPool_;
  std::vector<sky::Ref<sky::SceneObject>> linePool_;
  void typeName();
  void finishRename(bool keep);
  void finishSign(bool keep);
  void finishTyping(bool keep);
  void importNow();
  void stepImport();
  std::unique_ptr<LevelImport> import_;  // an import under way, a few files a frame
  bool checking_ = false;
  sky::Vec2 drawnFor_{0.0f};  // the view's size when the blocks were last laid out
  bool awaitingImport_ = false;  // the player is choosing files to import
  bool naming_ = false;
  bool askingName_ = false;  // the system's text field is open
  bool signing_ = false;  // what is typed is a piece's sign
  int signAt_ = -1;  // that piece
  std::size_t page_ = 0;
  std::string typed_;
  int suggested_ = 0;
};

// On each block of the view: a click selects the piece, a drag moves it.
class EditorPiece : public sky::Component {
 public:
  int index = -1;
  void onDragBegin(const sky::PointerEvent& e) override;
  void onDragMove(const sky::PointerEvent& e) override;
  void onDragEnd(const sky::PointerEvent& e) override;
};

// On the view's background: a drag scrolls the view.
class EditorView : public sky::Component {
 public:
  void onDragMove(const sky::PointerEvent& e) override;
};

}  // namespace skyhop::editor
