/*
 * Passes the process arguments and the game's type registration callback to the engine, hosted in
 * a web page under Emscripten.
 */
#include "engine/app/cli.h"
#include "game/register.h"

#if defined(__EMSCRIPTEN__)
#include "web/web_host.h"

int main(int argc, char** argv) { return sky::web::runInPage(argc, argv, &skyhop::registerGameTypes); }
#else
int main(int argc, char** argv) { return sky::runMain(argc, argv, &skyhop::registerGameTypes); }
#endif
