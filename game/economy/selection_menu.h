// Character skins: paging and buying on the selection scene, the stats of
// the skin on show, and the chosen skin on the result scenes.
#pragma once

#include <cstdint>
#include <vector>

#include "game/economy/player_s.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace skyhop {

class SelectionMenu : public sky::Component {
 public:
  static constexpr int kSkinCount = 3;
  static constexpr std::int32_t kHoodiePrice = 500;
  static constexpr std::int32_t kPolicePrice = 3000;

  sky::Ref<sky::UiButton> Next;
  sky::Ref<sky::UiButton> Previous;
  std::vector<sky::Ref<sky::SceneObject>> Skins;
  sky::Ref<sky::SceneObject> Button0;
  sky::Ref<sky::SceneObject> Buy1;
  sky::Ref<sky::SceneObject> Buy2;
  sky::Ref<sky::SceneObject> notEnoughCoins;  // optional: shown for a moment when a skin is too dear

  void onStart() override;
  void onFrame() override;

  void NextT();
  void PreT();
  void LevelSelectionMenu();
  void BuyHoodie();
  void BuyPolice();

  int skinIndex() const { return SkinIndex; }

  static void describe(sky::TypeBuilder<SelectionMenu>& b);

 private:
  void showOnly(int index);
  void buy(std::int32_t price, const char* key);
  int SkinIndex = 0;
};

class SPlayerDisplay : public sky::Component {
 public:
  static inline sky::Ref<SPlayerDisplay> instance;
  static constexpr const char* kPrefix = " : ";

  std::vector<sky::DataRef<PlayerS>> PlayerInfo;
  std::int32_t index = 0;
  sky::Ref<sky::TextLabel> NameText;
  sky::Ref<sky::TextLabel> job;
  sky::Ref<sky::TextLabel> Speed;
  sky::Ref<sky::TextLabel> JumpForce;

  void onCreate() override;
  void onFrame() override;

  static void describe(sky::TypeBuilder<SPlayerDisplay>& b);
};

class LoseWinScene : public sky::Component {
 public:
  static constexpr int kMaxShown = 4;  // choices 0 to 3 can be shown

  std::vector<sky::Ref<sky::SceneObject>> PlayerSkin;

  void onStart() override;

  static void describe(sky::TypeBuilder<LoseWinScene>& b);
};

}  // namespace skyhop
