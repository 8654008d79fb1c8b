#include "game/register.h"

#include "game/menus/boot.h"
#include "platform/reflect.h"

namespace skyhop {

void registerGameTypes() {
  auto& r = sky::typeRegistry();
  r.component<Boot>("Boot");
}

}  // namespace skyhop
