// The game in a web page: the browser calls one frame per animation frame,
// and the page hears of the store (IndexedDB sync, a notice when progress
// cannot be kept). Headless runs (under node) loop at once.
#pragma once

namespace sky {
class Runtime;
}  // namespace sky

namespace sky::web {

int runInPage(int argc, const char* const* argv, void (*registerGame)());
// The page's running game; null before it starts and after it ends.
Runtime* runningRuntime();

}  // namespace sky::web
