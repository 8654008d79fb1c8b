#include "engine/core/run_context.h"

namespace sky {
namespace {

RunContext* gCurrent = nullptr;

}  // namespace

RunContext::RunContext(Outside) : outer_(nullptr) {}

RunContext::RunContext(std::uint64_t seed, ProgressStore* store) : random(seed), outer_(gCurrent) {
  this->store = store ? store : runContext().store;
  if (outer_) outer_->inner_ = this;
  gCurrent = this;
}

RunContext::~RunContext() {
  // Services go while this context is still the current one, so their
  // destructors see their own run.
  RunContext* const saved = gCurrent;
  gCurrent = this;
  while (!created_.empty()) {  // a destructor may still make a service
    Service& s = services_[created_.back()];
    created_.pop_back();
    void* object = s.object;
    s.object = nullptr;
    s.destroy(object);
  }
  gCurrent = saved == this ? outer_ : saved;
  if (outer_) outer_->inner_ = inner_;
  if (inner_) inner_->outer_ = outer_;
}

std::size_t RunContext::newServiceSlot() {
  static std::size_t next = 0;
  return next++;
}

void* RunContext::make(std::size_t slot, void* (*create)(), void (*destroy)(void*)) {
  if (slot >= services_.size()) services_.resize(slot + 1);
  Service& s = services_[slot];
  s.object = create();
  s.destroy = destroy;
  created_.push_back(slot);
  return s.object;
}

RunContext::Use::Use(RunContext& c) : saved_(gCurrent) { gCurrent = &c; }
RunContext::Use::~Use() { gCurrent = saved_; }

RunContext& runContext() {
  if (gCurrent) return *gCurrent;
  // Never destroyed: services made outside a run may be touched from other
  // statics' destructors at exit.
  static RunContext* outside = new RunContext(RunContext::Outside{});
  return *outside;
}

}  // namespace sky
