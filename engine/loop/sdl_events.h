// The window pumps SDL's events once per frame and hands each to every
// registered handler (input devices, UI pointers, the window itself).
#pragma once

#include <functional>

union SDL_Event;

namespace sky {

using SdlEventHandler = std::function<void(const SDL_Event&)>;
// Returns an id for removeSdlEventHandler.
int addSdlEventHandler(SdlEventHandler handler);
void removeSdlEventHandler(int id);
void dispatchSdlEvent(const SDL_Event& e);

}  // namespace sky
