#include "game/level/checkpoints.h"

#include "game/level/assist.h"
#include "game/level/player_manager.h"
#include "game/state/tags.h"
#include "platform/clock.h"
#include "platform/physics.h"
#include "platform/player_options.h"

namespace skyhop {

void CheckPoint::onTriggerEnter(sky::Collider& other) {
  if (other.object().compareTag(tags::kPlayer)) object().setActive(false);
}

void End::describe(sky::TypeBuilder<End>& b) {
  b.field("hearth1", &End::hearth1)
      .field("hearth2", &End::hearth2)
      .field("hearth3", &End::hearth3)
      .field("Player", &End::Player)
      .field("revive1", &End::revive1)
      .field("revive2", &End::revive2)
      .field("revive3", &End::revive3)
      .field("revive4", &End::revive4)
      .field("start", &End::start)
      .optionalField("Fade", &End::Fade)
      .optionalField("testImage", &End::testImage);
}

void End::onStart() {
  if (auto* f = Fade.get()) f->setCanvasAlpha(1.0f);
}

void End::onFrame() {
  if (!Fade) Fade = testImage;
  sky::UiImage* f = Fade.get();
  if (!f || !f->object().activeSelf()) return;
  timer -= sky::gameClock().deltaTime();
  if (timer <= 0.0f) {
    f->object().setActive(false);
    timer = kFadeShown;
  }
}

namespace {
// Only the objects' own flags count. An icon that is gone is not on screen.
bool shown(const sky::Ref<sky::UiImage>& icon) {
  const sky::UiImage* i = icon.get();
  return i && i->object().activeSelf();
}
// A checkpoint object that is gone was never passed.
bool passed(const sky::Ref<sky::SceneObject>& cp) {
  const sky::SceneObject* o = cp.get();
  return o && !o->activeSelf();
}
}  // namespace

sky::SceneObject* End::respawnTarget() const {
  const bool p1 = passed(revive1), p2 = passed(revive2), p3 = passed(revive3), p4 = passed(revive4);
  if (!p1 && !p2 && !p3 && !p4) return start.get();
  if (p1 && !p2 && !p3 && !p4) return revive1.get();
  if (p1 && p2 && !p3 && !p4) return revive2.get();
  if (p1 && p2 && p3 && !p4) return revive3.get();
  if (p1 && p2 && p3 && p4) return revive4.get();
  return nullptr;  // a checkpoint skipped: the character stays where it is
}

void End::onTriggerEnter(sky::Collider& other) {
  if (!other.object().compareTag(tags::kPlayer)) return;

  const bool h1 = shown(hearth1), h2 = shown(hearth2), h3 = shown(hearth3);
  if (assist::infiniteHearts()) {
    // Back to the checkpoint with every heart kept.
  } else if (h1 && h2 && h3) {
    hearth1->object().setActive(false);
  } else if (!h1 && h2 && h3) {
    hearth2->object().setActive(false);
  } else if (!h1 && !h2 && h3) {
    hearth3->object().setActive(false);
  } else if (!h1 && !h2 && !h3) {
    PlayerManager::gameOver = true;
  } else {
    return;
  }

  sky::SceneObject* target = respawnTarget();
  sky::SceneObject* player = Player.get();
  if (!target || !player) return;
  // The body is off while the character is placed, so it does not sweep
  // through the level on its way back.
  auto* body = player->get<sky::CharacterBody>();
  if (body) body->setEnabled(false);
  player->setPosition(target->position());
  if (body) body->setEnabled(true);
  fadeIn();
}

void End::fadeIn() {
  sky::UiImage* f = Fade ? Fade.get() : testImage.get();
  if (!f) return;
  f->object().setActive(true);
  // Less motion: a softer dimming instead of a cut to black.
  if (sky::playerSettings().options().reducedMotion) f->setCanvasAlpha(kGentleFade);
  f->fadeAlpha(0.0f, kFadeDuration);
}

}  // namespace skyhop
