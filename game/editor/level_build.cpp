#include "game/editor/level_build.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace skyhop::editor {
namespace {

using nlohmann::json;

struct Theme {
  const char* name;
  const char* base;
  const char* ground;
  const char* soil;
  const char* wall;
  const char* platform;
};

constexpr Theme kThemeLooks[] = {
    {"meadow", "scenes/level_02.json", "#6b8f3e", "#7a5a3a", "#7a6a58", "#e9c46a"},
    {"orchard", "scenes/level_12.json", "#8cb04a", "#8a5a32", "#9c6644", "#f28482"},
    {"haunted", "scenes/level_22.json", "#4a4660", "#2b2838", "#3d3550", "#8d5fd3"},
};

const Theme& themeOf(const std::string& name) {
  for (const Theme& t : kThemeLooks)
    if (name == t.name) return t;
  return kThemeLooks[0];
}

double r3(double v) { return std::round(v * 1000.0) / 1000.0; }
json vec(double x, double y, double z) { return json::array({r3(x), r3(y), r3(z)}); }

// Lays out and builds the level geometry, as the level generator does.
class Builder {
 public:
  Builder(const LevelDesign& d, bool build) : d_(d), t_(themeOf(d.theme)), build_(build) {}

  void run() {
    if (build_)
      objects_.push_back({{"instance", "Wall"}, {"name", "WallLeft"}, {"position", vec(-6.5, 2, 0)},
                          {"scale", vec(1, 6, 4)}});
    ground(11.0f, 2, false);
    layout_.startX1 = x_;
    for (const Piece& p : d_.pieces) {
      const float x0 = x_;
      piece(p);
      layout_.spans.push_back({x0, x_, h_});
    }
    layout_.finishX0 = x_;
    ground(8.0f, 1, false);
    finishX_ = x_ - 2.5f;
    if (build_) {
      objects_.push_back({{"instance", "Finish"}, {"position", vec(finishX_, h_, 0)}});
      objects_.push_back({{"instance", "Wall"}, {"name", "WallRight"}, {"position", vec(x_ + 0.5, h_ + 2, 0)},
                          {"scale", vec(1, 6, 4)}});
    }
    layout_.endX = x_;
  }

  LevelLayout layout_;
  json objects_ = json::array();
  json pickups_ = json::array();
  json cues_ = json::array();
  std::vector<PieceSpan> solid_;
  float minH_ = 0.0f;
  float finishX_ = 0.0f;
  float x_ = -6.0f, h_ = 0.0f;

 private:
  std::string name(const char* base) { return base + std::to_string(++n_); }

  void piece(const Piece& p) {
    switch (p.kind) {
      case PieceKind::Ground: ground(p.size, p.stars, p.watch); break;
      case PieceKind::Gap: gap(p.size, p.stars); break;
      case PieceKind::Step: step(p.rise, p.size, p.stars, p.watch); break;
      case PieceKind::Mover: mover(p.size, p.speed, p.stars); break;
      case PieceKind::Vanish: vanish(static_cast<int>(p.size), p.stars); break;
      case PieceKind::Spikes: spikes(p.size, p.stars); break;
      case PieceKind::Spinner: spinner(p.size, p.speed, p.stars); break;
      case PieceKind::Falling: falling(p.size, p.stars); break;
    }
  }

  void cue(json c) {
    if (build_) cues_.push_back(std::move(c));
  }

  void box(const std::string& n, float x0, float x1, float top) {
    solid_.push_back({x0, x1, top});
    minH_ = std::min(minH_, top);
    if (!build_) return;
    const double w = r3(x1 - x0);
    objects_.push_back({{"name", n},
                        {"layer", "Ground"},
                        {"position", vec((x0 + x1) / 2.0, top - 0.5, 0)},
                        {"components", json::array({{{"type", "BoxCollider"}, {"size", vec(w, 1, 4)}},
                                                    {{"type", "ShapeRenderer"},
                                                     {"shape", "box"},
                                                     {"color", t_.ground},
                                                     {"size", vec(w, 1, 4)}}})}});
  }

  void star(float x, float y) {
    if (build_)
      pickups_.push_back({{"instance", "Star"},
                          {"name", "Star" + std::to_string(pickups_.size() + 1)},
                          {"position", vec(x, y, 0)}});
  }
  void watch(float x, float y) {
    if (build_)
      pickups_.push_back({{"instance", "Watch"},
                          {"name", "Watch" + std::to_string(pickups_.size() + 1)},
                          {"position", vec(x, y, 0)}});
  }

  void ground(float length, int stars, bool withWatch) {
    const float x0 = x_, x1 = x_ + length;
    box(name("Ground"), x0, x1, h_);
    if (build_)
      objects_.push_back({{"name", name("Soil")},
                          {"position", vec((x0 + x1) / 2.0, h_ - 2.5, 0)},
                          {"components", json::array({{{"type", "ShapeRenderer"},
                                                       {"shape", "box"},
                                                       {"color", t_.soil},
                                                       {"size", vec(length, 3, 3.8)}}})}});
    for (int i = 0; i < stars; ++i) star(x0 + length * static_cast<float>(i + 1) / static_cast<float>(stars + 1), h_ + 1.0f);
    if (withWatch) watch(x0 + length / 2.0f, h_ + 1.2f);
    x_ = x1;
  }

  // Wider than a single jump carries: the bot adds a double jump.
  static bool needsDouble(float width) { return width > 3.0f; }

  void gap(float width, int stars) {
    const float edge = x_;
    const bool dbl = needsDouble(width);
    cue({{"x", r3(edge - 0.55)}, {"do", "jump"}});
    if (dbl) cue({{"x", r3(edge + 0.6)}, {"do", "double"}, {"falling", true}});
    for (int i = 0; i < stars; ++i)
      star(edge + width * static_cast<float>(i + 1) / static_cast<float>(stars + 1), h_ + (dbl ? 2.4f : 1.6f));
    x_ = edge + width;
  }

  void step(float dh, float length, int stars, bool withWatch) {
    if (dh > 0.0f) {
      cue({{"x", r3(x_ - 0.9)}, {"do", "jump"}});
      if (dh > 1.0f) cue({{"x", r3(x_ - 0.5)}, {"do", "double"}});
    }
    h_ += dh;
    ground(length, stars, withWatch);
  }

  void mover(float travel, float speed, int stars) {
    const float start = x_ + 1.5f, end = start + travel;
    const std::string pn = name("Platform");
    if (build_) {
      objects_.push_back({{"name", pn + "Start"}, {"position", vec(start, h_ - 0.25, 0)}});
      objects_.push_back({{"name", pn + "End"}, {"position", vec(end, h_ - 0.25, 0)}});
      objects_.push_back(
          {{"name", pn},
           {"layer", "Ground"},
           {"position", vec(start, h_ - 0.25, 0)},
           {"components",
            json::array({{{"type", "PhysicsBody"}, {"isKinematic", true}},
                         {{"type", "BoxCollider"}, {"size", vec(3, 0.5, 3)}},
                         {{"type", "BoxCollider"}, {"isTrigger", true}, {"size", vec(2.8, 0.6, 2.5)}, {"center", vec(0, 0.55, 0)}},
                         {{"type", "ShapeRenderer"}, {"shape", "box"}, {"color", t_.platform}, {"size", vec(3, 0.5, 3)}},
                         {{"type", "InterpolatedMotion"}},
                         {{"type", "MovingPlat"},
                          {"speed", r3(speed)},
                          {"startPoint", "Level/" + pn + "Start"},
                          {"endPoint", "Level/" + pn + "End"},
                          {"changeDirectionDelay", 1.0}}})}});
    }
    cue({{"x", r3(x_ - 1.0)}, {"do", "wait"}, {"object", "Level/" + pn}, {"min", r3(start - 0.15)}, {"max", r3(start + 0.15)}});
    cue({{"x", r3(x_ + 0.9)}, {"do", "wait"}, {"object", "Level/" + pn}, {"min", r3(end - 0.15)}, {"max", r3(end + 0.15)}});
    for (int i = 0; i < stars; ++i) star(start + travel * static_cast<float>(i + 1) / static_cast<float>(stars + 1), h_ + 1.0f);
    x_ = end + 1.5f;
  }

  void vanish(int count, int stars) {
    const float first = x_;
    for (int i = 0; i < count; ++i) {
      const float x0 = x_;
      if (build_)
        objects_.push_back({{"instance", "VanishingFloor"}, {"name", name("Vanish")}, {"position", vec(x0 + 2.0, h_ - 0.25, 0)}});
      solid_.push_back({x0, x0 + 4.0f, h_});
      x_ = x0 + 4.0f;
    }
    for (int i = 0; i < stars; ++i) star(first + (x_ - first) * static_cast<float>(i + 1) / static_cast<float>(stars + 1), h_ + 1.0f);
  }

  void spikes(float length, int stars) {
    const float x0 = x_;
    ground(length, 0, false);
    const float sx = x0 + length / 2.0f;
    if (build_) objects_.push_back({{"instance", "Spikes"}, {"name", name("Spikes")}, {"position", vec(sx, h_, 0)}});
    cue({{"x", r3(sx - 1.75)}, {"do", "jump"}});
    if (stars > 0) star(sx, h_ + 1.9f);
  }

  void spinner(float length, float speed, int stars) {
    const float x0 = x_;
    ground(length, 0, false);
    const float sx = x0 + length / 2.0f;
    const std::string sn = name("Spinner");
    if (build_)
      objects_.push_back({{"instance", "Spinner"},
                          {"name", sn},
                          {"position", vec(sx, h_ + 0.5, 0)},
                          {"components", json::array({{{"type", "Donen"}, {"hiz", r3(speed)}}})}});
    // The arm is deadly: as in the shipped levels, wait 1.8 before the
    // take-off for the turn that has the arm across the path 0.86 s later.
    const auto fold = [](float deg) { return std::fmod(std::fmod(deg, 180.0f) + 180.0f, 180.0f); };
    const float at = fold(90.0f - speed * 0.86f);
    const float lo = fold(speed > 0.0f ? at - 4.0f : at - 8.0f), hi = fold(speed > 0.0f ? at + 8.0f : at + 4.0f);
    cue({{"x", r3(sx - 3.8)}, {"do", "wait"}, {"object", "Level/" + sn}, {"axis", "yaw"}, {"min", r3(lo)}, {"max", r3(hi)}});
    cue({{"x", r3(sx - 2.0)}, {"do", "jump"}});
    if (stars > 0) star(sx, h_ + 2.6f);
  }

  void falling(float length, int stars) {
    const float x0 = x_;
    ground(length, stars, false);
    const std::string bn = name("FallingBlock");
    const float bx = x0 + 6.0f;
    if (build_) {
      objects_.push_back({{"name", name("BlockTrigger")},
                          {"position", vec(x0 + 0.5, h_ + 1.5, 0)},
                          {"components", json::array({{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", vec(1, 3, 3)}},
                                                      {{"type", "KinActive"}, {"KinObje", "Level/" + bn}}})}});
      objects_.push_back({{"name", bn},
                          {"layer", "Ground"},
                          {"position", vec(bx, h_ + 5.0, 0)},
                          {"components", json::array({{{"type", "PhysicsBody"}, {"isKinematic", true}, {"mass", 2}},
                                                      {{"type", "BoxCollider"}, {"size", vec(1, 1, 1)}},
                                                      {{"type", "ShapeRenderer"},
                                                       {"shape", "box"},
                                                       {"color", t_.wall},
                                                       {"size", vec(1, 1, 1)},
                                                       {"blobShadow", true}},
                                                      {{"type", "InterpolatedMotion"}}})}});
    }
    cue({{"x", r3(bx - 1.6)}, {"do", "jump"}});
  }

  const LevelDesign& d_;
  const Theme& t_;
  bool build_;
  int n_ = 0;
};

// Four checkpoints at a fifth, two, three and four fifths of the way, each
// on solid ground.
json checkpoints(const Builder& b) {
  std::vector<std::pair<float, float>> cps;
  for (int k = 1; k <= 4; ++k) {
    const float want = b.finishX_ * static_cast<float>(k) / 5.0f;
    bool found = false;
    float bestD = 0.0f, bestX = 0.0f, bestTop = 0.0f;
    for (const PieceSpan& s : b.solid_) {
      if (s.x1 - s.x0 < 2.0f || s.x0 < 1.0f) continue;
      const float cx = std::min(std::max(want, s.x0 + 1.0f), s.x1 - 1.0f);
      const float dd = std::abs(cx - want);
      if (!found || dd < bestD) {
        found = true;
        bestD = dd;
        bestX = cx;
        bestTop = s.top;
      }
    }
    if (!found) {  // a level of nothing but gaps: the start area
      bestX = 0.0f;
      bestTop = 0.0f;
    }
    cps.emplace_back(bestX, bestTop);
  }
  std::sort(cps.begin(), cps.end());
  json out = json::array();
  for (std::size_t i = 0; i < cps.size(); ++i)
    out.push_back({{"instance", "CheckPoint"}, {"name", "CP" + std::to_string(i + 1)}, {"position", vec(cps[i].first, cps[i].second, 0)}});
  return out;
}

json* findByName(json& list, const char* name) {
  if (!list.is_array()) return nullptr;
  for (auto& o : list)
    if (o.is_object() && o.value("name", std::string()) == name) return &o;
  return nullptr;
}

json* findComponent(json& obj, const char* type) {
  if (!obj.contains("components") || !obj["components"].is_array()) return nullptr;
  for (auto& c : obj["components"])
    if (c.is_object() && c.value("type", std::string()) == type) return &c;
  return nullptr;
}

}  // namespace

LevelLayout layOut(const LevelDesign& d) {
  Builder b(d, false);
  b.run();
  return b.layout_;
}

const char* baseSceneFor(const std::string& theme) { return themeOf(theme).base; }

bool buildLevel(const LevelDesign& d, const std::string& baseScene, BuiltLevel& out, std::string* error) {
  Builder b(d, true);
  b.run();
  json doc = json::parse(baseScene, nullptr, false);
  const std::string base = baseSceneFor(d.theme);
  auto fail = [&](const std::string& what) {
    if (error) *error = base + ": " + what;
    return false;
  };
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("objects")) return fail("not a scene");
  json& objs = doc["objects"];
  json* level = findByName(objs, "Level");
  json* cps = findByName(objs, "CheckPoints");
  json* sounds = findByName(objs, "CheckPointSounds");
  json* pickups = findByName(objs, "Pickups");
  json* managers = findByName(objs, "Managers");
  json* camera = findByName(objs, "Camera");
  json* fall = findByName(objs, "FallZone");
  json* stage = findByName(objs, "Stage");
  json* canvas = findByName(objs, "Canvas");
  if (!level || !cps || !sounds || !pickups || !managers || !camera || !fall || !stage || !canvas)
    return fail("expected the objects Level, CheckPoints, CheckPointSounds, Pickups, Managers, Camera, FallZone, Stage and Canvas");
  json* pm = findComponent(*managers, "PlayerManager");
  json* cam = findComponent(*camera, "CameraController");
  json* fz = findComponent(*fall, "BoxCollider");
  json* env = findComponent(*stage, "Environment");
  if (!pm || !cam || !fz || !env) return fail("expected PlayerManager, CameraController, the fall zone's BoxCollider and Environment");

  (*level)["children"] = b.objects_;
  const json points = checkpoints(b);
  (*cps)["children"] = points;
  json chimes = json::array();
  for (const auto& c : points)
    chimes.push_back({{"name", c["name"].get<std::string>() + "Sound"},
                      {"position", c["position"]},
                      {"components", json::array({{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", vec(1, 4, 3)}, {"center", vec(0, 2, 0)}},
                                                  {{"type", "TriggerSound"}, {"clip", "sounds/checkpoint.wav"}, {"once", true}, {"source", "Managers"}}})}});
  (*sounds)["children"] = chimes;
  (*pickups)["children"] = b.pickups_;
  (*pm)["timer"] = d.timeLimit;
  // A user level is no step of the shipped progression.
  auto& comps = (*managers)["components"];
  comps.erase(std::remove_if(comps.begin(), comps.end(), [](const json& c) { return c.value("type", std::string()) == "LevelSaver"; }),
              comps.end());
  // The base scene's start stands on its own ground, and its fall zone
  // knows its own checkpoints; a user level's ground starts at height 0 and
  // has four checkpoints of its own.
  for (const char* name : {"Start", "Player"})
    if (json* o = findByName(objs, name)) (*o)["position"] = vec(0, 0.05, 0);
  if (json* end = findComponent(*fall, "End"))
    for (std::size_t k = 0; k < points.size() && k < 4; ++k)
      (*end)["revive" + std::to_string(k + 1)] = "CheckPoints/" + points[k]["name"].get<std::string>();
  (*cam)["max"] = r3(b.x_ - 6.0);
  (*fall)["position"] = vec(b.x_ / 2.0, b.minH_ - 9.0, 0);
  (*fz)["size"] = vec(b.x_ + 40.0, 4, 12);
  (*env)["groundHeight"] = r3(b.minH_ - 14.0);
  if (json* timer = findByName((*canvas)["children"], "Timer"))
    if (json* l = findComponent(*timer, "TextLabel")) (*l)["text"] = std::to_string(d.timeLimit);
  if (json* title = findByName((*canvas)["children"], "LevelTitle"))
    if (json* l = findComponent(*title, "TextLabel")) {
      (*l)["text"] = d.name;
      (*l)["translate"] = false;  // the player's own name for it
    }

  out.sceneJson = doc.dump(1) + "\n";
  out.planJson = json({{"cues", b.cues_}}).dump(1) + "\n";
  out.layout = b.layout_;
  return true;
}

int blockingPiece(const LevelDesign& d, float furthestX) {
  const LevelLayout l = layOut(d);
  for (std::size_t i = 0; i < l.spans.size(); ++i) {
    const PieceSpan& s = l.spans[i];
    if (furthestX >= s.x0 && furthestX < s.x1) {
      // The gap ahead stopped the runner, not the floor it stood on.
      if (i + 1 < l.spans.size() && d.pieces[i + 1].kind == PieceKind::Gap) return static_cast<int>(i + 1);
      const PieceKind k = d.pieces[i].kind;
      const bool plainGround = k == PieceKind::Ground || k == PieceKind::Step;
      if (!plainGround) return static_cast<int>(i);
      return i + 1 < l.spans.size() ? static_cast<int>(i + 1) : -1;
    }
  }
  if (furthestX < l.startX1) return d.pieces.empty() ? -1 : 0;
  return -1;
}

int beyondReach(const LevelDesign& d) {
  for (std::size_t i = 0; i < d.pieces.size(); ++i) {
    const Piece& p = d.pieces[i];
    if (p.kind == PieceKind::Gap && p.size > kDoubleJumpSpan) return static_cast<int>(i);
    if (p.kind == PieceKind::Step && p.rise > kDoubleJumpRise) return static_cast<int>(i);
  }
  return -1;
}

int fairTimeLimit(float botSeconds) {
  if (!(botSeconds > 0.0f)) botSeconds = 0.0f;
  // Beyond the largest limit there is nothing to round.
  if (botSeconds > static_cast<float>(kMaxTimeLimit)) return kMaxTimeLimit;
  const int frames = static_cast<int>(std::ceil(botSeconds * 60.0f));
  const int limit = (frames * 3 / 2 / 60 + 10 + 4) / 5 * 5;
  return std::clamp(limit, kMinTimeLimit, kMaxTimeLimit);
}

}  // namespace skyhop::editor
