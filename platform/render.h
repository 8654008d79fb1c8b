// 3D drawing: a perspective camera, shapes built in code, models made of
// several shapes (JSON files under assets/models/), one directional light
// with an ambient colour, blob shadows and the stage's sky and ground.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/reflect.h"

namespace sky {

enum class Shape : std::uint8_t { Box, Sphere, Capsule, Cylinder, Cone, Star, Torus };

// "box", "sphere", "capsule", "cylinder", "cone", "star", "torus"; false
// for anything else.
bool parseShape(std::string_view name, Shape& out);

template <>
struct FieldTraits<Shape> {
  static constexpr bool reference = false;
  static void read(FieldReader& r, Shape& v) {
    if (!parseShape(r.readString(), v)) r.fail("a shape: box, sphere, capsule, cylinder, cone, star or torus");
  }
};

// A model file under assets/models/ ("models/hero.json"), checked when the
// scene loads:
//   {"parts": [{"name": "Head", "parent": "Body", "shape": "sphere",
//               "color": "#ffcc99", "position": [x, y, z],
//               "rotation": [x, y, z] (degrees), "size": [x, y, z]}, ...]}
// "name" and "parent" (the name of an earlier part) are optional.
struct ModelFile {
  std::string path;
  bool empty() const { return path.empty(); }
};

// Loads (once) and checks a model file; false with "<file>: <json path>:
// <reason>" in *why.
bool checkModelFile(const std::string& assetPath, std::string* why);

template <>
struct FieldTraits<ModelFile> {
  static constexpr bool reference = false;
  static void read(FieldReader& r, ModelFile& v) {
    std::string p = r.readAssetPath("model");
    if (p.rfind("models/", 0) != 0) r.fail("a model under assets/models/ (\"models/NAME.json\")");
    std::string why;
    if (!checkModelFile(p, &why)) r.fail("a valid model file (" + why + ")");
    v.path = std::move(p);
  }
};

// A surface pattern laid over a shape's colour, in world units so that
// neighbouring pieces run on: none keeps the plain colour. Grass is seen
// from above (blades on top, turf on the sides); dirt and rock run in
// strata; wood in planks; metal in riveted plates; stone in blocks; leaves
// and bark for plants.
// The rest are decals: a thin box laid on a surface shows the pattern once
// across its top (moss, cracks, pebbles, leaf litter, a puddle), or along
// its front in steps of about 2 units (the fringe of grass at a ledge);
// what lies outside the pattern is cut away.
enum class Material : std::uint8_t {
  None,
  Grass,
  Dirt,
  Rock,
  Wood,
  Metal,
  Stone,
  Leaves,
  Bark,
  Moss,
  Cracks,
  Pebbles,
  Litter,
  Puddle,
  Fringe
};
inline constexpr int kMaterialCount = 15;
inline constexpr bool isDecal(Material m) { return m >= Material::Moss; }

// "none", "grass", "dirt", "rock", "wood", "metal", "stone", "leaves",
// "bark", "moss", "cracks", "pebbles", "litter", "puddle", "fringe"; false
// for anything else.
bool parseMaterial(std::string_view name, Material& out);

template <>
struct FieldTraits<Material> {
  static constexpr bool reference = false;
  static void read(FieldReader& r, Material& v) {
    if (!parseMaterial(r.readString(), v))
      r.fail(
          "a material: none, grass, dirt, rock, wood, metal, stone, leaves, bark, moss, cracks, pebbles, "
          "litter, puddle or fringe");
  }
};

// The view. The first enabled camera on an active object draws; it looks
// along its object's -z.
class Camera : public Component {
 public:
  float fov = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  Color background = Color::rgba(0.19f, 0.30f, 0.47f, 1.0f);
  // A set behind a menu that moves only slowly may redraw its 3D at most
  // this many times a second (0: every frame); the UI over it still
  // answers at once.
  float redrawRate = 0.0f;
};

// A shape built in code: a unit shape, 1 unit across (a capsule 2 units
// high; a star and a torus face the camera), scaled by `size`, then placed
// by the object.
class ShapeRenderer : public Component {
 public:
  Shape shape = Shape::Box;
  Color color = Color::white();
  Vec3 size{1.0f, 1.0f, 1.0f};
  // A soft dark disc on the ground below the object.
  bool blobShadow = false;
  // 0: lit by the sun; 1: shows its own colour whatever the light (a moon,
  // a lamp, a sparkle).
  float glow = 0.0f;
  Material material = Material::None;
};

// A model made of several shapes. When the object loads, each part becomes
// a child object (named after the part, so animation can pose it) with a
// ShapeRenderer.
class Model : public Component {
 public:
  ModelFile file;
  bool blobShadow = false;
  void onCreate() override;
  // The child object made for a named part, or nullptr.
  SceneObject* part(std::string_view name) const;
};

// The sun: light shines along its object's -z axis, the way a camera with
// the same rotation would look (rotation [-50, 30, 0] shines down and away
// from a camera looking along -z). Ambient light fills the shadowed sides.
class DirectionalLight : public Component {
 public:
  Color color = Color::white();
  float intensity = 1.0f;
  Color ambient = Color::rgba(0.45f, 0.45f, 0.5f, 1.0f);
  // How much sunlight a shadow takes away (0: no shadows, 1: all of it).
  float shadowStrength = 0.65f;
  // Light on the edges facing away from the camera, so shapes stand out
  // from the backdrop; alpha is its strength.
  Color rim = Color::rgba(1.0f, 1.0f, 1.0f, 0.35f);
  // The line drawn around outlined objects (the hero): dark on light
  // ground, light on dark ground.
  Color outline = Color::rgba(0.09f, 0.07f, 0.14f, 1.0f);
};

// The opaque shapes of this object and everything under it are drawn with
// a line around them (the light's outline colour), so the hero stands out
// from any ground.
class Outline : public Component {
 public:
  float width = 0.035f;  // world units
};

// Far scenery painted into the sky in three layers that scroll at
// different speeds with the camera: rolling hills, rows of round trees,
// jagged ridges.
enum class Backdrop : std::uint8_t { None, Hills, Trees, Ridges };

// "none", "hills", "trees", "ridges"; false for anything else.
bool parseBackdrop(std::string_view name, Backdrop& out);

template <>
struct FieldTraits<Backdrop> {
  static constexpr bool reference = false;
  static void read(FieldReader& r, Backdrop& v) {
    if (!parseBackdrop(r.readString(), v)) r.fail("a backdrop: none, hills, trees or ridges");
  }
};

// The stage's look: a sky gradient with clouds behind everything and an
// endless ground plane at groundHeight (also where blob shadows fall when
// nothing else is below). Play happens on the plane z = 0: what lies
// further back fades into the horizon colour (haze), what lies below
// depthTop fades into depthColor, so a gap reads as a drop.
class Environment : public Component {
 public:
  Color skyTop = Color::rgba(0.35f, 0.6f, 0.95f, 1.0f);
  Color skyHorizon = Color::rgba(0.8f, 0.9f, 1.0f, 1.0f);
  Color ground = Color::rgba(0.35f, 0.6f, 0.3f, 1.0f);
  float groundHeight = -20.0f;
  bool drawGround = true;
  // Cloud cover of the sky, 0 (clear) to 1 (overcast), and their colour.
  float clouds = 0.45f;
  Color cloudColor = Color::white();
  // Haze from fogStart to fogEnd units behind the play plane, at most fogAmount.
  float fogStart = 6.0f;
  float fogEnd = 70.0f;
  float fogAmount = 0.8f;
  // The drop: from depthTop down over depthRange units into depthColor.
  Color depthColor = Color::rgba(0.22f, 0.28f, 0.4f, 1.0f);
  float depthTop = -3.0f;
  float depthRange = 9.0f;
  // Far scenery: its kind and the colours of its nearest and furthest layers.
  Backdrop backdrop = Backdrop::None;
  Color backdropNear = Color::rgba(0.3f, 0.5f, 0.3f, 1.0f);
  Color backdropFar = Color::rgba(0.6f, 0.75f, 0.7f, 1.0f);
  // Rain falling around the view, 0 (none) to 1 (a downpour), in
  // rainColor (its alpha is a streak's strength).
  float rain = 0.0f;
  Color rainColor = Color::rgba(0.75f, 0.8f, 0.95f, 0.35f);
};

// Short bursts of pooled particles: a sparkle (a star taken, with a "+1"),
// dust (take-off, landing), a puff (the double jump), a burst (a
// checkpoint), a poof (a fall or a death, which also shakes the view),
// confetti (a win), a fireball (the attack), which flies ahead, and
// collect (sparks flying to a counter on screen, see playEffectToward).
enum class Effect : std::uint8_t { None, Sparkle, Dust, Puff, Burst, Poof, Confetti, Fireball, Collect };

// "none", "sparkle", "dust", "puff", "burst", "poof", "confetti",
// "fireball", "collect"; false for anything else.
bool parseEffect(std::string_view name, Effect& out);

template <>
struct FieldTraits<Effect> {
  static constexpr bool reference = false;
  static void read(FieldReader& r, Effect& v) {
    if (!parseEffect(r.readString(), v))
      r.fail("an effect: none, sparkle, dust, puff, burst, poof, confetti or fireball");
  }
};

// Plays an effect at a world position. Particles live in a fixed pool (the
// oldest make way when it is full) and move by their age alone, so they
// look the same at any frame rate. `ahead` is the way an effect that flies
// goes along x (+1 or -1); the others spread alike both ways.
void playEffect(Effect effect, Vec3 at, float ahead = 1.0f);
// Plays an effect whose particles fly from a world position to where a UI
// object (a label, its icon end) shows on screen: a picked-up star to the
// coin counter.
void playEffectToward(Effect effect, Vec3 at, const SceneObject& uiTarget);

// Plays its effect at its object (moved by `offset`) when asked, when the
// scene starts (`playOnStart`) or when a collider tagged `triggerTag`
// enters this object's trigger (with `atOther`, at that collider).
class ParticleEmitter : public Component {
 public:
  Effect effect = Effect::Sparkle;
  Vec3 offset{0.0f};
  bool playOnStart = false;
  std::string triggerTag;
  bool atOther = false;
  void play();
  void onStart() override;
  void onTriggerEnter(Collider& other) override;
};

// Marks an object that moves in physics steps: it and everything under it
// are drawn between the placements of the last two steps, so motion looks
// smooth at any frame rate.
class InterpolatedMotion : public Component {};

// Marks an object that is only drawn and is no part of the game (the ghost
// of a best run): it and everything under it are left out of the state
// hash. Such an object carries no colliders and nothing that game state
// depends on (a menu's 3D set may pose or sway itself, never more).
class DrawOnly : public Component {};

}  // namespace sky
