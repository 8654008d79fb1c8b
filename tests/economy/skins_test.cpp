// Character skins on the real selection scene and the result scenes.
#include <string>

#include "engine/scene/data_assets.h"
#include "game/economy/coin_manager.h"
#include "game/economy/player_s.h"
#include "game/economy/selection_menu.h"
#include "game/level/player_manager.h"
#include "tests/economy/econ_rig.h"

namespace {

using econtest::EconRig;
using econtest::RigOptions;
using skyhop::SelectionMenu;
namespace keys = skyhop::keys;

// The selection shows 3D models; the result scenes show pictures.
const char* kSkin[] = {"SkinModels/Skin0", "SkinModels/Skin1", "SkinModels/Skin2"};
// The order matters: entry i is skin i, and the helpers below turn it into digit i of their
// result.
const char* kResultSkin[] = {"Skins/Skin0", "Skins/Skin1", "Skins/Skin2"};

// Which skin display objects are shown, as "010".
std::string resultSkinsShown(const EconRig& rig) {
  // shown() is also false when the path finds no object, so '0' means hidden or absent. Only a '1'
  // proves that the object exists.
  std::string s;
  for (const char* p : kResultSkin) s += rig.shown(p) ? '1' : '0';
  return s;
}

std::string skinsShown(const EconRig& rig) {
  std::string s;
  for (const char* p : kSkin) s += rig.shown(p) ? '1' : '0';
  return s;
}

// Button0, Buy1, Buy2 shown, as "100".
std::string offers(const EconRig& rig) {
  // The empty string at the front makes each + append a character. Without it the chars would be
  // added as integers, and '1' + '0' + '0' is 145, not "100".
  return std::string() + (rig.shown("Canvas/Button0") ? '1' : '0') + (rig.shown("Canvas/Buy1") ? '1' : '0') +
         (rig.shown("Canvas/Buy2") ? '1' : '0');
}

TEST(EconomySkins, PagingShowsEachSkinWithItsStatsAndSavesOnlyForward) {
  EconRig rig;
  // The saved choice is 1 while the scene opens on skin 0, so the check after the backward step
  // can tell an untouched key from one rewritten with 0 or 2.
  rig.seed(keys::kPlayerSelection, 1);
  rig.open("SelectionMenu");
  rig.frame();
  EXPECT_EQ(skinsShown(rig), "100");
  EXPECT_EQ(offers(rig), "100");
  EXPECT_EQ(rig.text("Canvas/Stats/Name/Value"), " : Sky");
  EXPECT_EQ(rig.text("Canvas/Stats/Speed/Value"), " : 4.5");
  EXPECT_EQ(rig.text("Canvas/Stats/JumpForce/Value"), " : 7");

  // Back from skin 0 wraps to skin 2 and leaves the saved choice alone.
  rig.click("Canvas/Previous");
  EXPECT_EQ(skinsShown(rig), "001");
  // Shown and saved skin differ here: 2 is on screen and 1 is still stored, until a forward step
  // saves again.
  EXPECT_EQ(rig.stored(keys::kPlayerSelection), 1);
  EXPECT_EQ(rig.text("Canvas/Stats/Job/Value"), " : Police");
  EXPECT_EQ(rig.text("Canvas/Stats/Speed/Value"), " : 5.8");
  EXPECT_EQ(rig.text("Canvas/Stats/JumpForce/Value"), " : 7.8");
  EXPECT_EQ(offers(rig), "001");

  // Forward: 2 -> 0 -> 1 -> 2 -> 0, saved at every step, owned or not.
  const struct {
    // Digit i is skin i, so each row's single '1' stands at the position given by saved.
    const char* shown;
    int saved;
    const char* offers;
    const char* name;
  } steps[] = {{"100", 0, "100", " : Sky"},
               {"010", 1, "010", " : Hoodie"},
               {"001", 2, "001", " : Officer"},
               {"100", 0, "100", " : Sky"}};
  for (const auto& s : steps) {
    rig.click("Canvas/Next");
    EXPECT_EQ(skinsShown(rig), s.shown);
    EXPECT_EQ(rig.stored(keys::kPlayerSelection), s.saved);
    EXPECT_EQ(offers(rig), s.offers);
    EXPECT_EQ(rig.text("Canvas/Stats/Name/Value"), s.name);
    // The display's index is the number of the skin on screen, so after a forward step it equals
    // the saved choice and one column serves both checks.
    EXPECT_EQ(skyhop::SPlayerDisplay::instance->index, s.saved);
  }
}

// Each row gets its own rig, and so its own store file. The prices lie at the edges of the rows:
// 499 coins buy nothing and 500 buy the hoodie, 2999 buy nothing and 3000 buy the police skin.
TEST(EconomySkins, BuyingTakesThePriceOnceAndOffersPlayNextFrame) {
  const struct {
    const char* name;
    int skin;  // 1 or 2
    int coins;
    bool owned;
    int wantCoins;
    int wantKey;
  } cases[] = {
      {"hoodieShort", 1, 499, false, 499, 0},  {"hoodieExact", 1, 500, false, 0, 1},
      {"hoodieOwned", 1, 600, true, 600, 1},   {"policeShort", 2, 2999, false, 2999, 0},
      {"policeExact", 2, 3000, false, 0, 1},   {"policeMore", 2, 3500, false, 500, 1},
      {"policeOwned", 2, 5000, true, 5000, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EconRig rig;
    const char* key = c.skin == 1 ? keys::kPlayerHodie : keys::kPlayerPolice;
    rig.seed(keys::kPrefCoin, c.coins);
    // For a skin not owned the key is never written, and the short rows rely on an unwritten key
    // reading as 0.
    if (c.owned) rig.seed(key, 1);
    rig.open("SelectionMenu");
    rig.frame();
    // The menu opens on skin 0, so one click reaches skin 1 and two reach skin 2. Each click also
    // saves the choice, which is why the selection key is expected to equal c.skin below, even
    // when the purchase fails.
    for (int i = 0; i < c.skin; ++i) rig.click("Canvas/Next");
    auto* menu = rig.get<SelectionMenu>("Managers");
    if (c.owned) {
      EXPECT_EQ(offers(rig), "100");
      // The buy button is hidden; even a direct call must not charge again.
      c.skin == 1 ? menu->BuyHoodie() : menu->BuyPolice();
    } else {
      rig.click(c.skin == 1 ? "Canvas/Buy1" : "Canvas/Buy2");
    }
    // The store is read before the 40 frames below because the new balance is saved at once, while
    // the label takes time to reach it: policeMore stores 3500 - 3000 = 500 straight away.
    EXPECT_EQ(rig.stored(keys::kPrefCoin), c.wantCoins);
    rig.frames(40);  // a purchase counts the balance down on screen
    EXPECT_EQ(rig.text("Canvas/CoinText"), std::to_string(c.wantCoins));
    EXPECT_EQ(rig.stored(key), c.wantKey);
    EXPECT_EQ(menu->skinIndex(), c.skin);
    EXPECT_EQ(rig.stored(keys::kPlayerSelection), c.skin);
    // An owned skin offers Button0 whichever skin it is; otherwise its own buy button stays.
    // hoodieExact ends at "100", policeShort at "001".
    EXPECT_EQ(offers(rig), c.wantKey == 1 ? "100" : (c.skin == 1 ? "010" : "001"));
  }
}

TEST(EconomySkins, PlayOnlyForAnOwnedSkinAndItOpensTheLevelGridWithTheChoice) {
  EconRig rig;
  rig.seed(keys::kPlayerPolice, 1);
  rig.open("SelectionMenu");
  rig.frame();
  rig.click("Canvas/Next");
  // Skin 1 is not owned: its play button is hidden with Button0.
  std::string why;
  // Calls the UI directly because the rig's click() asserts success, and here the click has to be
  // refused.
  EXPECT_FALSE(rig.ui->click("Canvas/Button0/Play", &why));
  rig.click("Canvas/Next");
  ASSERT_TRUE(rig.shown("Canvas/Button0/Play"));
  // The second Next has already saved 2. Putting 0 back means that the 2 expected below can only
  // come from Play itself.
  rig.seed(keys::kPlayerSelection, 0);
  rig.click("Canvas/Button0/Play");
  EXPECT_EQ(rig.stored(keys::kPlayerSelection), 2);
  EXPECT_EQ(rig.sceneName(), "LevelSelection");
}

TEST(EconomySkins, BuyingWithoutACoinWalletDoesNothing) {
  RigOptions o;
  // The scene has a SelectionMenu but no CoinManager. N is placed 200 units from P so that the two
  // buttons do not sit on the same spot. B0 to B2 are plain objects without a button, so buying is
  // tested by direct calls.
  o.sceneText["Bare"] = R"({"objects": [{"name": "Menu", "components": [{"type": "SelectionMenu",
      "Next": "Canvas/N", "Previous": "Canvas/P", "Skins": [], "Button0": "Canvas/B0", "Buy1": "Canvas/B1",
      "Buy2": "Canvas/B2"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "N", "components": [{"type": "UiRect", "anchoredPosition": [200, 0]}, {"type": "UiButton"}]},
      {"name": "P", "components": [{"type": "UiRect"}, {"type": "UiButton"}]},
      {"name": "B0"}, {"name": "B1"}, {"name": "B2"}]}]})";
  EconRig rig(o);
  // 9999 covers both prices together (500 + 3000), so an unchanged balance cannot be put down to a
  // lack of coins.
  rig.seed(keys::kPrefCoin, 9999);
  rig.open("Bare");
  rig.frame();
  auto* menu = rig.get<SelectionMenu>("Menu");
  // An empty skin list and no display singleton are harmless too.
  rig.click("Canvas/N");
  menu->BuyHoodie();
  menu->BuyPolice();
  EXPECT_EQ(rig.stored(keys::kPrefCoin), 9999);
  EXPECT_EQ(rig.stored(keys::kPlayerHodie), 0);
  EXPECT_EQ(rig.stored(keys::kPlayerPolice), 0);
}

// They show the skin the level was played with: an unbought choice is not.
TEST(EconomySkins, ResultScenesShowTheSkinPlayed) {
  // With both skins owned, choices 0 to 2 show themselves and 3, 7 and -1 fall back to skin 0. The
  // last two rows make a valid choice without owning it, which falls back as well.
  const struct {
    int choice;
    // False leaves the key unwritten, as on a first start, which must look the same as a stored 0.
    bool write;
    const char* want;
    bool owned = true;
  } cases[] = {{0, false, "100"}, {0, true, "100"},  {1, true, "010"},        {2, true, "001"},       {3, true, "100"},
               {7, true, "100"},  {-1, true, "100"}, {1, true, "100", false}, {2, true, "100", false}};
  for (const char* scene : {"WinScene", "LoseScene"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(scene) + " choice " + std::to_string(c.choice));
      EconRig rig;
      if (c.write) rig.seed(keys::kPlayerSelection, c.choice);
      // Both skins are granted together, so a fallback in these rows comes from the number chosen
      // and not from a missing purchase.
      if (c.owned) {
        rig.seed(keys::kPlayerHodie, 1);
        rig.seed(keys::kPlayerPolice, 1);
      }
      rig.open(scene);
      rig.frame();
      EXPECT_EQ(resultSkinsShown(rig), c.want);
    }
  }
}

TEST(EconomySkins, SkinRecordsCarryTheNumbersTheLevelApplies) {
  // No rig is built in this test, and it is the rig's constructor that otherwise registers the
  // types.
  econtest::registerAll();
  // Listed in skin order, since the loop index also picks the entry in kSkinSpeed and
  // kSkinJumpForce.
  const char* files[] = {"data/players/base.json", "data/players/hoodie.json", "data/players/police.json"};
  for (int i = 0; i < 3; ++i) {
    std::string why;
    const auto* a = sky::loadDataAsset(files[i], std::type_index(typeid(skyhop::PlayerS)), &why);
    ASSERT_NE(a, nullptr) << why;
    // The cast is unchecked. It relies on the loader having been asked for exactly this type in
    // the line above.
    const auto* s = static_cast<const skyhop::PlayerS*>(a);
    EXPECT_FLOAT_EQ(s->speed, skyhop::PlayerManager::kSkinSpeed[i]) << files[i];
    EXPECT_FLOAT_EQ(s->Jump_Force, skyhop::PlayerManager::kSkinJumpForce[i]) << files[i];
    EXPECT_FALSE(s->name.empty());
    EXPECT_FALSE(s->Job.empty());
  }
}

}  // namespace
