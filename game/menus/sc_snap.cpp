/*
 * Pages through stages laid out in a row or a column inside a scroll view. onStart() picks the
 * axis, places the pages and jumps to the starting one. Buttons, pad and swipes then go through
 * LerpToPage(), which sets the current page and the target, and onFrame() moves the content there
 * a share at a time, while showStage() sets locks and title from the stored level count.
 * _pagePositions holds the content position for each page; clamping and the nearest-page search
 * rest on it, so no page can be chosen before SetPagePositions() has filled it.
 */
#include "game/menus/sc_snap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/economy/saturating.h"
#include "game/menus/shown.h"
#include "game/state/keys.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/store.h"

namespace skyhop {
namespace {

// A viewport side as a whole number of units (truncated toward zero).
std::int32_t wholeUnits(float v) {
  if (!(v > 0.0f)) return 0;  // also NaN
  // As a float this literal is 2147483648, one past the largest 32-bit integer; casting that or
  // more would be undefined.
  if (v >= 2147483647.0f) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v);
}

// The product is formed in 64 bits, where two 32-bit factors cannot overflow, before saturate()
// narrows it.
std::int32_t mul(std::int32_t a, std::int32_t b) { return saturate(static_cast<std::int64_t>(a) * b); }
std::int32_t add(std::int32_t a, std::int32_t b) { return saturatingAdd(a, b); }
std::int32_t sub(std::int32_t a, std::int32_t b) { return saturatingSub(a, b); }

// Left squared because the callers only compare distances or test against a squared limit.
float squaredDistance(sky::Vec2 a, sky::Vec2 b) {
  const sky::Vec2 d = a - b;
  return d.x * d.x + d.y * d.y;
}

}  // namespace

void ScSnap::onStart() {
  _scrollRectComponent = get<sky::ScrollView>();
  _scrollRectRect = get<sky::UiRect>();
  sky::ScrollView* view = _scrollRectComponent.get();
  _container = view ? view->content.get() : nullptr;

  setShown(Stage2Locked, false);
  setShown(Stage3Locked, false);
  setShown(Stage4Locked, false);

  bool horizontal = true;
  // Exactly one axis must be on. Both, neither or no scroll view at all gives the warning and
  // horizontal paging.
  if (view && view->horizontal && !view->vertical) {
    horizontal = true;
  } else if (view && view->vertical && !view->horizontal) {
    horizontal = false;
  } else {
    sky::logWarning(kDirectionWarning);
  }
  _lerp = false;
  _horizontal = horizontal;

  // Positions come first: SetPage() does nothing while the list is empty.
  SetPagePositions();
  SetPage(startingPage);

  // The listeners hold a handle and look it up at each press, so a press after the pager has gone
  // does nothing.
  if (auto* o = nextButton.get())
    if (auto* b = o->get<sky::UiButton>())
      b->addListener([self = sky::Ref<ScSnap>(this)] {
        if (auto* s = self.get()) s->NextScreen();
      });
  if (auto* o = prevButton.get())
    if (auto* b = o->get<sky::UiButton>())
      b->addListener([self = sky::Ref<ScSnap>(this)] {
        if (auto* s = self.get()) s->PreviousScreen();
      });
}

void ScSnap::SetPagePositions() {
  _pagePositions.clear();
  sky::UiRect* viewport = _scrollRectRect.get();
  sky::UiRect* content = _container.get();
  if (!viewport || !content) return;

  const sky::Vec2 size = viewport->rectSize();
  // Remembered so that onFrame() can tell when the viewport has changed size.
  _laidOutFor = size;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t contentWidth = 0;
  std::int32_t contentHeight = 0;
  if (_horizontal) {
    width = wholeUnits(size.x);
    // One viewport side is the upper limit for a fast swipe; a drag that long or longer settles on
    // the nearest page instead.
    _fastSwipeThresholdMaxLimit = width;
    contentWidth = mul(_pageCount, width);
  } else {
    height = wholeUnits(size.y);
    _fastSwipeThresholdMaxLimit = height;
    contentHeight = mul(_pageCount, height);
  }
  content->sizeDelta = {static_cast<float>(contentWidth), static_cast<float>(contentHeight)};
  // Both callers run SetPage() next, which replaces this position unless no page was laid out.
  content->setAnchoredPosition({static_cast<float>(contentWidth / 2), static_cast<float>(contentHeight / 2)});

  // Only pages that exist as children of the content are laid out.
  const std::size_t children = content->childCount();
  for (std::int32_t i = 0; i < _pageCount && static_cast<std::size_t>(i) < children; ++i) {
    sky::Vec2 position{0.0f, 0.0f};
    if (_horizontal) {
      // With four pages and a viewport 800 wide, the content is 3200 wide and the pages sit at x
      // -1200, -400, 400 and 1200.
      position = {static_cast<float>(add(sub(width / 2, contentWidth / 2), mul(i, width))),
                  static_cast<float>(kHorizontalPageY)};
    } else {
      // Columns run towards lower y: three pages 600 high sit at 600, 0 and -600.
      position = {0.0f, static_cast<float>(sub(sub(contentHeight / 2, height / 2), mul(i, height)))};
    }
    if (auto* page = content->child(static_cast<std::size_t>(i))) page->setAnchoredPosition(position);
    // The content moves opposite to the page it is to show: a page at x -1200, y -130 is stored as
    // 1200, 130.
    _pagePositions.push_back(-position);
  }
}

// With four pages, 4 becomes 3 and -1 becomes 0, so a step past either end stays on the end page.
// With none, page is left as it was and the callers stop.
bool ScSnap::clampPage(int& page) const {
  const int last = static_cast<int>(_pagePositions.size()) - 1;
  if (last < 0) return false;
  if (page < 0)
    page = 0;
  else if (page > last)
    page = last;
  return true;
}

// Jumps without a glide. It leaves _lerp and the buttons alone, so a caller that may interrupt a
// glide has to clear _lerp itself.
void ScSnap::SetPage(int aPageIndex) {
  if (!clampPage(aPageIndex)) return;
  if (auto* content = _container.get())
    content->setAnchoredPosition(_pagePositions[static_cast<std::size_t>(aPageIndex)]);
  _currentPage = aPageIndex;
}

void ScSnap::setInteractable(const sky::Ref<sky::SceneObject>& button, bool on) {
  if (auto* o = button.get())
    if (auto* b = o->get<sky::UiButton>()) b->setInteractable(on);
}

void ScSnap::LerpToPage(int aPageIndex) {
  if (!clampPage(aPageIndex)) return;
  _currentPage = aPageIndex;
  _lerp = true;
  _lerpTo = _pagePositions[static_cast<std::size_t>(aPageIndex)];
  setInteractable(nextButton, aPageIndex != 3);
  setInteractable(prevButton, aPageIndex != 0);
}

void ScSnap::onFrame() {
  // A pad's shoulder buttons turn the page, as the arrows beside it do.
  const std::string pad = sky::input::controls().padButtonPressed();
  // Pad presses bypass the buttons and their disabled state, so the ends are tested here. With no
  // pages this is -1 and the right shoulder does nothing.
  const int last = static_cast<int>(_pagePositions.size()) - 1;
  if (pad == "rightshoulder" && _currentPage < last)
    NextScreen();
  else if (pad == "leftshoulder" && _currentPage > 0)
    PreviousScreen();
  // A turned screen gives the viewport another size: place the pages again
  // and stay on the page shown.
  if (const sky::UiRect* v = _scrollRectRect.get(); v && !_pagePositions.empty() && v->rectSize() != _laidOutFor) {
    SetPagePositions();
    SetPage(_currentPage);
    // _lerpTo still belongs to the old layout; a glide left running would carry the content to the
    // wrong place.
    _lerp = false;
  }
  if (!_lerp) return;
  sky::UiRect* content = _container.get();
  if (!content) {
    _lerp = false;
    return;
  }
  // decelerationRate x dt at 60 fps, the same glide in seconds at any rate.
  const float dt = sky::gameClock().deltaTime();
  float t = std::min(decelerationRate * dt, 1.0f);
  if (t < 0.0f)
    t = 0.0f;
  else if (t > 1.0f)
    t = 1.0f;
  // At 60 fps the product above stands: 10 / 60, about 0.167 of the remaining way per frame. For
  // any other frame length easeFraction() gets that same share together with dt.
  if (std::fabs(dt * 60.0f - 1.0f) >= 1e-4f) t = sky::easeFraction(decelerationRate / 60.0f, dt);
  const sky::Vec2 p = content->anchoredPosition();
  const sky::Vec2 next = p + t * (_lerpTo - p);
  content->setAnchoredPosition(next);
  // The limit is half a unit, squared. Each step covers only a share of what remains, so without
  // this snap the glide would creep on towards its target.
  if (squaredDistance(next, _lerpTo) < 0.25f) {
    content->setAnchoredPosition(_lerpTo);
    _lerp = false;
    // Clears any speed a drag left behind, so that it does not carry the content off the page just
    // reached.
    if (auto* view = _scrollRectComponent.get()) view->setVelocity({0.0f, 0.0f});
  }
}

// Falls back to the current page when there is no content or no page. On a tie the lower index
// wins: with pages at 1200 and 400, content at 700 gives page 1, and at 800 page 0.
int ScSnap::GetNearestPage() const {
  const sky::UiRect* content = _container.get();
  int nearest = _currentPage;
  if (!content) return nearest;
  const sky::Vec2 at = content->anchoredPosition();
  float best = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < _pagePositions.size(); ++i) {
    const float d = squaredDistance(_pagePositions[i], at);
    if (d < best) {
      best = d;
      nearest = static_cast<int>(i);
    }
  }
  return nearest;
}

void ScSnap::NextScreen() {
  // LerpToPage() clamps and stores the page first, so showStage() gets the page really arrived at,
  // not the one asked for.
  LerpToPage(add(_currentPage, 1));
  showStage(_currentPage, true);
}

void ScSnap::PreviousScreen() {
  LerpToPage(sub(_currentPage, 1));
  showStage(_currentPage, false);
}

// The tables first set the overlays for page p, then the last three lines take down the lock of
// every open stage. Going forward to page 2 with levels at 15, the table raises the locks of
// stages 2 and 3; 15 is above 10, so the first comes down again and only stage 3 stays locked.
void ScSnap::showStage(int p, bool forward) {
  const std::int32_t levels = sky::progressStore().getInt(keys::kLevels);
  auto title = [this](const char* t) {
    if (auto* l = StoryText.get()) l->text = t;
  };
  if (p == 0) {
    setShown(Stage2Locked, false);
    setShown(Stage3Locked, false);
    setShown(Stage4Locked, false);
    title(kStage1Title);
  } else if (forward) {
    if (p == 1) {
      setShown(Stage2Locked, levels <= 10);
      title(kStage2Title);
    } else if (p == 2) {
      setShown(Stage2Locked, levels <= 20);
      setShown(Stage3Locked, levels <= 20);
      title(kStage3Title);
    } else if (p == 3) {
      setShown(Stage2Locked, true);
      setShown(Stage3Locked, true);
      setShown(Stage4Locked, levels <= 30);
    } else {
      setShown(Stage2Locked, true);
      setShown(Stage3Locked, true);
      setShown(Stage4Locked, true);
    }
  } else {
    if (p == 1) {
      setShown(Stage2Locked, levels <= 10);
      setShown(Stage3Locked, false);
      setShown(Stage4Locked, false);
      title(kStage2Title);
    } else if (p == 2) {
      setShown(Stage2Locked, false);
      setShown(Stage3Locked, levels <= 20);
      setShown(Stage4Locked, false);
      title(kStage3Title);
    } else if (p == 3) {
      setShown(Stage2Locked, levels > 30);
      setShown(Stage3Locked, false);
      setShown(Stage4Locked, levels <= 30);
    } else {
      setShown(Stage2Locked, false);
      setShown(Stage3Locked, false);
      setShown(Stage4Locked, true);
    }
  }
  // An overlay left up on another page would cover open levels as soon as
  // that page slides into view: a stage that is open never shows its lock.
  if (levels > 10) setShown(Stage2Locked, false);
  if (levels > 20) setShown(Stage3Locked, false);
  if (levels > 30) setShown(Stage4Locked, false);
}

void ScSnap::onDragBegin(const sky::PointerEvent&) {
  // Lets the next onDragMove() record a new start.
  _dragging = false;
  // A glide still running would pull the content away from the finger.
  _lerp = false;
}

void ScSnap::onDragMove(const sky::PointerEvent&) {
  if (_dragging) return;
  _dragging = true;
  // Unscaled, so a slowed or paused game does not change which swipes count as fast.
  _timeStamp = sky::gameClock().unscaledTime();
  // The scroll view may already have moved the content by this first step;
  // the swipe is measured from where the drag began.
  if (auto* view = _scrollRectComponent.get(); view && view->dragging())
    _startPosition = view->dragStartPosition();
  else if (auto* content = _container.get())
    _startPosition = content->anchoredPosition();
}

void ScSnap::onDragEnd(const sky::PointerEvent&) {
  const sky::UiRect* content = _container.get();
  const sky::Vec2 at = content ? content->anchoredPosition() : _startPosition;
  // Positive means towards the next page. Stored positions fall in x along a row (1200, 400) but
  // rise in y down a column (-600, 0), hence the swapped operands.
  const float d = _horizontal ? _startPosition.x - at.x : at.y - _startPosition.y;
  const float elapsed = sky::gameClock().unscaledTime() - _timeStamp;
  const float distance = std::fabs(d);
  // With the default thresholds and a viewport side of 800, 150 units in 0.2 s turns the page; 60
  // units, or the same 150 in 0.5 s, goes to the nearest page.
  const bool fast = elapsed < fastSwipeThresholdTime && distance > static_cast<float>(fastSwipeThresholdDistance) &&
                    distance < static_cast<float>(_fastSwipeThresholdMaxLimit);
  if (fast) {
    if (d > 0.0f)
      NextScreen();
    else
      PreviousScreen();
  } else {
    // A slow drag that comes to rest on another page shows that page's
    // locks and title, as the buttons would.
    const int from = _currentPage;
    // Needed even when the nearest page is the current one: onDragBegin() stopped the glide, and
    // this one brings the content back into place.
    LerpToPage(GetNearestPage());
    if (_currentPage != from) showStage(_currentPage, _currentPage > from);
  }
  _dragging = false;
}

void ScSnap::describe(sky::TypeBuilder<ScSnap>& b) {
  // _currentPage is described too, but onStart() overwrites it from startingPage as soon as a page
  // is laid out.
  b.field("startingPage", &ScSnap::startingPage)
      .field("fastSwipeThresholdTime", &ScSnap::fastSwipeThresholdTime)
      .field("fastSwipeThresholdDistance", &ScSnap::fastSwipeThresholdDistance)
      .field("decelerationRate", &ScSnap::decelerationRate)
      .optionalField("prevButton", &ScSnap::prevButton)
      .optionalField("nextButton", &ScSnap::nextButton)
      .field("Stage2Locked", &ScSnap::Stage2Locked)
      .field("Stage3Locked", &ScSnap::Stage3Locked)
      .field("Stage4Locked", &ScSnap::Stage4Locked)
      .optionalField("pageSelectionIcons", &ScSnap::pageSelectionIcons)
      .field("_pageCount", &ScSnap::_pageCount)
      .field("_currentPage", &ScSnap::_currentPage)
      .field("StoryText", &ScSnap::StoryText);
}

}  // namespace skyhop
