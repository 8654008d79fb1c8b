/*
 * Fills the type registry with the level object components, pairing each class with a string name
 * and its exposed members with names of their own. Two classes go through sky::registerComponent,
 * the others are spelled out here, and registerMechanics gets the same registry last.
 */
#include "game/objects/register_objects.h"

#include "game/objects/finish_gate.h"
#include "game/objects/hazard_tell.h"
#include "game/objects/mechanics.h"
#include "game/objects/moving_plat.h"
#include "game/objects/props.h"

namespace skyhop {

void registerObjectTypes(sky::TypeRegistry& r) {
  sky::registerComponent<MovingPlat>(r, "MovingPlat");
  sky::registerComponent<HazardTell>(r, "HazardTell");
  // The string and the member pointer are independent, so renaming the C++ member leaves the
  // registered name as it was.
  r.component<KinActive>("KinActive").field("KinObje", &KinActive::KinObje);
  r.component<FallDownPark>("FallDownPark").optionalField("targetDes", &FallDownPark::targetDes);
  r.component<Donen>("Donen").field("hiz", &Donen::hiz);
  r.component<Wobble>("Wobble").field("degrees", &Wobble::degrees).field("frequency", &Wobble::frequency);
  r.component<Vuran>("Vuran").field("hiz", &Vuran::hiz);
  r.component<GameOverLevel>("GameOverLevel");
  r.component<FinishLevel>("FinishLevel");
  r.component<FinishGate>("FinishGate").field("degrees", &FinishGate::degrees).field("seconds", &FinishGate::seconds);
  r.component<DesOb>("DesOb");
  r.component<PushObject>("PushObject");
  r.component<SwipeCont>("SwipeCont");
  r.component<Tester>("Tester")
      .optionalField("player", &Tester::player)
      .optionalField("Box", &Tester::Box)
      .op("TestY", &Tester::TestY);
  registerMechanics(r);
}

}  // namespace skyhop
