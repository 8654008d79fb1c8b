// "Community": the levels players shared, proven beatable by the server's
// bot, in three lists (new, top, most played); a level's page with its
// author, bot time, best time, likes and board; Play, Like and Report.
// A shared level plays like a player-made one, on a scratch store: it pays
// nothing and changes no progress. Offline, the page says so.
#pragma once

#include <string>
#include <vector>

#include "game/menus/leaderboard_panel.h"
#include "game/online/community_client.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace skyhop {

class CommunityPage : public sky::Component {
 public:
  static constexpr int kRowsPerPage = 6;

  sky::Ref<sky::SceneObject> list;  // rows go here
  sky::TemplateRef rowTemplate;  // Name, Info and Open children
  sky::Ref<sky::TextLabel> messageText;
  sky::Ref<sky::TextLabel> pageText;
  sky::Ref<sky::TextLabel> sortText;
  sky::Ref<sky::SceneObject> detail;  // a level's page
  sky::Ref<sky::TextLabel> detailName;
  sky::Ref<sky::TextLabel> detailInfo;
  sky::Ref<sky::TextLabel> detailMessage;
  sky::Ref<LeaderboardPanel> board;  // the level's board: any line races that run
  sky::Ref<sky::SceneObject> unpublishButton;  // optional: shown to the level's author only
  sky::Ref<sky::SceneObject> unpublishConfirm;

  void onStart() override;
  void sort(int which);
  void page(int direction);
  void open(int row);
  void closeLevel();
  void play();
  void like();
  void report();
  void unpublish();  // asks first
  void confirmUnpublish();
  void cancelUnpublish();
  void back();

  static void describe(sky::TypeBuilder<CommunityPage>& b);

 private:
  void fetch(std::string after = "");  // `after`: what to say once the list is in
  void showRows();
  void showLevel();
  void say(const std::string& pattern, std::vector<sky::TextArg> args = {});
  void sayOnLevel(const std::string& pattern, std::vector<sky::TextArg> args = {});
  std::vector<online::community::SharedLevel> levels_;
  std::vector<sky::Ref<sky::SceneObject>> rows_;
  bool more_ = false;
  bool busy_ = false;  // a play is being fetched
};

// A name others chose, made safe to show: control characters become '?'
// and it is cut at 40 characters.
std::string shownName(const std::string& name);

}  // namespace skyhop
