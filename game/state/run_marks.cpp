/*
 * One process-wide flag; levelStarted clears it, so markAssisted must come after.
 */
#include "game/state/run_marks.h"

namespace skyhop::run_marks {
namespace {
bool gAssisted = false;
}  // namespace

void levelStarted() { gAssisted = false; }
void markAssisted() { gAssisted = true; }
bool assisted() { return gAssisted; }

}  // namespace skyhop::run_marks
