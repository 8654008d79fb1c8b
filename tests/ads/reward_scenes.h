// Scenes that offer a rewarded video: a watch button with its label, the
// ReklamCont with the given flags, and optionally a coin wallet or a level.
#pragma once

#include <string>

namespace adstest {

inline std::string watchCanvas(const std::string& extra = "") {
  return R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Watch", "components": [{"type": "UiRect", "sizeDelta": [200, 60]}, {"type": "UiImage"},
        {"type": "UiButton", "onClick": [{"target": "Ads", "component": "ReklamCont", "op": "UserChoseToWatchAd"}]}],
       "children": [{"name": "Label", "components": [{"type": "UiRect"}, {"type": "TextLabel", "text": "?"}]}]},
      {"name": "TimeOut", "active": false, "components": [{"type": "UiRect"}], "children": [
        {"name": "Count", "components": [{"type": "UiRect"}, {"type": "TextLabel", "text": "6"}]}]})" +
         extra + "]}";
}

// `flags` is JSON members such as R"("inMainMenu": true)".
inline std::string rewardScene(const std::string& flags, bool wallet = true) {
  // A second button that pays 3 coins, to see whether clicks get through.
  const std::string bonus = !wallet ? "" : R"(,
      {"name": "Bonus", "components": [{"type": "UiRect", "sizeDelta": [100, 40], "anchoredPosition": [0, -200]},
        {"type": "UiImage"}, {"type": "UiButton", "onClick": [{"target": "Wallet", "component": "CoinManager", "op": "AddCoin", "arg": 3}]}]})";
  std::string s = R"({"objects": [)" + watchCanvas(bonus) + R"(,
    {"name": "Ads", "components": [{"type": "ReklamCont", )" +
                  flags + R"(, "watchButton": "Canvas/Watch", "rewardLabel": "Canvas/Watch/Label"}]})";
  if (wallet) s += R"(, {"name": "Wallet", "components": [{"type": "CoinManager"}]})";
  return s + "]}";
}

// A level whose timer has run out: the time-out countdown starts at once.
inline std::string levelScene(float timer = 0.0f) {
  return R"({"objects": [)" + watchCanvas() + R"(,
    {"name": "Player", "tag": "Player", "children": [{"name": "Skin0"}]},
    {"name": "Managers", "components": [
      {"type": "PlayerManager", "timer": )" +
         std::to_string(timer) + R"(, "TimeOutScreen": "Canvas/TimeOut",
       "timeoutCountDownText": "Canvas/TimeOut/Count", "PlayerCont_M": "Player", "PlayerSkin": ["Player/Skin0"]}]},
    {"name": "Ads", "components": [{"type": "ReklamCont", "inGamePlay": true,
      "watchButton": "Canvas/Watch", "rewardLabel": "Canvas/Watch/Label"}]}]})";
}

inline constexpr const char* kEmptyScene = R"({"objects": []})";

}  // namespace adstest
