// A menu scene with the settings panel (sound switch and achievements), the
// achievement pass, the music and a coin wallet.
#pragma once

#include <string>

namespace soundtest {

// Builds the JSON text of a menu scene for the sound and achievement tests. panelScene() joins the
// sound button, five achievement rows, the panel and, as PanelOptions asks, the music sources and
// the wallet. Each name in kRows becomes an object name, part of the panel's field keys and the
// end of a handler name, so its spelling must fit all three.
inline constexpr const char* kRows[5] = {"Rookie", "Beginner", "SemiPro", "Pro", "Extreme"};

struct PanelOptions {
  // Spliced into the scene as it stands, so it must be a valid JSON array; "[]" gives a player
  // without tracks.
  std::string musics = R"(["music/meadow.ogg", "music/orchard.ogg", "music/spooky.ogg"])";
  bool wallet = true;
  bool music = true;
};

// Nothing is escaped, so name and op must not contain quotes or backslashes. The op is called on
// the SettingsPanel of the object "Panel".
inline std::string button(const std::string& name, float x, float y, const std::string& op, bool active = true) {
  return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
         R"(, "components": [{"type": "UiRect", "sizeDelta": [80, 40], "anchoredPosition": [)" + std::to_string(x) +
         ", " + std::to_string(y) +
         R"(]}, {"type": "UiImage"}, {"type": "UiButton", "onClick": [{"target": "Panel", "component": "SettingsPanel", "op": ")" +
         op + R"("}]}]})";
}

inline std::string panelScene(const PanelOptions& o = {}) {
  std::string rows;
  std::string fields;
  for (int i = 0; i < 5; ++i) {
    const std::string r = kRows[i];
    // Rows sit at 200, 110, 20, -70 and -160, so the buttons, 40 high, do not overlap.
    const float y = 200.0f - 90.0f * static_cast<float>(i);
    // Each row starts with a comma because it follows the Sound object in the same array. Earned
    // and Claim begin hidden.
    rows += R"(, {"name": ")" + r + R"(", "children": [
      {"name": "Earned", "active": false}, {"name": "Icon"}, {"name": "Text"}, )" +
            button("Claim", 300.0f, y, "finishedButton" + r, false) + "]}";
    fields += R"(, "Earned)" + r + R"(": "Canvas/)" + r + R"(/Earned", "Icon)" + r + R"(": "Canvas/)" + r +
              R"(/Icon", "RewardText)" + r + R"(": "Canvas/)" + r + R"(/Text", "feinishedButton)" + r +
              R"(": "Canvas/)" + r + R"(/Claim")";
  }
  std::string s = R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Sound", "components": [{"type": "UiRect", "sizeDelta": [80, 40], "anchoredPosition": [-300, 0]},
        {"type": "UiImage"}, {"type": "UiButton", "onClick": [{"target": "Panel", "component": "SettingsPanel", "op": "soundOn"}]}],
       "children": [{"name": "Label", "components": [{"type": "UiRect"}, {"type": "TextLabel", "text": "?"}]}]})" +
                  rows + R"(]},
    {"name": "Panel", "components": [{"type": "SettingsPanel", "SoundOff": "Canvas/Sound/Label")" +
                  fields + R"(}, {"type": "BasarilarManager"}]})";
  // Effects and Voice start at 0.5 and 0.25, while the switch tests expect 0 or 1, so a source
  // left untouched is noticed.
  if (o.music)
    s += R"(,
    {"name": "Music", "components": [{"type": "SoundSource", "music": true, "loop": true},
      {"type": "MusicPlayer", "AS": ["Music", "Effects", "Voice"], "musics": )" +
         o.musics + R"(, "mainSource": "Music"}]},
    {"name": "Effects", "components": [{"type": "SoundSource", "volume": 0.5}]},
    {"name": "Voice", "components": [{"type": "SoundSource", "volume": 0.25}]})";
  if (o.wallet)
    s += R"(,
    {"name": "Wallet", "components": [{"type": "CoinManager"}]})";
  s += "]}";
  return s;
}

}  // namespace soundtest
