/*
 * Ties text names to the render enums and to the render components' members. The parse functions
 * turn one name into an enum value and return false for an unknown one, leaving the caller's value
 * alone. registerRenderTypes() gives the type registry each component's name with member pointers
 * for its fields. The strings are separate from the C++ names, so renaming a member does not
 * require changing its registered name.
 */
#include "engine/render/register.h"

#include <utility>

#include "platform/reflect.h"
#include "platform/render.h"

namespace sky {

// Each name is paired with its value, so the order of this table is free, unlike that in
// parseMaterial().
bool parseBackdrop(std::string_view name, Backdrop& out) {
  static constexpr std::pair<std::string_view, Backdrop> names[] = {
      {"none", Backdrop::None}, {"hills", Backdrop::Hills}, {"trees", Backdrop::Trees}, {"ridges", Backdrop::Ridges}};
  for (const auto& [n, b] : names)
    if (n == name) {
      out = b;
      return true;
    }
  return false;
}

// The position in the table is the enum's value, so both must keep the same order: "rock" is at
// index 3 and becomes Material 3. If kMaterialCount grew without a new name here, the spare entry
// would be empty and would match an empty name.
bool parseMaterial(std::string_view name, Material& out) {
  static constexpr std::string_view names[kMaterialCount] = {"none",   "grass",   "dirt",   "rock",   "wood",
                                                             "metal",  "stone",   "leaves", "bark",   "moss",
                                                             "cracks", "pebbles", "litter", "puddle", "fringe"};
  for (int i = 0; i < kMaterialCount; ++i)
    if (names[i] == name) {
      out = static_cast<Material>(i);
      return true;
    }
  return false;
}

void registerRenderTypes() {
  auto& r = typeRegistry();
  // Values are stored as given; ScenePass limits fov to 1..179 degrees and keeps the far plane
  // beyond the near one when it builds the projection.
  r.component<Camera>("Camera")
      .field("fov", &Camera::fov)
      .field("nearClip", &Camera::nearClip)
      .field("farClip", &Camera::farClip)
      .field("background", &Camera::background)
      .field("redrawRate", &Camera::redrawRate);
  // A glow of 0.5 or more also takes a shape out of shadows, outlines and material patterns in
  // ScenePass.
  r.component<ShapeRenderer>("ShapeRenderer")
      .field("shape", &ShapeRenderer::shape)
      .field("color", &ShapeRenderer::color)
      .field("size", &ShapeRenderer::size)
      .field("blobShadow", &ShapeRenderer::blobShadow)
      .field("glow", &ShapeRenderer::glow)
      .field("material", &ShapeRenderer::material);
  r.component<Model>("Model").field("file", &Model::file).field("blobShadow", &Model::blobShadow);
  r.component<DirectionalLight>("DirectionalLight")
      .field("color", &DirectionalLight::color)
      .field("intensity", &DirectionalLight::intensity)
      .field("ambient", &DirectionalLight::ambient)
      .field("shadowStrength", &DirectionalLight::shadowStrength)
      .field("rim", &DirectionalLight::rim)
      .field("outline", &DirectionalLight::outline);
  // The width passes down to child objects until another enabled Outline replaces it.
  r.component<Outline>("Outline").field("width", &Outline::width);
  // ScenePass::prepare() hashes these settings to tell whether a frame has changed. A new field
  // that affects the picture needs adding there as well.
  r.component<Environment>("Environment")
      .field("skyTop", &Environment::skyTop)
      .field("skyHorizon", &Environment::skyHorizon)
      .field("ground", &Environment::ground)
      .field("groundHeight", &Environment::groundHeight)
      .field("drawGround", &Environment::drawGround)
      .field("clouds", &Environment::clouds)
      .field("cloudColor", &Environment::cloudColor)
      .field("fogStart", &Environment::fogStart)
      .field("fogEnd", &Environment::fogEnd)
      .field("fogAmount", &Environment::fogAmount)
      .field("depthColor", &Environment::depthColor)
      .field("depthTop", &Environment::depthTop)
      .field("depthRange", &Environment::depthRange)
      .field("backdrop", &Environment::backdrop)
      .field("backdropNear", &Environment::backdropNear)
      .field("backdropFar", &Environment::backdropFar)
      .field("rain", &Environment::rain)
      .field("rainColor", &Environment::rainColor);
  // No fields: ScenePass only asks whether an object has this component.
  r.component<InterpolatedMotion>("InterpolatedMotion");
  r.component<DrawOnly>("DrawOnly");
  r.component<ParticleEmitter>("ParticleEmitter")
      .field("effect", &ParticleEmitter::effect)
      .field("offset", &ParticleEmitter::offset)
      .field("playOnStart", &ParticleEmitter::playOnStart)
      .field("triggerTag", &ParticleEmitter::triggerTag)
      .field("atOther", &ParticleEmitter::atOther)
      .op("play", &ParticleEmitter::play);
}

}  // namespace sky
