#include "engine/app/cli.h"
#include "game/register.h"

int main(int argc, char** argv) { return sky::runMain(argc, argv, &skyhop::registerGameTypes); }
