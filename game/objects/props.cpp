#include "game/objects/props.h"

#include "game/level/player_manager.h"
#include "game/state/tags.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/physics.h"

namespace skyhop {

namespace {
bool isPlayer(sky::Collider& c) { return c.object().compareTag(tags::kPlayer); }
}  // namespace

void KinActive::onTriggerEnter(sky::Collider& other) {
  if (!isPlayer(other)) return;
  if (auto* block = KinObje.get())
    if (auto* body = block->get<sky::PhysicsBody>()) body->setKinematic(false);
  object().destroy(kRemoveDelay);
}

void FallDownPark::onTriggerEnter(sky::Collider& other) {
  if (isPlayer(other)) startRoutine(desb());
}

sky::Routine FallDownPark::desb() {
  co_await sky::waitSeconds(kVanishDelay);
  object().destroy();
}

void Donen::onFrame() { object().rotate({0.0f, hiz * sky::gameClock().deltaTime(), 0.0f}); }

void Vuran::onFrame() { object().rotate({0.0f, hiz * sky::gameClock().deltaTime(), 0.0f}); }

void GameOverLevel::onTriggerEnter(sky::Collider& other) {
  if (!isPlayer(other)) return;
  PlayerManager::gameOver = true;
  sky::logInfo("Losed");
}

void registerPropTypes(sky::TypeRegistry& r) {
  r.component<KinActive>("KinActive").field("KinObje", &KinActive::KinObje);
  r.component<FallDownPark>("FallDownPark").optionalField("targetDes", &FallDownPark::targetDes);
  r.component<Donen>("Donen").field("hiz", &Donen::hiz);
  r.component<Vuran>("Vuran").field("hiz", &Vuran::hiz);
  r.component<GameOverLevel>("GameOverLevel");
  r.component<FinishLevel>("FinishLevel");
  r.component<DesOb>("DesOb");
  r.component<PushObject>("PushObject");
  r.component<SwipeCont>("SwipeCont");
  r.component<Tester>("Tester")
      .optionalField("player", &Tester::player)
      .optionalField("Box", &Tester::Box)
      .op("TestY", &Tester::TestY);
}

}  // namespace skyhop
