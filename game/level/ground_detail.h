// Detail over a slab of turf, made when the level loads: a fringe of grass
// along its front (tufts above the edge, a ragged lip below), decals on its
// top (moss, pebbles, leaves or puddles, by stage), cracks in the earth's
// face under it and a stone or two at its front edge. The same seed makes
// the same detail on every run; nothing of it collides.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/reflect.h"

namespace skyhop {

class GroundDetail : public sky::Component {
 public:
  std::string stage = "meadow";  // meadow, orchard or haunted
  int seed = 0;

  // The turf is this object's own box (its ShapeRenderer): the detail fits
  // its size and takes its colour.
  void onCreate() override;
  static void describe(sky::TypeBuilder<GroundDetail>& b);

  // How far the turf overhangs the ground it covers, on every side.
  static constexpr float kOverhang = 0.12f;
};

}  // namespace skyhop
