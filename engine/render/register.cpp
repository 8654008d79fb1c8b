#include "engine/render/register.h"

#include "platform/reflect.h"
#include "platform/render.h"

namespace sky {

void registerRenderTypes() {
  auto& r = typeRegistry();
  r.component<Camera>("Camera")
      .field("fov", &Camera::fov)
      .field("nearClip", &Camera::nearClip)
      .field("farClip", &Camera::farClip)
      .field("background", &Camera::background);
  r.component<ShapeRenderer>("ShapeRenderer")
      .field("shape", &ShapeRenderer::shape)
      .field("color", &ShapeRenderer::color)
      .field("size", &ShapeRenderer::size)
      .field("blobShadow", &ShapeRenderer::blobShadow);
  r.component<Model>("Model").field("file", &Model::file).field("blobShadow", &Model::blobShadow);
  r.component<DirectionalLight>("DirectionalLight")
      .field("color", &DirectionalLight::color)
      .field("intensity", &DirectionalLight::intensity)
      .field("ambient", &DirectionalLight::ambient);
  r.component<Environment>("Environment")
      .field("skyTop", &Environment::skyTop)
      .field("skyHorizon", &Environment::skyHorizon)
      .field("ground", &Environment::ground)
      .field("groundHeight", &Environment::groundHeight)
      .field("drawGround", &Environment::drawGround);
  r.component<InterpolatedMotion>("InterpolatedMotion");
}

}  // namespace sky
