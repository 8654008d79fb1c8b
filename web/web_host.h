// The game in a web page: the browser calls one frame per animation frame,
// and the page hears of the store (IndexedDB sync, a notice when progress
// cannot be kept). Headless runs (under node) loop at once.
#pragma once

namespace sky::web {

int runInPage(int argc, const char* const* argv, void (*registerGame)());

}  // namespace sky::web
