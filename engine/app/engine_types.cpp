#include "engine/app/engine_types.h"

namespace sky {

void registerEngineTypes() {}

}  // namespace sky
