/*
 * Fetches the shared type registry and passes it by reference through the register function of
 * seven game folders in turn.
 */
#include "game/register.h"

#include "game/ads/register_ads.h"
#include "game/economy/register_economy.h"
#include "game/editor/register_editor.h"
#include "game/level/register_level.h"
#include "game/menus/register_menus.h"
#include "game/objects/register_objects.h"
#include "game/sound/register_sound.h"
#include "platform/reflect.h"

namespace skyhop {

// Each game folder registers its own components in its register_*.cpp.
void registerGameTypes() {
  // Bound by reference, so the registrations land in the shared registry and not in a local copy.
  auto& r = sky::typeRegistry();
  registerLevelTypes(r);
  registerObjectTypes(r);
  registerEconomyTypes(r);
  registerMenuTypes(r);
  registerSoundTypes(r);
  registerAdsTypes(r);
  registerEditorTypes(r);
}

}  // namespace skyhop
