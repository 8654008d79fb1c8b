// A player-made level is drawn in the same materials as the shipped levels
// of its theme: turf with a fringe over every stretch of ground, decals on
// it, the theme's earth below, wood, metal and stone for the pieces. Both
// are loaded in the real runtime, where the turf's detail is made.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/app/engine_types.h"
#include "engine/core/scene.h"
#include "engine/loop/runtime.h"
#include "engine/scene/assets.h"
#include "game/editor/level_build.h"
#include "game/editor/level_design.h"
#include "game/register.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/scene_object.h"
#include "tests/support/test_runtime.h"

namespace ed = skyhop::editor;

namespace {

struct Survey {
  std::set<sky::Material> materials;
  std::vector<std::string> plainSolids;  // solid pieces drawn without a pattern
  int lips = 0, fringes = 0, grounds = 0;
  std::vector<std::string> detailColliders;  // colliders under a turf (there must be none)
  std::string earthOfGrounds;  // materials of the Ground boxes, each once
};

bool solid(const sky::SceneObject& o) {
  for (const auto& c : o.components())
    if (const auto* b = dynamic_cast<const sky::BoxCollider*>(c.get()); b && !b->isTrigger) return true;
  return false;
}

void walk(const sky::SceneObject& o, Survey& s, bool underTurf) {
  const std::string& name = o.name();
  const bool turf = name.rfind("Lip", 0) == 0;
  if (turf) ++s.lips;
  if (underTurf && name == "Fringe") ++s.fringes;
  if ((turf || underTurf) && solid(o)) s.detailColliders.push_back(o.path());
  if (const auto* r = o.get<sky::ShapeRenderer>()) {
    s.materials.insert(r->material);
    if (r->material == sky::Material::None && solid(o) && r->glow == 0.0f) s.plainSolids.push_back(o.path());
    if (name.rfind("Ground", 0) == 0) {
      ++s.grounds;
      const std::string m = std::to_string(static_cast<int>(r->material));
      if (s.earthOfGrounds.find(m) == std::string::npos) s.earthOfGrounds += m;
    }
  }
  for (const sky::SceneObject* c : o.children()) walk(*c, s, underTurf || turf);
}

// The active scene's Level object.
Survey surveyLevel() {
  Survey s;
  const sky::SceneObject* level = sky::findObject("Level");
  EXPECT_NE(level, nullptr);
  if (level) walk(*level, s, false);
  return s;
}

std::unique_ptr<sky::Runtime> openFile(const std::string& file) {
  sky::registerEngineTypes();
  skyhop::registerGameTypes();
  sky::RuntimeOptions o;
  o.headless = true;
  auto rt = std::make_unique<sky::Runtime>(std::move(o));
  std::string err;
  EXPECT_TRUE(rt->init(&err)) << err;
  std::vector<sky::LoadError> errors;
  EXPECT_TRUE(rt->scenes().openFile(file, errors)) << file << ": " << skytest::errorsText(errors);
  rt->runFrames(1);
  return rt;
}

TEST(UserLevelSurfaces, GroundAndPiecesAreDrawnInTheThemesMaterialsLikeItsShippedLevels) {
  using M = sky::Material;
  const std::map<std::string, M> earth = {{"meadow", M::Dirt}, {"orchard", M::Dirt}, {"haunted", M::Rock}};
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
    skytest::SceneDir dir;
    Survey made;
    {
      const auto rt = openFile(dir.write("made.json", built.sceneJson));
      made = surveyLevel();
    }
    // The stage's ten shipped levels, between them, hold every kind of piece.
    Survey shipped;
    const int first = theme == std::string("meadow") ? 1 : theme == std::string("orchard") ? 11 : 21;
    for (int i = first; i < first + 10; ++i) {
      char file[32];
      std::snprintf(file, sizeof file, "/scenes/level_%02d.json", i);
      const auto rt = openFile(sky::assetsRoot() + file);
      const Survey s = surveyLevel();
      shipped.materials.insert(s.materials.begin(), s.materials.end());
      shipped.plainSolids.insert(shipped.plainSolids.end(), s.plainSolids.begin(), s.plainSolids.end());
      EXPECT_EQ(s.fringes, s.lips) << file;
    }
    EXPECT_TRUE(shipped.plainSolids.empty()) << "shipped, drawn plain: " << shipped.plainSolids.front();

    for (M m : {M::Grass, M::Fringe, M::Cracks, M::Wood, M::Metal, M::Stone, earth.at(theme)})
      EXPECT_TRUE(made.materials.count(m)) << static_cast<int>(m);
    EXPECT_TRUE(made.materials.count(M::Moss) || made.materials.count(M::Pebbles) || made.materials.count(M::Litter) ||
                made.materials.count(M::Puddle));
    for (M m : made.materials) EXPECT_TRUE(m == M::None || shipped.materials.count(m)) << static_cast<int>(m);
    EXPECT_TRUE(made.plainSolids.empty())
        << made.plainSolids.size() << " drawn plain, first " << made.plainSolids.front();
    // Every stretch of ground under its turf, every turf with its fringe,
    // and none of that detail in the way.
    EXPECT_EQ(made.earthOfGrounds, std::to_string(static_cast<int>(earth.at(theme))));
    EXPECT_GE(made.lips, 3);
    EXPECT_LE(made.lips, made.grounds);
    EXPECT_EQ(made.fringes, made.lips);
    EXPECT_TRUE(made.detailColliders.empty()) << made.detailColliders.front();
  }
}

}  // namespace
