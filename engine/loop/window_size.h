// The size a window really has, in SDL's window units. SDL's own record can
// be wrong: where the window manager ignores a fullscreen request (or there
// is none, as on a bare X server) SDL records the screen's size while the
// window stays as it was. Drawing and pointer positions follow this size.
#pragma once

struct SDL_Window;

namespace sky {

// Asks the windowing system for the window's size and keeps it for
// windowSize(); call after every size event and fullscreen request. Returns
// false (and keeps SDL's record) where the system cannot be asked.
bool refreshWindowSize(SDL_Window* window);
// The size kept by the last refresh of this window, else SDL's record.
void windowSize(SDL_Window* window, int* w, int* h);

}  // namespace sky
