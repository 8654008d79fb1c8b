// Everything one run of the game holds: its clock, store, random source,
// scene loader and active scene, plus the services of the subsystems above
// core (input, audio, ads, the UI screen, window events), each made on
// first use. The runtime makes one per run and installs it for the run's
// lifetime, so ending the run clears all of it in one place and the next
// run (or test) starts from a fresh world. Outside any run a process-wide
// context serves (tools, scenes built by hand).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/memory_store.h"
#include "engine/core/seeded_random.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/scene_loader.h"
#include "platform/store.h"

namespace sky {

class Scene;
class RunContext;

namespace detail {
extern RunContext* currentRun;  // nullptr until the outside context is made
RunContext& outsideRun();
}  // namespace detail

class RunContext {
 public:
  // Installs itself over the current context until destroyed; then the
  // context it covered is current again (a context ended out of order just
  // leaves the chain). A store installed in the covered context stays the
  // store of this one unless `store` is given.
  explicit RunContext(std::uint64_t seed = 0, ProgressStore* store = nullptr);
  ~RunContext();
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;

  GameClock clock;
  SeededRandom random;
  MemoryStore memoryStore;  // when no store is installed
  ProgressStore* store = nullptr;  // not owned
  Random* randomOverride = nullptr;  // not owned; nullptr: `random`
  SceneLoader* loader = nullptr;  // not owned
  Scene* activeScene = nullptr;

  // Makes a context the current one for a scope (a runtime driving its own
  // run while another run's context is installed over it).
  class Use {
   public:
    explicit Use(RunContext& c);
    ~Use();
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

   private:
    RunContext* saved_;
  };

  // The run's one T (default-constructed on first use, destroyed with the
  // run in reverse order of creation).
  template <class T>
  T& service() {
    return *static_cast<T*>(object(
        slotOf<T>(), [] { return static_cast<void*>(new T()); }, [](void* p) { delete static_cast<T*>(p); }));
  }
  // The run's T if it has been made, else null (nothing is made).
  template <class T>
  T* existing() const {
    const std::size_t slot = slotOf<T>();
    return slot < services_.size() ? static_cast<T*>(services_[slot].object) : nullptr;
  }
  // The context this one covers; null for the outside one.
  RunContext* covered() const { return outer_; }
  // The object in `slot`, made with `create` when there is none yet (the
  // game's run state, platform/run_state.h, lives here too).
  void* object(std::size_t slot, void* (*create)(), void (*destroy)(void*)) {
    if (slot < services_.size() && services_[slot].object) return services_[slot].object;
    return make(slot, create, destroy);
  }
  static std::size_t newServiceSlot();
  template <class T>
  static std::size_t slotOf() {
    static const std::size_t slot = newServiceSlot();
    return slot;
  }

 private:
  friend RunContext& detail::outsideRun();
  struct Outside {};
  explicit RunContext(Outside);  // the process-wide one, never installed
  struct Service {
    void* object = nullptr;
    void (*destroy)(void*) = nullptr;
  };
  void* make(std::size_t slot, void* (*create)(), void (*destroy)(void*));

  RunContext* outer_;
  RunContext* inner_ = nullptr;
  std::vector<Service> services_;
  std::vector<std::size_t> created_;
};

// An object a run lends to the code it runs (the player's files, the level
// checker), not owned. A run started inside another (the bot's) sees what
// the covered run lent, so an app can lend before its runtime exists, from
// a context of its own that the runtime's covers.
template <class T>
struct Lent {
  T* object = nullptr;
};

// The installed context: the innermost live one. Inline: the clock and the
// input are read through it many times a frame.
inline RunContext& runContext() { return detail::currentRun ? *detail::currentRun : detail::outsideRun(); }

// Lends `object` to the installed context (null takes it back); the
// context forgets it when it ends.
template <class T>
void lend(T* object) {
  runContext().service<Lent<T>>().object = object;
}

// What the installed context, or the nearest one it covers, lent; null when
// none did.
template <class T>
T* lent() {
  for (const RunContext* c = &runContext(); c; c = c->covered())
    if (const Lent<T>* l = c->existing<Lent<T>>(); l && l->object) return l->object;
  return nullptr;
}

}  // namespace sky
