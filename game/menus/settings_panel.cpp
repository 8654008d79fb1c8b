/*
 * Shows and switches the stored sound setting and pays out the rewards of five achievements. A Row
 * pairs an achievement with its four widgets, so unlock() and claim() serve all five and the
 * public methods only pick an index. The lasting state is in the progress store, not in the panel:
 * onStart() draws from it, soundOn() and claim() write to it, and a claim key of 1 means the coins
 * have been paid.
 */
#include "game/menus/settings_panel.h"

#include "game/economy/achievements.h"
#include "game/economy/coin_manager.h"
#include "game/menus/shown.h"
#include "game/sound/music_player.h"
#include "game/state/keys.h"
#include "platform/color.h"
#include "platform/store.h"

namespace skyhop {

// One achievement's widgets on the panel, and its entry in kAchievements.
struct SettingsPanel::Row {
  // A reference, not a copy, so kAchievements has to outlive the rows.
  const Achievement& achievement;
  // These are pointers to members: they name a field rather than a widget and are applied with
  // this->*, so one shared table works for whichever panel asks.
  sky::Ref<sky::SceneObject> SettingsPanel::*earned;
  sky::Ref<sky::SceneObject> SettingsPanel::*icon;
  sky::Ref<sky::SceneObject> SettingsPanel::*rewardText;
  sky::Ref<sky::SceneObject> SettingsPanel::*claimButton;
};

namespace {

using SP = SettingsPanel;

}  // namespace

void SettingsPanel::describe(sky::TypeBuilder<SettingsPanel>& b) {
  // Mind the two spellings: feinishedButton... is the field holding a claim button,
  // finishedButton... the operation that claims.
  b.field("SoundOff", &SP::SoundOff)
      .field("EarnedRookie", &SP::EarnedRookie)
      .field("IconRookie", &SP::IconRookie)
      .field("RewardTextRookie", &SP::RewardTextRookie)
      .field("feinishedButtonRookie", &SP::feinishedButtonRookie)
      .field("EarnedBeginner", &SP::EarnedBeginner)
      .field("IconBeginner", &SP::IconBeginner)
      .field("RewardTextBeginner", &SP::RewardTextBeginner)
      .field("feinishedButtonBeginner", &SP::feinishedButtonBeginner)
      .field("EarnedSemiPro", &SP::EarnedSemiPro)
      .field("IconSemiPro", &SP::IconSemiPro)
      .field("RewardTextSemiPro", &SP::RewardTextSemiPro)
      .field("feinishedButtonSemiPro", &SP::feinishedButtonSemiPro)
      .field("EarnedPro", &SP::EarnedPro)
      .field("IconPro", &SP::IconPro)
      .field("RewardTextPro", &SP::RewardTextPro)
      .field("feinishedButtonPro", &SP::feinishedButtonPro)
      .field("EarnedExtreme", &SP::EarnedExtreme)
      .field("IconExtreme", &SP::IconExtreme)
      .field("RewardTextExtreme", &SP::RewardTextExtreme)
      .field("feinishedButtonExtreme", &SP::feinishedButtonExtreme)
      .op("soundOn", &SP::soundOn)
      .op("checkRookieBasari", &SP::checkRookieBasari)
      .op("checkBeginnerBasari", &SP::checkBeginnerBasari)
      .op("checkSemiProBasari", &SP::checkSemiProBasari)
      .op("checkProBasari", &SP::checkProBasari)
      .op("checkExtremeBasari", &SP::checkExtremeBasari)
      .op("finishedButtonRookie", &SP::finishedButtonRookie)
      .op("finishedButtonBeginner", &SP::finishedButtonBeginner)
      .op("finishedButtonSemiPro", &SP::finishedButtonSemiPro)
      .op("finishedButtonPro", &SP::finishedButtonPro)
      .op("finishedButtonExtreme", &SP::finishedButtonExtreme);
}

// In the order the achievements unlock.
const SettingsPanel::Row& SettingsPanel::row(int i) {
  // Built once, on the first call. i must be 0 to 4 and is not checked. The unlock and claim
  // methods at the end pass fixed indices, so a change of order here has to be made there too.
  static const Row rows[5] = {
      {kAchievements[0], &SP::EarnedRookie, &SP::IconRookie, &SP::RewardTextRookie, &SP::feinishedButtonRookie},
      {kAchievements[1], &SP::EarnedBeginner, &SP::IconBeginner, &SP::RewardTextBeginner, &SP::feinishedButtonBeginner},
      {kAchievements[2], &SP::EarnedSemiPro, &SP::IconSemiPro, &SP::RewardTextSemiPro, &SP::feinishedButtonSemiPro},
      {kAchievements[3], &SP::EarnedPro, &SP::IconPro, &SP::RewardTextPro, &SP::feinishedButtonPro},
      {kAchievements[4], &SP::EarnedExtreme, &SP::IconExtreme, &SP::RewardTextExtreme, &SP::feinishedButtonExtreme},
  };
  return rows[i];
}

void SettingsPanel::onCreate() { instance = this; }

void SettingsPanel::onStart() {
  showSoundLabel();
  auto& store = sky::progressStore();
  for (int i = 0; i < 5; ++i) {
    const Row& r = row(i);
    // Only paid achievements are drawn here; the claim button of one unlocked but not yet paid is
    // brought up by unlock().
    if (store.getInt(r.achievement.claimKey) == 1) {
      setShown(this->*r.earned, true);
      setShown(this->*r.claimButton, false);
    }
  }
}

void SettingsPanel::showSoundLabel() {
  // The label names the stored state; anything but 1 is off.
  auto* label = SoundOff.get();
  // The label may be unset; the sound can still be switched without it.
  if (!label) return;
  const bool on = sky::progressStore().getInt(keys::kSound) == 1;
  if (on) {
    label->text = "ON";
    label->color = sky::Color::green();
  } else {
    label->text = "OFF";
    label->color = sky::Color::red();
  }
  // A label drawn with a speaker shows the speaker of the state.
  if (!label->icon.empty()) label->icon.path = on ? "pictures/icon_sound_on.png" : "pictures/icon_sound_off.png";
}

void SettingsPanel::soundOn() {
  auto& store = sky::progressStore();
  // Anything but 1 counts as off and so turns to 1. The value is stored before showSoundLabel()
  // runs, because that reads the state back from the store.
  store.setInt(keys::kSound, store.getInt(keys::kSound) == 1 ? 0 : 1);
  showSoundLabel();
  if (auto* music = MusicPlayer::instance.get()) music->TurnOnOffVoices();
}

// Changes widgets only: nothing is stored and the claim key is not looked at. Running it twice has
// no further effect, and the guard against paying twice lies in claim().
void SettingsPanel::unlock(const Row& r) {
  setShown(this->*r.claimButton, true);
  setShown(this->*r.icon, false);
  setShown(this->*r.rewardText, false);
}

void SettingsPanel::claim(const Row& r) {
  auto& store = sky::progressStore();
  const std::int32_t claimed = store.getInt(r.achievement.claimKey);
  // Coins are paid only while the key reads 0. A second press finds 1 and just puts the widgets
  // right.
  if (claimed == 0) {
    auto* cm = CoinManager::instance.get();
    // No wallet in this scene: leave the claim open rather than mark coins
    // paid that never arrived.
    if (!cm) return;
    setShown(this->*r.earned, true);
    // The coins are added and saved before the key is set, so a run cut short in between leaves
    // the claim open instead of losing the reward.
    cm->AddCoin(r.achievement.coins);
    cm->SaveCoin();
    store.setInt(r.achievement.claimKey, 1);
  } else {
    setShown(this->*r.earned, true);
  }
  // Reached after a payment and for a claim already paid, but not when the wallet is absent, so
  // the button then stays up for another try.
  setShown(this->*r.claimButton, false);
}

void SettingsPanel::checkRookieBasari() { unlock(row(0)); }
void SettingsPanel::checkBeginnerBasari() { unlock(row(1)); }
void SettingsPanel::checkSemiProBasari() { unlock(row(2)); }
void SettingsPanel::checkProBasari() { unlock(row(3)); }
void SettingsPanel::checkExtremeBasari() { unlock(row(4)); }

// Same indices as the unlocks above, from 0 for Rookie to 4 for Extreme; a mismatch would pay one
// achievement and redraw the widgets of another.
void SettingsPanel::finishedButtonRookie() { claim(row(0)); }
void SettingsPanel::finishedButtonBeginner() { claim(row(1)); }
void SettingsPanel::finishedButtonSemiPro() { claim(row(2)); }
void SettingsPanel::finishedButtonPro() { claim(row(3)); }
void SettingsPanel::finishedButtonExtreme() { claim(row(4)); }

}  // namespace skyhop
