// A level as the level editor builds it from a new design (ground, a gap,
// ground), written into a test's folder: the scene file a player-made level
// plays from.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/assets.h"
#include "game/editor/level_build.h"
#include "game/editor/level_design.h"
#include "tests/support/test_runtime.h"

namespace skytest {

inline std::string playerMadeLevel(const SceneDir& dir, const std::string& name = "Made") {
  namespace ed = skyhop::editor;
  ed::LevelDesign d;
  d.name = name;
  d.pieces = {ed::defaultPiece(ed::PieceKind::Ground), ed::defaultPiece(ed::PieceKind::Gap),
              ed::defaultPiece(ed::PieceKind::Ground)};
  std::string base, err;
  EXPECT_TRUE(sky::readWholeFile(sky::assetsRoot() + "/" + ed::baseSceneFor(d.theme), base));
  ed::BuiltLevel built;
  EXPECT_TRUE(ed::buildLevel(d, base, built, &err)) << err;
  return dir.write(name + ".scene.json", built.sceneJson);
}

}  // namespace skytest
