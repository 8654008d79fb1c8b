// The case-opening view of the real main menu: the strip, its slow-down,
// the drop under the marker, and the creep out of a gap.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "game/economy/case_script.h"
#include "platform/physics.h"
#include "tests/economy/econ_rig.h"

namespace {

using econtest::EconRig;
using econtest::RigOptions;
using skyhop::CaseScript;

constexpr const char* kView = "Canvas/CaseView";
constexpr const char* kItems = "Canvas/CaseView/Strip/Items";

TEST(EconomyCase, DrawValuesFallIntoTheirTiersAtTheBoundaries) {
  const struct {
    int d, tier;
  } cases[] = {{0, 0}, {600, 0}, {601, 1}, {830, 1}, {831, 2}, {930, 2}, {931, 3}, {990, 3}, {991, 4}, {999, 4}};
  for (const auto& c : cases) EXPECT_EQ(CaseScript::tierFor(c.d), c.tier) << c.d;
}

TEST(EconomyCase, OpeningBuildsFortyItemsNamedZeroToThirtyNine) {
  EconRig rig;
  rig.open("MainMenu");
  rig.frame();
  EXPECT_FALSE(rig.shown(kView));
  rig.click("Canvas/Cases/FruitCase");
  EXPECT_TRUE(rig.shown(kView));
  auto* items = rig.find(kItems);
  ASSERT_EQ(items->children().size(), 40u);
  for (std::size_t i = 0; i < 40; ++i) {
    const std::string& n = items->children()[i]->name();
    const std::string suffix = std::to_string(i);
    ASSERT_GE(n.size(), suffix.size() + 8);
    EXPECT_EQ(n.substr(0, 8), "CaseItem") << n;
    EXPECT_EQ(n.substr(n.size() - suffix.size()), suffix) << n;
    EXPECT_EQ(items->children()[i]->localScale(), sky::Vec3(1.0f, 1.0f, 0.0f));
    // Each copy shows a picture of its own tier.
    const auto* img = items->children()[i]->get<sky::UiImage>();
    ASSERT_NE(img, nullptr);
    EXPECT_NE(img->picture.path.find("pictures/case_"), std::string::npos);
  }
  auto* cs = rig.get<CaseScript>(kView);
  EXPECT_GE(cs->velocityValue(), 3.0f);
  EXPECT_LE(cs->velocityValue(), 3.5f);
  EXPECT_EQ(cs->openedCase(), 0);
}

TEST(EconomyCase, SpeedAfterOneFrameAtVelocityThreeAndTwentyMilliseconds) {
  RigOptions o;
  o.fps = 50.0f;
  EconRig rig(o);
  rig.open("MainMenu");
  rig.frame();
  auto* cs = rig.get<CaseScript>(kView);
  // Shown without a case: the controller changes nothing.
  rig.find(kView)->setActive(true);
  rig.frames(3);
  EXPECT_FLOAT_EQ(cs->scrollSpeed, -20.0f);
  EXPECT_FALSE(rig.shown("Canvas/CaseView/DropPanel"));
  cs->openCase = true;  // velocity keeps its start value of 3
  rig.frame();
  EXPECT_FLOAT_EQ(cs->scrollSpeed, -19.94f);
}

TEST(EconomyCase, TheStripStopsAndTheItemUnderTheMarkerIsTheDrop) {
  RigOptions o;
  o.seed = 7;
  EconRig rig(o);
  rig.open("MainMenu");
  rig.frame();
  rig.click("Canvas/Cases/ScreamCase");
  auto* cs = rig.get<CaseScript>(kView);
  const float velocity = cs->velocityValue();
  rig.frame();
  EXPECT_EQ(rig.text("Canvas/CaseView/Title"), "Opening case...");
  const int frames = rig.runUntil([&] { return rig.shown("Canvas/CaseView/DropPanel"); }) + 1;
  ASSERT_GT(frames, 1);
  // Once the strip rests the heading says so, and the panel names the tier.
  EXPECT_EQ(rig.text("Canvas/CaseView/Title"), "You got");
  // 20 / velocity seconds of slowing down, at 60 frames a second.
  EXPECT_NEAR(frames / 60.0f, 20.0f / velocity, 0.1f);
  EXPECT_EQ(cs->scrollSpeed, 0.0f);
  sky::physics::RayHit2D hit;
  ASSERT_TRUE(
      sky::physics::raycast2D({0.0f, -1.0f}, {0.0f, 1.0f}, sky::kInfiniteDistance, sky::kDefaultRaycastLayers, &hit));
  const auto* itemImage = hit.collider->object().get<sky::UiImage>();
  const auto* drop = rig.get<sky::UiImage>("Canvas/CaseView/DropPanel/Drop");
  EXPECT_EQ(drop->picture, itemImage->picture);
  EXPECT_EQ(cs->itemUnderMarker(), hit.collider->object().name());
  std::string tier = hit.collider->object().name().substr(std::string("CaseItem").size());
  tier.erase(std::find_if(tier.begin(), tier.end(), [](char c) { return std::isdigit(c); }), tier.end());
  tier[0] = static_cast<char>(std::tolower(tier[0]));
  EXPECT_EQ(rig.text("Canvas/CaseView/DropPanel/Title"), "A " + tier + " item");
  EXPECT_TRUE(cs->dropShown());
  // The strip rests; the drop stays, whatever frames follow.
  const sky::Vec3 at = rig.find("Canvas/CaseView/Strip")->position();
  rig.frames(10);
  EXPECT_EQ(rig.find("Canvas/CaseView/Strip")->position(), at);
  EXPECT_TRUE(rig.shown("Canvas/CaseView/DropPanel"));
  // Closing reloads the menu with a fresh case view.
  rig.click("Canvas/CaseView/DropPanel/Close");
  rig.frame();
  EXPECT_EQ(rig.sceneName(), "MainMenu");
  EXPECT_FALSE(rig.shown(kView));
}

// The odds beside the strip are the draw's own, all in one format.
TEST(EconomyCase, TheOddsShownAreTheTiersChancesInOneFormat) {
  EconRig rig;
  rig.open("MainMenu");
  rig.frame();
  const char* rows[] = {"Blue", "Purple", "Pink", "Red", "Gold"};
  int total = 0;
  for (int t = 0; t < CaseScript::kTierCount; ++t) {
    const int c = CaseScript::chancePerMille(t);
    total += c;
    char want[48];
    std::snprintf(want, sizeof want, "%d.%d %%  %s", c / 10, c % 10, CaseScript::kTierNames[t]);
    EXPECT_EQ(rig.text(std::string("Canvas/CaseView/Odds/") + rows[t]), want);
  }
  EXPECT_EQ(total, CaseScript::kDrawRange);
}

// A strip whose first item starts 6 units right of the marker and that
// barely moves: it stops in the gap and must creep to the item.
const std::string kGapScene = R"({"uses": ["scenes/templates/case_items.json"], "objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "View", "active": false, "components": [{"type": "UiRect"}, {"type": "CaseScript",
      "prefabs": ["CaseItemBlue", "CaseItemPurple", "CaseItemPink", "CaseItemRed", "CaseItemGold"],
      "sp": "Canvas/View/Strip/Items", "scrollSpeed": -0.2,
      "ws": ["data/cases/fruit_case.json"], "finalDrop": "Canvas/View/Drop/Image", "dropPan": "Canvas/View/Drop"}],
     "children": [
      {"name": "Strip", "components": [{"type": "ScrollScript", "cs": "Canvas/View"}], "children": [
        {"name": "Items", "position": [6, 0, 0], "components": [
          {"type": "UiRect", "pivot": [0, 0.5], "sizeDelta": [0, 100]}, {"type": "RowLayout", "spacing": 50}]}]},
      {"name": "Drop", "active": false, "components": [{"type": "UiRect"}], "children": [
        {"name": "Image", "components": [{"type": "UiRect"}, {"type": "UiImage"}]}]}]}]}]})";

TEST(EconomyCase, AStripThatStopsInAGapCreepsOnUntilAnItemReachesTheMarker) {
  RigOptions o;
  o.sceneText["Gap"] = kGapScene;
  EconRig rig(o);
  rig.open("Gap");
  rig.frame();
  auto* cs = rig.get<CaseScript>("Canvas/View");
  cs->caseBttn(0);
  rig.frames(2);  // laid out; the start speed is spent within a few frames
  const float startX = rig.find("Canvas/View/Strip")->position().x;
  int creepFrames = 0;
  while (!rig.shown("Canvas/View/Drop") && creepFrames < 2000) {
    EXPECT_LE(cs->scrollSpeed, 0.0f);
    EXPECT_GE(cs->scrollSpeed, -0.2f);
    rig.frame();
    ++creepFrames;
  }
  ASSERT_TRUE(rig.shown("Canvas/View/Drop"));
  EXPECT_GT(creepFrames, 20);  // it really stopped short of the item first
  const float moved = startX - rig.find("Canvas/View/Strip")->position().x;
  EXPECT_GT(moved, 4.0f);
  EXPECT_LT(moved, 7.0f);
  const auto* first = rig.find("Canvas/View/Strip/Items")->children()[0]->get<sky::UiImage>();
  EXPECT_EQ(rig.get<sky::UiImage>("Canvas/View/Drop/Image")->picture, first->picture);
}

TEST(EconomyCase, ACaseThatCannotFillItsStripOpensNothing) {
  EconRig rig;
  rig.open("MainMenu");
  rig.frame();
  auto* cs = rig.get<CaseScript>(kView);
  skyhop::WSprites emptyTier;
  emptyTier.blueW = {sky::Picture{"pictures/case_fruit_apple.png"}};
  emptyTier.purpleW = emptyTier.pinkW = emptyTier.redW = emptyTier.blueW;  // knife left empty
  const skyhop::WSprites* real = cs->ws[1].target;
  for (int caseNumber : {-1, 2, 99}) cs->caseBttn(caseNumber);
  cs->ws[1].target = &emptyTier;
  cs->caseBttn(1);
  cs->ws[1].target = nullptr;
  cs->caseBttn(1);
  rig.frames(3);
  EXPECT_FALSE(cs->openCase);
  EXPECT_FALSE(rig.shown(kView));
  EXPECT_TRUE(rig.find(kItems)->children().empty());
  cs->ws[1].target = real;
  cs->caseBttn(1);
  EXPECT_EQ(rig.find(kItems)->children().size(), 40u);
}

}  // namespace

namespace {

// The strip's travel is the same in seconds whatever the display rate: the
// drop lands on the same item (one item either way for the rounding of the
// last frames) and the view always shows it.
TEST(EconomyCaseFrameRate, EveryRateAndSeedEndsWithADropOnTheSameItem) {
  for (std::uint64_t seed : {1u, 2u, 3u, 7u, 11u}) {
    int at60 = -1;
    for (float fps : {60.0f, 30.0f, 144.0f, 240.0f}) {
      RigOptions o;
      o.seed = seed;
      o.fps = fps;
      EconRig rig(o);
      rig.open("MainMenu");
      rig.frame();
      rig.click("Canvas/Cases/FruitCase");
      auto* cs = rig.get<CaseScript>(kView);
      const int limit = static_cast<int>(fps * (20.0f / cs->velocityValue() + 1.0f));
      const int frames = rig.runUntil([&] { return rig.shown("Canvas/CaseView/DropPanel"); }, limit);
      ASSERT_GT(frames, 0) << "seed " << seed << " at " << fps << " fps: no drop";
      const std::string& name = cs->itemUnderMarker();
      ASSERT_FALSE(name.empty());
      const int index = std::stoi(name.substr(name.find_last_not_of("0123456789") + 1));
      if (fps == 60.0f)
        at60 = index;
      else
        EXPECT_NEAR(index, at60, 1) << "seed " << seed << " at " << fps << " fps";
      EXPECT_LT(index, 39) << "seed " << seed << ": the drop should not need the strip's end guard";
    }
  }
}

// A strip that would run past its end stops with its last item under the
// marker, and the drop is shown.
TEST(EconomyCaseFrameRate, AStripFasterThanItsLengthRestsOnItsLastItem) {
  RigOptions o;
  o.seed = 5;
  EconRig rig(o);
  rig.open("MainMenu");
  rig.frame();
  auto* cs = rig.get<CaseScript>(kView);
  cs->scrollSpeed = -60.0f;  // three times the travel of its 40 items
  rig.click("Canvas/Cases/FruitCase");
  const int frames = rig.runUntil([&] { return rig.shown("Canvas/CaseView/DropPanel"); }, 60 * 30);
  ASSERT_GT(frames, 60) << "it spins first";
  const std::string& name = cs->itemUnderMarker();
  EXPECT_EQ(name.substr(name.size() - 2), "39");
}

}  // namespace
