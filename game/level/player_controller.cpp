#include "game/level/player_controller.h"

#include <algorithm>
#include <cmath>

#include "game/level/game_manager.h"
#include "game/level/player_manager.h"
#include "game/level/run_timer.h"
#include "game/sound/sound_manager.h"
#include "game/state/tags.h"
#include "platform/animation.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace skyhop {

namespace {

// Parameter names are turned into identifiers once for the whole run.
struct AnimIds {
  int die = sky::AnimationDriver::idOf("die");
  int isGround = sky::AnimationDriver::idOf("isGrounded");
  int speed = sky::AnimationDriver::idOf("speed");
  int win = sky::AnimationDriver::idOf("win");
  int doubleJump = sky::AnimationDriver::idOf("doubleJump");
  int fireBall = sky::AnimationDriver::idOf("fireBallAttack");
};
const AnimIds& animIds() {
  static const AnimIds ids;
  return ids;
}

}  // namespace

void PlayerController::describe(sky::TypeBuilder<PlayerController>& b) {
  b.field("controller", &PlayerController::controller)
      .field("speed", &PlayerController::speed)
      .field("jumpForce", &PlayerController::jumpForce)
      .field("gravity", &PlayerController::gravity)
      .field("groundCheck", &PlayerController::groundCheck)
      .field("groundLayer", &PlayerController::groundLayer)
      .field("ableToMakeADoubleJump", &PlayerController::ableToMakeADoubleJump)
      .field("animator", &PlayerController::animator)
      .field("model", &PlayerController::model)
      .field("jump", &PlayerController::jump)
      .field("resetZ", &PlayerController::resetZ)
      .op("JumpBool", &PlayerController::JumpBool)
      .op("jumpBoolFalse", &PlayerController::jumpBoolFalse);
}

void PlayerController::onFrame() {
  const AnimIds& ids = animIds();
  sky::AnimationDriver* anim = animator.get();
  const float dt = sky::gameClock().deltaTime();

  if (PlayerManager::gameOver) {
    if (anim) anim->setTrigger(ids.die);
    setEnabled(false);  // the rest of this frame still runs
  }

  hInput = sky::input::axis(sky::input::kHorizontal);
  if (anim) anim->setFloat(ids.speed, std::fabs(hInput));

  // Ground counts only while not rising: at high frame rates one frame's
  // rise is smaller than the test's reach, and the ground under the feet
  // would cancel the jump that just left it.
  const sky::SceneObject* feet = groundCheck.get();
  const bool grounded =
      direction.y <= 0.0f && feet && sky::physics::overlapsSphere(feet->position(), kGroundCheckRadius, groundLayer);
  // What leaves a belt keeps its push until it lands. The belt is read from
  // where the feet are on this frame rather than from a trigger seen on a
  // physics step, so the push starts and ends at the same place at every
  // frame rate.
  if (grounded) carry_ = surfaceCarry(*feet);
  direction.x = hInput * speed + carry_;
  if (anim) anim->setBool(ids.isGround, grounded);

  if (grounded) {
    // Touching down from a fall or a jump, not from walking along.
    if (direction.y < kLandSpeed) SoundManager::play(SoundManager::Cue::kLand, object().position());
    ableToMakeADoubleJump = true;
    direction.y = -1.0f;
    if (sky::input::buttonDown(sky::input::kJump) || jump) Jump();
    if (anim && sky::input::controls().actionDown(sky::input::Action::kFire)) anim->setTrigger(ids.fireBall);
  } else if (launched_) {
    // The frame after a launch leaves like a jump's take-off frame, so the
    // arc is the same at every frame rate.
    launched_ = false;
  } else {
    direction.y += gravity * dt;
    // The held on-screen control never starts a double jump.
    if (ableToMakeADoubleJump && sky::input::buttonDown(sky::input::kJump)) DoubleJump();
  }

  // The attack holds the character in place and keeps its facing; as the
  // pose begins, a fireball flies ahead.
  const bool attacking = anim && anim->isCurrentState(kFireballState);
  if (attacking && !attacking_) {
    const sky::Vec3 p = object().position();
    sky::playEffect(sky::Effect::Fireball, {p.x + facing_ * kFireballAhead, p.y + kFireballHeight, p.z}, facing_);
  }
  attacking_ = attacking;
  if (attacking) return;

  if (hInput != 0.0f) {
    facing_ = hInput > 0.0f ? 1.0f : -1.0f;
    if (auto* m = model.get())
      m->setRotation(glm::angleAxis(glm::radians(hInput > 0.0f ? 90.0f : -90.0f), sky::Vec3(0.0f, 1.0f, 0.0f)));
  }

  // Off the ground (or leaving it this frame) the step follows the arc that
  // 60 fps frames draw, so that jumps reach as high and as far at every
  // frame rate: exactly direction x dt at 60 fps, with gravity's share of
  // the step corrected for other frame times.
  sky::Vec3 step = direction * dt;
  if (!grounded || direction.y > 0.0f) step.y += 0.5f * gravity * (dt - kArcFrame) * dt;
  if (auto* body = controller.get()) body->move(step);

  if (PlayerManager::winLevel) {
    if (anim) anim->setTrigger(ids.win);
    setEnabled(false);
  }
}

// Under the middle of the feet first, then under either edge of the body:
// a belt carries as soon as the runner's edge is over it, and until its
// last edge leaves.
float PlayerController::surfaceCarry(const sky::SceneObject& feet) const {
  constexpr float kAbove = 0.2f, kReach = 0.5f;
  for (float side : {0.0f, kCarryReach, -kCarryReach}) {
    sky::physics::RayHit hit;
    const sky::Vec3 from = feet.position() + sky::Vec3(side, kAbove, 0.0f);
    if (!sky::physics::raycast(from, {0.0f, -1.0f, 0.0f}, kReach, groundLayer, &hit) || !hit.collider) continue;
    if (const auto* surface = hit.collider->object().get<CarryingSurface>()) return surface->carrySpeed();
  }
  return 0.0f;
}

void PlayerController::Jump() {
  direction.y = jumpForce;
  if (auto* sm = SoundManager::instance.get()) sm->jumpVoice();
}

void PlayerController::launch(float upSpeed) {
  direction.y = upSpeed;
  ableToMakeADoubleJump = true;
  launched_ = true;
}

void PlayerController::DoubleJump() {
  if (auto* anim = animator.get()) anim->setTrigger(animIds().doubleJump);
  ableToMakeADoubleJump = false;
  direction.y = jumpForce;
}

// Pushes from the side can knock the character off its plane; put it back
// now and then rather than fight every contact.
void PlayerController::onPhysicsStep() {
  if (resetZ) return;
  if (sky::gameClock().frameCount() % IntervalZ != 0) return;
  const sky::Vec3 p = object().position();
  if (p.z == 0.0f) return;
  sky::CharacterBody* body = controller.get();
  if (body) body->setEnabled(false);
  object().setPosition({p.x, p.y, 0.0f});
  if (body) body->setEnabled(true);
}

void PlayerController::onTriggerEnter(sky::Collider& other) {
  sky::SceneObject& o = other.object();
  if (o.compareTag(tags::kFinish)) {
    RunTimer::finishReached();
    startRoutine(winPose());
  }
  if (o.compareTag(tags::kWatch)) {
    if (auto* pm = PlayerManager::instance.get()) pm->addTime();
    o.destroy();
  }
  if (o.compareTag(tags::kStar)) {
    auto* gm = GameManager::instance.get();
    if (gm) gm->earnCoin();
    sky::playEffect(sky::Effect::Sparkle, o.position());
    // The star flies on to the counter it adds to.
    if (const sky::TextLabel* counter = gm ? gm->CoinsText.get() : nullptr)
      sky::playEffectToward(sky::Effect::Collect, o.position(), counter->object());
    o.destroy();
  }
}

sky::Routine PlayerController::winPose() {
  // A moment at the finish: the game slows for a few frames and eases back
  // while the win scene waits kWinDelay of game time as it would without
  // it. Both go by elapsed time, so they are the same at any frame rate;
  // the run's time stopped at the finish and is not touched. A pause
  // (time scale 0) or a resume in the meantime ends the slow-down.
  sky::GameClock& clock = sky::gameClock();
  float waited = 0.0f;  // game time as it would have passed unslowed
  float applied = clock.timeScale();
  bool slowing = applied == 1.0f;
  while (waited < kWinDelay) {
    if (slowing && clock.timeScale() != applied) slowing = false;
    if (slowing) {
      applied = finishSlowdown(waited);
      clock.setTimeScale(applied);
    }
    co_await sky::nextFrame();
    // The frame's game time without the slow-down: the same figure when a
    // recording of the run is replayed from its scaled frame times.
    if (clock.deltaTime() > 0.0f && clock.timeScale() > 0.0f) waited += clock.deltaTime() / clock.timeScale();
  }
  if (slowing && clock.timeScale() == applied) clock.setTimeScale(1.0f);
  PlayerManager::winLevel = true;
}

float PlayerController::finishSlowdown(float seconds) {
  constexpr float kSlow = 0.3f, kHold = 0.12f, kEase = 0.3f;
  if (seconds < kHold) return kSlow;
  const float t = std::min((seconds - kHold) / kEase, 1.0f);
  return kSlow + (1.0f - kSlow) * t * t * (3.0f - 2.0f * t);
}

}  // namespace skyhop
