// The money wallet (the second currency) and its exchange into coin packs.
#pragma once

#include <cstdint>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace skyhop {

class MoneyManager : public sky::Component {
 public:
  static inline sky::Ref<MoneyManager> instance;
  static constexpr const char* prefMoney = "prefMoney";
  static constexpr std::int32_t kMoneyAddAmount = 1000;

  struct Pack {
    std::int32_t price;
    std::int32_t coins;
  };
  static constexpr Pack kPacks[4] = {{70, 120}, {210, 360}, {400, 720}, {800, 1500}};

  sky::Ref<sky::TextLabel> moneyText;  // optional
  sky::Ref<sky::TextLabel> moneyTextSalePanel;  // optional
  sky::Ref<sky::SceneObject> notEnoughMoney;  // optional: shown for a moment when a pack is too dear
  std::int32_t currentMoney = 0;

  void onCreate() override;
  void onStart() override;

  void addMoney(int moneyToAdd);
  void PayMoney(int PayMoney);
  void SaveMoney();
  void MoneyAdd();
  void spend70();
  void spend210();
  void spend400();
  void spend800();

  static void describe(sky::TypeBuilder<MoneyManager>& b);

 private:
  // Takes the price only when a coin wallet is there to credit the coins.
  void buyPack(const Pack& pack);
  void refreshLabels();
};

}  // namespace skyhop
