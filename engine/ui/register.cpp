/*
 * Teaches the scene loader which names it may read into the UI components and where each value
 * goes. Most names are bound straight to a member, while the places and upright layout of a UiRect
 * get hand-written readers, because they must also record that a value was given. Those readers
 * store into the rect without moving anything. UiRect::onCreate later combines what they stored
 * with the position noted by the attached hook, so this code and onCreate must agree on the flags
 * and bits they share.
 */
#include "engine/ui/register.h"

#include "platform/reflect.h"
#include "platform/ui.h"

namespace sky {

// Lets a ScrollView::Movement be bound like a plain field. It has to stand before registerUiTypes,
// which binds ScrollView::movement through it. The match is exact, lower case included, and any
// other word reaches fail without v being assigned.
template <>
struct FieldTraits<ScrollView::Movement> {
  static constexpr bool reference = false;
  static void read(FieldReader& r, ScrollView::Movement& v) {
    const std::string s = r.readString();
    if (s == "unrestricted")
      v = ScrollView::Movement::Unrestricted;
    else if (s == "elastic")
      v = ScrollView::Movement::Elastic;
    else if (s == "clamped")
      v = ScrollView::Movement::Clamped;
    else
      r.fail("a movement: unrestricted, elastic or clamped");
  }
};

void registerUiTypes() {
  auto& r = typeRegistry();
  r.component<Canvas>("Canvas").field("sortOrder", &Canvas::sortOrder).field("padFocus", &Canvas::padFocus);
  r.component<UiRect>("UiRect")
      .field("anchorMin", &UiRect::anchorMin)
      .field("anchorMax", &UiRect::anchorMax)
      .field("pivot", &UiRect::pivot)
      .field("sizeDelta", &UiRect::sizeDelta);
  // The anchored position is applied once the tree is loaded; remember
  // where the loader put the object, so that a copy placed by code keeps
  // its place.
  for (const auto& t : r.all())
    if (t->name == "UiRect") {
      // Built by hand because one value sets two members. The flag tells an authored position of
      // (0, 0) from no position at all: with it set, onCreate applies the anchored position even
      // where the object also has a scene position.
      FieldInfo f;
      f.name = "anchoredPosition";
      f.read = [](void* self, FieldReader& reader) {
        auto* rect = static_cast<UiRect*>(self);
        rect->authoredPosition_ = reader.readVec2();
        rect->hasAuthoredPosition_ = true;
      };
      t->fields.push_back(std::move(f));
      // The upright layout: each field overrides one of the above.
      const std::pair<const char*, Vec2 UiRect::Shape::*> upright[] = {{"portraitAnchorMin", &UiRect::Shape::anchorMin},
                                                                       {"portraitAnchorMax", &UiRect::Shape::anchorMax},
                                                                       {"portraitPivot", &UiRect::Shape::pivot},
                                                                       {"portraitSize", &UiRect::Shape::sizeDelta},
                                                                       {"portraitPosition", &UiRect::Shape::position}};
      // The index doubles as the bit in portraitGiven_, and onCreate tests the same bits: 1
      // anchorMin, 2 anchorMax, 4 pivot, 8 size, 16 position. So portraitSize, entry 3, sets 1 <<
      // 3 = 8. Reordering the table without changing onCreate would mix the fields up.
      for (unsigned bit = 0; bit < std::size(upright); ++bit) {
        FieldInfo p;
        p.name = upright[bit].first;
        // Both captures are by value, since the reader is called long after this loop's variables
        // are gone.
        p.read = [member = upright[bit].second, bit](void* self, FieldReader& reader) {
          auto* rect = static_cast<UiRect*>(self);
          const Vec2 v = reader.readVec2();
          // The first three entries are fractions of a rect and must lie in 0 to 1; size and
          // position are free. Testing for "not inside" also turns away NaN, which fails every
          // comparison.
          if (bit < 3 && !(v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f))
            reader.fail("two numbers from 0 to 1");
          rect->portrait_.*member = v;
          rect->portraitGiven_ |= 1u << bit;
        };
        t->fields.push_back(std::move(p));
      }
      // Arms onCreate, which returns at once while loaded_ is unset, and notes the position it
      // compares with to see whether code has moved the object since.
      t->attached = [](Component& c) {
        auto* rect = static_cast<UiRect*>(&c);
        rect->loaded_ = true;
        rect->positionAtLoad_ = c.object().localPosition();
      };
    }
  r.component<TextLabel>("TextLabel")
      .field("text", &TextLabel::text)
      .field("color", &TextLabel::color)
      .field("fontSize", &TextLabel::fontSize)
      .field("alignment", &TextLabel::alignment)
      .field("wrap", &TextLabel::wrap)
      .field("raycastTarget", &TextLabel::raycastTarget)
      .field("icon", &TextLabel::icon)
      .field("iconSize", &TextLabel::iconSize)
      .field("iconColor", &TextLabel::iconColor)
      .field("face", &TextLabel::face)
      .field("countUp", &TextLabel::countUp)
      .field("translate", &TextLabel::translate);
  r.component<ScaleWithShortSide>("ScaleWithShortSide").field("grow", &ScaleWithShortSide::grow);
  r.component<UiTransition>("UiTransition").field("seconds", &UiTransition::seconds);
  // The name alpha leads to the member that fadeAlpha animates, so a first fade starts from the
  // authored value.
  r.component<UiImage>("UiImage")
      .field("picture", &UiImage::picture)
      .field("color", &UiImage::color)
      .field("alpha", &UiImage::canvasAlpha_)
      .field("raycastTarget", &UiImage::raycastTarget)
      .field("keepAspect", &UiImage::keepAspect)
      .field("cornerRadius", &UiImage::cornerRadius)
      .field("shadow", &UiImage::shadow);
  r.component<UiButton>("UiButton")
      .field("interactable", &UiButton::interactable_)
      .optionalField("onClick", &UiButton::onClick)
      .field("normalColor", &UiButton::normalColor)
      .field("pressedColor", &UiButton::pressedColor)
      .field("disabledColor", &UiButton::disabledColor);
  // Writes value_ directly, so loading a slider tells no listener, unlike setValue.
  r.component<UiSlider>("UiSlider")
      .field("value", &UiSlider::value_)
      .field("interactable", &UiSlider::interactable)
      .field("backgroundColor", &UiSlider::backgroundColor)
      .field("fillColor", &UiSlider::fillColor);
  r.component<ScrollView>("ScrollView")
      .optionalField("content", &ScrollView::content)
      .field("horizontal", &ScrollView::horizontal)
      .field("vertical", &ScrollView::vertical)
      .field("movement", &ScrollView::movement)
      .field("elasticity", &ScrollView::elasticity)
      .field("inertia", &ScrollView::inertia)
      .field("decelerationRate", &ScrollView::decelerationRate);
  r.component<TouchControl>("TouchControl")
      .field("axis", &TouchControl::axis)
      .field("axisValue", &TouchControl::axisValue)
      .field("button", &TouchControl::button)
      .field("touchOnly", &TouchControl::touchOnly)
      .field("latch", &TouchControl::latch)
      .optionalField("onPress", &TouchControl::onPress)
      .optionalField("onRelease", &TouchControl::onRelease);
  r.component<PanelScroll>("PanelScroll").field("decelerationRate", &PanelScroll::decelerationRate);
  r.component<RowLayout>("RowLayout")
      .field("vertical", &RowLayout::vertical)
      .field("spacing", &RowLayout::spacing)
      .field("padding", &RowLayout::padding);
}

}  // namespace sky
