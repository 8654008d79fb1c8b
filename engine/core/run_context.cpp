#include "engine/core/run_context.h"

#include <atomic>
#include <mutex>

#include "platform/run_state.h"

namespace sky {

RunContext* detail::currentRun = nullptr;

RunContext::RunContext(Outside) : outer_(nullptr) {}

RunContext::RunContext(std::uint64_t seed, ProgressStore* store) : random(seed), outer_(&runContext()) {
  this->store = store ? store : outer_->store;
  while (outer_->inner_) outer_ = outer_->inner_;  // goes on top of the chain
  outer_->inner_ = this;
  detail::currentRun = this;
}

RunContext::~RunContext() {
  // Services go while this context is still the current one, so their
  // destructors see their own run.
  RunContext* const saved = detail::currentRun;
  detail::currentRun = this;
  while (!created_.empty()) {  // a destructor may still make a service
    Service& s = services_[created_.back()];
    created_.pop_back();
    void* object = s.object;
    s.object = nullptr;
    s.destroy(object);
  }
  detail::currentRun = saved == this ? outer_ : saved;
  if (outer_) outer_->inner_ = inner_;
  if (inner_) inner_->outer_ = outer_;
}

std::size_t RunContext::newServiceSlot() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

void* detail::runStateObject(std::size_t& slot, void* (*create)(), void (*destroy)(void*)) {
  static std::mutex m;
  {
    std::lock_guard<std::mutex> lock(m);
    if (slot == static_cast<std::size_t>(-1)) slot = RunContext::newServiceSlot();
  }
  return runContext().object(slot, create, destroy);
}

void* RunContext::make(std::size_t slot, void* (*create)(), void (*destroy)(void*)) {
  if (slot >= services_.size()) services_.resize(slot + 1);
  Service& s = services_[slot];
  s.object = create();
  s.destroy = destroy;
  created_.push_back(slot);
  return s.object;
}

RunContext::Use::Use(RunContext& c) : saved_(detail::currentRun) { detail::currentRun = &c; }
RunContext::Use::~Use() { detail::currentRun = saved_; }

RunContext& detail::outsideRun() {
  // Never destroyed: services made outside a run may be touched from other
  // statics' destructors at exit.
  static RunContext* outside = new RunContext(RunContext::Outside{});
  // From now on the outside context is the bottom of the chain, so finding
  // the current one is a single load.
  if (!currentRun) currentRun = outside;
  return *outside;
}

}  // namespace sky
