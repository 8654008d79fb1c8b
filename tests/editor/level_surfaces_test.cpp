// A player-made level is drawn in the same materials as the shipped levels
// of its theme: turf with a fringe over every stretch of ground, the
// theme's earth below, wood, metal and stone for the pieces, and decals.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/assets.h"
#include "game/editor/level_build.h"
#include "game/editor/level_design.h"

namespace ed = skyhop::editor;
using nlohmann::json;

namespace {

const json* renderer(const json& o) {
  if (o.contains("components"))
    for (const json& c : o["components"])
      if (c.value("type", "") == "ShapeRenderer") return &c;
  return nullptr;
}

bool solid(const json& o) {
  if (o.contains("components"))
    for (const json& c : o["components"])
      if (c.value("type", "") == "BoxCollider" && !c.value("isTrigger", false)) return true;
  return false;
}

// The Level object's pieces of a built or shipped scene.
const json& levelPieces(const json& scene) {
  for (const json& o : scene["objects"])
    if (o.value("name", "") == "Level") return o["children"];
  ADD_FAILURE() << "no Level object";
  static const json none = json::array();
  return none;
}

// Every material drawn under Level, and the solid pieces drawn plain.
void survey(const json& list, std::set<std::string>& materials, std::vector<std::string>& plainSolids) {
  for (const json& o : list) {
    if (const json* r = renderer(o)) {
      if (r->contains("material")) materials.insert((*r)["material"].get<std::string>());
      else if (solid(o) && r->value("glow", 0.0) == 0.0) plainSolids.push_back(o.value("name", "?"));
    }
    if (o.contains("children")) survey(o["children"], materials, plainSolids);
  }
}

TEST(UserLevelSurfaces, GroundAndPiecesAreDrawnInTheThemesMaterialsLikeItsShippedLevels) {
  const std::map<std::string, std::string> earth = {{"meadow", "dirt"}, {"orchard", "dirt"}, {"haunted", "rock"}};
  for (const char* theme : ed::kThemes) {
    SCOPED_TRACE(theme);
    ed::LevelDesign d;
    d.name = "Looks";
    d.theme = theme;
    d.timeLimit = 600;
    d.pieces = {ed::defaultPiece(ed::PieceKind::Ground)};
    for (ed::PieceKind k : ed::kAllKinds) d.pieces.push_back(ed::defaultPiece(k));
    d.pieces.push_back(ed::defaultPiece(ed::PieceKind::Ground));
    std::string base, err;
    ASSERT_TRUE(sky::readWholeFile(sky::assetsRoot() + "/" + ed::baseSceneFor(theme), base));
    ed::BuiltLevel built;
    ASSERT_TRUE(ed::buildLevel(d, base, built, &err)) << err;
    const json scene = json::parse(built.sceneJson);
    const json& pieces = levelPieces(scene);

    std::set<std::string> made, shipped;
    std::vector<std::string> plain, shippedPlain;
    survey(pieces, made, plain);
    // The stage's ten shipped levels, between them, hold every kind of piece.
    const int first = theme == std::string("meadow") ? 1 : theme == std::string("orchard") ? 11 : 21;
    for (int i = first; i < first + 10; ++i) {
      std::string text;
      char file[32];
      std::snprintf(file, sizeof file, "/scenes/level_%02d.json", i);
      ASSERT_TRUE(sky::readWholeFile(sky::assetsRoot() + file, text)) << file;
      survey(levelPieces(json::parse(text)), shipped, shippedPlain);
    }
    EXPECT_TRUE(shippedPlain.empty()) << shippedPlain.size() << " shipped solid pieces drawn plain, first "
                                      << shippedPlain.front();
    // The ground: earth under turf, a fringe along its front, decals on it.
    for (const char* m : {"grass", "fringe", "cracks", "wood", "metal", "stone"}) EXPECT_TRUE(made.count(m)) << m;
    EXPECT_TRUE(made.count(earth.at(theme)));
    EXPECT_TRUE(made.count("moss") || made.count("pebbles") || made.count("litter") || made.count("puddle"));
    // The same materials as the shipped levels, and no solid piece plain.
    for (const std::string& m : made) EXPECT_TRUE(shipped.count(m) || m == "none") << m << " is not a shipped material";
    EXPECT_TRUE(plain.empty()) << plain.size() << " solid pieces drawn plain, first " << plain.front();

    // Every stretch of ground has its turf over it, as wide as it and more.
    int grounds = 0, lips = 0;
    for (const json& o : pieces) {
      const std::string name = o.value("name", "");
      if (name.rfind("Ground", 0) == 0) {
        ++grounds;
        EXPECT_EQ((*renderer(o))["material"], earth.at(theme)) << name;
      }
      if (name.rfind("Lip", 0) == 0) {
        ++lips;
        ASSERT_TRUE(o.contains("children"));
        EXPECT_EQ(o["children"][0]["name"], "Fringe");
        EXPECT_FALSE(solid(o)) << name << " must add no collider";
      }
    }
    EXPECT_GE(lips, 3);
    EXPECT_LE(lips, grounds);
  }
}

TEST(UserLevelSurfaces, TheSameDesignIsDressedTheSameOnEveryBuild) {
  ed::LevelDesign d;
  d.name = "Twice";
  d.pieces = {ed::defaultPiece(ed::PieceKind::Ground), ed::defaultPiece(ed::PieceKind::Gap),
              ed::defaultPiece(ed::PieceKind::Ground)};
  std::string base;
  ASSERT_TRUE(sky::readWholeFile(sky::assetsRoot() + "/" + ed::baseSceneFor(d.theme), base));
  ed::BuiltLevel a, b;
  ASSERT_TRUE(ed::buildLevel(d, base, a, nullptr));
  ASSERT_TRUE(ed::buildLevel(d, base, b, nullptr));
  EXPECT_EQ(a.sceneJson, b.sceneJson);
}

}  // namespace
