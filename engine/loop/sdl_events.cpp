/*
 * Keeps the SDL event handlers in a list held by the run context and calls them in the order they
 * were registered.
 */
#include "engine/loop/sdl_events.h"

#include "engine/core/run_context.h"

#include <utility>
#include <vector>

namespace sky {
namespace {
struct Entry {
  int id;
  SdlEventHandler fn;
};
struct EventHub {
  std::vector<Entry> handlers;
  int nextId = 1;
};
EventHub& hub() { return runContext().service<EventHub>(); }
}  // namespace

int addSdlEventHandler(SdlEventHandler handler) {
  EventHub& h = hub();
  // The entry gets the current id; the counter moves on only at the return, so the first handler
  // gets 1.
  h.handlers.push_back({h.nextId, std::move(handler)});
  return h.nextId++;
}

void removeSdlEventHandler(int id) {
  std::erase_if(hub().handlers, [id](const Entry& e) { return e.id == id; });
}

void dispatchSdlEvent(const SDL_Event& e) {
  for (auto& h : hub().handlers) h.fn(e);
}

}  // namespace sky
