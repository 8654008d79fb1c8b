/*
 * Runs the timed level pieces: triggers react to the player's tag, and movement is worked out from
 * the game clock. Patrollers and doors compute their place afresh from the elapsed time on each
 * physics step, so no error adds up. Ledges and breakable walls share the giveWay routine, which
 * ends by destroying the object. Falling hazards and closing doors lose the level through the
 * shared PlayerManager::gameOver flag.
 */
#include "game/objects/mechanics.h"

#include <cmath>

#include "game/level/player_controller.h"
#include "game/level/player_manager.h"
#include "game/sound/sound_manager.h"
#include "game/state/tags.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace skyhop {

namespace {

// Null for anything without the player tag, so callers need only the one check.
PlayerController* runnerOf(sky::Collider& c) {
  if (!c.object().compareTag(tags::kPlayer)) return nullptr;
  return c.object().get<PlayerController>();
}

// Turns off triggers and solids alike but leaves the object alive, so its look can still fall.
void dropColliders(sky::SceneObject& self) {
  for (const auto& c : self.components())
    if (auto* col = dynamic_cast<sky::Collider*>(c.get())) col->setEnabled(false);
}

// What gives way: its "Look" shakes for `shake` seconds with a tell that
// grows, then its colliders go (`gone` is set), the look drops out of sight
// over `fall` seconds and the object is removed.
sky::Routine giveWay(sky::SceneObject& self, float shake, float fall, bool& gone) {
  sky::SceneObject* look = self.find("Look");
  const float start = sky::gameClock().time();
  // With a shake of 0 this loop is skipped, and so is the division by `shake` inside it.
  while (sky::gameClock().time() < start + shake) {
    const float k = (sky::gameClock().time() - start) / shake;
    const float t = sky::gameClock().time() * 45.0f;
    if (look) look->setLocalPosition({std::sin(t) * 0.06f * k, std::sin(t * 1.7f) * 0.03f * k, 0.0f});
    co_await sky::nextFrame();
  }
  gone = true;
  dropColliders(self);
  const float fell = sky::gameClock().time();
  // Without a "Look" there is nothing to drop, so the object is removed straight after its
  // colliders go off.
  while (look && sky::gameClock().time() < fell + fall) {
    const float t = sky::gameClock().time() - fell;
    // Falls with the square of time: a ledge's look is 14.4 units down after its 1.2 s.
    look->setLocalPosition({0.0f, -10.0f * t * t, 0.0f});
    co_await sky::nextFrame();
  }
  self.destroy();
}

}  // namespace

void BouncePad::onTriggerEnter(sky::Collider& other) {
  if (auto* runner = runnerOf(other)) runner->launch(force);
}

void Conveyor::onStart() { stripes_ = object().find("Stripes"); }

void Conveyor::onFrame() {
  // The stripes repeat every unit, so a wrap is invisible.
  sky::SceneObject* stripes = stripes_.get();
  if (!stripes) return;
  // fmod keeps the sign of its first argument, so a belt of negative speed shifts its stripes the
  // other way, between -1 and 0.
  const float shift = std::fmod(sky::gameClock().time() * speed, 1.0f);
  const sky::Vec3 p = stripes->localPosition();
  stripes->setLocalPosition({shift, p.y, p.z});
}

void CrumblingLedge::onTriggerEnter(sky::Collider& other) {
  // started_ keeps a second landing from starting another routine on the same ledge.
  if (started_ || !other.object().compareTag(tags::kPlayer)) return;
  started_ = true;
  startRoutine(crumble());
}

sky::Routine CrumblingLedge::crumble() { return giveWay(object(), delay, kFallTime, crumbled_); }

void Patroller::onStart() {
  home_ = object().position();
  startTime_ = sky::gameClock().time();
}

void Patroller::onPhysicsStep() { object().setPosition(placeAt(home_, sky::gameClock().time() - startTime_ + offset)); }

// With a travel of 4 units, speed 2 and rest 1, a leg takes 2 s and a round 6 s; at t = 4 the
// return is 1 s old, so k is 0.5, halfway home.
sky::Vec3 Patroller::placeAt(sky::Vec3 home, float t) const {
  const float length = std::sqrt(travel.x * travel.x + travel.y * travel.y + travel.z * travel.z);
  const float leg = length / speed;
  const float r = std::fmax(rest, 0.0f);
  const float round = 2.0f * (leg + r);
  // No travel and no rest make a round of 0, which fmod cannot divide by.
  if (round <= 0.0f) return home;
  float p = std::fmod(t, round);
  // A negative offset gives a negative remainder: -1 in a round of 6 becomes 5.
  if (p < 0.0f) p += round;
  float k;
  if (p < leg)
    k = p / leg;
  else if (p < leg + r)
    k = 1.0f;
  else if (p < 2.0f * leg + r)
    k = 1.0f - (p - leg - r) / leg;
  else
    k = 0.0f;
  return home + travel * k;
}

void FallingHazard::onTriggerEnter(sky::Collider& other) {
  if (!other.object().compareTag(tags::kPlayer)) return;
  const auto* body = object().get<sky::PhysicsBody>();
  // A kinematic body is not falling under physics, and one sinking slower than kFallingSpeed
  // counts as at rest; neither loses the level.
  if (!body || body->isKinematic || body->velocity().y > -kFallingSpeed) return;
  PlayerManager::gameOver = true;
  sky::logInfo("Losed");
}

void TimedDoor::onStart() {
  home_ = object().position();
  startTime_ = sky::gameClock().time();
  warn_ = object().find("Warn");
  // Starts from the real opening, so the first physics step does not mistake a door that begins
  // open for one coming down.
  last_ = openness(0.0f);
  if (auto* w = warn_.get()) w->setActive(false);
}

float TimedDoor::now() const { return sky::gameClock().time() - startTime_; }

// With shut 2 and open 3 a round lasts 5.6 s: at 2.15 s the door is half up, at 5.45 s half down
// again. `offset` is added here and in timeLeft, so callers pass plain time since the start.
float TimedDoor::openness(float t) const {
  const float m = kMoveTime;
  if (open > 0.0f) {
    if (shut <= 0.0f) return 1.0f;
    const float round = shut + open + 2.0f * m;
    float p = std::fmod(t + offset, round);
    if (p < 0.0f) p += round;
    if (p < shut) return 0.0f;
    if (p < shut + m) return (p - shut) / m;
    if (p < shut + m + open) return 1.0f;
    return 1.0f - (p - shut - m - open) / m;
  }
  if (t < openedAt_) return 0.0f;
  if (t < until_) return std::fmin(1.0f, (t - openedAt_) / m);
  // The height reached when the time ran out: a door held for only 0.15 s got to 0.5 and sinks
  // from there, not from 1.
  const float top = std::fmin(1.0f, (until_ - openedAt_) / m);
  return std::fmax(0.0f, top - (t - until_) / m);
}

float TimedDoor::timeLeft(float t) const {
  if (open > 0.0f) {
    // A door that never shuts reports a time far above kWarnTime, which keeps the warning hidden.
    if (shut <= 0.0f) return 1e9f;
    const float m = kMoveTime;
    const float round = shut + open + 2.0f * m;
    float p = std::fmod(t + offset, round);
    if (p < 0.0f) p += round;
    const float down = shut + m + open;
    return p >= shut && p < down ? down - p : 0.0f;
  }
  return t >= openedAt_ && t < until_ ? until_ - t : 0.0f;
}

void TimedDoor::openFor(float seconds) {
  // A half-open door pressed at t = 10 gets openedAt_ = 9.85, so it goes on from 0.5. This must
  // come before until_ changes, since openness() reads both; a press before until_ only moves the
  // end.
  const float t = now();
  // From wherever it is now, so a door pressed while going down turns back smoothly.
  if (t >= until_) openedAt_ = t - openness(t) * kMoveTime;
  until_ = std::fmax(until_, t + seconds);
}

void TimedDoor::onPhysicsStep() {
  const float t = now();
  const float k = openness(t);
  object().setPosition(home_ + sky::Vec3{0.0f, lift * k, 0.0f});
  // Only a downward step with the runner beneath loses; the gameOver check keeps it from being
  // logged again on later steps.
  if (k < last_ && under_ && !PlayerManager::gameOver) {
    PlayerManager::gameOver = true;
    sky::logInfo("Losed");
  }
  last_ = k;
  if (auto* w = warn_.get()) {
    const float left = timeLeft(t);
    w->setActive(left > 0.0f && left <= kWarnTime);
  }
}

void TimedDoor::onTriggerEnter(sky::Collider& other) {
  if (other.object().compareTag(tags::kPlayer)) under_ = true;
}

void TimedDoor::onTriggerExit(sky::Collider& other) {
  if (other.object().compareTag(tags::kPlayer)) under_ = false;
}

void DoorSwitch::onTriggerEnter(sky::Collider& other) {
  if (!other.object().compareTag(tags::kPlayer)) return;
  if (auto* d = door.get()) d->openFor(time);
  pressed_ = true;
}

void BreakableWall::onTriggerEnter(sky::Collider& other) {
  if (auto* runner = runnerOf(other)) {
    // Stored before hitBy, which clears it again if the wall breaks.
    runner_ = runner;
    hitBy(*runner);
  }
}

void BreakableWall::onTriggerExit(sky::Collider& other) {
  // Other colliders give null here, which does not match a stored runner.
  if (runnerOf(other) == runner_) runner_ = nullptr;
}

// Read on every step the runner is at it, so a jump from below that starts
// inside the trigger still counts.
void BreakableWall::onPhysicsStep() {
  if (runner_) hitBy(*runner_);
}

void BreakableWall::hitBy(const PlayerController& runner) {
  if (broken_) return;
  const sky::Vec3 v = runner.velocity();
  const sky::Vec3 d = toward.value;
  // `toward` has unit length, so the dot product is the speed along it: a velocity of (6, 4, 0)
  // against an upward wall counts as 4 and does not pass a limit of 5.
  if (v.x * d.x + v.y * d.y + v.z * d.z <= speed) return;
  broken_ = true;
  runner_ = nullptr;
  dropColliders(object());  // at once: the runner goes through on this step
  SoundManager::play(SoundManager::Cue::kCrack, object().position());
  sky::playEffect(sky::Effect::Burst, object().position());
  // No shake, so the look starts falling without a tell; broken_ is passed by reference and set
  // once more.
  startRoutine(giveWay(object(), 0.0f, kFallTime, broken_));
}

// The wrapped number types bring their range checks from FieldTraits; Conveyor's speed is a plain
// float because it may be negative.
void registerMechanics(sky::TypeRegistry& r) {
  r.component<BouncePad>("BouncePad").field("force", &BouncePad::force);
  r.component<Conveyor>("Conveyor").field("speed", &Conveyor::speed);
  r.component<CrumblingLedge>("CrumblingLedge").field("delay", &CrumblingLedge::delay);
  r.component<Patroller>("Patroller")
      .field("travel", &Patroller::travel)
      .field("speed", &Patroller::speed)
      .field("rest", &Patroller::rest)
      .field("offset", &Patroller::offset);
  r.component<FallingHazard>("FallingHazard");
  r.component<TimedDoor>("TimedDoor")
      .field("lift", &TimedDoor::lift)
      .field("open", &TimedDoor::open)
      .field("shut", &TimedDoor::shut)
      .field("offset", &TimedDoor::offset);
  r.component<BreakableWall>("BreakableWall")
      .field("speed", &BreakableWall::speed)
      .field("toward", &BreakableWall::toward);
  r.component<DoorSwitch>("DoorSwitch").optionalField("door", &DoorSwitch::door).field("time", &DoorSwitch::time);
}

}  // namespace skyhop
