#include "game/ads/register_ads.h"

#include "game/ads/inter.h"
#include "game/ads/native_adss.h"
#include "game/ads/reklam_cont.h"
#include "game/economy/achievements.h"
#include "game/sound/music_player.h"
#include "game/sound/settings_panel.h"

namespace skyhop {

void registerSoundAdsTypes(sky::TypeRegistry& r) {
  {
    auto b = r.component<SettingsPanel>("SettingsPanel");
    SettingsPanel::describe(b);
  }
  {
    auto b = r.component<MusicPlayer>("MusicPlayer");
    MusicPlayer::describe(b);
  }
  {
    auto b = r.component<BasarilarManager>("BasarilarManager");
    BasarilarManager::describe(b);
  }
  {
    auto b = r.component<ReklamCont>("ReklamCont");
    ReklamCont::describe(b);
  }
  {
    auto b = r.component<NativeAdss>("NativeAdss");
    NativeAdss::describe(b);
  }
  {
    auto b = r.component<Inter>("Inter");
    Inter::describe(b);
  }
}

}  // namespace skyhop
