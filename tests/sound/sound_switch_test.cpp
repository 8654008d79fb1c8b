// The sound switch on the settings panel and the music it controls, through
// real scenes, the real store file and the UI.
#include <gtest/gtest.h>

#include <set>

#include "game/sound/music_player.h"
#include "game/menus/settings_panel.h"
#include "game/state/keys.h"
#include "platform/sound.h"
#include "tests/ads/ads_rig.h"
#include "tests/sound/panel_scene.h"

namespace {

namespace keys = skyhop::keys;
using adstest::AdsRig;

// Opens the menu scene and checks that the stored sound value, the switch's label and the volumes
// of three sources agree, at start, after presses and after a reload. A press on the panel or a UI
// click changes the stored value, and label, volumes and music must follow. The fixture's helpers
// look objects up by path at each call, so they also work after a scene change. The SoundMusic
// tests build their own rigs, because they vary the track list or leave the music out.
class SoundSwitch : public ::testing::Test {
 protected:
  // "Other" has no objects; a test goes there and back to make the menu start a second time.
  explicit SoundSwitch(const soundtest::PanelOptions& o = {}, const std::string& script = "")
      : rig({{"Menu", soundtest::panelScene(o)}, {"Other", R"({"objects": []})"}}, "{}", script) {}
  // The default -1 leaves the key unwritten, as on a fresh install; 0 would write an explicit off.
  void start(int sound = -1) {
    if (sound >= 0) rig.store->setInt(keys::kSound, sound);
    rig.open("Menu");
    rig.frame();
  }
  sky::TextLabel* label() { return rig.get<sky::TextLabel>("Canvas/Sound/Label"); }
  skyhop::SettingsPanel* panel() { return rig.get<skyhop::SettingsPanel>("Panel"); }
  sky::SoundSource* source(const char* path) { return rig.get<sky::SoundSource>(path); }
  void expectLabel(const char* text, sky::Color color, const std::string& when) {
    EXPECT_EQ(label()->text, text) << when;
    EXPECT_EQ(label()->color, color) << when;
  }
  void expectVolumes(float v, const std::string& when) {
    // The sources start at different volumes in the scene, so equal values here show that the
    // switch reached all three.
    for (const char* p : {"Music", "Effects", "Voice"}) EXPECT_FLOAT_EQ(source(p)->volume(), v) << p << " " << when;
  }
  AdsRig rig;
};

TEST_F(SoundSwitch, FreshInstallIsSilentButPlaysAndSaysOff) {
  start();
  expectLabel("OFF", sky::Color::red(), "fresh install");
  expectVolumes(0.0f, "fresh install");
  auto* music = source("Music");
  // Silence comes from the zero volume: the track itself is started and keeps running.
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(music->playCount(), 1);
  EXPECT_EQ(rig.store->writesOf(keys::kSound).size(), 0u);  // nothing writes the key but the switch
}

TEST_F(SoundSwitch, PressesToggleTheStoredValueTheLabelAndTheMusic) {
  start();
  auto* music = source("Music");
  panel()->soundOn();
  EXPECT_EQ(rig.store->getInt(keys::kSound), 1);
  expectLabel("ON", sky::Color::green(), "after one press");
  expectVolumes(1.0f, "after one press");
  EXPECT_EQ(music->playCount(), 2);  // restarted with a fresh draw
  panel()->soundOn();
  EXPECT_EQ(rig.store->getInt(keys::kSound), 0);
  expectLabel("OFF", sky::Color::red(), "after two presses");
  expectVolumes(0.0f, "after two presses");
  EXPECT_EQ(music->playCount(), 3);
  EXPECT_TRUE(music->isPlaying());
  // Two presses make exactly two writes, first 1 and then 0, with none from the scene's start.
  EXPECT_EQ(rig.store->writesOf(keys::kSound), (std::vector<std::int32_t>{1, 0}));
}

TEST_F(SoundSwitch, StoredOnStartsLoudAndSaysOn) {
  start(1);
  expectLabel("ON", sky::Color::green(), "start with sound 1");
  expectVolumes(1.0f, "start with sound 1");
  panel()->soundOn();
  expectLabel("OFF", sky::Color::red(), "one press");
  expectVolumes(0.0f, "one press");
  panel()->soundOn();
  expectLabel("ON", sky::Color::green(), "two presses");
  expectVolumes(1.0f, "two presses");
}

TEST_F(SoundSwitch, AHandEditedValueCountsAsOffAndOnePressTurnsSoundOn) {
  // Only 1 counts as on. From 7 the press must therefore store 1, where a plain flip between zero
  // and nonzero would give 0.
  start(7);
  expectLabel("OFF", sky::Color::red(), "stored 7");
  expectVolumes(0.0f, "stored 7");
  panel()->soundOn();
  EXPECT_EQ(rig.store->getInt(keys::kSound), 1);
  expectLabel("ON", sky::Color::green(), "pressed");
}

TEST_F(SoundSwitch, TheSoundButtonWorksThroughTheUi) {
  start();
  std::string why;
  ASSERT_TRUE(rig.ui->click("Canvas/Sound", &why)) << why;
  EXPECT_EQ(rig.store->getInt(keys::kSound), 1);
  expectLabel("ON", sky::Color::green(), "clicked");
}

TEST_F(SoundSwitch, TheLabelShowsTheStoredStateAfterAReloadToo) {
  start();
  // Sound is switched on before leaving, so the default off state cannot pass for the restored
  // one.
  panel()->soundOn();  // on
  rig.rt->scenes().load(std::string("Other"));
  rig.frame();
  rig.rt->scenes().load(std::string("Menu"));
  rig.frames(2);
  expectLabel("ON", sky::Color::green(), "back in the menu");
  expectVolumes(1.0f, "back in the menu");
}

TEST(SoundMusic, EveryRestartDrawsFromTheListAndASingleTrackAlwaysPlaysFromItsStart) {
  {
    soundtest::PanelOptions o;
    // A list of one track makes the random draw certain, so every log entry can be checked
    // exactly.
    o.musics = R"(["music/orchard.ogg"])";
    AdsRig rig({{"Menu", soundtest::panelScene(o)}});
    rig.open("Menu");
    rig.frame();
    auto* panel = rig.get<skyhop::SettingsPanel>("Panel");
    for (int i = 0; i < 4; ++i) panel->soundOn();
    const auto& log = rig.get<sky::SoundSource>("Music")->playLog();
    // One play at the scene's start and one for each of the four presses make five.
    ASSERT_EQ(log.size(), 5u);
    for (const auto& p : log) {
      EXPECT_EQ(p.kind, sky::SoundSource::Played::kPlay);
      EXPECT_EQ(p.clip, "music/orchard.ogg");
    }
  }
  {
    AdsRig rig({{"Menu", soundtest::panelScene()}}, "{}", "", 12345);
    rig.open("Menu");
    rig.frame();
    auto* panel = rig.get<skyhop::SettingsPanel>("Panel");
    // With the play at start this gives 41 draws from three tracks. If the draws are even, a given
    // track stays out with a chance of (2/3)^41, below one in ten million.
    for (int i = 0; i < 40; ++i) panel->soundOn();
    std::set<std::string> seen;
    for (const auto& p : rig.get<sky::SoundSource>("Music")->playLog()) seen.insert(p.clip);
    // Comparing whole sets also catches a clip that is not in the list, not just a track that was
    // never drawn.
    EXPECT_EQ(seen, (std::set<std::string>{"music/meadow.ogg", "music/orchard.ogg", "music/spooky.ogg"}));
  }
}

TEST(SoundMusic, NoTracksSetsNoClipAndStartsNothingButStillSetsTheVolumes) {
  soundtest::PanelOptions o;
  o.musics = "[]";
  AdsRig rig({{"Menu", soundtest::panelScene(o)}});
  // With sound stored as on, Effects must rise from 0.5 to 1, which proves that the volumes are
  // set although there is no track to play.
  rig.store->setInt(keys::kSound, 1);
  rig.open("Menu");
  rig.frame();
  auto* music = rig.get<sky::SoundSource>("Music");
  EXPECT_EQ(music->playCount(), 0);
  EXPECT_TRUE(music->clip.empty());
  EXPECT_FLOAT_EQ(rig.get<sky::SoundSource>("Effects")->volume(), 1.0f);
  rig.get<skyhop::SettingsPanel>("Panel")->soundOn();
  EXPECT_EQ(music->playCount(), 0);
  EXPECT_FLOAT_EQ(rig.get<sky::SoundSource>("Effects")->volume(), 0.0f);
}

TEST(SoundMusic, ThePanelWithoutMusicStillToggles) {
  soundtest::PanelOptions o;
  // Neither the player nor its three sources exist in this scene, so the press has only the store
  // and the label to update.
  o.music = false;
  AdsRig rig({{"Menu", soundtest::panelScene(o)}});
  rig.open("Menu");
  rig.frame();
  rig.get<skyhop::SettingsPanel>("Panel")->soundOn();
  EXPECT_EQ(rig.store->getInt(keys::kSound), 1);
}

}  // namespace
