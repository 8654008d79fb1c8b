// UI widgets. A UI tree hangs under an object with a Canvas; every widget
// object carries a UiRect.
//
// Layout lives in the scene objects themselves: a UiRect keeps no position
// of its own. The object's local position IS the layout, and
// anchoredPosition() is derived from it (the offset of the object's pivot
// from the anchor reference point in its parent's rect). So moving a UI
// object with SceneObject::translate or setPosition moves the widget.
// A canvas is centred on the world origin and its units are reference
// units (1280 x 720), so world positions of UI objects are canvas units:
// a 2D ray along x = 0 passes through the canvas centre.
//
// Pointers (mouse, touch, input scripts) are routed by the runtime before
// the physics steps of a frame: press and release on a button clicks it;
// moving a pressed pointer drags, calling onDragBegin/Move/End on the
// components of the object under the pointer (or of its nearest parent
// that has drag hooks).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/reflect.h"
#include "platform/text.h"

namespace sky {

// A picture: a PNG under assets/pictures/ ("pictures/coin.png"). An empty
// path draws a plain colour rectangle.
struct Picture {
  std::string path;
  bool empty() const { return path.empty(); }
  bool operator==(const Picture&) const = default;
};

template <>
struct FieldTraits<Picture> {
  static constexpr bool reference = false;
  static void read(FieldReader& r, Picture& v) {
    std::string p = r.readAssetPath("picture");
    if (p.rfind("pictures/", 0) != 0) r.fail("a picture under assets/pictures/ (\"pictures/NAME.png\")");
    v.path = std::move(p);
  }
};

enum class TextAlign : std::uint8_t {
  TopLeft,
  Top,
  TopRight,
  Left,
  Center,
  Right,
  BottomLeft,
  Bottom,
  BottomRight,
};

template <>
struct FieldTraits<TextAlign> {
  static constexpr bool reference = false;
  static void read(FieldReader& r, TextAlign& v) {
    static constexpr std::string_view names[] = {"topLeft", "top",        "topRight", "left",       "center",
                                                 "right",   "bottomLeft", "bottom",   "bottomRight"};
    const std::string s = r.readString();
    for (std::size_t i = 0; i < std::size(names); ++i)
      if (s == names[i]) {
        v = static_cast<TextAlign>(i);
        return;
      }
    r.fail("an alignment: topLeft, top, topRight, left, center, right, bottomLeft, bottom or bottomRight");
  }
};

// The typeface a label is set in.
enum class TextFace : std::uint8_t { Auto, Text, Display };

template <>
struct FieldTraits<TextFace> {
  static constexpr bool reference = false;
  static void read(FieldReader& r, TextFace& v) {
    const std::string s = r.readString();
    if (s == "auto")
      v = TextFace::Auto;
    else if (s == "text")
      v = TextFace::Text;
    else if (s == "display")
      v = TextFace::Display;
    else
      r.fail("a face: auto, text or display");
  }
};

// The root of a UI tree. The reference size 1280 x 720 (600 x 900 on a
// screen taller than wide) is scaled to fit the screen: one side matches
// the screen exactly and the other grows, so the canvas always fills the
// screen and anchors follow its edges. The upright reference is narrow so
// that a phone held upright shows text and buttons at thumb size.
class Canvas : public Component {
 public:
  static constexpr float kReferenceWidth = 1280.0f;
  static constexpr float kReferenceHeight = 720.0f;
  static constexpr float kPortraitWidth = 600.0f;
  static constexpr float kPortraitHeight = 900.0f;

  // Canvases draw in ascending order; later ones are on top and get the
  // pointer first.
  int sortOrder = 0;
  // A gamepad's d-pad moves between its buttons (menus; during play the
  // pad runs and jumps instead, so a level's canvas takes it only paused).
  bool padFocus = false;

  // Size in reference units (1280 x 720 headless).
  Vec2 size() const;
  // Screen pixels per reference unit.
  float scaleFactor() const;
};

// The layout rectangle of a UI object.
class UiRect : public Component {
 public:
  // Anchors in the parent's rect (0..1 of its size); equal anchors make a
  // fixed-size rect, spread anchors stretch with the parent.
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  // The rect's own origin, 0..1 of its size.
  Vec2 pivot{0.5f, 0.5f};
  // Size beyond what the anchors span (the full size for equal anchors).
  Vec2 sizeDelta{100.0f, 100.0f};

  // The pivot's offset from the anchor reference point in the parent rect.
  // Read from, and written to, the object's local position.
  Vec2 anchoredPosition() const;
  void setAnchoredPosition(Vec2 p);
  // Width and height in local units.
  Vec2 rectSize() const;
  // The rect in local units, relative to the pivot: min and max corners.
  Vec2 rectMin() const;
  Vec2 rectMax() const;
  // The rect's centre in world (canvas) units.
  Vec2 worldCenter() const;

  // The UiRect of the parent object (nullptr for a canvas root or a
  // parent without one).
  UiRect* parentRect() const;
  // Children through the scene object: the i-th child object's UiRect
  // (nullptr when that child has none or i is out of range).
  std::size_t childCount() const;
  UiRect* child(std::size_t i) const;

  void onCreate() override;

  // A layout of its own for screens taller than wide (scene fields
  // portraitAnchorMin, portraitAnchorMax, portraitPivot, portraitSize,
  // portraitPosition; each left out keeps the landscape value).
  bool hasPortrait() const { return portraitGiven_ != 0; }
  // Puts the rect's anchors, pivot and size of that orientation in place
  // and returns its anchored position there (the scene's). No change for a
  // rect without a portrait layout.
  Vec2 useOrientation(bool portrait);
  // The scene's anchored position for that orientation.
  Vec2 scenePosition(bool portrait) const { return (portrait && hasPortrait() ? portrait_ : landscape_).position; }

 private:
  friend void registerUiTypes();
  struct Shape {
    Vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, sizeDelta{100.0f}, position{0.0f};
  };
  Shape portrait_, landscape_;
  unsigned portraitGiven_ = 0;  // bits: anchorMin, anchorMax, pivot, size, position
  bool portraitShown_ = false;
  // Rects loaded from a scene file take their anchored position (given, or
  // (0, 0)) once the whole tree is loaded, since it needs the parent's
  // size. A copy that code placed elsewhere keeps its place.
  Vec2 authoredPosition_{0.0f};
  Vec3 positionAtLoad_{0.0f};
  bool hasAuthoredPosition_ = false;
  bool loaded_ = false;
};

// Text on a label, in a font found on the system (DejaVu Sans).
class TextLabel : public Component {
 public:
  std::string text;
  // Named colours: Color::red(), green(), yellow(), white(); any RGBA.
  Color color = Color::white();
  float fontSize = 32.0f;  // reference units
  TextAlign alignment = TextAlign::Center;
  bool wrap = true;  // wrap lines at the rect's width
  // Labels let the pointer through unless they ask to catch it.
  bool raycastTarget = false;
  // A picture drawn left of the text, the two aligned together as the text
  // alone would be (alone when the text is empty). Its size is iconSize
  // square, or 1.15 x fontSize when iconSize is 0; iconColor tints it (a
  // white glyph turns dark on a light button).
  Picture icon;
  float iconSize = 0.0f;
  Color iconColor = Color::white();
  // Auto: titles and button texts take the display face, the rest the
  // text face.
  TextFace face = TextFace::Auto;

  // A composed text: `text` becomes its English form, and the label shows
  // the pattern in the player's language with the values formatted there,
  // following a language switch. Setting `text` by hand afterwards shows
  // that text instead.
  void setText(std::string_view pattern, std::vector<TextArg> args = {});
  // The text in the player's language.
  const std::string& localText() const;
  // false: the text is shown as it is, in every language (a player's name
  // for a level).
  bool translate = true;
  // Seconds: above 0, when the number in the text changes (the words
  // around it staying), the screen counts up (or down) to it in that time.
  // `text` holds the new value at once; only the drawing runs behind.
  float countUp = 0.0f;

  // What the screen shows at unscaled time `now`: the text in the player's
  // language, or a number on its way to the text's.
  const std::string& shownText(float now) const;
  // The scene's own text is where a count starts.
  void onCreate() override;

 private:
  std::string pattern_;
  std::vector<TextArg> args_;
  std::string composedEnglish_;  // `text` as setText left it
  mutable std::string local_, localFor_;
  mutable unsigned localVersion_ = 0;
  mutable std::string seen_, shown_;
  mutable long long from_ = 0, to_ = 0;
  mutable float since_ = 0.0f;
  mutable bool counting_ = false;
};

// A picture or a plain colour rectangle.
class UiImage : public Component {
 public:
  Picture picture;
  Color color = Color::white();
  // Catches the pointer: a panel with a raycast-target image blocks clicks
  // on what lies beneath it.
  bool raycastTarget = true;
  bool keepAspect = false;
  // Rounded corners and a soft drop shadow, in reference units. Below 0:
  // automatic (plain-colour buttons and panels are rounded and cast a
  // shadow; pictures and full-width or full-height rects are not).
  float cornerRadius = -1.0f;
  float shadow = -1.0f;

  // Sizes the rect to the picture's pixel size (no change without one).
  void sizeToPicture();

  // An alpha of its own, multiplied into the colour when drawn.
  float canvasAlpha() const { return canvasAlpha_; }
  void setCanvasAlpha(float a);
  // Moves the canvas alpha from its current value to `target` over
  // `duration` seconds of scaled game time (held while the time scale is
  // 0), or of real time with realTime. A new fade replaces a
  // running one; a duration of 0 or less sets the target at once.
  void fadeAlpha(float target, float duration, bool realTime = false);
  bool fading() const { return fadeActive_; }

 private:
  friend void registerUiTypes();
  Routine fade(std::uint32_t generation, float from, float target, float duration, bool realTime);
  float canvasAlpha_ = 1.0f;
  std::uint32_t fadeGeneration_ = 0;
  bool fadeActive_ = false;
};

// A panel that comes in when it is shown: drawn growing from a little
// smaller and fading in over `seconds` of real time, the same at every
// frame rate, and at once for players who asked for reduced motion. Only
// the drawing moves: the panel's controls take clicks from its first
// frame.
class UiTransition : public Component {
 public:
  float seconds = 0.16f;
};

// A clickable button. Its look tints the UiImage on the same object:
// normal, pressed (held by a pointer) or disabled (not interactable).
class UiButton : public Component {
 public:
  bool interactable() const { return interactable_; }
  void setInteractable(bool on) { interactable_ = on; }
  // Held down by a pointer right now.
  bool pressed() const { return pressCount_ > 0; }
  // The desktop pointer rests over it (no button held).
  bool hovered() const { return hovered_; }
  // 0..1 by real time, the same at every frame rate: the press shows at
  // once and springs back over kPressRelease seconds; hover eases in and
  // out over kHoverEase seconds.
  static constexpr float kPressRelease = 0.15f;
  static constexpr float kHoverEase = 0.1f;
  float pressLevel() const;
  float hoverLevel() const;

  // Operations bound in the scene file, called in order on a click.
  std::vector<OpBinding> onClick;
  // Listeners added by code; called after the bound operations.
  void addListener(std::function<void()> fn);
  void removeAllListeners();
  std::size_t listenerCount() const { return listeners_.size(); }
  // Calls the bound operations, then the listeners (as a click does).
  void click();

  Color normalColor = Color::white();
  Color pressedColor = Color::rgba(0.78f, 0.78f, 0.78f, 1.0f);
  Color disabledColor = Color::rgba(0.55f, 0.55f, 0.55f, 0.5f);
  // The tint for the current state (pressed eases back to normal).
  Color tint() const;

 private:
  friend void registerUiTypes();
  friend class UiPointerAccess;
  bool interactable_ = true;
  int pressCount_ = 0;
  bool hovered_ = false;
  float releasedAt_ = -1e9f;  // real time of the last release
  float hoverFrom_ = 0.0f;  // hover level when it last changed
  float hoverSince_ = -1e9f;
  std::vector<std::function<void()>> listeners_;
};

// A horizontal bar showing a value 0..1 (a progress bar, or a control the
// pointer can drag when interactable).
class UiSlider : public Component {
 public:
  float value() const { return value_; }
  void setValue(float v);  // clamped into 0..1
  bool interactable = false;
  Color backgroundColor = Color::rgba(0.2f, 0.2f, 0.2f, 0.8f);
  Color fillColor = Color::rgba(0.3f, 0.8f, 0.3f, 1.0f);
  void addListener(std::function<void(float)> fn) { listeners_.push_back(std::move(fn)); }

  void onDragBegin(const PointerEvent& e) override;
  void onDragMove(const PointerEvent& e) override;
  void onDragEnd(const PointerEvent& e) override;
  // A press (without a drag) on an interactable slider jumps to the point.
  void pointAt(Vec2 canvasPoint);

 private:
  friend void registerUiTypes();
  float value_ = 0.0f;
  std::vector<std::function<void(float)>> listeners_;
};

// Scrolls its content with drags; after a release the content coasts on
// with a velocity that decays (inertia). The object's own UiRect is the
// viewport.
class ScrollView : public Component {
 public:
  enum class Movement : std::uint8_t { Unrestricted, Elastic, Clamped };

  Ref<UiRect> content;
  bool horizontal = true;
  bool vertical = true;
  Movement movement = Movement::Elastic;
  float elasticity = 0.1f;  // seconds to spring back inside the bounds
  bool inertia = true;
  // Share of the velocity kept after one second of coasting.
  float decelerationRate = 0.135f;

  // Content units per second.
  Vec2 velocity() const { return velocity_; }
  void setVelocity(Vec2 v) { velocity_ = v; }
  bool dragging() const { return dragging_; }
  // Where the content was when the current (or last) drag began, before the
  // drag moved it.
  Vec2 dragStartPosition() const { return dragStartContent_; }

  void onDragBegin(const PointerEvent& e) override;
  void onDragMove(const PointerEvent& e) override;
  void onDragEnd(const PointerEvent& e) override;
  void onLateFrame() override;

 private:
  Vec2 contentPosition() const;
  void setContentPosition(Vec2 p);
  // How far the content lies outside the viewport's bounds.
  Vec2 overshoot(Vec2 contentPos) const;

  Vec2 velocity_{0.0f};
  bool dragging_ = false;
  Vec2 dragStartContent_{0.0f};
  Vec2 dragPointerTotal_{0.0f};
  Vec2 prevPosition_{0.0f};
  bool hasPrev_ = false;
  Vec2 springVelocity_{0.0f};
};

// An on-screen control for touch play. While held it sets a virtual axis
// (to axisValue) and/or holds a virtual button, as the keyboard would, and
// calls its bound operations on press and release. With touchOnly it is
// shown (and can be pressed) only once a touch has been seen, and hidden
// again when the keyboard or a gamepad is used.
class TouchControl : public Component {
 public:
  std::string axis;  // e.g. "Horizontal"; empty for none
  float axisValue = 0.0f;  // e.g. -1 for a left control
  std::string button;  // e.g. "Jump"; empty for none
  bool touchOnly = true;
  std::vector<OpBinding> onPress;
  std::vector<OpBinding> onRelease;
  // One-handed play: a tap holds the control until the next tap on it, or
  // on another latching control of its axis (which then holds instead).
  bool latch = false;

  bool held() const { return holders_ > 0; }
  // Whether the control is on screen now.
  bool shown() const;

 private:
  friend class UiPointerAccess;
  int holders_ = 0;
};

// Keeps a widget the same size on the screen whichever way a phone is held:
// its scale and its anchored position follow the canvas's shorter side
// over 720 (1 on a 16:9 or wider screen, 600/720 on an upright phone), so
// a thumb control is as big upright as it is sideways.
class ScaleWithShortSide : public Component {
 public:
  // false: only the anchored position follows, so a wide banner below
  // grown widgets moves down with them and keeps its width.
  bool grow = true;

  void onCreate() override;
  void onLateFrame() override;
  // The factor applied now.
  float factor() const { return applied_; }
  // The anchored position the factor scales (the scene's, unless moved).
  Vec2 basePosition() const { return basePosition_; }
  // A new place (a control moved to the other side) and an extra factor
  // (a player's larger controls) for both scale and position; applied at once.
  void setBase(Vec2 position, float extra);

 private:
  Vec2 basePosition_{0.0f};
  Vec3 baseScale_{1.0f};
  bool portrait_ = false;  // the orientation basePosition_ belongs to
  float applied_ = 1.0f;
  float extra_ = 1.0f;
};

// A screen-filling panel whose parts run past the screen's top or bottom
// edge (an upright phone's short screen, larger text) scrolls up and down:
// dragged by a finger or the mouse (a drag that starts on a button inside
// scrolls too), coasting after a flick (each second keeps decelerationRate
// of the speed), and by the mouse wheel, the arrow and page keys and a
// pad's vertical stick. A panel whose parts fit stays put. Of panels inside
// each other, the innermost one shown takes the wheel and the keys.
class PanelScroll : public Component {
 public:
  float decelerationRate = 0.135f;

  // How far the panel is moved up (reference units; below 0: down).
  float offset() const { return offset_; }
  // The offsets the panel's parts allow now: [low, high].
  Vec2 range() const;
  // Moves the panel the least that shows world y from `lo` to `hi` (a part
  // a gamepad's focus reached).
  void reveal(float lo, float hi);

  void onDragBegin(const PointerEvent& e) override;
  void onDragMove(const PointerEvent& e) override;
  void onDragEnd(const PointerEvent& e) override;
  void onLateFrame() override;

 private:
  void moveTo(float offset);
  float offset_ = 0.0f;
  float velocity_ = 0.0f;  // units per second
  float dragged_ = 0.0f;  // moved by the drag since the last frame
  bool dragging_ = false;
};

// Lays out the active children of its object in a row (left to right) or a
// column (top to bottom), after the late-frame hooks of each frame.
class RowLayout : public Component {
 public:
  bool vertical = false;
  float spacing = 0.0f;
  float padding = 0.0f;  // before the first child
  void layoutNow();
  void onLateFrame() override { layoutNow(); }
};

namespace ui {
// On-screen touch controls are shown (a touch has been seen since the
// keyboard or a gamepad was last used).
bool touchControlsShown();
// A shown panel that reads the d-pad itself (a list of lines) calls this
// once a frame, so the menu's gamepad focus stays away while it is up.
void keepPadFocusAway();
bool padFocusKeptAway();
}  // namespace ui

}  // namespace sky
