// The case-opening mini game: a strip of 40 random items slides under a
// fixed marker, slows to a stop, and the item under the marker is shown as
// the drop. Nothing is paid and nothing is saved.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/data_asset.h"
#include "platform/handle.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace skyhop {

// The pictures of one case, one list per tier (authored under
// assets/data/cases/).
class WSprites : public sky::DataAsset {
 public:
  std::vector<sky::Picture> blueW;  // tier 0
  std::vector<sky::Picture> purpleW;  // tier 1
  std::vector<sky::Picture> pinkW;  // tier 2
  std::vector<sky::Picture> redW;  // tier 3
  std::vector<sky::Picture> knife;  // tier 4

  const std::vector<sky::Picture>& tier(int t) const;

  static void describe(sky::TypeBuilder<WSprites>& b);
};

class CaseScript : public sky::Component {
 public:
  static constexpr int kTierCount = 5;
  static constexpr int kStripLength = 40;
  static constexpr int kDrawRange = 1000;
  // Highest draw value of tiers 0 to 3; the rest is tier 4.
  static constexpr int kTierTop[4] = {600, 830, 930, 990};
  static constexpr float kCreepLimit = -5.0f;
  static constexpr float kMinVelocity = 3.0f;
  static constexpr float kMaxVelocity = 3.5f;

  bool openCase = false;
  std::vector<sky::TemplateRef> prefabs;
  sky::Ref<sky::SceneObject> sp;
  // Distance per 1/60 s: a frame moves the strip by scrollSpeed x dt x 60.
  float scrollSpeed = -20.0f;
  std::vector<sky::DataRef<WSprites>> ws;
  // Path, inside each tier's template, of the object whose image shows the
  // drawn picture ("." for the template's root).
  std::vector<std::string> prefabsImages;
  sky::Ref<sky::UiImage> finalDrop;
  sky::Ref<sky::SceneObject> dropPan;
  // Optional: the view's heading, which follows the strip, and the drop
  // panel's line naming the drop's tier.
  sky::Ref<sky::TextLabel> heading;
  sky::Ref<sky::TextLabel> dropTitle;

  static constexpr const char* kOpeningHeading = "Opening case...";
  static constexpr const char* kDropHeading = "You got";
  static constexpr const char* kTierNames[kTierCount] = {"blue", "purple", "pink", "red", "gold"};
  // Chance of a tier in tenths of a percent.
  static constexpr int chancePerMille(int t) {
    return t == 0 ? kTierTop[0] + 1 : t < 4 ? kTierTop[t] - kTierTop[t - 1] : kDrawRange - 1 - kTierTop[3];
  }

  void onFrame() override;

  void caseBttn(int caseInt);

  // Tier of a draw value 0..999.
  static int tierFor(int drawValue);
  // Moves `current` towards `target` by at most `maxDelta`.
  static float moveTowards(float current, float target, float maxDelta);

  float velocityValue() const { return velocity; }
  int openedCase() const { return currentCase; }
  // Name of the item under the marker in the last frame ("" for none).
  const std::string& itemUnderMarker() const { return Index; }
  bool dropShown() const { return wasPlayedDrop; }

  static void describe(sky::TypeBuilder<CaseScript>& b);

 private:
  // The case can be opened: its record exists, every tier has a template
  // and at least one picture.
  bool canOpen(int caseInt) const;
  void simulateCases();
  void showDropLines(const sky::SceneObject* item);

  float velocity = 3.0f;
  std::int32_t currentCase = 0;
  bool wasPlayed = false;
  std::string Index;
  bool wasPlayedDrop = false;
  // Each item of the strip with its tier, to name the drop.
  std::vector<std::pair<sky::Ref<sky::SceneObject>, int>> itemTiers_;
};

// Moves the strip by its speed; it never lets the strip run past its last
// item, which then rests under the marker.
class ScrollScript : public sky::Component {
 public:
  // Frame rate the strip's speed is measured in.
  static constexpr float kSpeedRate = 60.0f;

  sky::Ref<CaseScript> cs;

  void onFrame() override;

  static void describe(sky::TypeBuilder<ScrollScript>& b);
};

}  // namespace skyhop
