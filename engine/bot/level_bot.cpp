#include "engine/core/json_read.h"
#include "engine/bot/level_bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/loop/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/virtual_input.h"
#include "platform/physics.h"

namespace sky {

bool parseBotPlan(const std::string& file, const std::string& text, std::vector<BotCue>& cues, std::string* error,
                  const std::string& route) {
  auto doc = parseJsonLimited(text, file, nullptr).value_or(nlohmann::json());
  if (!doc.is_object() || !doc.contains(route) || !doc[route].is_array()) {
    if (error) *error = file + ": expected {\"" + route + "\": [...]}";
    return false;
  }
  std::size_t i = 0;
  for (const auto& c : doc[route]) {
    const std::string where = file + ": /" + route + "/" + std::to_string(i++);
    if (!c.is_object()) {
      if (error) *error = where + ": expected an object";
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
      const std::string axis = c.value("axis", std::string("x"));
      cue.alongY = axis == "y";
      cue.yaw = axis == "yaw";
      if (axis != "x" && axis != "y" && axis != "yaw") {
        if (error) *error = where + "/axis: unknown axis '" + axis + "'";
        return false;
      }
      cue.fresh = c.value("fresh", 0.0f);
      cue.still = c.value("still", 0.0f);
      cue.hasLand = c.contains("land");
      cue.land = c.value("land", 0.0f);
    } catch (const nlohmann::json::exception&) {
      if (error) *error = where + ": a field has the wrong type";
      return false;
    }
    if (cue.action != "jump" && cue.action != "double" && cue.action != "wait" && cue.action != "pause") {
      if (error) *error = where + "/do: unknown cue '" + cue.action + "'";
      return false;
    }
    cues.push_back(cue);
  }
  return true;
}

namespace {
// The turn of the object's x axis about the up axis, folded into [0, 180):
// an arm reads the same from either end.
float yawOf(const SceneObject& o) {
  const Vec3 ax = o.rotation() * Vec3(1.0f, 0.0f, 0.0f);
  float deg = std::atan2(-ax.z, ax.x) * 57.29578f;
  deg = std::fmod(deg, 180.0f);
  return deg < 0.0f ? deg + 180.0f : deg;
}
}  // namespace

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
  if (hasLast_ && p.x < lastPX_ - 3.0f && falls_++ == 0) firstFall_ = lastPX_;  // put back at a checkpoint
  lastPX_ = p.x;
  lastY_ = p.y;
  hasLast_ = true;
  SceneObject* feet = player->find(rules_.feetChild);
  const bool grounded = feet && physics::overlapsSphere(feet->position(), 0.15f, LayerMask{rules_.groundMask});
  if (grounded && p.x > furthestX_) furthestX_ = p.x;
  groundRun_ = grounded ? groundRun_ + 1 : 0;
  airRun_ = grounded ? 0 : airRun_ + 1;
  countStars(rt);
  if (pendingLand_) {
    if (!grounded) {
      airborne_ = true;
    } else if (airborne_) {
      minMargin_ = std::min(minMargin_, p.x - landAt_);
      pendingLand_ = airborne_ = false;
    }
  }
  if (traceEvery_ > 0 && frame_ % traceEvery_ == 0) {
    // and what the next wait watches, as it reads it
    float watched = 0.0f;
    if (next_ < cues_.size() && cues_[next_].action == "wait")
      if (const SceneObject* o = findObject(cues_[next_].object))
        watched = cues_[next_].yaw ? yawOf(*o) : cues_[next_].alongY ? o->position().y : o->position().x;
    std::fprintf(stderr, "frame %ld x %.3f y %.3f stars %d watched %.2f\n", frame_, static_cast<double>(p.x),
                 static_cast<double>(p.y), starsTaken(), static_cast<double>(watched));
  }
  // The bot acts on every other frame only: its script's times are then
  // whole frames at 30, 60, 90, 120 and 240 fps, and a replay at those
  // rates acts where the bot did.
  float axis = 1.0f;
  if (frame_ % 2 != 0) {
    axis = axis_;
  } else if (pauseLeft_ > 0) {
    --pauseLeft_;
    axis = 0.0f;
  } else if (next_ < cues_.size() && p.x >= cues_[next_].x) {
    const BotCue& c = cues_[next_];
    if (c.action == "jump" && groundRun_ >= kSettleFrames) {
      pressJump();
      watchLanding(c);
      ++next_;
    } else if (c.action == "double" && airRun_ >= kSettleFrames && (!c.falling || vy < 0.0f)) {
      pressJump();
      watchLanding(c);
      ++next_;
    } else if (c.action == "wait") {
      SceneObject* o = findObject(c.object);
      const float ox = !o ? 0.0f : c.yaw ? yawOf(*o) : c.alongY ? o->position().y : o->position().x;
      // A turn's window may wrap past 180 (min above max).
      const bool in = c.yaw && c.min > c.max ? (ox >= c.min || ox <= c.max) : (ox >= c.min && ox <= c.max);
      // Motion is followed on every frame: a fast platform may step over
      // the window and land on the end exactly.
      const bool fresh = o && isFresh(c, ox);
      const bool still = c.still <= 0.0f || sinceMove_ >= static_cast<long>(c.still * 60.0f);
      if (o && in && fresh && still)
        ++next_;
      else
        axis = 0.0f;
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
      // Kept so that playerX() still answers once the player is gone.
      lastX_ = o->position().x;
      return o.get();
    }
  return nullptr;
}

// Stars are destroyed when taken, so what is missing from the level's first
// count has been collected.
void LevelBot::countStars(Runtime& rt) {
  Scene* s = rt.scene();
  if (!s) return;
  int n = 0;
  for (const auto& o : s->objects())
    if (o->compareTag(rules_.starTag) && !o->destroyPending()) ++n;
  // -1 means not yet counted, so the first count becomes the total.
  if (starsTotal_ < 0) starsTotal_ = n;
  starsLeft_ = n;
}

// A platform that has just come to rest at an end waits its full delay
// there, so the character can step on before it leaves; one that is
// leaving is still within reach of the end for a moment, which must not
// count.
bool LevelBot::isFresh(const BotCue& c, float at) {
  const float mid = 0.5f * (c.min + c.max);
  // The first call for a cue only sets a baseline: with no movement seen, a cue that asks for
  // freshness cannot pass yet.
  if (waitCue_ != next_) {
    waitCue_ = next_;
    sinceMove_ = 1 << 20;  // not seen moving yet
    arriving_ = false;
  } else if (std::fabs(at - waitLast_) > 1e-4f) {
    // Arriving means getting nearer the middle of the range. For 18.5 to 19.5 that is 19, so 18.6
    // to 18.7 is arriving and 19.3 to 19.4 is leaving.
    arriving_ = std::fabs(at - mid) < std::fabs(waitLast_ - mid);
    sinceMove_ = 0;
  } else {
    ++sinceMove_;
  }
  waitLast_ = at;
  // A "fresh" of 0.3 allows 18 frames since the last movement; 0 turns the test off.
  return c.fresh <= 0.0f || (arriving_ && sinceMove_ <= static_cast<long>(c.fresh * 60.0f));
}

// A cue without an edge leaves an earlier measurement running, so a plain double jump still counts
// towards the jump before it. A cue with an edge replaces it.
void LevelBot::watchLanding(const BotCue& c) {
  if (!c.hasLand) return;
  pendingLand_ = true;
  airborne_ = false;
  landAt_ = c.land;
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
  // Trailing zeros are cut, then a bare point: 30 frames give "0.50000" and so "0.5". The point
  // stops the cutting, so 600 frames give "10" and not "1".
  std::snprintf(wait, sizeof wait, "%.5f", static_cast<double>(frame_ - lastEmit_) / 60.0);
  std::string w = wait;
  while (w.back() == '0') w.pop_back();
  if (w.back() == '.') w.pop_back();
  out_ << "+" << w << "s " << line << "\n";
  lastEmit_ = frame_;
}

}  // namespace sky
