// The coin wallet: balance, its labels, and the settlement of the level that
// has just ended on the win and lose scenes.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace skyhop {

class CoinManager : public sky::Component {
 public:
  static inline sky::Ref<CoinManager> instance;
  static constexpr const char* prefCoin = "prefCoin";
  static constexpr const char* kWinPrefix = "Earned Coins : ";
  static constexpr const char* kLosePrefix = "Losed Coins : ";

  sky::Ref<sky::TextLabel> CoinText;  // optional
  sky::Ref<sky::TextLabel> CoinTextSalePanel;  // optional
  sky::Ref<sky::TextLabel> TextWin;  // needed when WinScene is set
  sky::Ref<sky::TextLabel> TextLose;  // needed when LoseScene is set
  std::int32_t currentCoin = 0;
  bool LoseScene = false;
  bool WinScene = false;

  void onCreate() override;
  void onStart() override;

  // Changes stop at the ends of the 32-bit range.
  void AddCoin(int CoinToAdd);
  void PayCoin(int PayCoin);
  void SaveCoin();
  // Pays the coins of the lost level once; the count is then cleared.
  void AdsCheckerMe();

  static void describe(sky::TypeBuilder<CoinManager>& b);

 private:
  void refreshLabels();
  std::optional<std::int32_t> settled_;  // a win paid as the scene came up
};

}  // namespace skyhop
