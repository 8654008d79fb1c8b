/*
 * Runs the opening of a case: a strip of randomly drawn items slides past a marker at x = 0, and
 * the item under it at the stop is the drop. caseBttn checks the case, fills the strip and picks
 * the braking rate. From then on CaseScript::onFrame slows scrollSpeed and looks for the item at
 * the marker, while ScrollScript::onFrame turns that same scrollSpeed into movement and may zero
 * it at the end of the strip. The drop is shown once the speed is exactly 0.
 */
#include "game/economy/case_script.h"

#include <cmath>
#include <span>
#include <string>

#include "platform/clock.h"
#include "platform/physics.h"
#include "platform/random.h"

namespace skyhop {

// The tier number also indexes prefabs, prefabsImages and kTierNames, so their order must match
// this one. Any number outside 0 to 3 gives the knives.
const std::vector<sky::Picture>& WSprites::tier(int t) const {
  switch (t) {
    case 0: return blueW;
    case 1: return purpleW;
    case 2: return pinkW;
    case 3: return redW;
    default: return knife;
  }
}

void WSprites::describe(sky::TypeBuilder<WSprites>& b) {
  b.field("blueW", &WSprites::blueW)
      .field("purpleW", &WSprites::purpleW)
      .field("pinkW", &WSprites::pinkW)
      .field("redW", &WSprites::redW)
      .field("knife", &WSprites::knife);
}

// Each bound is inclusive and the first that fits wins, so kTierTop has to ascend; a draw above
// all four is tier 4.
int CaseScript::tierFor(int drawValue) {
  for (int t = 0; t < 4; ++t)
    if (drawValue <= kTierTop[t]) return t;
  return 4;
}

// Returns the target itself once it is within maxDelta, so it neither overshoots nor leaves a
// remainder: from -0.3 towards 0 by 0.5 gives exactly 0, from -10 it gives -9.5. The test for a
// stopped strip in onFrame depends on this.
float CaseScript::moveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

// Covers what simulateCases uses unchecked: the index, the picture set, the parent and, for each
// tier, a prefab and at least one picture. An empty tier would leave nothing to pick from.
bool CaseScript::canOpen(int caseInt) const {
  if (caseInt < 0 || static_cast<std::size_t>(caseInt) >= ws.size()) return false;
  const WSprites* pictures = ws[static_cast<std::size_t>(caseInt)].target;
  if (!pictures || !sp || prefabs.size() < static_cast<std::size_t>(kTierCount)) return false;
  for (int t = 0; t < kTierCount; ++t)
    if (!prefabs[static_cast<std::size_t>(t)] || pictures->tier(t).empty()) return false;
  return true;
}

void CaseScript::caseBttn(int caseInt) {
  // A case that cannot fill its strip opens nothing.
  if (!canOpen(caseInt)) return;
  openCase = true;
  object().setActive(true);
  currentCase = caseInt;
  if (auto* h = heading.get()) h->text = kOpeningHeading;
  simulateCases();
  // This is how fast the scroll speed shrinks per second, not the speed itself: a larger draw
  // stops the strip sooner.
  velocity = sky::randomSource().range(kMinVelocity, kMaxVelocity);
}

void CaseScript::simulateCases() {
  const WSprites& pictures = *ws[static_cast<std::size_t>(currentCase)].target;
  sky::Random& random = sky::randomSource();
  for (int i = 0; i < kStripLength; ++i) {
    const int tier = tierFor(random.range(0, kDrawRange));
    const auto& choices = pictures.tier(tier);
    const int k = random.range(0, static_cast<int>(choices.size()));
    sky::SceneObject* item =
        sky::instantiate(prefabs[static_cast<std::size_t>(tier)], sky::Vec3(0.0f), sky::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    // A failed copy just leaves the strip one item shorter.
    if (!item) continue;
    // The copy's own image is its template's image: it shows the drawn picture.
    sky::SceneObject* imageObject = item;
    // The path is relative to the copy; empty or "." means the copy itself. If it leads to no
    // image, the first one found among the children is used.
    if (static_cast<std::size_t>(tier) < prefabsImages.size()) {
      const std::string& path = prefabsImages[static_cast<std::size_t>(tier)];
      if (!path.empty() && path != ".") imageObject = item->find(path);
    }
    sky::UiImage* image = imageObject ? imageObject->get<sky::UiImage>() : nullptr;
    if (!image) image = item->getInChildren<sky::UiImage>();
    if (image) image->picture = choices[static_cast<std::size_t>(k)];
    item->setParent(sp.get(), true);
    item->setLocalScale({1.0f, 1.0f, 0.0f});
    // The index keeps neighbours from the same prefab apart, since onFrame compares names to
    // notice a change at the marker.
    item->setName(item->name() + std::to_string(i));
    // Kept so that showDropLines can name the tier of the item that was hit.
    itemTiers_.emplace_back(item, tier);
  }
}

void CaseScript::onFrame() {
  if (!openCase) return;
  const float step = velocity * sky::gameClock().deltaTime();
  scrollSpeed = moveTowards(scrollSpeed, 0.0f, step);

  // The ray runs up the line x = 0 from just below the centre. Over a gap it hits nothing and the
  // name stays empty.
  sky::physics::RayHit2D hit;
  const bool got =
      sky::physics::raycast2D({0.0f, -1.0f}, {0.0f, 1.0f}, sky::kInfiniteDistance, sky::kDefaultRaycastLayers, &hit) &&
      hit.collider != nullptr;
  const std::string under = got ? hit.collider->object().name() : std::string();
  wasPlayed = under != Index;  // a new item has reached the marker
  Index = under;

  if (scrollSpeed != 0.0f) return;
  // This part runs on every frame after the stop. Over a gap the speed becomes slightly non-zero,
  // later frames brake it to 0 again, and the ray is tested anew until it hits.
  if (got) {
    if (auto* panel = dropPan.get()) panel->setActive(true);
    const auto* itemImage = hit.collider->object().getInChildren<sky::UiImage>();
    if (auto* drop = finalDrop.get(); drop && itemImage) drop->picture = itemImage->picture;
    // The heading and title are written only once, while the panel and picture are set again each
    // frame.
    if (!wasPlayedDrop) showDropLines(&hit.collider->object());
    wasPlayedDrop = true;
  } else {
    // Stopped in a gap: creep on towards -x until an item reaches the marker.
    scrollSpeed = moveTowards(0.0f, kCreepLimit, step);
  }
}

void CaseScript::showDropLines(const sky::SceneObject* item) {
  if (auto* h = heading.get()) h->text = kDropHeading;
  auto* title = dropTitle.get();
  if (!title) return;
  for (const auto& [ref, tier] : itemTiers_)
    if (ref.get() == item) {
      title->text = std::string("A ") + kTierNames[tier] + " item";
      return;
    }
}

void CaseScript::describe(sky::TypeBuilder<CaseScript>& b) {
  b.field("openCase", &CaseScript::openCase)
      .field("prefabs", &CaseScript::prefabs)
      .field("sp", &CaseScript::sp)
      .field("scrollSpeed", &CaseScript::scrollSpeed)
      .field("ws", &CaseScript::ws)
      .field("prefabsImages", &CaseScript::prefabsImages)
      .field("finalDrop", &CaseScript::finalDrop)
      .field("dropPan", &CaseScript::dropPan)
      .optionalField("heading", &CaseScript::heading)
      .optionalField("dropTitle", &CaseScript::dropTitle)
      .op("caseBttn", &CaseScript::caseBttn);
}

void ScrollScript::onFrame() {
  CaseScript* c = cs.get();
  if (!c) return;
  float step = c->scrollSpeed * sky::gameClock().deltaTime() * kSpeedRate;
  // The marker is the line x = 0: stop with the last item's centre on it
  // rather than run off the end of the strip.
  const sky::SceneObject* items = c->sp.get();
  const auto row = items ? items->children() : std::span<sky::SceneObject* const>();
  // (Copies are all made at one point; the row counts once it is laid out.)
  if (step < 0.0f && row.size() > 1 && row.back()->position().x > row.front()->position().x) {
    // The distance the last item still has to go. With room 0.5 and a step of -0.8 the strip would
    // end at -0.3, so the step becomes -0.5.
    const float room = row.back()->position().x;
    if (room + step < 0.0f) {
      step = -room;
      // Zeroing the shared speed tells CaseScript that the strip has stopped, so it can show the
      // drop.
      c->scrollSpeed = 0.0f;
    }
  }
  if (step != 0.0f) object().translate({step, 0.0f, 0.0f});
}

void ScrollScript::describe(sky::TypeBuilder<ScrollScript>& b) { b.field("cs", &ScrollScript::cs); }

}  // namespace skyhop
