/*
 * Drives a run frame by frame: starts, input, fixed physics steps, frame hooks, late hooks, scene
 * change, drawing. Systems are called in the order they were added, and at several fixed points of
 * the frame. Opening a scene, running a frame and destroying the Runtime each put this run's
 * context in use first, so that lookups such as gameClock() find the right run. init() must
 * succeed before a scene is opened.
 */
#include "engine/loop/runtime.h"

#include <bit>
#include <cstring>

#include "engine/core/services.h"
#include "engine/core/virtual_input.h"
#include "engine/scene/assets.h"
#include "platform/clock.h"
#include "platform/render.h"

namespace sky {

// context_ is built from options_, and clock_ refers into context_, so the order of the members
// matters. An fps of zero or less falls back to 60; 50 gives a delta of 0.02 s.
Runtime::Runtime(RuntimeOptions options)
    : options_(std::move(options)),
      context_(std::make_unique<RunContext>(options_.seed, options_.store)),
      fixedDelta_(1.0f / (options_.fps > 0.0f ? options_.fps : 60.0f)),
      clock_(context_->clock) {}

Runtime::~Runtime() {
  RunContext::Use use(*context_);
  // Systems hear of the end while the scenes and all other systems still exist.
  endRun();
  scenes_.reset();  // scenes go before the subsystems they draw with
  systems_.clear();
}

bool Runtime::init(std::string* error) {
  const std::string path = options_.roster.empty() ? assetsRoot() + "/scenes/roster.json" : options_.roster;
  auto roster = Roster::load(path, error);
  if (!roster) return false;
  scenes_ = std::make_unique<SceneManager>(std::move(*roster), options_.headless);
  context_->loader = scenes_.get();
  // Leftover physics time belongs to the old scene and is dropped. Systems added after the first
  // scene opens miss this call for it.
  scenes_->onActivated = [this](Scene& s) {
    physicsAccumulator_ = 0.0;
    trace("scene " + s.name() + " " + std::to_string(s.buildIndex()) + " frame " +
          std::to_string(gameClock().frameCount()));
    for (auto& sys : systems_) sys->sceneActivated(*this, s);
  };
  return true;
}

bool Runtime::openFirst(int buildIndex, std::vector<LoadError>& errors) {
  RunContext::Use use(*context_);
  return scenes_->openNow(buildIndex, errors);
}

bool Runtime::openFirst(const std::string& name, std::vector<LoadError>& errors) {
  RunContext::Use use(*context_);
  const int i = scenes_->roster().indexOf(name);
  if (i < 0) {
    errors.push_back({"scenes/roster.json", "/scenes", "no scene named '" + name + "'"});
    return false;
  }
  return scenes_->openNow(i, errors);
}

// The reference stays good when more systems are added, as the vector moves only the pointers.
RuntimeSystem& Runtime::addSystem(std::unique_ptr<RuntimeSystem> s) {
  systems_.push_back(std::move(s));
  return *systems_.back();
}

bool Runtime::runOneFrame() {
  // The limits are tested before the frame as well, so a frameLimit of 0 runs no frame at all.
  if (quitRequested_ || ended_) return false;
  if (options_.frameLimit >= 0 && framesRun_ >= options_.frameLimit) return false;
  frame();
  ++framesRun_;
  if (quitRequested_) return false;
  if (options_.frameLimit >= 0 && framesRun_ >= options_.frameLimit) return false;
  // A scene change lands at the end of a frame, so the first sighting only sets the flag and the
  // scene gets a frame of its own before the run ends.
  if (!options_.untilScene.empty() && scenes_ && scenes_->activeName() == options_.untilScene) {
    if (untilReached_) return false;  // that scene has run its first frame
    untilReached_ = true;
  }
  return !(endAtFrame_ >= 0 && framesRun_ >= endAtFrame_);
}

// Called during a frame, before framesRun_ counts it. With framesRun_ at 9 the end is set to 11:
// this frame makes it 10, the next one 11, and the run stops.
void Runtime::inputScriptFinished() {
  if (options_.frameLimit >= 0 || !options_.untilScene.empty() || endAtFrame_ >= 0) return;
  // The frame in progress, then one more so the last line's effect is seen.
  endAtFrame_ = framesRun_ + 2;
}

void Runtime::frame(float dt) {
  if (!scenes_) return;
  RunContext::Use use(*context_);
  for (auto& s : systems_) s->beginFrame(*this);
  clock_.beginFrame(dt, frameTimer_ && !options_.fixedFrameTime && frameTimer_->deltasScaled());
  // Good until applyPending(), which may replace the active scene; do not use it after that call.
  Scene* scene = scenes_->active();
  if (!scene) return;

  // 1. start hooks that are due
  scene->runDueStarts();
  // 2. input and pointer routing
  VirtualInput::instance().beginFrame();
  for (auto& s : systems_) s->pollInput(*this);
  // 3. fixed physics steps on scaled time
  GameClock& c = gameClock();
  physicsAccumulator_ += static_cast<double>(c.deltaTime());
  const float step = GameClock::kFixedStep;
  int steps = 0;
  // The small tolerance lets a step run when rounding leaves the sum just short of it. If the step
  // were 0.02 s, a delta of 0.05 s would run two steps and carry 0.01 s over.
  while (physicsAccumulator_ + 1e-7 >= step && steps < 8) {
    physicsAccumulator_ -= step;
    ++steps;
    clock_.enterPhysicsStep();
    scene->dispatchPhysicsStep();
    if (ScenePhysics* p = scene->physics()) p->step(step);
    clock_.leavePhysicsStep();
  }
  if (steps == 8) physicsAccumulator_ = 0.0;  // drop what a long stall left over
  // 4. frame hooks, 5. routines, 6. late-frame hooks
  scene->dispatchFrame();
  scene->resumeRoutines();
  scene->dispatchLateFrame();
  for (auto& s : systems_) s->afterLateFrame(*this);
  // 7. deferred destroys, then a pending scene change
  scene->endFrame();
  scenes_->applyPending();
  // 8. draw
  const float alpha = static_cast<float>(physicsAccumulator_ / step);
  // alpha is the share of a step still waiting: 0.01 s left of a 0.02 s step gives 0.5. It is 0
  // right after a scene change, which clears the accumulator.
  for (auto& s : systems_) s->draw(*this, alpha);
}

// Depends on the order of the objects and on the exact bits of their placement, so the smallest
// drift is meant to change it. Without an active scene it is the start value.
std::uint64_t Runtime::stateHash() const {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
      h ^= p[i];
      h *= 1099511628211ull;
    }
  };
  const Scene* s = scene();
  if (!s) return h;
  auto drawOnly = [](const SceneObject* o) {
    for (; o; o = o->parent())
      if (o->get<DrawOnly>()) return true;
    return false;
  };
  for (const auto& o : s->objects()) {
    if (o->destroyPending() || drawOnly(o.get())) continue;
    mix(o->name().data(), o->name().size());
    const unsigned char active = o->activeSelf() ? 1 : 0;
    mix(&active, 1);
    const Vec3 p = o->position();
    const Quat q = o->rotation();
    const float v[7] = {p.x, p.y, p.z, q.w, q.x, q.y, q.z};
    for (float f : v) {
      // -0.0 equals 0.0 but has other bits, so both are hashed as 0.0.
      const std::uint32_t bits = std::bit_cast<std::uint32_t>(f == 0.0f ? 0.0f : f);
      mix(&bits, sizeof bits);
    }
  }
  return h;
}

// The flag is set before the loop, so a second call, such as the destructor's after the host ended
// the run, does nothing.
void Runtime::endRun() {
  if (ended_) return;
  ended_ = true;
  for (auto& s : systems_) s->endRun(*this);
}

}  // namespace sky
