// The stage pager: a paged scroll view that glides to the chosen page, with
// next and previous buttons, swipes, stage lock overlays and stage titles.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/reflect.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace skyhop {

class ScSnap : public sky::Component {
 public:
  static constexpr const char* kDirectionWarning =
      "Confusing setting of horizontal/vertical direction. Default set to horizontal.";
  static constexpr const char* kStage1Title = "Beginner Story";
  static constexpr const char* kStage2Title = "Fruit Story";
  static constexpr const char* kStage3Title = "Scream Story";
  static constexpr std::int32_t kHorizontalPageY = -130;  // pages sit below the content's anchor

  std::int32_t startingPage = 0;
  float fastSwipeThresholdTime = 0.3f;
  std::int32_t fastSwipeThresholdDistance = 100;
  float decelerationRate = 10.0f;
  sky::Ref<sky::SceneObject> prevButton;
  sky::Ref<sky::SceneObject> nextButton;
  sky::Ref<sky::SceneObject> Stage2Locked;
  sky::Ref<sky::SceneObject> Stage3Locked;
  sky::Ref<sky::SceneObject> Stage4Locked;
  sky::Ref<sky::SceneObject> pageSelectionIcons;  // not driven
  std::int32_t _pageCount = 0;
  std::int32_t _currentPage = 0;
  sky::Ref<sky::TextLabel> StoryText;

  void onStart() override;
  void onFrame() override;
  void onDragBegin(const sky::PointerEvent& e) override;
  void onDragMove(const sky::PointerEvent& e) override;
  void onDragEnd(const sky::PointerEvent& e) override;

  // Read-only views for tools and tests.
  bool gliding() const { return _lerp; }
  sky::Vec2 glideTarget() const { return _lerpTo; }
  const std::vector<sky::Vec2>& pagePositions() const { return _pagePositions; }
  bool horizontalPaging() const { return _horizontal; }
  std::int32_t fastSwipeMaxLimit() const { return _fastSwipeThresholdMaxLimit; }
  int nearestPage() const { return GetNearestPage(); }

  static void describe(sky::TypeBuilder<ScSnap>& b);

 private:
  void SetPagePositions();
  void SetPage(int aPageIndex);
  void LerpToPage(int aPageIndex);
  void NextScreen();
  void PreviousScreen();
  // The lock overlays and the title for arriving at page p, by the next
  // (forward) or the previous table.
  void showStage(int p, bool forward);
  int GetNearestPage() const;
  // Clamps a page into the pages that were laid out; false when there are none.
  bool clampPage(int& page) const;
  void setInteractable(const sky::Ref<sky::SceneObject>& button, bool on);

  std::int32_t _fastSwipeThresholdMaxLimit = 0;
  sky::Ref<sky::ScrollView> _scrollRectComponent;
  sky::Ref<sky::UiRect> _scrollRectRect;
  sky::Ref<sky::UiRect> _container;
  sky::Vec2 _laidOutFor{0.0f};  // the viewport size the pages were placed for
  bool _horizontal = true;
  bool _lerp = false;
  sky::Vec2 _lerpTo{0.0f, 0.0f};
  std::vector<sky::Vec2> _pagePositions;
  bool _dragging = false;
  float _timeStamp = 0.0f;
  sky::Vec2 _startPosition{0.0f, 0.0f};
  bool _showPageSelection = false;
  std::int32_t _previousPageSelectionIndex = 0;
  std::vector<sky::Ref<sky::UiImage>> _pageSelectionImages;
};

}  // namespace skyhop
