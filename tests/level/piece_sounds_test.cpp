// The level's pieces are heard: a landing, a platform setting off, a
// spinner's arm passing, a floor cracking, a block dropping, played from the
// real levels' solutions; the same cues at every frame rate, and none with
// the sound switch off.
#include <gtest/gtest.h>

#include <map>

#include "game/sound/sound_manager.h"
#include "game/state/keys.h"
#include "platform/sound.h"
#include "tests/level/level_rig.h"
#include "tests/support/read_text.h"

namespace {

// How often each clip was played on the level's effects source over the run.
std::map<std::string, int> cuesOfRun(const std::string& level, float fps, int sound) {
  leveltest::LevelRig rig(leveltest::sceneAsset("level_" + level + ".json"), {}, fps);
  rig.store.setInt(skyhop::keys::kSound, sound);
  rig.script(skytest::readText(std::string(SKYHOP_SOURCE_DIR) + "/assets/levels/solutions/level_" + level + ".txt"));
  rig.open();
  std::map<std::string, int> count;
  std::size_t seen = 0;
  for (int i = 0; i < static_cast<int>(120 * fps) && rig.sceneName() == "Level01"; ++i) {
    rig.frame();
    const sky::SceneObject* managers = rig.find("Managers");
    const auto* src = managers ? managers->get<sky::SoundSource>() : nullptr;
    if (!src) break;
    // The log keeps its latest entries only: count as they come.
    const auto& log = src->playLog();
    const int total = src->oneShotCount();
    for (std::size_t k = log.size() - std::min<std::size_t>(log.size(), static_cast<std::size_t>(total) - seen);
         k < log.size(); ++k)
      ++count[log[k].clip];
    seen = static_cast<std::size_t>(total);
  }
  return count;
}

TEST(PieceSounds, EachPieceIsHeardAndTheCuesHoldAtEveryFrameRate) {
  struct Case {
    const char* level;
    std::vector<const char*> heard;
  };
  const Case cases[] = {{"08", {"sounds/land.wav", "sounds/crack.wav", "sounds/platform_start.wav"}},
                        {"11", {"sounds/land.wav", "sounds/drop.wav"}},
                        {"21", {"sounds/land.wav", "sounds/whoosh.wav", "sounds/crack.wav"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("level ") + c.level);
    const auto at60 = cuesOfRun(c.level, 60.0f, 1);
    for (const char* clip : c.heard) EXPECT_GT(at60.count(clip) ? at60.at(clip) : 0, 0) << clip;
    for (float fps : {30.0f, 144.0f}) {
      const auto other = cuesOfRun(c.level, fps, 1);
      for (const char* clip : c.heard) {
        const int a = at60.count(clip) ? at60.at(clip) : 0, b = other.count(clip) ? other.at(clip) : 0;
        EXPECT_NEAR(b, a, 1 + a / 10) << clip << " at " << fps << " fps";
      }
    }
  }
  EXPECT_TRUE(cuesOfRun("21", 60.0f, 0).empty()) << "the switch silences the pieces too";
}

TEST(PieceSounds, CuesFadeWithDistanceFromTheRunner) {
  using skyhop::SoundManager;
  EXPECT_EQ(SoundManager::fade(0.0f), 1.0f);
  EXPECT_EQ(SoundManager::fade(SoundManager::kNear), 1.0f);
  EXPECT_NEAR(SoundManager::fade((SoundManager::kNear + SoundManager::kFar) / 2), 0.5f, 1e-5);
  EXPECT_EQ(SoundManager::fade(SoundManager::kFar), 0.0f);
  EXPECT_EQ(SoundManager::fade(100.0f), 0.0f);
}

}  // namespace
