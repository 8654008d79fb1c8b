// A reactive bot that plays a level headless and writes what it did as an
// input script, so that the test suite can replay it and prove the level
// beatable.
//
//   levelbot --scene NAME --plan PLAN.json --out SCRIPT.txt [--seconds N]
//
// It holds right and acts on a plan of position cues written with the
// level: {"cues": [{"x": 12.5, "do": "jump"}, {"x": 15, "do": "double"},
// {"x": 20, "do": "wait", "object": "Level/Mover1", "min": 18.5, "max": 19.5},
// {"x": 30, "do": "pause", "frames": 40}]}. "jump" fires on the first frame
// on ground at or past x, "double" on the first frame in the air at or past x
// (and falling when "falling" is true), "wait" stops until the named
// object's x lies in [min, max], "pause" stops for a number of frames.
// Exit status 0 when the level is won, 1 when it is lost or time runs out,
// 2 for bad arguments.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/engine_types.h"
#include "engine/app/runtime.h"
#include "engine/app/systems.h"
#include "engine/core/log_sink.h"
#include "engine/core/memory_store.h"
#include "engine/core/services.h"
#include "engine/input/virtual_input.h"
#include "engine/scene/assets.h"
#include "game/register.h"
#include "game/state/scenes.h"
#include "game/state/tags.h"
#include "platform/physics.h"

namespace {

struct Cue {
  float x = 0.0f;
  std::string action;
  std::string object;
  float min = 0.0f, max = 0.0f;
  int frames = 0;
  bool falling = false;
};

// Plays the plan at the input stage of each frame, as a script would.
class Bot final : public sky::RuntimeSystem {
 public:
  explicit Bot(std::vector<Cue> cues) : cues_(std::move(cues)) {}

  void pollInput(sky::Runtime& rt) override {
    ++frame_;
    auto& in = sky::VirtualInput::instance();
    if (releaseJump_) {
      in.release("Jump", sky::VirtualInput::kScript);
      emit("up Jump");
      releaseJump_ = false;
    }
    sky::SceneObject* player = findPlayer(rt);
    if (!player) return;
    const sky::Vec3 p = player->position();
    const float vy = hasLast_ ? (p.y - lastY_) : 0.0f;
    lastY_ = p.y;
    hasLast_ = true;
    sky::SceneObject* feet = player->find("GroundCheck");
    const bool grounded =
        feet && sky::physics::overlapsSphere(feet->position(), 0.15f, groundMask(rt));
    float axis = 1.0f;
    if (pauseLeft_ > 0) {
      --pauseLeft_;
      axis = 0.0f;
    } else if (next_ < cues_.size() && p.x >= cues_[next_].x) {
      const Cue& c = cues_[next_];
      if (c.action == "jump" && grounded) {
        pressJump();
        ++next_;
      } else if (c.action == "double" && !grounded && (!c.falling || vy < 0.0f)) {
        pressJump();
        ++next_;
      } else if (c.action == "wait") {
        sky::SceneObject* o = sky::findObject(c.object);
        const float ox = o ? o->position().x : 0.0f;
        if (o && ox >= c.min && ox <= c.max) ++next_;
        else axis = 0.0f;
      } else if (c.action == "pause") {
        pauseLeft_ = c.frames;
        ++next_;
        axis = 0.0f;
      }
    }
    if (axis != axis_) {
      in.setAxis("Horizontal", sky::VirtualInput::kScript, axis);
      emit(axis == 0.0f ? "hold Horizontal 0" : "hold Horizontal 1");
      axis_ = axis;
    }
  }

  std::string script() const { return out_.str(); }
  float playerX() const { return lastX_; }
  std::size_t cuesDone() const { return next_; }

 private:
  sky::SceneObject* findPlayer(sky::Runtime& rt) {
    sky::Scene* s = rt.scene();
    if (!s) return nullptr;
    for (const auto& o : s->objects())
      if (o->compareTag(skyhop::tags::kPlayer) && !o->destroyPending()) {
        lastX_ = o->position().x;
        return o.get();
      }
    return nullptr;
  }
  static sky::LayerMask groundMask(sky::Runtime&) { return sky::LayerMask{1u << 8}; }
  void pressJump() {
    sky::VirtualInput::instance().press("Jump", sky::VirtualInput::kScript);
    emit("down Jump");
    releaseJump_ = true;
  }
  // Waits are written in seconds, so that the script means the same at
  // every frame rate (the bot itself plays at 60 fps).
  void emit(const std::string& line) {
    char wait[32];
    std::snprintf(wait, sizeof wait, "%.5f", static_cast<double>(frame_ - lastEmit_) / 60.0);
    std::string w = wait;
    while (w.back() == '0') w.pop_back();
    if (w.back() == '.') w.pop_back();
    out_ << "+" << w << "s " << line << "\n";
    lastEmit_ = frame_;
  }

  std::vector<Cue> cues_;
  std::size_t next_ = 0;
  int pauseLeft_ = 0;
  long frame_ = 0;
  long lastEmit_ = 0;
  float axis_ = 0.0f;
  bool releaseJump_ = false;
  float lastY_ = 0.0f, lastX_ = 0.0f;
  bool hasLast_ = false;
  std::ostringstream out_;
};

bool readPlan(const std::string& path, std::vector<Cue>& cues, std::string* error) {
  std::string text;
  if (!sky::readWholeFile(path, text)) {
    *error = path + ": cannot read the plan";
    return false;
  }
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("cues") || !doc["cues"].is_array()) {
    *error = path + ": expected {\"cues\": [...]}";
    return false;
  }
  for (const auto& c : doc["cues"]) {
    Cue cue;
    cue.x = c.value("x", 0.0f);
    cue.action = c.value("do", std::string());
    cue.object = c.value("object", std::string());
    cue.min = c.value("min", 0.0f);
    cue.max = c.value("max", 0.0f);
    cue.frames = c.value("frames", 0);
    cue.falling = c.value("falling", false);
    if (cue.action != "jump" && cue.action != "double" && cue.action != "wait" && cue.action != "pause") {
      *error = path + ": unknown cue '" + cue.action + "'";
      return false;
    }
    cues.push_back(cue);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string scene, planPath, outPath;
  int seconds = 300;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--scene")) scene = argv[i + 1];
    else if (!std::strcmp(argv[i], "--plan")) planPath = argv[i + 1];
    else if (!std::strcmp(argv[i], "--out")) outPath = argv[i + 1];
    else if (!std::strcmp(argv[i], "--seconds")) seconds = std::atoi(argv[i + 1]);
  }
  if (scene.empty() || planPath.empty()) {
    std::fprintf(stderr, "usage: levelbot --scene NAME --plan PLAN.json [--out SCRIPT.txt] [--seconds N]\n");
    return 2;
  }
  std::vector<Cue> cues;
  std::string err;
  if (!readPlan(planPath, cues, &err)) {
    std::fprintf(stderr, "levelbot: %s\n", err.c_str());
    return 2;
  }
  sky::registerEngineTypes();
  skyhop::registerGameTypes();
  sky::setLogSink([](sky::LogLevel l, std::string_view line) {
    if (l == sky::LogLevel::Error) std::fprintf(stderr, "error: %.*s\n", static_cast<int>(line.size()), line.data());
  });
  sky::MemoryStore store;
  sky::installStore(&store);
  int status = 1;
  {
    sky::RuntimeOptions o;
    o.headless = true;
    sky::Runtime rt(std::move(o));
    if (!rt.init(&err)) {
      std::fprintf(stderr, "levelbot: %s\n", err.c_str());
      return 2;
    }
    auto* bot = static_cast<Bot*>(&rt.addSystem(std::make_unique<Bot>(cues)));
    sky::CliOptions cli;
    cli.headless = true;
    if (!sky::installSystems(rt, cli, nullptr, &err)) {
      std::fprintf(stderr, "levelbot: %s\n", err.c_str());
      return 2;
    }
    std::vector<sky::LoadError> errors;
    if (!rt.openFirst(scene, errors)) {
      std::fprintf(stderr, "levelbot: %s\n", errors.empty() ? "no scene" : errors[0].text().c_str());
      return 2;
    }
    const long limit = static_cast<long>(seconds) * 60;
    long frames = 0;
    for (; frames < limit; ++frames) {
      sky::runFrame(rt);
      const std::string& now = rt.scenes().activeName();
      if (now == skyhop::scenes::kWinScene) {
        status = 0;
        break;
      }
      if (now == skyhop::scenes::kLoseScene) break;
    }
    std::fprintf(stderr, "levelbot: %s %s after %ld frames (x %.2f, %zu of %zu cues)\n", scene.c_str(),
                 status == 0 ? "won" : "lost", frames, bot->playerX(), bot->cuesDone(), cues.size());
    if (!outPath.empty()) {
      std::ofstream out(outPath);
      out << "# " << scene << ": written by tools/levelbot from its plan; replayed by the tests\n" << bot->script();
    }
  }
  sky::installStore(nullptr);
  return status;
}
