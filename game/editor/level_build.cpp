/*
 * Turns a level design into a scene for the game and a plan of cues for the bot. Builder walks the
 * pieces from left to right, moving a cursor along the path while it collects objects, pickups,
 * cues and the spans of solid ground. The same walk with building switched off yields the bare
 * layout, so positions agree between layOut and buildLevel. buildLevel runs the walk, then picks
 * checkpoints from what it collected, and writes all of it into the theme's base scene. The
 * functions at the end judge a design: which piece stopped a run, which jump is too far, and what
 * time limit suits the bot's time.
 */
#include "game/editor/level_build.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "game/editor/level_surfaces.h"

namespace skyhop::editor {
namespace {

using nlohmann::json;

// One row per theme: the base scene that buildLevel fills in, and the colours that Builder paints
// with. The strings are literals, so references to a row and its pointers stay valid for the whole
// run.
struct Theme {
  const char* name;
  const char* base;
  const char* ground;
  const char* soil;
  const char* wall;
  const char* platform;
  const char* block;
};

constexpr Theme kThemeLooks[] = {
    // The shipped levels' materials of each theme.
    {"meadow", "scenes/level_02.json", "#7cba45", "#7a5a3a", "#8a7660", "#f2c14e", "#dcb489"},
    {"orchard", "scenes/level_12.json", "#8cb04a", "#8a5a32", "#a36a44", "#f07f7d", "#e6b884"},
    {"haunted", "scenes/level_22.json", "#6c6488", "#3a3350", "#7a6a9a", "#b48cff", "#9a8ab8"},
};

const Theme& themeOf(const std::string& name) {
  for (const Theme& t : kThemeLooks)
    if (name == t.name) return t;
  // An unknown theme name gets the first row, so the order of the table decides the fallback.
  return kThemeLooks[0];
}

// The runner's pace on flat ground, and how much brisker than their
// designed speed platforms go, as in the shipped levels.
constexpr float kRun = 4.5f;
// Used by lift, and through it by Bridge: a designed speed of 1 becomes 2.3. mover passes its
// speed on unscaled and has a rest of 1.
constexpr float kMoverPace = 2.3f, kMoverRest = 0.9f;

// The glow key is written just for values above 0; without it the component carries no glow
// setting at all.
json shape(const char* kind, const std::string& color, json size, double glow = 0.0) {
  json c = {{"type", "ShapeRenderer"}, {"shape", kind}, {"color", color}, {"size", std::move(size)}};
  if (glow > 0.0) c["glow"] = glow;
  return c;
}

// The colour-safe look's chequer band, shown by HazardTell when asked for.
json tellBand(double width, double height, json at) {
  // Four cells fill the width, centred on the parent: for a width of 1 they are 0.25 wide and sit
  // at -0.375, -0.125, 0.125 and 0.375. The band starts inactive.
  json cells = json::array();
  const double w = width / 4.0;
  for (int i = 0; i < 4; ++i)
    cells.push_back(
        {{"name", "C" + std::to_string(i + 1)},
         {"position", vec(-width / 2.0 + w * (i + 0.5), 0, 0)},
         {"components", json::array({shape("box", i % 2 == 0 ? "#ffffff" : "#111111", vec(w, height, 0.04), 0.25)})}});
  return {{"name", "Tell"}, {"active", false}, {"position", std::move(at)}, {"children", std::move(cells)}};
}

// A hanging block reads as a hazard: a striped crate that sways.
json fallingBlockLook(const char* color) {
  json look = {{"name", "Look"}};
  json c = shape("box", color, vec(1, 1, 1));
  c["blobShadow"] = true;
  look["components"] = json::array({c, {{"type", "Wobble"}, {"degrees", 5}, {"frequency", 1.5}}});
  json stripes = json::array();
  // Heights of the three stripes. Their z of 0.505 puts them at the front face of the unit box,
  // which is at 0.5, so that they stand out from it by a little instead of sharing its plane.
  const double ys[] = {-0.25, 0.05, 0.35};
  for (int i = 0; i < 3; ++i)
    stripes.push_back({{"name", "Stripe" + std::to_string(i)},
                       {"position", vec(0, ys[i], 0.505)},
                       {"rotation", vec(0, 0, 35)},
                       {"components", json::array({shape("box", "#ffd23f", vec(0.85, 0.14, 0.02), 0.15)})}});
  look["children"] = std::move(stripes);
  return look;
}

// Lays out and builds the level geometry, as the level generator does.
class Builder {
 public:
  // Keeps a reference to the design, which must outlive the Builder. With build false, the
  // objects, pickups and cues stay empty, but the cursor, the layout, the solid spans and the
  // lowest heights are still worked out. Anything that moves the cursor must therefore stay
  // outside the checks of build_.
  Builder(const LevelDesign& d, bool build)
      : d_(d), t_(themeOf(d.theme)), build_(build), surfaces_{t_.name, t_.ground,   t_.soil,
                                                              t_.wall, t_.platform, t_.block} {}

  // The cursor starts at -6, so the start ground of 11 ends at 5 and the first piece begins there.
  // With no pieces the finish ground runs from 5 to 13 and the finish stands at 10.5, 2.5 before
  // the end.
  void run() {
    if (build_)
      objects_.push_back(
          {{"instance", "Wall"}, {"name", "WallLeft"}, {"position", vec(-6.5, 2, 0)}, {"scale", vec(1, 6, 4)}});
    ground(11.0f, 2, false);
    layout_.startX1 = x_;
    for (const Piece& p : d_.pieces) {
      const float x0 = x_;
      piece(p);
      // Exactly one span per piece, in the same order, since blockingPiece uses a span's index as
      // a piece index. The height stored is the one after the piece, so a climbing piece records
      // its upper end.
      layout_.spans.push_back({x0, x_, h_});
    }
    layout_.finishX0 = x_;
    ground(8.0f, 1, false);
    finishX_ = x_ - 2.5f;
    if (build_) {
      objects_.push_back({{"instance", "Finish"}, {"position", vec(finishX_, h_, 0)}});
      objects_.push_back({{"instance", "Wall"},
                          {"name", "WallRight"},
                          {"position", vec(x_ + 0.5, h_ + 2, 0)},
                          {"scale", vec(1, 6, 4)}});
    }
    layout_.endX = x_;
  }

  LevelLayout layout_;
  json objects_ = json::array();
  json pickups_ = json::array();
  json cues_ = json::array();
  // Stretches where checkpoints() may put a checkpoint when the designer placed none. box adds to
  // it for path ground; the pieces that make their floor without box add their own entry.
  std::vector<PieceSpan> solid_;
  // The lowest top surface recorded, starting at 0, so it is at most the height of the start
  // ground. buildLevel hangs the environment's ground height and one bound of the fall zone on it.
  float minH_ = 0.0f;
  // The fall zone goes to the lower of minH_ - 9 and low_ - 6. With minH_ at -2 and low_ at -6,
  // that is -12 and not -11, so deep cellars and thick blocks push the zone down.
  float low_ = 0.0f;  // lowest of anything solid, platforms included
  std::vector<std::pair<float, float>> placedCps_;  // the designer's checkpoints
  float finishX_ = 0.0f;
  // The cursor: the right end of what is laid so far, and the height of the path's top there. A
  // piece begins at this point and must leave both values at its own end.
  float x_ = -6.0f, h_ = 0.0f;

  // Wood, metal and stone for the pieces, as the shipped levels have them.
  void dressPieces() { dress(objects_, surfaces_); }

 private:
  // One counter serves all base names, so Ground1 may be followed by Soil2. Each call uses up a
  // number, so a name that a cue or another object refers to must be kept in a variable and not
  // asked for twice.
  std::string name(const char* base) { return base + std::to_string(++n_); }

  // The cases fall into two groups. Those that return hand p.stars to their own method; those that
  // break get their stars spread by the loop at the end. A new case that places its own stars but
  // breaks would get them twice.
  void piece(const Piece& p) {
    if (!p.sign.empty()) sign(p.sign);
    const float x0 = x_, h0 = h_;
    // For counted pieces the size is a number of parts. Rounding and not truncating makes a stored
    // 2.9999 count as 3.
    const int n = static_cast<int>(std::lround(p.size));
    switch (p.kind) {
      case PieceKind::Ground: ground(p.size, p.stars, p.watch); return;
      case PieceKind::Gap: gap(p.size, p.stars); return;
      case PieceKind::Step: step(p.rise, p.size, p.stars, p.watch); return;
      case PieceKind::Mover: mover(p.size, p.speed, p.stars); return;
      case PieceKind::Vanish: vanish(n, p.stars); return;
      case PieceKind::Spikes: spikes(p.size, p.stars); return;
      case PieceKind::Spinner: spinner(p.size, p.speed, p.stars); return;
      case PieceKind::Falling: rain(1, p.size); break;
      case PieceKind::SpikeBed: spikeBed(p.size); break;
      case PieceKind::Stairs:
        // Each stair is a step with 3 of ground, so 4 stairs with a rise of 1 take 12 along and 4
        // up, with jump cues for each stair.
        for (int i = 0; i < n; ++i) step(p.rise, 3.0f, 0, false);
        break;
      case PieceKind::Lift: lift(p.size, p.rise, p.speed); break;
      case PieceKind::Bridge:
        // Islands of 2.5 go between the platforms but not after the last one. Each lift takes its
        // travel plus 3, so three platforms make 3 * 7 + 2 * 2.5 = 26.
        for (int i = 0; i < n; ++i) {
          lift(4.0f, 0.0f, p.speed);
          if (i + 1 < n) ground(2.5f, 0, false);
        }
        break;
      // Blocks hang 5 apart, the first 6 in. Three of them need 10 + 2 * 5 = 20, which leaves 4 of
      // ground after the last at 16.
      case PieceKind::Cascade: rain(n, 10.0f + static_cast<float>(n - 1) * 5.0f); break;
      case PieceKind::Gauntlet:
        for (int i = 0; i < n; ++i) {
          const float hiz = i % 2 == 0 ? p.speed : -p.speed;
          // Spinner i is reached i * 6 / 4.5 seconds after the first. Turning it back by its own
          // speed times that delay cancels the turning it does in the meantime. At speed 90 the
          // second one spins at -90 and starts at +120, because the runner comes 1.33 s later.
          spinner(6.0f, hiz, 0, -hiz * static_cast<float>(i) * 6.0f / kRun);
        }
        break;
      case PieceKind::Bounce: bounce(p.size, p.rise); break;
      case PieceKind::Belt: belt(p.size, p.speed); break;
      case PieceKind::Launch: {
        belt(6.0f, p.speed);
        const float edge = x_;
        // The belt's speed adds to the runner's, so a belt of 3 makes the cue's pace 7.5. The
        // space after the edge stays empty: the cursor just moves on by the piece's size, to the
        // point where the jump lands.
        cue({{"x", r3(edge - 0.55)}, {"do", "jump"}, {"land", r3(edge + p.size)}, {"pace", r3(kRun + p.speed)}});
        x_ = edge + p.size;
        break;
      }
      case PieceKind::Slide: slide(n, p.speed); break;
      case PieceKind::Crumble:
        // gap moves the cursor and adds the jump cue, but crumblingLedge takes a centre and leaves
        // the cursor alone, so the loop sets it. Three ledges give 3 * 3.4 plus the closing gap of
        // 1.2, which is 11.4.
        for (int i = 0; i < n; ++i) {
          const float at = x_;
          gap(1.2f, 0);
          crumblingLedge(x_ + 1.1f, 2.2f);
          x_ = at + 1.2f + 2.2f;
        }
        gap(1.2f, 0);
        break;
      case PieceKind::Collapse:
        // The ledges lie edge to edge and have no cues: the bot simply runs across. Four of them
        // are 6 long.
        for (int i = 0; i < n; ++i) {
          crumblingLedge(x_ + 0.75f, 1.5f);
          x_ += 1.5f;
        }
        break;
      case PieceKind::Patrol: patrol(p.size, p.speed); break;
      case PieceKind::HighRoad: highRoad(n); break;
      case PieceKind::Cellar: cellar(); break;
      case PieceKind::Loft: loft(); break;
      case PieceKind::Checkpoint:
        ground(p.size, 0, false);
        // One entry here is enough to switch off the automatic checkpoints for the whole level.
        // The point is the middle of the piece's ground.
        placedCps_.emplace_back(x0 + p.size / 2.0f, h_);
        break;
      case PieceKind::Door: door(p.size); break;
      case PieceKind::Switch: switchedDoor(p.size); break;
      case PieceKind::Secret: secret(); break;
      case PieceKind::Vault: vault(); break;
    }
    // The newer pieces spread their stars over their run.
    for (int i = 0; i < p.stars; ++i)
      star(x0 + (x_ - x0) * static_cast<float>(i + 1) / static_cast<float>(p.stars + 1), std::max(h0, h_) + 1.2f);
  }

  // A post by the path; its text shows in the level's hint label while the
  // runner is near. The designer's text is shown as it is, never translated.
  void sign(const std::string& text) {
    if (!build_) return;
    // Tells buildLevel to add the Canvas/Hint label named below if the base scene has none.
    hasSigns_ = true;
    objects_.push_back(
        {{"name", name("Sign")},
         {"position", vec(x_ + 1.5, h_, -1.6)},
         {"components", json::array({{{"type", "Sign"},
                                      {"player", "Player"},
                                      {"label", "Canvas/Hint"},
                                      {"range", 3.0},
                                      {"keyboard", text}}})},
         {"children", json::array({{{"name", "Post"},
                                    {"position", vec(0, 0.8, 0)},
                                    {"components", json::array({shape("cylinder", "#8a6a4a", vec(0.12, 1.6, 0.12))})}},
                                   {{"name", "Board"},
                                    {"position", vec(0, 1.75, 0)},
                                    {"components", json::array({shape("box", "#f4ecd8", vec(1.2, 0.8, 0.08))})}}})}});
  }

  void cue(json c) {
    if (build_) cues_.push_back(std::move(c));
  }

  // `path`: ground of the main route, where a checkpoint may stand.
  void box(const std::string& n, float x0, float x1, float top, float thick = 1.0f, const char* color = nullptr,
           float depth = 4.0f, bool path = true) {
    // The lowest heights are updated for side routes as well, because a runner may stand there and
    // the fall zone has to stay beneath them. Just the span is kept back when path is false.
    if (path) solid_.push_back({x0, x1, top});
    minH_ = std::min(minH_, top);
    low_ = std::min(low_, top - thick);
    if (!build_) return;
    const double w = r3(x1 - x0);
    objects_.push_back({{"name", n},
                        {"layer", "Ground"},
                        {"position", vec((x0 + x1) / 2.0, top - thick / 2.0, 0)},
                        {"components", json::array({{{"type", "BoxCollider"}, {"size", vec(w, thick, depth)}},
                                                    shape("box", color ? color : t_.ground, vec(w, thick, depth))})}});
  }
  void crate(float x0, float x1, float top, float thick = 1.0f) {
    // Narrower in depth than the path's ground, and kept out of the checkpoint spans, since it is
    // something to climb on.
    box(name("Crate"), x0, x1, top, thick, t_.wall, 2.4f, false);
  }

  void star(float x, float y) {
    // Stars and watches share the pickup list and its numbering, so the names may run Star1,
    // Watch2, Star3.
    if (build_)
      pickups_.push_back(
          {{"instance", "Star"}, {"name", "Star" + std::to_string(pickups_.size() + 1)}, {"position", vec(x, y, 0)}});
  }
  void watch(float x, float y) {
    if (build_)
      pickups_.push_back(
          {{"instance", "Watch"}, {"name", "Watch" + std::to_string(pickups_.size() + 1)}, {"position", vec(x, y, 0)}});
  }

  // Lays ground from the cursor and moves the cursor to its end; the height stays. Stars divide
  // the length evenly: two on a length of 6 stand at 2 and 4. thick matters to raised ledges,
  // whose front has to reach down to the ground before them.
  void ground(float length, int stars, bool withWatch, float thick = 1.0f) {
    const float x0 = x_, x1 = x_ + length;
    box(name("Ground"), x0, x1, h_, thick);
    if (build_) {
      ++lips_;
      objects_.push_back(turf("Lip" + std::to_string(lips_), x0, x1, h_, 4.0f, surfaces_, lips_));
    }
    // The soil is 3 high with its centre 2.5 down, so its top meets the underside of ground of the
    // usual thickness 1. Its depth of 3.8 keeps it just behind the face of the ground, which is 4
    // deep.
    if (build_)
      objects_.push_back(
          {{"name", name("Soil")},
           {"position", vec((x0 + x1) / 2.0, h_ - 2.5, 0)},
           {"components",
            json::array(
                {{{"type", "ShapeRenderer"}, {"shape", "box"}, {"color", t_.soil}, {"size", vec(length, 3, 3.8)}}})}});
    for (int i = 0; i < stars; ++i)
      star(x0 + length * static_cast<float>(i + 1) / static_cast<float>(stars + 1), h_ + 1.0f);
    if (withWatch) watch(x0 + length / 2.0f, h_ + 1.2f);
    x_ = x1;
  }

  // Wider than a single jump carries: the bot adds a double jump.
  static bool needsDouble(float width) { return width > 3.0f; }

  // For a gap of 4 that starts at x 10, the cues are a jump at 9.45 and a second one at 10.6. A
  // width of exactly 3 still gets the single jump. Stars hang higher over a double jump, to follow
  // its arc.
  void gap(float width, int stars) {
    const float edge = x_;
    const bool dbl = needsDouble(width);
    cue({{"x", r3(edge - 0.55)}, {"do", "jump"}});
    if (dbl) cue({{"x", r3(edge + 0.6)}, {"do", "double"}, {"falling", true}});
    for (int i = 0; i < stars; ++i)
      star(edge + width * static_cast<float>(i + 1) / static_cast<float>(stars + 1), h_ + (dbl ? 2.4f : 1.6f));
    x_ = edge + width;
  }

  // Just a rise needs cues, and they must be placed before the cursor moves. A rise of 1.5 at x 20
  // gives a jump at 19.1 and a double at 19.5; a drop lowers the path and the bot runs off the
  // edge.
  void step(float dh, float length, int stars, bool withWatch) {
    if (dh > 0.0f) {
      cue({{"x", r3(x_ - 0.9)}, {"do", "jump"}});
      if (dh > 1.0f) cue({{"x", r3(x_ - 0.5)}, {"do", "double"}});
    }
    h_ += dh;
    ground(length, stars, withWatch);
  }

  // A platform 3 wide shuttling between two marks, its top at y0 and y1.
  void platform(const std::string& pn, float x0, float y0, float x1, float y1, float speed, float rest) {
    if (!build_) return;
    // The heights passed in are the platform's top, while positions are centres. The platform is
    // 0.5 thick, so 0.25 comes off here, and the y windows in lift subtract the same amount. The
    // trigger box begins right at the top face and reaches 0.6 above it.
    objects_.push_back({{"name", pn + "Start"}, {"position", vec(x0, y0 - 0.25, 0)}});
    objects_.push_back({{"name", pn + "End"}, {"position", vec(x1, y1 - 0.25, 0)}});
    objects_.push_back({{"name", pn},
                        {"layer", "Ground"},
                        {"position", vec(x0, y0 - 0.25, 0)},
                        {"components", json::array({{{"type", "PhysicsBody"}, {"isKinematic", true}},
                                                    {{"type", "BoxCollider"}, {"size", vec(3, 0.5, 3)}},
                                                    {{"type", "BoxCollider"},
                                                     {"isTrigger", true},
                                                     {"size", vec(2.8, 0.6, 2.5)},
                                                     {"center", vec(0, 0.55, 0)}},
                                                    shape("box", t_.platform, vec(3, 0.5, 3)),
                                                    {{"type", "InterpolatedMotion"}},
                                                    {{"type", "MovingPlat"},
                                                     {"speed", r3(speed)},
                                                     {"startPoint", "Level/" + pn + "Start"},
                                                     {"endPoint", "Level/" + pn + "End"},
                                                     {"changeDirectionDelay", rest}}})}});
  }

  // The marks lie 1.5 inside both ends, half the platform's width, so it touches the ledge at each
  // stop. From x 10 with a travel of 4 it moves between 11.5 and 15.5 and the path goes on at 17.
  // The bot waits at 9 for it to arrive, then at 10.9, standing on it, for the far side.
  void mover(float travel, float speed, int stars) {
    const float start = x_ + 1.5f, end = start + travel;
    const std::string pn = name("Platform");
    platform(pn, start, h_, end, h_, speed, 1.0f);
    cue({{"x", r3(x_ - 1.0)},
         {"do", "wait"},
         {"object", "Level/" + pn},
         {"min", r3(start - 0.15)},
         {"max", r3(start + 0.15)}});
    cue({{"x", r3(x_ + 0.9)},
         {"do", "wait"},
         {"object", "Level/" + pn},
         {"min", r3(end - 0.15)},
         {"max", r3(end + 0.15)}});
    for (int i = 0; i < stars; ++i)
      star(start + travel * static_cast<float>(i + 1) / static_cast<float>(stars + 1), h_ + 1.0f);
    x_ = end + 1.5f;
  }

  void vanish(int count, int stars) {
    const float first = x_;
    for (int i = 0; i < count; ++i) {
      const float x0 = x_;
      if (build_)
        objects_.push_back(
            {{"instance", "VanishingFloor"}, {"name", name("Vanish")}, {"position", vec(x0 + 2.0, h_ - 0.25, 0)}});
      // These floors are not made by box, so their spans are recorded here. Each is 4 wide with
      // its centre 2 in, and they follow one another without a break.
      solid_.push_back({x0, x0 + 4.0f, h_});
      x_ = x0 + 4.0f;
    }
    for (int i = 0; i < stars; ++i)
      star(first + (x_ - first) * static_cast<float>(i + 1) / static_cast<float>(stars + 1), h_ + 1.0f);
  }

  // One set of spikes in the middle of the ground, with the take-off 1.75 before it. Any star
  // count above 0 gives a single star, over the spikes.
  void spikes(float length, int stars) {
    const float x0 = x_;
    ground(length, 0, false);
    const float sx = x0 + length / 2.0f;
    if (build_) objects_.push_back({{"instance", "Spikes"}, {"name", name("Spikes")}, {"position", vec(sx, h_, 0)}});
    cue({{"x", r3(sx - 1.75)}, {"do", "jump"}});
    if (stars > 0) star(sx, h_ + 1.9f);
  }

  void spinner(float length, float speed, int stars, float turn = 0.0f) {
    const float x0 = x_;
    ground(length, 0, false);
    const float sx = x0 + length / 2.0f;
    const std::string sn = name("Spinner");
    if (build_) {
      // A turn of 0 leaves out the rotation. fmod keeps the sign of its input, so the angle is
      // folded twice to land in 0 to 180: -120 becomes 60.
      json o = {{"instance", "Spinner"},
                {"name", sn},
                {"position", vec(sx, h_ + 0.5, 0)},
                {"components", json::array({{{"type", "Donen"}, {"hiz", r3(speed)}}})}};
      // A gauntlet's spinners start turned so that a runner who keeps the
      // pace from the first finds each arm in time.
      const float t = std::fmod(std::fmod(turn, 180.0f) + 180.0f, 180.0f);
      if (t > 0.0f) o["rotation"] = vec(0, t, 0);
      objects_.push_back(std::move(o));
    }
    // The arm is deadly: as in the shipped levels, wait 1.8 before the
    // take-off for the turn that has the arm across the path 0.86 s later.
    const auto fold = [](float deg) { return std::fmod(std::fmod(deg, 180.0f) + 180.0f, 180.0f); };
    // The yaw the arm must have when the bot starts off, so that it reaches 90 after 0.86 s. At
    // speed 90 that is 90 - 77.4 = 12.6.
    const float at = fold(90.0f - speed * 0.86f);
    // The window is 4 wide on the side the arm comes from and 8 on the side it turns to, so the
    // sides swap with the sign of the speed. Speed 90 gives 8.6 to 20.6, and speed -90 gives 159.4
    // to 171.4. Both ends are folded, so near 0 the lower one can come out as the larger number.
    const float lo = fold(speed > 0.0f ? at - 4.0f : at - 8.0f), hi = fold(speed > 0.0f ? at + 8.0f : at + 4.0f);
    cue({{"x", r3(sx - 3.8)},
         {"do", "wait"},
         {"object", "Level/" + sn},
         {"axis", "yaw"},
         {"min", r3(lo)},
         {"max", r3(hi)}});
    cue({{"x", r3(sx - 2.0)}, {"do", "jump"}});
    if (stars > 0) star(sx, h_ + 2.6f);
  }

  // Blocks that drop onto the path as the runner passes under them, deadly
  // while they fall.
  void rain(int n, float length) {
    const float x0 = x_;
    ground(length, 0, false);
    for (int k = 0; k < n; ++k) {
      // The trigger lies 5.5 before its block. With the next block 5 further on, the second
      // trigger at 5.5 comes just before the first block at 6.
      const float tx = x0 + 0.5f + static_cast<float>(k) * 5.0f, bx = x0 + 6.0f + static_cast<float>(k) * 5.0f;
      // Named before the trigger is built, because the trigger refers to the block by this name.
      const std::string bn = name("FallingBlock");
      if (build_) {
        objects_.push_back(
            {{"name", name("BlockTrigger")},
             {"position", vec(tx, h_ + 1.5, 0)},
             {"components", json::array({{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", vec(1, 3, 3)}},
                                         {{"type", "KinActive"}, {"KinObje", "Level/" + bn}}})}});
        objects_.push_back(
            {{"name", bn},
             {"layer", "Ground"},
             {"position", vec(bx, h_ + 5.0, 0)},
             {"components",
              json::array({{{"type", "PhysicsBody"}, {"isKinematic", true}, {"mass", 2}},
                           {{"type", "BoxCollider"}, {"size", vec(1, 1, 1)}},
                           {{"type", "BoxCollider"}, {"isTrigger", true}, {"size", vec(1.15, 1.15, 1.15)}},
                           {{"type", "FallingHazard"}},
                           {{"type", "InterpolatedMotion"}},
                           {{"type", "HazardTell"}}})},
             {"children", json::array({fallingBlockLook(t_.block), tellBand(1.0, 0.16, vec(0, -0.42, 0.52))})}});
      }
      cue({{"x", r3(bx - 1.6)}, {"do", "jump"}, {"hazard", "block"}});
    }
  }

  // Two spikes in the middle of the ground, cleared with a double jump.
  void spikeBed(float length) {
    const float x0 = x_;
    ground(length, 0, false);
    // Start of a bed 2.4 wide in the middle of the ground. On a length of 10 it starts at 3.8, the
    // spikes stand at 4.4 and 5.6, and the bot jumps at 2.7 and again at 4.1.
    const float b0 = x0 + (length - 2.4f) / 2.0f;
    for (int i = 0; i < 2; ++i)
      if (build_)
        objects_.push_back(
            {{"instance", "Spikes"}, {"name", name("Spikes")}, {"position", vec(b0 + 0.6 + 1.2 * i, h_, 0)}});
    cue({{"x", r3(b0 - 1.1)}, {"do", "jump"}});
    cue({{"x", r3(b0 + 0.3)}, {"do", "double"}});
  }

  // A platform across a gap that climbs (or dives) by dy as it goes; the bot
  // boards it as it comes to rest and leaves it at rest.
  void lift(float travel, float dy, float designSpeed) {
    const float speed = designSpeed * kMoverPace, rest = kMoverRest;
    const float x = x_, h = h_;
    const float start = x + 1.5f, end = start + travel;
    const std::string pn = name("Platform");
    platform(pn, start, h, end, h + dy, speed, rest);
    // platform does not go through box, so its underside, 0.5 below the top, is counted here at
    // both ends. A dive then lowers the fall zone too.
    low_ = std::min({low_, h - 0.5f, h + dy - 0.5f});
    // The cues watch the axis with the longer way, since the two stops lie further apart on it. A
    // lift with a travel of 2 and a climb of 3 is watched by its height, where the stops differ by
    // 3.
    const bool alongX = std::abs(travel) >= std::abs(dy);
    const float near = alongX ? start : h - 0.25f, far = alongX ? end : h + dy - 0.25f;
    const char* axis = alongX ? "x" : "y";
    cue({{"x", r3(x - 0.7)},
         {"do", "wait"},
         {"object", "Level/" + pn},
         {"axis", axis},
         {"min", r3(near - 0.05)},
         {"max", r3(near + 0.05)},
         {"fresh", 0.15}});
    cue({{"x", r3(x + 1.8)},
         {"do", "wait"},
         {"object", "Level/" + pn},
         {"axis", axis},
         {"min", r3(far - 0.05)},
         {"max", r3(far + 0.05)},
         {"still", 0.1}});
    // Half a platform's width is added at each end, so the piece is its travel plus 3 long.
    x_ = end + 1.5f;
    // The face of the ledge it climbs to.
    if (dy > 0.0f) box(name("Cliff"), x_, x_ + 1.0f, h + dy, dy + 1.0f, t_.soil, 4.0f, false);
    // A cliff does not move the cursor: the next piece begins at the same x, in front of or over
    // it. It reaches from the new height down to 1 below the old one.
    h_ = h + dy;
  }

  // A pad that throws the runner up a ledge higher than a double jump.
  void bounce(float run, float rise) {
    const float h = h_;
    ground(run, 0, false);
    if (build_)
      objects_.push_back({{"instance", "BouncePad"}, {"name", name("Pad")}, {"position", vec(x_ - 1.0, h, 0)}});
    ground(1.3f, 0, false);
    h_ = h + rise;
    // The raised ledge is as thick as the climb plus 1. For a rise of 4 its top is at h + 4 and
    // its underside at h - 1, level with the lower ground's, so there is no hole under it. There
    // is no cue, because the pad at 1 before the end of the run does the throwing.
    ground(6.0f, 0, false, rise + 1.0f);
  }

  // Ground that carries the runner along (or against) its run.
  void belt(float length, float speed) {
    const float x0 = x_, x1 = x_ + length;
    if (build_) {
      json stripes = json::array();
      // A length of 6 gives five stripes, 1 apart, from -2 to 2 around the belt's centre. Their
      // colour tells whether the belt helps or slows the runner.
      for (int i = 0; i + 1 < static_cast<int>(length); ++i)
        stripes.push_back({{"name", "S" + std::to_string(i)},
                           {"position", vec(static_cast<float>(i) - (length - 2.0f) / 2.0f, 0.01, 0)},
                           {"components", json::array({shape("box", speed > 0.0f ? "#ffd23f" : "#ff7b54",
                                                             vec(0.18, 0.02, 2.6), 0.2)})}});
      objects_.push_back(
          {{"name", name("Belt")},
           {"layer", "Ground"},
           {"position", vec((x0 + x1) / 2.0, h_ - 0.5, 0)},
           {"components", json::array({{{"type", "BoxCollider"}, {"size", vec(length, 1, 4)}},
                                       {{"type", "BoxCollider"},
                                        {"isTrigger", true},
                                        {"size", vec(length - 0.1, 0.4, 2.6)},
                                        {"center", vec(0, 0.7, 0)}},
                                       {{"type", "Conveyor"}, {"speed", r3(speed)}},
                                       shape("box", "#3a3f4a", vec(length, 1, 4))})},
           {"children",
            json::array({{{"name", "Stripes"}, {"position", vec(0, 0.5, 0)}, {"children", std::move(stripes)}}})}});
    }
    // The belt makes its own object with extra parts instead of calling box, so it has to do the
    // same bookkeeping: the span, the lowest top and the lowest underside.
    solid_.push_back({x0, x1, h_});
    minH_ = std::min(minH_, h_);
    low_ = std::min(low_, h_ - 1.0f);
    x_ = x1;
  }

  // A long belt with spikes on it, jumped at the belt's pace.
  void slide(int beds, float speed) {
    // Each bed gets 7 of belt before it and the last one 7 after it, so two beds make a belt of 21
    // with spikes at 7 and 14.
    const float x0 = x_, length = 7.0f * static_cast<float>(beds + 1);
    belt(length, speed);
    const float pace = kRun + speed;
    for (int k = 0; k < beds; ++k) {
      const float bx = x0 + 7.0f * static_cast<float>(k + 1);
      if (build_) objects_.push_back({{"instance", "Spikes"}, {"name", name("Spikes")}, {"position", vec(bx, h_, 0)}});
      // The take-off moves back as the belt gets faster: at a belt speed of 1.5 the pace is 6 and
      // the jump comes 2.1 before the spikes.
      cue({{"x", r3(bx - pace * 0.35f)}, {"do", "jump"}, {"pace", r3(pace)}});
    }
  }

  // A ledge that lets go a moment after it is landed on.
  void crumblingLedge(float cx, float width) {
    // cx is the centre of the ledge. The cursor and the solid spans are left alone, so the caller
    // has to move on by itself and no automatic checkpoint is placed on a ledge that gives way.
    low_ = std::min(low_, h_ - 0.5f);
    if (!build_) return;
    json look = {
        {"name", "Look"},
        {"components", json::array({shape("box", t_.block, vec(width, 0.5, 3))})},
        {"children",
         json::array({{{"name", "Crack"},
                       {"position", vec(0, 0.251, 0.3)},
                       {"rotation", vec(0, 60, 0)},
                       {"components", json::array({shape("box", "#4a3c30", vec(width * 0.7, 0.01, 0.07))})}},
                      {{"name", "Edge"},
                       {"position", vec(0, -0.1, 1.51)},
                       {"components", json::array({shape("box", "#ffd23f", vec(width, 0.06, 0.02), 0.2)})}}})}};
    objects_.push_back({{"name", name("Crumble")},
                        {"layer", "Ground"},
                        {"position", vec(cx, h_ - 0.25, 0)},
                        {"components", json::array({{{"type", "BoxCollider"}, {"size", vec(width, 0.5, 3)}},
                                                    {{"type", "BoxCollider"},
                                                     {"isTrigger", true},
                                                     {"size", vec(width - 0.1, 0.4, 2.5)},
                                                     {"center", vec(0, 0.45, 0)}},
                                                    {{"type", "CrumblingLedge"}, {"delay", 0.5}}})},
                        {"children", json::array({std::move(look)})}});
  }

  // A hazard pacing ground 10 long: the bot waits for it to turn at the far
  // end, then meets it as it comes back with the top of a jump.
  void patrol(float travel, float speed) {
    // Written into the Patroller and used again in the meeting sum below; the two must stay the
    // same or the jump comes at the wrong place.
    constexpr float kRest = 0.4f;
    const float x0 = x_;
    ground(10.0f, 0, false);
    // The pacing range is centred in the ground: a travel of 6 runs from 2 to 8 after the start.
    const float home = x0 + (10.0f - travel) / 2.0f, far = home + travel;
    const std::string pn = name("Patroller");
    if (build_)
      objects_.push_back(
          {{"instance", "Patroller"},
           {"name", pn},
           {"position", vec(home, h_ + 0.45, 0)},
           {"components",
            json::array(
                {{{"type", "Patroller"}, {"travel", vec(travel, 0, 0)}, {"speed", r3(speed)}, {"rest", kRest}}})}});
    const float waitX = home - 2.2f;
    cue({{"x", r3(waitX)},
         {"do", "wait"},
         {"object", "Level/" + pn},
         {"min", r3(far - 0.05)},
         {"max", r3(far + 0.05)},
         {"fresh", 0.2}});
    // Finds the meeting point in steps of 1/240 s, from the moment the hazard reaches the far end
    // and the bot leaves its waiting place. With a travel of 6, a speed of 2 and the piece
    // starting at 0, the bot leaves -0.2, they meet after about 1.39 s near 6.0, and the bot jumps
    // near 4.5.
    double t = 0.0;
    for (int i = 0; i < 2400; ++i, t = i / 240.0) {
      const double px = t < kRest ? far : std::max<double>(home, far - speed * (t - kRest));
      if (waitX + kRun * t >= px) break;
    }
    const double meet = waitX + kRun * t;
    cue({{"x", r3(meet - kRun * 0.35)}, {"do", "jump"}});
  }

  // Optional routes: the bot's plan takes the main route past them.
  void highRoad(int ledges) {
    // Three ledges need 9 before the first, 5.5 and twice 3.5 of ledge, two gaps of 2 and 5 to
    // land on: 30.5 in all. The sum must match the loop below, which lays the ledges above this
    // ground without moving the cursor.
    const float x0 = x_, h = h_, top = h + 3.5f, gapW = 2.0f, first = x0 + 9.0f;
    float length =
        (first - x0) + 5.5f + 3.5f * static_cast<float>(ledges - 1) + static_cast<float>(ledges - 1) * gapW + 5.0f;
    ground(length, 0, false);
    crate(x0 + 1.0f, x0 + 4.0f, h + 1.0f);
    crate(x0 + 4.0f, x0 + 7.0f, h + 2.0f, 2.0f);
    // The two jumps take the bot over the crates, up 1 and then 2. After that it runs on the
    // ground beneath the ledges.
    cue({{"x", r3(x0 + 0.1)}, {"do", "jump"}});
    cue({{"x", r3(x0 + 3.1)}, {"do", "jump"}});
    float lx = first;
    for (int i = 0; i < ledges; ++i) {
      const float ledge = i == 0 ? 5.5f : 3.5f;
      box(name("Ledge"), lx, lx + ledge, top, 0.5f, t_.platform, 4.0f, false);
      star(lx + ledge / 2.0f, top + 1.0f);
      // The middle ledge holds the watch: the second of three, the third of four.
      if (i == ledges / 2) watch(lx + ledge / 2.0f + 0.8f, top + 1.2f);
      if (i + 1 < ledges) {
        star(lx + ledge + gapW / 2.0f, top + 1.6f);
        // Spikes stand on the ground under each ledge but the last, slightly past its middle, and
        // the bot jumps them there.
        const float sx = lx + ledge / 2.0f + 0.5f;
        if (build_) objects_.push_back({{"instance", "Spikes"}, {"name", name("Spikes")}, {"position", vec(sx, h, 0)}});
        cue({{"x", r3(sx - 1.6)}, {"do", "jump"}});
      }
      lx += ledge + gapW;
    }
  }

  void cellar() {
    // Entrance, tunnel and exit are 2.6, 5 and 3.4, and with the closing ground of 4 the piece is
    // 15 long. The roof is 0.4 thick over a floor 2.2 down, which leaves 1.8 of headroom.
    const float edge = x_, h = h_, w = 2.6f, tunnel = 5.0f, exitW = 3.4f, floor = h - 2.2f;
    const float end = edge + w + tunnel + exitW;
    box(name("CellarFloor"), edge - 0.5f, end + 0.5f, floor, 1.0f, t_.soil, 4.0f, false);
    box(name("CellarEnd"), end, end + 1.0f, h, h - floor + 1.0f, t_.soil, 4.0f, false);
    const float roof0 = edge + w, roof1 = edge + w + tunnel;
    // The roof is the one cellar box left as path, since the main route runs on top of it.
    box(name("CellarRoof"), roof0, roof1, h, 0.4f);
    cue({{"x", r3(edge - 0.55)}, {"do", "jump"}, {"land", r3(roof0)}});
    cue({{"x", r3(roof1 - 0.55)}, {"do", "jump"}, {"land", r3(end)}});
    // The exit is 3.4 wide, more than a single jump carries, so it takes a second jump; the
    // entrance of 2.6 does not.
    cue({{"x", r3(roof1 + 0.6)}, {"do", "double"}, {"falling", true}});
    for (int i = 0; i < 3; ++i) star(edge + w + 1.0f + static_cast<float>(i) * 1.5f, floor + 1.0f);
    watch(edge + 1.8f, floor + 1.2f);
    // A crate 1.1 high splits the climb of 2.2 out of the cellar into two equal parts.
    crate(roof1 + 1.0f, end, floor + 1.1f, 1.1f);
    low_ = std::min(low_, floor - 1.0f);
    x_ = end;
    ground(4.0f, 0, false);
  }

  // The path is the whole ground of 16, and the bot's one jump is for the crate. The shelf starts
  // 2.6 past the crate and 2 above its top, as a side route without cues.
  void loft() {
    const float x0 = x_, h = h_;
    ground(16.0f, 0, false);
    crate(x0 + 2.0f, x0 + 5.0f, h + 1.0f);
    cue({{"x", r3(x0 + 1.1)}, {"do", "jump"}});
    const float top = h + 3.0f, s0 = x0 + 7.6f;
    box(name("Shelf"), s0, s0 + 4.0f, top, 0.5f, t_.platform, 4.0f, false);
    for (int i = 0; i < 3; ++i) star(s0 + 0.6f + 1.4f * static_cast<float>(i), top + 1.0f);
    watch(s0 + 3.4f, top + 1.3f);
  }

  // The open and shut times are for a door that runs by itself. The lift is written into each door
  // and also gives door() the height its cue waits for, so both uses must share this value.
  static constexpr float kDoorOpen = 1.2f, kDoorShut = 1.4f, kDoorLift = 3.0f;

  // Returns the door's name so that a cue or a switch can refer to it. The cursor is not moved;
  // the door stands at the current path height.
  std::string doorAt(float x, float open, float shut) {
    const std::string dn = name("Door");
    if (build_)
      objects_.push_back(
          {{"instance", "TimedDoor"},
           {"name", dn},
           {"position", vec(x, h_, 0)},
           {"components",
            json::array({{{"type", "TimedDoor"}, {"lift", kDoorLift}, {"open", open}, {"shut", shut}}})}});
    return dn;
  }

  // A gate on a round of its own in the middle of the ground: the bot waits
  // short of it for it to have just come up, then runs under.
  void door(float length) {
    const float x0 = x_;
    ground(length, 0, false);
    const float dx = x0 + length / 2.0f, top = h_ + kDoorLift;
    const std::string dn = doorAt(dx, kDoorOpen, kDoorShut);
    cue({{"x", r3(dx - 1.6)},
         {"do", "wait"},
         {"object", "Level/" + dn},
         {"axis", "y"},
         {"min", r3(top - 0.05)},
         {"max", r3(top + 0.05)},
         {"fresh", 0.5}});
  }

  // A switch, a run, and a gate that it holds open for just the time the
  // run takes and a little more.
  void switchedDoor(float length) {
    const float x0 = x_;
    ground(length, 0, false);
    // For a length of 12, the switch is at 1 and the gate at 10.8. The distance of 9.8 takes 2.18
    // s at the runner's pace, so the time written is about 3.38.
    const float sx = x0 + 1.0f, dx = x_ - 1.2f;
    // The door's own times are 0 here, as the switch carries the time. It is made first because
    // the switch needs its name.
    const std::string dn = doorAt(dx, 0.0f, 0.0f);
    if (build_)
      objects_.push_back(
          {{"instance", "DoorSwitch"},
           {"name", name("Switch")},
           {"position", vec(sx, h_, 0)},
           {"components",
            json::array({{{"type", "DoorSwitch"}, {"door", "Level/" + dn}, {"time", r3((dx - sx) / kRun + 1.2f)}}})}});
  }

  // A shelf above the view: a pit in the path with a bounce pad at its
  // bottom, which the path jumps; a runner who drops in is thrown up and
  // double-jumps onto the shelf. Two stars rising from the pit are the hint.
  void secret() {
    const float h = h_;
    ground(4.0f, 0, false);
    // The piece is 4 + 1.6 + 14.4 = 20 long. The pit's floor reaches 0.2 under the ground on both
    // sides so that no slit shows, and it is no path, so no automatic checkpoint lands in the pit.
    const float edge = x_, pit = 1.6f, floor = h - 1.2f;
    box(name("PitFloor"), edge - 0.2f, edge + pit + 0.2f, floor, 1.0f, t_.soil, 4.0f, false);
    if (build_)
      objects_.push_back(
          {{"instance", "BouncePad"}, {"name", name("Pad")}, {"position", vec(edge + pit / 2.0f, floor, 0)}});
    cue({{"x", r3(edge - 0.55)}, {"do", "jump"}, {"land", r3(edge + pit)}});
    x_ = edge + pit;
    ground(14.4f, 0, false);
    star(edge + pit / 2.0f, h + 0.6f);
    star(edge + 3.6f, h + 2.6f);
    const float s0 = edge + 5.6f, top = h + 3.3f;
    box(name("Secret"), s0, s0 + 6.0f, top, 0.4f, t_.platform, 4.0f, false);
    for (int i = 0; i < 3; ++i) star(s0 + 1.2f + 1.6f * static_cast<float>(i), top + 1.0f);
    watch(s0 + 5.0f, top + 1.3f);
  }

  // A cave under a cracked floor: a walk or a plain jump's landing leaves
  // it whole; coming down on it from a double jump breaks through to the
  // stars and a watch, and a bounce pad in the exit pit, which the path
  // jumps, throws the runner back up.
  void vault() {
    const float h = h_;
    ground(8.0f, 0, false);
    // With the ground of 8 before and 4 after, the piece is 22 long. The cave also reaches 1 back
    // under the first ground, where the watch and the side wall close it off.
    const float c0 = x_, crack = 2.4f, tunnel = 6.0f, pit = 1.6f, floor = h - 2.2f;
    const float roof0 = c0 + crack, roof1 = roof0 + tunnel, end = roof1 + pit;
    box(name("VaultFloor"), c0 - 1.0f, end + 0.2f, floor, 1.0f, t_.soil, 4.0f, false);
    box(name("VaultSide"), c0 - 1.0f, c0, h - 1.0f, h - 1.0f - floor, t_.soil, 4.0f, false);
    box(name("VaultRoof"), roof0, roof1, h, 0.4f);
    // The cracked floor is built by hand below, not by box, so its span is recorded here along
    // with the roof's.
    solid_.push_back({c0, roof0, h});
    if (build_) {
      json cracks = json::array();
      const double angles[] = {35, -50, 25};
      for (int i = 0; i < 3; ++i)
        cracks.push_back({{"name", "Crack" + std::to_string(i)},
                          {"position", vec((i - 1) * 0.7, -0.02, 2.01)},
                          {"rotation", vec(0, 0, angles[i])},
                          {"components", json::array({shape("box", "#2b2118", vec(0.55, 0.05, 0.01))})}});
      objects_.push_back(
          {{"name", name("CrackedFloor")},
           {"layer", "Ground"},
           {"position", vec(c0 + crack / 2.0f, h - 0.2f, 0)},
           {"components", json::array({{{"type", "BoxCollider"}, {"size", vec(crack, 0.4, 4)}},
                                       {{"type", "BoxCollider"},
                                        {"isTrigger", true},
                                        {"size", vec(crack - 0.1f, 1.4, 3)},
                                        {"center", vec(0, 0.5, 0)}},
                                       {{"type", "BreakableWall"}, {"speed", 8.2}, {"toward", vec(0, -1, 0)}}})},
           {"children", json::array({{{"name", "Look"},
                                      {"components", json::array({shape("box", t_.ground, vec(crack, 0.4, 4))})},
                                      {"children", std::move(cracks)}}})}});
      objects_.push_back(
          {{"instance", "BouncePad"}, {"name", name("Pad")}, {"position", vec(roof1 + pit / 2.0f, floor, 0)}});
    }
    // The path needs just this jump over the exit pit; the cracked floor is simply run across.
    cue({{"x", r3(roof1 - 0.55)}, {"do", "jump"}, {"land", r3(end)}});
    for (int i = 0; i < 3; ++i) star(roof0 + 1.0f + 1.6f * static_cast<float>(i), floor + 1.0f);
    watch(c0 + 0.8f, floor + 1.2f);
    low_ = std::min(low_, floor - 1.0f);
    x_ = end;
    box(name("VaultEnd"), end, end + 1.0f, h - 1.0f, h - 1.0f - floor, t_.soil, 4.0f, false);
    ground(4.0f, 0, false);
  }

  const LevelDesign& d_;
  const Theme& t_;
  bool build_;
  // Must stay declared after t_, since its initializer reads t_ and members are set up in the
  // order of their declaration.
  SurfaceColours surfaces_;
  int lips_ = 0;
  int n_ = 0;

 public:
  bool hasSigns_ = false;
};

// Four checkpoints at a fifth, two, three and four fifths of the way, each
// on solid ground.
json checkpoints(const Builder& b) {
  // Checkpoints the designer placed replace the automatic ones completely; the two kinds are not
  // mixed.
  std::vector<std::pair<float, float>> cps = b.placedCps_;
  if (!cps.empty()) {
    // The designer's own, in their order along the run (the row keeps them so).
    json out = json::array();
    for (std::size_t i = 0; i < cps.size(); ++i)
      out.push_back({{"instance", "CheckPoint"},
                     {"name", "CP" + std::to_string(i + 1)},
                     {"position", vec(cps[i].first, cps[i].second, 0)}});
    return out;
  }
  for (int k = 1; k <= 4; ++k) {
    const float want = b.finishX_ * static_cast<float>(k) / 5.0f;
    bool found = false;
    float bestD = 0.0f, bestX = 0.0f, bestTop = 0.0f;
    for (const PieceSpan& s : b.solid_) {
      // A checkpoint keeps 1 away from both ends, so a span under 2 has no room for it. Spans that
      // begin before 1 are passed over, which rules out the start ground at -6.
      if (s.x1 - s.x0 < 2.0f || s.x0 < 1.0f) continue;
      // The point of the span nearest to the wanted x. With no pieces the finish is at 10.5 and
      // the first wish is 2.1; the finish ground from 5 to 13 then gives 6. On equal distances the
      // earlier span wins.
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
  // Sorted by x, so that CP1 to CP4 follow the run, as the numbered revive slots expect their
  // names in that order.
  std::sort(cps.begin(), cps.end());
  json out = json::array();
  for (std::size_t i = 0; i < cps.size(); ++i)
    out.push_back({{"instance", "CheckPoint"},
                   {"name", "CP" + std::to_string(i + 1)},
                   {"position", vec(cps[i].first, cps[i].second, 0)}});
  return out;
}

// Gives the first match, or null when there is none or list is no array. The pointer leads into
// the list and goes stale once elements are added or removed there.
json* findByName(json& list, const char* name) {
  if (!list.is_array()) return nullptr;
  for (auto& o : list)
    if (o.is_object() && o.value("name", std::string()) == name) return &o;
  return nullptr;
}

json* findComponent(json& obj, const char* type) {
  // The contains check comes first because operator[] on a missing key would add a null entry to
  // the object.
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

ThemeLook themeLook(const std::string& theme, const std::string& baseScene) {
  const Theme& t = themeOf(theme);
  ThemeLook look{t.ground, t.soil, t.wall, t.platform, t.block};
  // Parsing without exceptions: bad text gives a discarded value, which fails is_object. The
  // theme's own colours are then still returned, and the sky fields keep their defaults.
  json doc = json::parse(baseScene, nullptr, false);
  if (doc.is_object() && doc.contains("objects"))
    if (json* stage = findByName(doc["objects"], "Stage"))
      if (json* env = findComponent(*stage, "Environment")) {
        auto text = [&](const char* key, std::string& out) {
          if (env->contains(key) && (*env)[key].is_string()) out = (*env)[key].get<std::string>();
        };
        text("skyTop", look.skyTop);
        text("skyHorizon", look.skyHorizon);
        text("backdropNear", look.hills);
        text("depthColor", look.depth);
      }
  return look;
}

// On failure the result is false, out is untouched, and error, which may be null, gets the base
// scene's name and the reason. The base scene text is parsed into a local document, so the
// caller's string stays as it was.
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
  // Checked before anything is written, as the code below uses these pointers without testing them
  // again. They point into doc, whose top-level list must not gain or lose objects until the end.
  if (!level || !cps || !sounds || !pickups || !managers || !camera || !fall || !stage || !canvas)
    return fail(
        "expected the objects Level, CheckPoints, CheckPointSounds, Pickups, Managers, Camera, FallZone, Stage and Canvas");
  json* pm = findComponent(*managers, "PlayerManager");
  json* cam = findComponent(*camera, "CameraController");
  json* fz = findComponent(*fall, "BoxCollider");
  json* env = findComponent(*stage, "Environment");
  if (!pm || !cam || !fz || !env)
    return fail("expected PlayerManager, CameraController, the fall zone's BoxCollider and Environment");

  // Has to come before the objects are copied into Level on the next line, or the scene would get
  // them undressed.
  b.dressPieces();
  (*level)["children"] = b.objects_;
  // One list serves three uses, the checkpoints, their sounds and the revive slots, so the names
  // in all three match.
  const json points = checkpoints(b);
  (*cps)["children"] = points;
  json chimes = json::array();
  for (const auto& c : points)
    chimes.push_back(
        {{"name", c["name"].get<std::string>() + "Sound"},
         {"position", c["position"]},
         {"components",
          json::array({{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", vec(1, 4, 3)}, {"center", vec(0, 2, 0)}},
                       {{"type", "TriggerSound"},
                        {"clip", "sounds/checkpoint.wav"},
                        {"once", true},
                        {"source", "Managers"}}})}});
  (*sounds)["children"] = chimes;
  (*pickups)["children"] = b.pickups_;
  (*pm)["timer"] = d.timeLimit;
  // A user level is no step of the shipped progression.
  auto& comps = (*managers)["components"];
  // Must come after the timer is written through pm, which points into this same array. Erasing
  // shifts the elements, so pm is not to be used from here on.
  comps.erase(std::remove_if(comps.begin(), comps.end(),
                             [](const json& c) { return c.value("type", std::string()) == "LevelSaver"; }),
              comps.end());
  // The base scene's start stands on its own ground, and its fall zone
  // knows its own checkpoints; a user level's ground starts at height 0 and
  // has four checkpoints of its own.
  for (const char* name : {"Start", "Player"})
    if (json* o = findByName(objs, name)) (*o)["position"] = vec(0, 0.05, 0);
  // Fewer than four checkpoints repeat the last in the later slots.
  if (json* end = findComponent(*fall, "End"))
    for (std::size_t k = 0; k < 4 && !points.empty(); ++k)
      (*end)["revive" + std::to_string(k + 1)] =
          "CheckPoints/" + points[std::min(k, points.size() - 1)]["name"].get<std::string>();
  (*cam)["max"] = r3(b.x_ - 6.0);
  (*fall)["position"] = vec(b.x_ / 2.0, std::min(b.minH_ - 9.0f, b.low_ - 6.0f), 0);
  (*fz)["size"] = vec(b.x_ + 40.0, 4, 12);
  (*env)["groundHeight"] = r3(b.minH_ - 14.0);
  if (json* timer = findByName((*canvas)["children"], "Timer"))
    if (json* l = findComponent(*timer, "TextLabel")) (*l)["text"] = std::to_string(d.timeLimit);
  if (b.hasSigns_ && !findByName((*canvas)["children"], "Hint")) {
    // The label the signs write into: below the title, clear of the time-out
    // texts. The designer's words are shown as typed, never looked up.
    json hint = {
        {"name", "Hint"},
        {"active", false},
        {"components",
         json::array({{{"type", "UiRect"},
                       {"anchorMin", {0.5, 1}},
                       {"anchorMax", {0.5, 1}},
                       {"pivot", {0.5, 1}},
                       {"sizeDelta", {1000, 34}},
                       {"anchoredPosition", {0, -168}}},
                      {{"type", "TextLabel"}, {"text", ""}, {"fontSize", 26}, {"color", "white"}, {"translate", false}},
                      {{"type", "ScaleWithShortSide"}, {"grow", false}}})}};
    json& kids = (*canvas)["children"];
    // The label goes right before TimeOut; in a list without one, find_if gives the end and the
    // label is appended.
    auto at = std::find_if(kids.begin(), kids.end(),
                           [](const json& k) { return k.value("name", std::string()) == "TimeOut"; });
    kids.insert(at, std::move(hint));
  }
  if (json* title = findByName((*canvas)["children"], "LevelTitle"))
    if (json* l = findComponent(*title, "TextLabel")) {
      (*l)["text"] = d.name;
      (*l)["translate"] = false;  // the player's own name for it
    }

  // The results are written last, after all the checks that can fail.
  out.sceneJson = doc.dump(1) + "\n";
  out.planJson = json({{"cues", b.cues_}}).dump(1) + "\n";
  out.layout = b.layout_;
  return true;
}

// Names the piece to blame for a run that got no further than furthestX, or -1 when no piece is to
// blame. The layout is worked out afresh, so the design must be the one that was played.
int blockingPiece(const LevelDesign& d, float furthestX) {
  const LevelLayout l = layOut(d);
  for (std::size_t i = 0; i < l.spans.size(); ++i) {
    const PieceSpan& s = l.spans[i];
    // The right end is excluded, so a point on a border belongs to the piece that begins there.
    // With Ground from 5 to 13 and then a Gap, a run that ends at 12.6 blames the Gap, index 1.
    if (furthestX >= s.x0 && furthestX < s.x1) {
      // The gap ahead stopped the runner, not the floor it stood on.
      if (i + 1 < l.spans.size() && d.pieces[i + 1].kind == PieceKind::Gap) return static_cast<int>(i + 1);
      const PieceKind k = d.pieces[i].kind;
      // Plain floor stops nobody, so the blame passes to the piece after it, or to none if it was
      // the last. Other pieces, such as spikes or stairs, are blamed themselves.
      const bool plainGround = k == PieceKind::Ground || k == PieceKind::Step || k == PieceKind::Checkpoint;
      if (!plainGround) return static_cast<int>(i);
      return i + 1 < l.spans.size() ? static_cast<int>(i + 1) : -1;
    }
  }
  // Stopped on the start ground, so the first piece is what the runner did not get past.
  if (furthestX < l.startX1) return d.pieces.empty() ? -1 : 0;
  return -1;
}

// The first gap or step that is beyond a double jump; a size equal to the limit still passes.
// Other kinds are not looked at, so -1 speaks for gaps and steps alone.
int beyondReach(const LevelDesign& d) {
  for (std::size_t i = 0; i < d.pieces.size(); ++i) {
    const Piece& p = d.pieces[i];
    if (p.kind == PieceKind::Gap && p.size > kDoubleJumpSpan) return static_cast<int>(i);
    if (p.kind == PieceKind::Step && p.rise > kDoubleJumpRise) return static_cast<int>(i);
  }
  return -1;
}

int fairTimeLimit(float botSeconds) {
  // Written as a negated comparison so that NaN ends up as 0 too, along with negative times.
  if (!(botSeconds > 0.0f)) botSeconds = 0.0f;
  // Beyond the largest limit there is nothing to round.
  if (botSeconds > static_cast<float>(kMaxTimeLimit)) return kMaxTimeLimit;
  const int frames = static_cast<int>(std::ceil(botSeconds * 60.0f));
  // One and a half times the bot's time plus 10, rounded up to a multiple of 5, in whole numbers.
  // For 20 s: 1200 frames become 1800, then 30 s, 40 with the margin, and 44 / 5 * 5 = 40. For 21
  // s the sum is 31 + 14 = 45, which stays 45.
  const int limit = (frames * 3 / 2 / 60 + 10 + 4) / 5 * 5;
  return std::clamp(limit, kMinTimeLimit, kMaxTimeLimit);
}

}  // namespace skyhop::editor
