// Best runs and their ghost: a run is kept on a faster win only, plays back
// in step at other frame rates, survives crashes and bad files, and is no
// part of the game it is drawn in.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "engine/core/log_sink.h"
#include "engine/core/run_context.h"
#include "engine/scene/assets.h"
#include "engine/store/user_files.h"
#include "game/level/best_run.h"
#include "game/level/ghost_run.h"
#include "game/menus/ghost_labels.h"
#include "platform/animation.h"
#include "platform/player_options.h"
#include "tests/economy/econ_rig.h"
#include "tests/level/level_rig.h"
#include "tests/support/run_game.h"

namespace {

using skyhop::GhostRun;
namespace best_run = skyhop::best_run;

// Two names for one file. This one includes the folder, for matching log lines and finding the
// temporary file on disk; kName is bare, for reads and writes that take best_run::kFolder
// separately.
constexpr const char* kFile = "ghosts/Level01.run";  // as log lines name it
constexpr const char* kName = "Level01.run";

// An input script that wins level 1. A missing file marks the test as failed but doesn't stop it,
// so later checks may fail as well.
std::string solution() {
  std::string text;
  EXPECT_TRUE(sky::readWholeFile(std::string(SKYHOP_SOURCE_DIR) + "/assets/levels/solutions/level_01.txt", text));
  return text;
}
// The same run, started later.
std::string delayed(const char* seconds) { return std::string("+") + seconds + "s hold Horizontal 0\n" + solution(); }

// One entry per recorded frame in t, player, state and hash, so these share an index. ghost and
// ghostState grow only on frames that have a ghost: their index matches t only if the ghost was
// there from the first frame.
struct GhostTrace {
  std::vector<float> t;
  std::vector<sky::Vec3> player;
  std::vector<std::string> state;
  std::vector<std::uint64_t> hash;
  std::vector<float> timer;  // the level's time left
  std::vector<sky::Vec3> ghost;  // where the ghost was drawn, when there was one
  std::vector<std::string> ghostState;
  std::string endScene;
  std::map<std::string, std::int32_t> store;
  skyhop::RunOutcome outcome;  // what the level's end meant, read before its run ends
};

// Calls fn without testing it, so fn must be set before the first frame runs.
class LateProbe final : public sky::RuntimeSystem {
 public:
  std::function<void()> fn;
  void afterLateFrame(sky::Runtime&) override { fn(); }
};

// Plays level 1 with a script until it leaves the level or time is up.
GhostTrace play(const std::string& script, float fps, sky::UserFiles& files, float seconds = 20.0f,
                const std::function<void(leveltest::LevelRig&)>& setup = {}) {
  leveltest::LevelRig rig(leveltest::sceneAsset("level_01.json"), {}, fps);
  sky::installUserFiles(&files);  // into the rig's run, over the rig's own files
  // Runs before the scene opens, so stored values, options and input hooks set here are in place
  // when the level starts.
  if (setup) setup(rig);
  rig.script(script);
  rig.open();
  // Both are kept as Refs rather than plain pointers because they are tested after the level may
  // be gone. That test stops the recording in the probe and ends the frame loop below.
  sky::Ref<sky::SceneObject> player = rig.find("Player");
  sky::Ref<GhostRun> run = player->get<GhostRun>();
  GhostTrace tr;
  // Read after the late-frame hooks, before a scene change takes the level away.
  auto probe = std::make_unique<LateProbe>();
  probe->fn = [&] {
    if (!run || !player) return;
    tr.t.push_back(run->runTime());
    tr.player.push_back(player->position());
    tr.state.push_back(player->get<sky::AnimationDriver>()->currentStateName());
    tr.hash.push_back(rig.rt->stateHash());
    if (auto* pm = skyhop::PlayerManager::instance.get()) tr.timer.push_back(pm->timer);
    if (sky::SceneObject* g = run->ghost()) {
      tr.ghost.push_back(g->position());
      tr.ghostState.push_back(g->get<sky::AnimationDriver>()->currentStateName());
    }
  };
  rig.rt->addSystem(std::move(probe));
  const int n = static_cast<int>(seconds * fps);
  for (int i = 0; i < n && run; ++i) rig.frame();
  tr.endScene = rig.sceneName();
  tr.store = rig.store.values();
  tr.outcome = GhostRun::last();
  return tr;
}

// dir has to be declared before files: members are built in order, and files takes its root from
// dir's path. Runs kept by one play() are found by the next one given the same files.
struct TempFiles {
  skytest::SceneDir dir;
  sky::DiskUserFiles files{dir.path().string()};
  // Reports no error itself. When no run was kept the result is empty, which the test for assisted
  // runs relies on.
  std::string bytes() {
    std::string b, why;
    files.read(best_run::kFolder, kName, b, &why);
    return b;
  }
  bool put(const std::string& bytes) {
    std::string why;
    return files.write(best_run::kFolder, kName, bytes, &why);
  }
  // A file that can't be decoded fails the test with the reason but still returns a run, so the
  // caller carries on with whatever was read.
  best_run::Run kept() {
    best_run::Run r;
    std::string why;
    EXPECT_TRUE(best_run::decode(bytes(), r, &why)) << why;
    return r;
  }
};

// Linear position along a traced path at run time t.
sky::Vec3 along(const GhostTrace& tr, float t) {
  std::size_t i = 0;
  while (i + 1 < tr.t.size() && tr.t[i + 1] <= t) ++i;
  // Outside the trace the nearest end is returned, so a time past the last frame gives the final
  // position. Between frames it interpolates: for t = 1.05 with frames at 1.0 and 1.1 the result
  // lies halfway. The trace must hold at least one frame.
  if (i + 1 >= tr.t.size() || t <= tr.t[i]) return tr.player[i];
  return sky::lerp(tr.player[i], tr.player[i + 1], (t - tr.t[i]) / (tr.t[i + 1] - tr.t[i]));
}
// States can't be blended, so this takes the latest frame at or before t. The small margin keeps a
// time that rounds just below a frame from picking the state before it.
std::string stateAt(const GhostTrace& tr, float t) {
  std::size_t i = 0;
  while (i + 1 < tr.t.size() && tr.t[i + 1] <= t + 1e-4f) ++i;
  return tr.state[i];
}

TEST(BestRun, OnlyAFasterWinReplacesTheKeptRun) {
  TempFiles f;
  // Starting half a second late leaves room on both sides: a delay of 1.0 s makes the slower win
  // and no delay makes the faster one.
  const GhostTrace first = play(delayed("0.5"), 60.0f, f.files);
  ASSERT_EQ(first.endScene, "WinScene");
  EXPECT_TRUE(first.outcome.won);
  EXPECT_FALSE(first.outcome.beatKept);  // nothing to beat yet
  const best_run::Run kept = f.kept();
  EXPECT_EQ(kept.level, "Level01");
  EXPECT_EQ(kept.skin, 0);
  EXPECT_EQ(kept.timeMs, first.store.at("BestTime1")) << "timed as the level's best time";
  EXPECT_NEAR(kept.samples.back().position.x, first.player.back().x, 1e-4f);
  const std::string bytes = f.bytes();

  const GhostTrace slower = play(delayed("1.0"), 60.0f, f.files);
  ASSERT_EQ(slower.endScene, "WinScene");
  EXPECT_FALSE(slower.outcome.beatKept);
  EXPECT_EQ(f.bytes(), bytes) << "a slower win keeps the old run";

  const GhostTrace lost = play(solution(), 60.0f, f.files, 5.0f, [](leveltest::LevelRig& rig) {
    rig.onInput([&rig] {
      // Two seconds into the run at 60 fps, well before the script would win, the level is given
      // up.
      if (rig.frameCount() == 120) skyhop::PlayerManager::instance->gameOverBtn();
    });
  });
  EXPECT_EQ(lost.endScene, "LoseScene");
  EXPECT_FALSE(lost.outcome.won);
  EXPECT_EQ(f.bytes(), bytes) << "a loss keeps nothing";

  const GhostTrace faster = play(solution(), 60.0f, f.files);
  ASSERT_EQ(faster.endScene, "WinScene");
  EXPECT_TRUE(faster.outcome.beatKept);
  // The gain equals the half second of delay that the faster run lacks. The tolerance of 20 ms is
  // a little more than one frame of 16.7 ms.
  EXPECT_NEAR(faster.outcome.gainMs, 500, 20);
  EXPECT_NE(f.bytes(), bytes);
  EXPECT_EQ(f.kept().timeMs, faster.outcome.timeMs);
  {
    sky::RunContext winScene;  // what the win scene reads of this outcome
    GhostRun::last() = faster.outcome;
    // The gain is about 500 ms, so dividing by 10 gives two digits of hundredths, for example 500
    // to 50 and the text -0.50 s. A gain under 100 ms would need a leading zero here.
    EXPECT_EQ(skyhop::newBestText(1, faster.outcome.timeMs),
              "New best! -0." + std::to_string(faster.outcome.gainMs / 10) + " s");
    EXPECT_EQ(skyhop::newBestText(2, faster.outcome.timeMs), "New best!") << "another level's outcome";
    // Level and time must both match the outcome before the gain is shown. A time only 10 ms off
    // already counts as another run.
    EXPECT_EQ(skyhop::newBestText(1, faster.outcome.timeMs + 10), "New best!") << "another run's outcome";
  }

  // A best time without a kept run (the folder was emptied) still counts.
  TempFiles empty;
  // With no file to compare against, the stored best of 20000 ms is the time to beat, and the gain
  // is measured from it.
  const GhostTrace emptied = play(solution(), 60.0f, empty.files, 20.0f,
                                  [](leveltest::LevelRig& rig) { rig.store.setInt("BestTime1", 20000); });
  EXPECT_TRUE(emptied.outcome.beatKept);
  EXPECT_EQ(emptied.outcome.gainMs, 20000 - emptied.outcome.timeMs);
  EXPECT_EQ(empty.kept().timeMs, emptied.outcome.timeMs);
}

// A run with an assist wins and pays as usual but is kept as no best time
// and no ghost; the extra time gives the level half its limit more.
TEST(BestRun, AnAssistedRunKeepsNoBestTimeAndNoGhost) {
  TempFiles f;
  // Gives the best time and file bytes that the last part of this test compares with.
  const GhostTrace plain = play(solution(), 60.0f, f.files);
  ASSERT_EQ(plain.endScene, "WinScene");
  const std::string kept = f.bytes();
  const std::int32_t best = plain.store.at("BestTime1");

  TempFiles none;
  const GhostTrace assisted = play(delayed("0.5"), 60.0f, none.files, 20.0f, [](leveltest::LevelRig&) {
    // Changes a copy of the current options and sets it back, so only the extra time differs from
    // the plain run.
    sky::PlayerOptions o = sky::playerSettings().options();
    o.extraTime = true;
    sky::playerSettings().setOptions(o);
  });
  ASSERT_EQ(assisted.endScene, "WinScene");
  EXPECT_TRUE(assisted.outcome.won);
  EXPECT_TRUE(assisted.outcome.assisted);
  EXPECT_FALSE(assisted.outcome.beatKept);
  EXPECT_EQ(assisted.store.count("BestTime1"), 0u) << "no best time";
  EXPECT_GT(assisted.store.at("LastWinTime"), 0) << "the win scene still shows the time";
  EXPECT_EQ(none.bytes(), "") << "no ghost";
  ASSERT_FALSE(plain.timer.empty());
  ASSERT_FALSE(assisted.timer.empty());
  // The first recorded timer has already lost one frame. That frame is added back to get the full
  // limit, which is multiplied by 1.5 and then loses its own first frame. With a limit of 60 s the
  // plain trace starts at 59.98 and the assisted one at 89.98.
  EXPECT_NEAR(assisted.timer.front(), (plain.timer.front() + 1.0f / 60.0f) * 1.5f - 1.0f / 60.0f, 0.05f);

  // And with the assist off again, the next win is kept as before.
  const GhostTrace after = play(solution(), 60.0f, f.files);
  EXPECT_FALSE(after.outcome.assisted);
  EXPECT_EQ(after.store.at("BestTime1"), best);
  // The same script at the same rate only ties with the kept run, so the file must read the same
  // byte for byte.
  EXPECT_EQ(f.bytes(), kept);
}

TEST(BestRun, NewBestTextShowsHundredthsTruncated) {
  // Milliseconds are cut, not rounded: 499 gives 0.49 and 5 gives 0.00. A negative gain is shown
  // as zero instead of with a second minus sign.
  const std::pair<std::int32_t, const char*> cases[] = {
      {499, "New best! -0.49 s"}, {61234, "New best! -61.23 s"}, {5, "New best! -0.00 s"}, {-3, "New best! -0.00 s"}};
  for (const auto& [ms, text] : cases) EXPECT_EQ(skyhop::newBestText(ms), text) << ms;
}

TEST(BestRun, TheWinSceneSaysHowMuchTheNewBestGained) {
  for (const bool beat : {true, false}) {
    econtest::EconRig rig;
    // Level 3 and 11200 ms agree with the values seeded below. If either differed, the text would
    // drop the gain even when beat is true.
    GhostRun::last() = {3, true, beat, 11200, 340};
    rig.seed(skyhop::keys::kNextLevel, 3);
    rig.seed("LastWinTime", 11200);
    rig.seed("BestTime3", 11200);
    rig.open("WinScene");
    rig.frame();
    EXPECT_EQ(rig.text("Canvas/BestTime"), beat ? "Best 11.20 s  New best! -0.34 s" : "Best 11.20 s  New best!");
  }
}

TEST(BestRun, GhostRunsInStepWithTheKeptRunAtAnotherFrameRate) {
  // Each pair is the rate the run is kept at, then the rate it is raced at, covering both faster
  // and slower playback.
  const std::pair<float, float> rates[] = {{144.0f, 60.0f}, {60.0f, 144.0f}, {30.0f, 240.0f}};
  for (const auto& [keptAt, playedAt] : rates) {
    TempFiles f;
    const GhostTrace kept = play(solution(), keptAt, f.files);
    ASSERT_EQ(kept.endScene, "WinScene");
    // The player stands still; the ghost runs the kept run alone.
    const GhostTrace race = play("hold Horizontal 0\n", playedAt, f.files, kept.t.back() + 0.5f);
    // Also needed by the loop below, which pairs ghost[i] with t[i]; a ghost that joined late
    // would shift every comparison.
    ASSERT_EQ(race.ghost.size(), race.t.size()) << "a ghost from the first frame on";
    float worst = 0.0f;
    int sameState = 0;
    for (std::size_t i = 0; i < race.t.size(); ++i) {
      if (race.t[i] < kept.t.front()) continue;  // before the kept trace's first frame
      worst = std::max(worst, glm::length(race.ghost[i] - along(kept, race.t[i])));
      // Adds 1 when the animation states agree. The loop skips early frames but the limit below
      // counts them, so the 95 percent asked for is slightly strict, with the rest left for
      // changes that land a frame apart.
      sameState += race.ghostState[i] == stateAt(kept, race.t[i]);
    }
    EXPECT_LT(worst, 0.02f) << keptAt << " fps kept, " << playedAt << " fps played";
    EXPECT_GT(sameState, static_cast<int>(race.t.size() * 95 / 100)) << keptAt << " -> " << playedAt;
    // The race lasts half a second longer than the kept run, so the last entry shows the ghost
    // after its run is over.
    EXPECT_NEAR(race.ghost.back().x, kept.player.back().x, 1e-3f) << "it ends where the run ended";
    EXPECT_NEAR(race.player.back().x, race.player.front().x, 1e-4f);
  }
}

TEST(BestRun, AGhostChangesNothingInTheGame) {
  for (float fps : {60.0f, 144.0f}) {
    // Two folders, so that the second run finds no kept file and has no ghost, while script and
    // frame rate stay equal.
    TempFiles with, without;
    play(delayed("0.5"), fps, with.files);  // a run to race, half a second behind
    const GhostTrace a = play(solution(), fps, with.files);
    const GhostTrace b = play(solution(), fps, without.files);
    ASSERT_FALSE(a.ghost.empty()) << fps;
    EXPECT_TRUE(b.ghost.empty()) << fps;
    // Compared without tolerance, frame by frame: even the smallest influence of the ghost on
    // movement or game state would make the traces differ.
    EXPECT_EQ(a.player, b.player) << fps << " fps: the player's path";
    EXPECT_EQ(a.hash, b.hash) << fps << " fps: the state hash of every frame";
    EXPECT_EQ(a.timer, b.timer) << fps << " fps: the level timer";
    EXPECT_EQ(a.store, b.store) << fps << " fps";
    EXPECT_EQ(a.endScene, b.endScene);
  }
}

// 64-bit FNV-1a from the standard offset basis, or from the one a digit
// short that older builds wrote.
std::uint64_t fnv(std::string_view s, std::uint64_t basis = 14695981039346656037ull) {
  std::uint64_t h = basis;
  // Xor before multiply is what makes this the 1a variant. The product wraps at 64 bits by design,
  // and unsigned char keeps bytes above 127 from being sign-extended into the hash.
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}
// Replaces the trailing checksum, as a careful hand edit would.
std::string resealed(std::string bytes, std::uint64_t basis = 14695981039346656037ull) {
  // The last 8 bytes are the checksum and are not part of what it covers. The input must be at
  // least 8 bytes long, or the subtraction wraps around.
  bytes.resize(bytes.size() - 8);
  const std::uint64_t h = fnv(bytes, basis);
  // Writes the lowest byte first by shifting, so the result doesn't depend on the byte order of
  // the machine.
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>(h >> (8 * i)));
  return bytes;
}

TEST(BestRun, DecodeNamesWhatIsWrong) {
  best_run::Run run;
  run.level = "Level01";
  run.fingerprint = 42;
  run.timeMs = 1234;
  run.states = {"Idle", "Run"};
  for (int i = 0; i < 4; ++i) run.samples.push_back({i * 0.1f, {i * 1.0f, 0.0f, 0.0f}, 90.0f, 1, i * 0.1f, 1.0f});
  const std::string good = best_run::encode(run);
  best_run::Run back;
  std::string why;
  ASSERT_TRUE(best_run::decode(good, back, &why)) << why;
  // The checksum is the standard FNV-1a; files sealed by older builds read too.
  EXPECT_EQ(resealed(good), good);
  ASSERT_TRUE(best_run::decode(resealed(good, 1469598103934665603ull), back, &why)) << why;
  EXPECT_EQ(back.level, run.level);
  EXPECT_EQ(back.states, run.states);
  EXPECT_EQ(back.samples.back().position.x, 3.0f);

  // Offsets into the encoded run: the version byte is at 6, and the last sample takes the 29 bytes
  // just before the 8 of the checksum. A change to the format has to be followed here.
  const std::size_t versionAt = 6, sampleAt = good.size() - 8 - 29;
  auto with = [&](std::size_t at, char c) {
    std::string b = good;
    b[at] = c;
    return b;
  };
  // Edits without a new checksum stop at that check, so the later checks are reached only with
  // resealed bytes. Setting the last sample's state index to 9, with just two states named, has to
  // be reported as sample 3, counted from zero.
  const std::pair<std::string, const char*> cases[] = {
      {"", "header"},
      {"not a run at all", "header"},
      {good.substr(0, good.size() - 5), "checksum"},
      {with(sampleAt + 4, 'x'), "checksum"},
      {resealed(with(versionAt, 2)), "version: 2"},
      {resealed(good.substr(0, good.size() - 8 - 29) + std::string(8, '\0')), "samples"},
      {resealed(with(sampleAt + 20, 9)), "sample 3"},  // a state the run does not name
  };
  for (const auto& [bytes, word] : cases) {
    EXPECT_FALSE(best_run::decode(bytes, back, &why)) << word;
    EXPECT_NE(why.find(word), std::string::npos) << why;
  }
}

TEST(BestRun, DamagedOrOutdatedFilesAreIgnoredWithALogLineAndReplaced) {
  TempFiles f;
  play(delayed("0.5"), 60.0f, f.files);
  best_run::Run good = f.kept();
  best_run::Run older = good, other = good;
  // Both altered runs are encoded anew below and so carry valid checksums. They are refused for
  // what they say, not for being damaged.
  older.fingerprint += 1;
  other.level = "Level02";
  std::string edited = f.bytes();
  // Flips a single bit in the middle and leaves the checksum as it was.
  edited[edited.size() / 2] ^= 0x20;
  const std::pair<std::string, const char*> cases[] = {
      {"garbage", "header"},
      {edited, "checksum"},
      {best_run::encode(older), "older layout"},
      {best_run::encode(other), "Level02"},
  };
  for (const auto& [bytes, word] : cases) {
    ASSERT_TRUE(f.put(bytes));
    std::vector<std::string> lines;
    // Collects the log of this one play. The former sink is put back right after it, before the
    // checks, because the lambda refers to lines, which ends with this round.
    auto old = sky::setLogSink([&](sky::LogLevel, std::string_view l) { lines.emplace_back(l); });
    const GhostTrace tr = play(delayed("0.5"), 60.0f, f.files);
    sky::setLogSink(old);
    EXPECT_EQ(tr.endScene, "WinScene") << word << ": the level plays on";
    EXPECT_TRUE(tr.ghost.empty()) << word;
    bool logged = false;
    // File name and reason must stand in the same line; two separate lines naming one each would
    // not do.
    for (const auto& l : lines) logged = logged || (l.find(kFile) != l.npos && l.find(word) != l.npos);
    EXPECT_TRUE(logged) << word << " not named in the log";
    // A refused file also sets no time to beat, so the same delayed script that made the first run
    // is enough to replace it.
    const best_run::Run now = f.kept();  // the win kept a sound run again
    EXPECT_EQ(now.fingerprint, good.fingerprint) << word;
    EXPECT_EQ(now.level, "Level01") << word;
  }
}

TEST(BestRun, TheSwitchHidesTheGhostButBestRunsAreStillKept) {
  TempFiles f;
  play(delayed("0.5"), 60.0f, f.files);
  const GhostTrace off = play(solution(), 60.0f, f.files, 20.0f,
                              [](leveltest::LevelRig& rig) { rig.store.setInt(GhostRun::kGhostsOffKey, 1); });
  EXPECT_TRUE(off.ghost.empty());
  EXPECT_TRUE(off.outcome.beatKept);
  EXPECT_EQ(f.kept().timeMs, off.outcome.timeMs);

  // Switched on in the level's settings panel: the ghost joins at once.
  const GhostTrace on = play(solution(), 60.0f, f.files, 20.0f, [](leveltest::LevelRig& rig) {
    rig.store.setInt(GhostRun::kGhostsOffKey, 1);
    rig.onInput([&rig] {
      // The frame count equals 60 only once, so the switch is toggled a single time.
      if (rig.frameCount() == 60) rig.get<skyhop::GhostSwitch>("Canvas/SettingsPanel/Ghost")->toggle();
    });
  });
  // The ghost appears from the 60th recorded frame on, so 59 entries are missing and ghost[0]
  // belongs to t[59].
  EXPECT_EQ(on.ghost.size(), on.t.size() - 59);
  EXPECT_EQ(on.store.at(GhostRun::kGhostsOffKey), 0);
  // The kept run came from the same script at the same rate, so the player's own path shows where
  // the ghost should be when it joins.
  EXPECT_NEAR(on.ghost.front().x, on.player[59].x, 0.01f) << "in step with the kept run, which is this one";
}

TEST(BestRun, KillingTheGameWhileItKeepsARunLeavesTheOldOneIntact) {
  skytest::SceneDir dir;
  // The store lies in the temporary folder, and the game keeps its ghosts folder beside it, which
  // is why the files object below is rooted in the same place.
  const std::string store = (dir.path() / "p.db").string();
  const std::string slow = dir.write("slow.txt", delayed("0.5"));
  const std::string fast = std::string(SKYHOP_SOURCE_DIR) + "/assets/levels/solutions/level_01.txt";
  auto run = [&](const std::string& script) {
    // Plays in a process of its own, so that it can be killed without ending the test. It stops at
    // the win scene, or after 2000 frames if it never gets there.
    return skytest::runGame(
        "--headless --scene Level01 --input " + script + " --until-scene WinScene --frames 2000 --store " + store, "",
        skytest::kHookedGame);
  };
  ASSERT_EQ(run(slow).status, 0);
  sky::DiskUserFiles files(dir.path().string());
  std::string before, after, why;
  ASSERT_TRUE(files.read(best_run::kFolder, kName, before, &why)) << why;

  ::setenv("SKYHOP_CRASH_IN_FILE_WRITE", "1000", 1);
  // The fast run beats the slow one, so it reaches the write that the variable interrupts. The
  // variable is inherited by child processes and is removed again before the third run.
  const skytest::GameRun killed = run(fast);
  ::unsetenv("SKYHOP_CRASH_IN_FILE_WRITE");
  EXPECT_NE(killed.status, 0) << killed.out;
  ASSERT_TRUE(files.read(best_run::kFolder, kName, after, &why)) << why;
  EXPECT_EQ(after, before) << "the kept run is untouched";
  // New bytes go to a temporary file first, so a death halfway leaves its remains there and not in
  // the kept run.
  EXPECT_TRUE(std::filesystem::exists(dir.path() / (std::string(kFile) + ".tmp"))) << "it died mid-write";

  // The leftover temporary file must not get in the way: this run loads the old file, beats it and
  // replaces it.
  const skytest::GameRun again = run(fast);
  EXPECT_EQ(again.status, 0) << again.out;
  EXPECT_EQ(again.out.find("ghosts/"), std::string::npos) << again.out;  // the old run loaded without a word
  ASSERT_TRUE(files.read(best_run::kFolder, kName, after, &why)) << why;
  best_run::Run r;
  EXPECT_TRUE(best_run::decode(after, r, &why)) << why;
  EXPECT_NE(after, before);
}

TEST(PlayerFiles, WritesReplaceWholeFilesAndSayWhyTheyFail) {
  skytest::SceneDir dir;
  sky::DiskUserFiles files(dir.path().string());
  std::string out, why;
  ASSERT_TRUE(files.write("ghosts", "a.run", "one", &why)) << why;
  // The second write goes to the same name and must replace the first, leaving neither old content
  // nor a temporary file.
  ASSERT_TRUE(files.write("ghosts", "a.run", "two", &why)) << why;
  ASSERT_TRUE(files.read("ghosts", "a.run", out, &why)) << why;
  EXPECT_EQ(out, "two");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "ghosts/a.run.tmp"));
  // A plain file takes the name of the folder to be written to, so the folder can't be created and
  // the write has to fail.
  dir.write("block", "a file where a folder should be");
  EXPECT_FALSE(files.write("block", "a.run", "x", &why));
  EXPECT_NE(why.find("block/a.run"), std::string::npos) << why;
}

}  // namespace
