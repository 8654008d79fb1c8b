/*
 * Plays one level without a window and reports how it ended. The bot joins a fresh headless
 * runtime as one of its systems, then frames run until the win or lose scene is active, the time
 * budget is spent or the progress callback cancels. An early return leaves the outcome at its
 * default, Broken, with the reason in error.
 */
#include "engine/bot/bot_run.h"

#include <memory>

#include "engine/loop/runtime.h"
#include "engine/systems/systems.h"
#include "engine/core/memory_store.h"

namespace sky {

BotResult runLevelBot(const BotRun& run) {
  BotResult r;
  if (!run.rules.complete()) {
    r.error = "the bot's rules lack a player tag, feet child, ground mask or star tag";
    return r;
  }
  // Declared outside the block so that it outlives the runtime, which holds a pointer to it.
  MemoryStore store;
  {
    RuntimeOptions o;
    o.headless = true;
    o.store = &store;
    Runtime rt(std::move(o));
    std::string err;
    if (!rt.init(&err)) {
      r.error = err;
      return r;
    }
    // The runtime owns the bot, so this pointer is good only inside the block, where the results
    // are read.
    auto* bot = static_cast<LevelBot*>(&rt.addSystem(std::make_unique<LevelBot>(run.cues, run.rules, run.traceEvery)));
    if (!installSystems(rt, SystemOptions{}, nullptr, &err)) {
      r.error = err;
      return r;
    }
    std::vector<LoadError> errors;
    const bool opened = run.sceneIsFile ? rt.scenes().openFile(run.scene, errors) : rt.openFirst(run.scene, errors);
    if (!opened) {
      r.error = errors.empty() ? run.scene + ": the scene did not open" : errors[0].text();
      return r;
    }
    // A budget of 300 seconds is 18000 frames at 60 per second.
    const long limit = static_cast<long>(run.seconds) * 60;
    r.outcome = BotResult::Outcome::TimedOut;
    long frames = 0;
    for (; frames < limit; ++frames) {
      if (run.progress && frames % 60 == 0 && !run.progress(static_cast<float>(frames) / static_cast<float>(limit))) {
        r.outcome = BotResult::Outcome::Cancelled;
        break;
      }
      runFrame(rt);
      const std::string& now = rt.scenes().activeName();
      // Leaving here skips the increment, so the frame that changed the scene is not counted.
      if (now == run.winScene) {
        r.outcome = BotResult::Outcome::Won;
        break;
      }
      if (now == run.loseScene) {
        r.outcome = BotResult::Outcome::Lost;
        break;
      }
    }
    r.frames = frames;
    r.seconds = static_cast<float>(frames) / 60.0f;
    r.furthestX = bot->furthestX();
    r.lastX = bot->playerX();
    r.cuesDone = bot->cuesDone();
    r.cueCount = bot->cueCount();
    r.script = bot->script();
    r.stars = bot->starsTaken();
    r.totalStars = bot->starsTotal();
    r.falls = bot->falls();
    r.firstFallX = bot->firstFallX();
    r.margin = bot->minMargin();
  }
  return r;
}

}  // namespace sky
