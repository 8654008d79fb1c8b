// What a purchase shows: a short message with a sound when the player cannot
// afford it (nothing stored changes), and the balance counting to its new
// value with a sound when it goes through. Real menu scenes, real store.
#include <map>

#include "platform/sound.h"

#include "tests/economy/econ_rig.h"

namespace {

using econtest::EconRig;
using econtest::RigOptions;
namespace keys = skyhop::keys;

// Walks the sources of the scene open at the time of the call, so plays logged in a scene that has
// since been replaced are not counted. Other kinds of play and other clips are skipped.
int oneShots(const EconRig& rig, const std::string& clip) {
  int n = 0;
  for (const auto& o : rig.rt->scene()->objects())
    if (auto* s = o->get<sky::SoundSource>())
      for (const auto& p : s->playLog())
        if (p.kind == sky::SoundSource::Played::kOneShot && p.clip == clip) ++n;
  return n;
}

// Copies the whole store into a sorted map, so a snapshot stays as it was while the game writes
// on, and two of them compare with == whatever order the store lists its values in.
std::map<std::string, int> storedValues(const EconRig& rig) {
  std::map<std::string, int> v;
  for (const auto& [k, value] : rig.store->allValues()) v[k] = value;
  return v;
}

struct Shop {
  const char* name;
  const char* scene;
  std::vector<const char*> open;  // clicks that bring the button on screen
  const char* button;
  // Path of the message object itself; its label is looked up as this path plus "/Text".
  const char* message;
  const char* messageText;
};

const Shop kShops[] = {
    {"skip", "LevelSelection", {}, "Canvas/Skip", "Canvas/NotEnoughMoney", "Not enough coins"},
    {"skin", "SelectionMenu", {"Canvas/Next"}, "Canvas/Buy1", "Canvas/NotEnoughCoins", "Not enough coins"},
    {"coin pack",
     "MainMenu",
     {"Canvas/Shop"},
     "Canvas/SalePanel/Pack70",
     "Canvas/SalePanel/NotEnoughMoney",
     "Not enough money"},
};

TEST(MenusWalletFeedback, TooDearSaysSoForAMomentWithASoundAndChangesNothingStored) {
  for (float fps : {30.0f, 144.0f}) {
    for (const Shop& shop : kShops) {
      SCOPED_TRACE(std::string(shop.name) + " at " + std::to_string(fps) + " fps");
      RigOptions o;
      o.fps = fps;
      EconRig rig(o);
      // A refusal is heard only with the sound switch on, and the count of one below depends on
      // it.
      rig.seed(keys::kSound, 1);
      // One short of the 70 that the skip and the coin pack cost, so a price check that is off by
      // one fails here; the skin costs 500.
      rig.seed(keys::kPrefCoin, 69);
      rig.seed(keys::kPrefMoney, 69);
      rig.seed(keys::kLevels, 4);
      rig.open(shop.scene);
      rig.frame();
      for (const char* b : shop.open) rig.click(b);
      // Taken after the opening clicks, so whatever the scene stores while it opens does not count
      // as a change made by the refused purchase.
      const auto before = storedValues(rig);
      EXPECT_FALSE(rig.shown(shop.message));
      rig.click(shop.button);
      EXPECT_TRUE(rig.shown(shop.message));
      EXPECT_EQ(rig.text(std::string(shop.message) + "/Text"), shop.messageText);
      EXPECT_EQ(oneShots(rig, "sounds/denied.wav"), 1);
      EXPECT_EQ(storedValues(rig), before);
      EXPECT_EQ(rig.sceneName(), shop.scene);
      // Up for a moment (1.5 s whatever the frame rate), then gone.
      rig.frames(static_cast<int>(1.4f * fps));
      EXPECT_TRUE(rig.shown(shop.message));
      // The two waits straddle the 1.5 s limit: at 30 fps 42 frames and then 6 more, against 45;
      // at 144 fps 201 and then 28 more, against 216.
      rig.frames(static_cast<int>(0.2f * fps));
      EXPECT_FALSE(rig.shown(shop.message));
    }
  }
}

TEST(MenusWalletFeedback, APurchaseCountsTheBalanceToItsNewValueWithASound) {
  {
    SCOPED_TRACE("skin");
    EconRig rig;
    rig.seed(keys::kSound, 1);
    rig.seed(keys::kPrefCoin, 800);
    rig.open("SelectionMenu");
    rig.frame();
    rig.click("Canvas/Next");
    rig.click("Canvas/Buy1");
    EXPECT_EQ(rig.stored(keys::kPrefCoin), 300);
    EXPECT_EQ(rig.stored(keys::kPlayerHodie), 1);
    EXPECT_EQ(oneShots(rig, "sounds/purchase.wav"), 1);
    EXPECT_FALSE(rig.shown("Canvas/NotEnoughCoins"));
    std::vector<int> seen;
    // The label is read before each frame is run, so the first entry is what shows right after the
    // click.
    for (int i = 0; i < 60; ++i) {
      seen.push_back(std::stoi(rig.text("Canvas/CoinText")));
      rig.frame();
    }
    EXPECT_EQ(seen.back(), 300);
    EXPECT_LT(seen.front(), 800);
    EXPECT_GT(seen.front(), 300);  // on its way down, not there at once
    // Equal neighbours are allowed, since the number may stand still for a frame, but it may never
    // climb back or dip below 300 and return.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i], seen[i - 1]);
  }
  {
    SCOPED_TRACE("skip, which reloads the grid");
    EconRig rig;
    rig.seed(keys::kSound, 1);
    rig.seed(keys::kPrefCoin, 100);
    rig.open("LevelSelection");
    rig.frame();
    rig.click("Canvas/Skip");
    rig.frame();
    EXPECT_EQ(rig.stored(keys::kPrefCoin), 30);
    EXPECT_EQ(oneShots(rig, "sounds/purchase.wav"), 1);
    // 100 less the price of 70 leaves 30; a label strictly between the two shows that the count is
    // still running after the reload.
    const int midway = std::stoi(rig.text("Canvas/CoinText"));
    EXPECT_GT(midway, 30);
    EXPECT_LT(midway, 100);
    rig.frames(60);
    EXPECT_EQ(rig.text("Canvas/CoinText"), "30");
    // Only once: the next visit of the grid counts nothing.
    sky::sceneLoader().load("LevelSelection");
    rig.frames(2);
    EXPECT_EQ(rig.text("Canvas/CoinText"), "30");
    EXPECT_EQ(oneShots(rig, "sounds/purchase.wav"), 0);
  }
  {
    SCOPED_TRACE("coin pack");
    EconRig rig;
    rig.seed(keys::kPrefCoin, 10);
    rig.seed(keys::kPrefMoney, 100);
    rig.open("MainMenu");
    rig.frame();
    rig.click("Canvas/Shop");
    rig.click("Canvas/SalePanel/Pack70");
    // The pack trades 70 money for 120 coins: 10 becomes 130 and 100 becomes 30.
    EXPECT_EQ(rig.stored(keys::kPrefCoin), 130);
    EXPECT_EQ(rig.stored(keys::kPrefMoney), 30);
    EXPECT_EQ(oneShots(rig, "sounds/purchase.wav"), 0);  // the sound switch is off
    // Coins count upwards here, so the label has to be above the old balance and below the new
    // one.
    const int midway = std::stoi(rig.text("Canvas/SalePanel/CoinText"));
    EXPECT_GT(midway, 10);
    EXPECT_LT(midway, 130);
    rig.frames(60);
    // The menu and the sale panel each have their own labels, and both pairs must end on the
    // stored balance.
    for (const char* l : {"Canvas/CoinText", "Canvas/SalePanel/CoinText"}) EXPECT_EQ(rig.text(l), "130") << l;
    for (const char* l : {"Canvas/MoneyText", "Canvas/SalePanel/MoneyText"}) EXPECT_EQ(rig.text(l), "30") << l;
  }
}

}  // namespace
