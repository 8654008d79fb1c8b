/*
 * Pages through the character skins, sells two of them for coins, and shows the chosen one's stats
 * and model. SelectionMenu holds the current index; paging switches the visible model and copies
 * the index to SPlayerDisplay, which rewrites its labels from the matching record on each frame.
 * Ownership lives only in the progress store, where a value of 1 under a skin's key means owned,
 * so onFrame and buy both read it from there. LoseWinScene works apart from these two and shows
 * the skin that was played.
 */
#include "game/economy/selection_menu.h"

#include <string>

#include "game/economy/coin_manager.h"
#include "game/economy/money_manager.h"
#include "game/economy/wallet_feedback.h"
#include "game/state/keys.h"
#include "game/state/scenes.h"
#include "game/state/skins.h"
#include "platform/scene_loader.h"
#include "platform/store.h"
#include "platform/text.h"

namespace skyhop {
namespace {

void showObject(const sky::Ref<sky::SceneObject>& o, bool on) {
  if (auto* obj = o.get()) obj->setActive(on);
}

}  // namespace

void SelectionMenu::onStart() {
  // The listeners hold a handle instead of a bare pointer and resolve it on each click, so a click
  // that finds no menu does nothing.
  if (auto* b = Next.get())
    b->addListener([self = sky::Ref<SelectionMenu>(this)] {
      if (auto* m = self.get()) m->NextT();
    });
  if (auto* b = Previous.get())
    b->addListener([self = sky::Ref<SelectionMenu>(this)] {
      if (auto* m = self.get()) m->PreT();
    });
}

// Exactly one of Button0, Buy1 and Buy2 is on for the indices 0 to 2. Reading the store each frame
// means a purchase swaps the buy button for Button0 without buy having to touch either.
void SelectionMenu::onFrame() {
  auto& store = sky::progressStore();
  bool free = SkinIndex == 0;
  bool offerHoodie = false;
  bool offerPolice = false;
  if (SkinIndex == 1) {
    offerHoodie = store.getInt(keys::kPlayerHodie) != 1;
    free = !offerHoodie;
  } else if (SkinIndex == 2) {
    offerPolice = store.getInt(keys::kPlayerPolice) != 1;
    free = !offerPolice;
  }
  showObject(Button0, free);
  showObject(Buy1, offerHoodie);
  showObject(Buy2, offerPolice);
}

// Hides every model before showing one, so at most one stays visible; an index outside Skins
// leaves them all hidden.
void SelectionMenu::showOnly(int index) {
  for (const auto& s : Skins) showObject(s, false);
  if (index >= 0 && static_cast<std::size_t>(index) < Skins.size())
    showObject(Skins[static_cast<std::size_t>(index)], true);
}

// Wraps by kSkinCount and not by the size of Skins: 0, 1, 2, then 0 again.
void SelectionMenu::NextT() {
  SkinIndex = SkinIndex == kSkinCount - 1 ? 0 : SkinIndex + 1;
  showOnly(SkinIndex);
  sky::progressStore().setInt(keys::kPlayerSelection, SkinIndex);
  if (auto* d = SPlayerDisplay::instance.get()) d->index = SkinIndex;
}

void SelectionMenu::PreT() {
  SkinIndex = SkinIndex == 0 ? kSkinCount - 1 : SkinIndex - 1;
  showOnly(SkinIndex);
  if (auto* d = SPlayerDisplay::instance.get()) d->index = SkinIndex;
}

void SelectionMenu::LevelSelectionMenu() {
  sky::progressStore().setInt(keys::kPlayerSelection, SkinIndex);
  sky::sceneLoader().load(scenes::kLevelSelection);
}

// The checks run before anything changes, so a refusal costs nothing. With 3200 coins, a price of
// 3000 leaves 200 and sets the key to 1; with 2999 the message is shown and the store stays as it
// was.
void SelectionMenu::buy(std::int32_t price, const char* key) {
  auto& store = sky::progressStore();
  if (store.getInt(key) == 1) return;  // already owned: never charged twice
  CoinManager* coins = CoinManager::instance.get();
  if (!coins) return;
  if (coins->currentCoin < price) {
    WalletFeedback::refused(notEnoughCoins);
    return;
  }
  const std::int32_t before = coins->currentCoin;
  // A skin costs no money, so the balance passed on equals the current one and bought leaves the
  // money labels alone.
  const MoneyManager* wallet = MoneyManager::instance.get();
  const std::int32_t money = wallet ? wallet->currentMoney : 0;
  coins->PayCoin(price);
  coins->SaveCoin();
  store.setInt(key, 1);
  WalletFeedback::bought(before, money);
}

void SelectionMenu::BuyHoodie() { buy(kHoodiePrice, keys::kPlayerHodie); }
void SelectionMenu::BuyPolice() { buy(kPolicePrice, keys::kPlayerPolice); }

void SelectionMenu::describe(sky::TypeBuilder<SelectionMenu>& b) {
  b.field("Next", &SelectionMenu::Next)
      .field("Previous", &SelectionMenu::Previous)
      .field("Skins", &SelectionMenu::Skins)
      .field("Button0", &SelectionMenu::Button0)
      .field("Buy1", &SelectionMenu::Buy1)
      .field("Buy2", &SelectionMenu::Buy2)
      .optionalField("notEnoughCoins", &SelectionMenu::notEnoughCoins)
      .op("NextT", &SelectionMenu::NextT)
      .op("PreT", &SelectionMenu::PreT)
      .op("LevelSelectionMenu", &SelectionMenu::LevelSelectionMenu)
      .op("BuyHoodie", &SelectionMenu::BuyHoodie)
      .op("BuyPolice", &SelectionMenu::BuyPolice);
}

void SPlayerDisplay::onCreate() { instance = this; }

void SPlayerDisplay::onFrame() {
  // The index is set from outside, so it is checked here; one without a record leaves the last
  // texts in place.
  if (index < 0 || static_cast<std::size_t>(index) >= PlayerInfo.size()) return;
  const PlayerS* s = PlayerInfo[static_cast<std::size_t>(index)].target;
  if (!s) return;
  if (auto* l = NameText.get()) l->setText(" : {0}", {sky::TextArg::text(s->name)});
  if (auto* l = job.get()) l->setText(" : {0}", {sky::TextArg::text(s->Job)});
  if (auto* l = Speed.get()) l->setText(" : {0}", {sky::TextArg::decimal(s->speed)});
  if (auto* l = JumpForce.get()) l->setText(" : {0}", {sky::TextArg::decimal(s->Jump_Force)});
}

void SPlayerDisplay::describe(sky::TypeBuilder<SPlayerDisplay>& b) {
  b.field("PlayerInfo", &SPlayerDisplay::PlayerInfo)
      .field("index", &SPlayerDisplay::index)
      .field("NameText", &SPlayerDisplay::NameText)
      .field("job", &SPlayerDisplay::job)
      .field("Speed", &SPlayerDisplay::Speed)
      .field("JumpForce", &SPlayerDisplay::JumpForce);
}

void LoseWinScene::onStart() {
  // The skin the level was played with, which an unbought choice is not.
  const std::int32_t p = skins::played();
  // Checked before anything is hidden, so a choice that cannot be shown leaves the models as the
  // scene set them.
  if (p < 0 || p >= kMaxShown || static_cast<std::size_t>(p) >= PlayerSkin.size()) return;
  for (const auto& s : PlayerSkin) showObject(s, false);
  showObject(PlayerSkin[static_cast<std::size_t>(p)], true);
}

void LoseWinScene::describe(sky::TypeBuilder<LoseWinScene>& b) { b.field("PlayerSkin", &LoseWinScene::PlayerSkin); }

}  // namespace skyhop
