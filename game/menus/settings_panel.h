// The settings panel: the sound switch and the five achievements' claims.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace skyhop {

class SettingsPanel : public sky::Component {
 public:
  static inline sky::Ref<SettingsPanel> instance;

  sky::Ref<sky::TextLabel> SoundOff;

  sky::Ref<sky::SceneObject> EarnedRookie, IconRookie, RewardTextRookie, feinishedButtonRookie;
  sky::Ref<sky::SceneObject> EarnedBeginner, IconBeginner, RewardTextBeginner, feinishedButtonBeginner;
  sky::Ref<sky::SceneObject> EarnedSemiPro, IconSemiPro, RewardTextSemiPro, feinishedButtonSemiPro;
  sky::Ref<sky::SceneObject> EarnedPro, IconPro, RewardTextPro, feinishedButtonPro;
  sky::Ref<sky::SceneObject> EarnedExtreme, IconExtreme, RewardTextExtreme, feinishedButtonExtreme;

  void onCreate() override;
  // The sound label first, then the claimed achievements.
  void onStart() override;

  // The sound button.
  void soundOn();

  // Unlocks: called by BasarilarManager.
  void checkRookieBasari();
  void checkBeginnerBasari();
  void checkSemiProBasari();
  void checkProBasari();
  void checkExtremeBasari();

  // Claims: bound to the claim buttons.
  void finishedButtonRookie();
  void finishedButtonBeginner();
  void finishedButtonSemiPro();
  void finishedButtonPro();
  void finishedButtonExtreme();

  static void describe(sky::TypeBuilder<SettingsPanel>& b);

 private:
  struct Row;
  static const Row& row(int i);
  void showSoundLabel();
  void unlock(const Row& row);
  void claim(const Row& row);
};

}  // namespace skyhop
