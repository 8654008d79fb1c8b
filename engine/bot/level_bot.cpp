#include "engine/bot/level_bot.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/app/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/virtual_input.h"
#include "platform/physics.h"

namespace sky {

bool parseBotPlan(const std::string& file, const std::string& text, std::vector<BotCue>& cues, std::string* error) {
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("cues") || !doc["cues"].is_array()) {
    *error = file + ": expected {\"cues\": [...]}";
    return false;
  }
  std::size_t i = 0;
  for (const auto& c : doc["cues"]) {
    const std::string where = file + ": /cues/" + std::to_string(i++);
    if (!c.is_object()) {
      *error = where + ": expected an object";
      return false;
    }
    BotCue cue;
    try {
      cue.x = c.value("x", 0.0f);
      cue.action = c.value("do", std::string());
      cue.object = c.value("object", std::string());
      cue.min = c.value("min", 0.0f);
      cue.max = c.value("max", 0.0f);
      cue.frames = c.value("frames", 0);
      cue.falling = c.value("falling", false);
    } catch (const nlohmann::json::exception&) {
      *error = where + ": a field has the wrong type";
      return false;
    }
    if (cue.action != "jump" && cue.action != "double" && cue.action != "wait" && cue.action != "pause") {
      *error = where + "/do: unknown cue '" + cue.action + "'";
      return false;
    }
    cues.push_back(cue);
  }
  return true;
}

void LevelBot::pollInput(Runtime& rt) {
  ++frame_;
  auto& in = VirtualInput::instance();
  if (releaseJump_) {
    in.release("Jump", VirtualInput::kScript);
    emit("up Jump");
    releaseJump_ = false;
  }
  SceneObject* player = findPlayer(rt);
  if (!player) return;
  const Vec3 p = player->position();
  const float vy = hasLast_ ? (p.y - lastY_) : 0.0f;
  lastY_ = p.y;
  hasLast_ = true;
  SceneObject* feet = player->find(rules_.feetChild);
  const bool grounded = feet && physics::overlapsSphere(feet->position(), 0.15f, LayerMask{rules_.groundMask});
  if (grounded && p.x > furthestX_) furthestX_ = p.x;
  float axis = 1.0f;
  if (pauseLeft_ > 0) {
    --pauseLeft_;
    axis = 0.0f;
  } else if (next_ < cues_.size() && p.x >= cues_[next_].x) {
    const BotCue& c = cues_[next_];
    if (c.action == "jump" && grounded) {
      pressJump();
      ++next_;
    } else if (c.action == "double" && !grounded && (!c.falling || vy < 0.0f)) {
      pressJump();
      ++next_;
    } else if (c.action == "wait") {
      SceneObject* o = findObject(c.object);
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
    in.setAxis("Horizontal", VirtualInput::kScript, axis);
    emit(axis == 0.0f ? "hold Horizontal 0" : "hold Horizontal 1");
    axis_ = axis;
  }
}

SceneObject* LevelBot::findPlayer(Runtime& rt) {
  Scene* s = rt.scene();
  if (!s) return nullptr;
  for (const auto& o : s->objects())
    if (o->compareTag(rules_.playerTag) && !o->destroyPending()) {
      lastX_ = o->position().x;
      return o.get();
    }
  return nullptr;
}

void LevelBot::pressJump() {
  VirtualInput::instance().press("Jump", VirtualInput::kScript);
  emit("down Jump");
  releaseJump_ = true;
}

// Waits are written in seconds, so that the script means the same at every
// frame rate (the bot itself plays at 60 fps).
void LevelBot::emit(const std::string& line) {
  char wait[32];
  std::snprintf(wait, sizeof wait, "%.5f", static_cast<double>(frame_ - lastEmit_) / 60.0);
  std::string w = wait;
  while (w.back() == '0') w.pop_back();
  if (w.back() == '.') w.pop_back();
  out_ << "+" << w << "s " << line << "\n";
  lastEmit_ = frame_;
}

}  // namespace sky
