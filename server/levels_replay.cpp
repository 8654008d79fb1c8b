#include "server/levels_replay.h"

#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/app/engine_types.h"
#include "engine/core/memory_store.h"
#include "engine/input/input_script.h"
#include "engine/input/run_recording.h"
#include "engine/input/script_player.h"
#include "engine/loop/runtime.h"
#include "engine/store/user_files.h"
#include "engine/systems/systems.h"
#include "game/level/best_run.h"
#include "game/register.h"
#include "game/state/best_times.h"
#include "game/state/scenes.h"
#include "server/child_run.h"

namespace skyserver {

int verifySharedMain(const std::string& dir, double fps) {
  sky::registerEngineTypes();
  skyhop::registerGameTypes();
  nlohmann::json result = {{"won", false}};
  auto refuse = [&](const std::string& why) {
    result["reason"] = why;
    return writeFile(dir + "/result.json", result.dump()) ? 0 : 2;
  };
  const std::string text = readFile(dir + "/run.txt");
  std::string err;
  std::optional<sky::RunRecording> recording;
  sky::RuntimeOptions o;
  o.headless = true;
  o.untilScene = skyhop::scenes::kWinScene;
  if (fps > 0.0) {
    o.fps = static_cast<float>(fps);
    o.fixedFrameTime = true;
    o.frameLimit = static_cast<long long>(600.0 * fps);  // ten minutes of game time
  } else {
    recording = sky::parseRunRecording(text, "recording", &err);
    if (!recording) return refuse(err);
    o.frameLimit = static_cast<long long>(recording->deltas.size());
  }
  auto commands = sky::parseInputScript(recording ? recording->script : text, "recording", &err);
  if (!commands) return refuse(err);
  // The level is the only scene: its recorded name (a player-made level's)
  // names no scene here.
  std::erase_if(*commands, [](const sky::ScriptCommand& c) { return c.op == sky::ScriptOp::Scene; });
  // A fresh store of its own: the win is read from it. The player's files
  // (where the level keeps the run's ghost) are the scratch folder, never a
  // folder another replay shares.
  sky::MemoryStore store;
  o.store = &store;
  sky::DiskUserFiles files(dir);
  sky::installUserFiles(&files);
  struct Uninstall {
    ~Uninstall() { sky::installUserFiles(nullptr); }
  } uninstall;
  sky::Runtime rt(std::move(o));
  if (!rt.init(&err)) return refuse(err);
  auto* player = static_cast<sky::ScriptPlayer*>(
      &rt.addSystem(std::make_unique<sky::ScriptPlayer>(std::move(*commands), "recording")));
  if (recording) {
    auto frames = std::make_unique<sky::RecordedFrames>(std::move(recording->deltas));
    rt.setFrameTimer(frames.get());
    rt.addSystem(std::move(frames));
    rt.clock().restore(recording->startFrame, recording->startScaled, recording->startUnscaled);
  }
  if (!sky::installSystems(rt, sky::SystemOptions{}, player, &err)) return refuse(err);
  std::vector<sky::LoadError> errors;
  if (!rt.scenes().openFile(dir + "/scene.json", errors))
    return refuse(errors.empty() ? "the level did not open" : errors.front().text());
  while (rt.runOneFrame()) {
  }
  const int ms = store.getInt(skyhop::best_times::kLastWinTime);
  if (rt.scenes().activeName() != skyhop::scenes::kWinScene || ms <= 0)
    return refuse("the replay does not win the level");
  result["won"] = true;
  result["ms"] = ms;
  // The ghost the level kept of this run, for the ghost endpoint.
  for (const std::string& name : files.list(skyhop::best_run::kFolder)) {
    std::string bytes;
    if (name.ends_with(".run") && files.read(skyhop::best_run::kFolder, name, bytes, &err))
      writeFile(dir + "/ghost.run", bytes);
  }
  return writeFile(dir + "/result.json", result.dump()) ? 0 : 2;
}

}  // namespace skyserver
