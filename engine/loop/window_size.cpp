/*
 * Remembers the size the X server reports for one window, so that windowSize() can answer without
 * asking the system again. refreshWindowSize() fills or clears that record, and windowSize() falls
 * back to SDL when it doesn't match.
 */
#include "engine/loop/window_size.h"

#include <SDL.h>

#if defined(SKYHOP_HAVE_X11)
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

namespace sky {
namespace {

struct Kept {
  Uint32 id = 0;
  int w = 0, h = 0;
};
Kept kept;

// X11 has no scaling of its own: its pixels are SDL's window units there.
bool askSystem(SDL_Window* window, int* w, int* h) {
#if defined(SKYHOP_HAVE_X11)
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo fails unless the caller has filled in the version.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  XWindowAttributes a{};
  if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a) || a.width <= 0 || a.height <= 0)
    return false;
  *w = a.width;
  *h = a.height;
  return true;
#else
  (void)window;
  (void)w;
  (void)h;
  return false;
#endif
}

}  // namespace

bool refreshWindowSize(SDL_Window* window) {
  int w = 0, h = 0;
  if (!window || !askSystem(window, &w, &h)) {
    // Dropping the old size makes windowSize() use SDL's record again.
    kept = {};
    return false;
  }
  kept = {SDL_GetWindowID(window), w, h};
  return true;
}

void windowSize(SDL_Window* window, int* w, int* h) {
  *w = 0;
  *h = 0;
  if (!window) return;
  if (kept.id != 0 && kept.id == SDL_GetWindowID(window)) {
    *w = kept.w;
    *h = kept.h;
    return;
  }
  SDL_GetWindowSize(window, w, h);
}

}  // namespace sky
