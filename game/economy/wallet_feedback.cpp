/*
 * Plays the sounds, timed messages and running balance labels that follow a purchase attempt. The
 * static entry points find the live component through instance and queue work in messages_ or
 * counts_, which onFrame advances and empties. Callers change the wallets first and pass the old
 * balances, since the new ones are read from the wallets. A purchase that reloads the scene waits
 * in a file-level record until onStart of the next component picks it up.
 */
#include "game/economy/wallet_feedback.h"

#include <algorithm>
#include <cmath>

#include "game/economy/coin_manager.h"
#include "game/economy/money_manager.h"
#include "game/sound/effects.h"
#include "platform/clock.h"
#include "platform/text.h"

namespace skyhop {
namespace {

// A purchase made just before a scene reload, for the next scene to show
// as it starts (a few frames later, no more: never a later visit).
struct Pending {
  bool set = false;
  std::int32_t coins = 0, money = 0;
  std::int64_t frame = 0;
};
constexpr std::int64_t kReloadFrames = 3;
// Kept outside the component so that it outlives the scene in which the purchase was made.
Pending pending;

}  // namespace

void WalletFeedback::refused(const sky::Ref<sky::SceneObject>& message) {
  sky::SceneObject* o = message.get();
  WalletFeedback* self = instance.get();
  // Done before the instance check, so the message appears even when no component is there to time
  // it; nothing here hides it again in that case.
  if (o) o->setActive(true);
  if (!self) return;
  self->play(self->deniedClip);
  if (!o) return;
  // Pressing again while it shows keeps it up for the full time again.
  for (auto& m : self->messages_)
    if (m.object.get() == o) {
      m.left = self->messageSeconds;
      return;
    }
  self->messages_.push_back({message, self->messageSeconds});
}

void WalletFeedback::bought(std::int32_t coinsBefore, std::int32_t moneyBefore) {
  WalletFeedback* self = instance.get();
  if (!self) return;
  self->play(self->boughtClip);
  // A balance that did not change gets no count, so buying a skin with coins leaves the money
  // labels still.
  if (auto* c = CoinManager::instance.get(); c && c->currentCoin != coinsBefore) {
    self->count(c->CoinText, coinsBefore, false);
    self->count(c->CoinTextSalePanel, coinsBefore, false);
  }
  if (auto* m = MoneyManager::instance.get(); m && m->currentMoney != moneyBefore) {
    self->count(m->moneyText, moneyBefore, true);
    self->count(m->moneyTextSalePanel, moneyBefore, true);
  }
}

void WalletFeedback::boughtBeforeReload(std::int32_t coinsBefore, std::int32_t moneyBefore) {
  pending = {true, coinsBefore, moneyBefore, sky::gameClock().frameCount()};
}

void WalletFeedback::onStart() {
  if (!pending.set) return;
  const Pending p = pending;
  // Cleared before the age check, so a record that is too old is dropped and not tried again. One
  // made at frame 100 is shown up to frame 103 and discarded from 104 on.
  pending = {};
  const std::int64_t since = sky::gameClock().frameCount() - p.frame;
  if (since < 0 || since > kReloadFrames) return;
  bought(p.coins, p.money);
}

void WalletFeedback::play(const sky::SoundClip& clip) {
  if (!soundSwitchOn()) return;
  if (auto* s = source.get()) s->playOneShot(clip);
}

void WalletFeedback::count(const sky::Ref<sky::TextLabel>& label, std::int32_t from, bool money) {
  if (!label.get()) return;
  // A label has one count at most; a second purchase replaces the first, as two would write
  // different numbers to it in the same frame.
  std::erase_if(counts_, [&](const Count& c) { return c.label.get() == label.get(); });
  counts_.push_back({label, from, money, 0.0f});
  // The wallet has already put the new balance on its label, so the old one is written back at
  // once for the count to start from.
  label->setText("{0}", {sky::TextArg::of(from)});
}

void WalletFeedback::onFrame() {
  // Real time: menus may run with the game clock scaled.
  const float dt = sky::gameClock().unscaledDeltaTime();
  for (auto& m : messages_) {
    m.left -= dt;
    if (m.left <= 0.0f)
      if (auto* o = m.object.get()) o->setActive(false);
  }
  std::erase_if(messages_, [](const Message& m) { return m.left <= 0.0f || !m.object.get(); });
  for (auto& c : counts_) {
    c.elapsed += dt;
    auto* label = c.label.get();
    if (!label) continue;
    std::int32_t to = c.from;
    if (c.money) {
      if (auto* m = MoneyManager::instance.get()) to = m->currentMoney;
    } else if (auto* w = CoinManager::instance.get()) {
      to = w->currentCoin;
    }
    // The share of the count that has passed, capped at 1; a countSeconds of zero or less jumps to
    // the end. From 500 to 200 over 0.6 s, the label reads 350 after 0.3 s.
    const double t = countSeconds > 0.0f ? std::min(1.0, static_cast<double>(c.elapsed) / countSeconds) : 1.0;
    // Worked out in double because the difference of two 32-bit balances may not fit in 32 bits.
    const double v = static_cast<double>(c.from) + (static_cast<double>(to) - c.from) * t;
    label->setText("{0}", {sky::TextArg::of(t >= 1.0 ? to : static_cast<std::int32_t>(std::lround(v)))});
  }
  // Runs after the labels are written, so a finished count has already shown the exact balance
  // when it is removed.
  std::erase_if(counts_, [this](const Count& c) { return !c.label.get() || c.elapsed >= countSeconds; });
}

void WalletFeedback::describe(sky::TypeBuilder<WalletFeedback>& b) {
  b.optionalField("source", &WalletFeedback::source)
      .field("deniedClip", &WalletFeedback::deniedClip)
      .field("boughtClip", &WalletFeedback::boughtClip)
      .field("messageSeconds", &WalletFeedback::messageSeconds)
      .field("countSeconds", &WalletFeedback::countSeconds);
}

}  // namespace skyhop
