/*
 * Keeps a list of SDL event handlers and passes each event to them in the order they were added.
 */
#include "engine/app/sdl_events.h"

#include <utility>
#include <vector>

namespace sky {
namespace {
struct Entry {
  int id;
  SdlEventHandler fn;
};
std::vector<Entry>& handlers() {
  static std::vector<Entry> h;
  return h;
}
int nextId = 1;
}  // namespace

int addSdlEventHandler(SdlEventHandler handler) {
  handlers().push_back({nextId, std::move(handler)});
  return nextId++;
}

// Ids count up and are not reused, so an id already removed matches nothing.
void removeSdlEventHandler(int id) { std::erase_if(handlers(), [id](const Entry& e) { return e.id == id; }); }

void dispatchSdlEvent(const SDL_Event& e) {
  for (auto& h : handlers()) h.fn(e);
}

}  // namespace sky
