// What the player sees and hears when a purchase is refused or goes
// through: a short message by the button with a sound, or the balances
// counting to their new values with a sound. Nothing here changes what is
// stored; the wallets have done that already.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"
#include "platform/sound.h"
#include "platform/ui.h"

namespace skyhop {

class WalletFeedback : public sky::Component {
 public:
  static inline sky::Ref<WalletFeedback> instance;

  sky::Ref<sky::SoundSource> source;  // optional: silent without one
  sky::SoundClip deniedClip;
  sky::SoundClip boughtClip;
  float messageSeconds = 1.5f;
  float countSeconds = 0.6f;

  void onCreate() override { instance = this; }
  void onStart() override;
  void onFrame() override;

  // Too few coins or money: shows `message` for a moment, with a sound.
  // Without a WalletFeedback in the scene the message is just shown.
  static void refused(const sky::Ref<sky::SceneObject>& message);
  // A purchase went through: the coin and money labels count from these
  // balances to the wallets' current ones, with a sound.
  static void bought(std::int32_t coinsBefore, std::int32_t moneyBefore);
  // The same for a purchase that reloads the scene (a level skip): the
  // next scene's WalletFeedback shows it as it starts.
  static void boughtBeforeReload(std::int32_t coinsBefore, std::int32_t moneyBefore);

  static void describe(sky::TypeBuilder<WalletFeedback>& b);

 private:
  struct Message {
    sky::Ref<sky::SceneObject> object;
    float left;
  };
  // Counts towards the wallet's balance as it is at each frame, so that a
  // change during the count still ends on the right value.
  struct Count {
    sky::Ref<sky::TextLabel> label;
    std::int32_t from;
    bool money;
    float elapsed;
  };
  void play(const sky::SoundClip& clip);
  void count(const sky::Ref<sky::TextLabel>& label, std::int32_t from, bool money);

  std::vector<Message> messages_;
  std::vector<Count> counts_;
};

}  // namespace skyhop
