// The mix never reaches full scale: the limiter on its own, then the real
// mixer recorded through SDL's disk driver with everything sounding at once,
// and the player's music and effects levels.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/audio/audio_service.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/limiter.h"
#include "engine/loop/settings.h"
#include "engine/systems/sound_mix_service.h"
#include "platform/sound.h"
#include "tests/support/test_runtime.h"

namespace {

TEST(Limiter, PassesQuietMixesAndHoldsLoudOnesUnderTheCeiling) {
  struct Case {
    const char* what;
    float amplitude;
    bool unchanged;
  };
  for (const Case& c : {Case{"a mix well under the ceiling", 0.5f, true}, Case{"just under it", 0.88f, true},
                        Case{"twice full scale", 2.0f, false}, Case{"thirty voices at once", 30.0f, false}}) {
    // A limiter carries its gain from one call to the next, so each case gets a new one.
    sky::audio::Limiter lim(44100);
    // A tenth of a second of interleaved stereo: 4410 frames of two samples. Below, i / 2 is the
    // frame number, which puts the same value in both channels.
    std::vector<float> s(2 * 4410);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = c.amplitude * std::sin(0.05f * static_cast<float>(i / 2));
    const std::vector<float> in = s;
    lim.process(s.data(), 4410, 2);
    float peak = 0.0f;
    for (float x : s) peak = std::max(peak, std::fabs(x));
    EXPECT_LE(peak, lim.ceiling()) << c.what;
    // A mix under the ceiling must come out bit for bit the same, hence the exact comparison. A
    // loud one must stay above 0.8 of the ceiling, or a limiter that simply muted everything would
    // pass.
    if (c.unchanged)
      EXPECT_EQ(s, in) << c.what;
    else
      EXPECT_GT(peak, 0.8f * lim.ceiling()) << c.what << ": still loud, only limited";
  }
}

TEST(Limiter, RecoversAfterABurstAndSilencesBrokenSamples) {
  sky::audio::Limiter lim(44100, 0.89f, 0.25f);
  std::vector<float> burst(2 * 100, 3.0f);
  lim.process(burst.data(), 100, 2);
  // The gain that brings 3.0 down to the ceiling: 0.89 / 3.0 is about 0.297.
  EXPECT_NEAR(lim.gain(), 0.89f / 3.0f, 1e-3);
  std::vector<float> quiet(2 * 44100, 0.1f);
  lim.process(quiet.data(), 44100, 2);
  EXPECT_GT(lim.gain(), 0.98f) << "a second later the mix is back to its own level";
  // Two stereo frames, each with one broken and one good sample. All four must come out as zero:
  // the good sample is silenced with its frame. A NaN left in would fail too, as it equals
  // nothing.
  float broken[4] = {NAN, 0.5f, INFINITY, -0.5f};
  lim.process(broken, 2, 2);
  for (float x : broken) EXPECT_EQ(x, 0.0f);
}

// The audio device opened on SDL's disk driver: what would reach the
// speakers is written to a file as float stereo.
class DiskMix : public ::testing::Test {
 protected:
  // The variables have to be in place before record() makes the audio system, since SDL reads them
  // when it opens the device.
  void SetUp() override {
    sky::registerAudioTypes();
    dir.roster({"Main"});
    file = (dir.path() / "mix.raw").string();
    saveEnv("SDL_AUDIODRIVER", "disk");
    saveEnv("SDL_DISKAUDIOFILE", file.c_str());
  }
  void TearDown() override {
    // An empty saved value stands for a variable that was not set, so it is removed rather than
    // set to nothing.
    for (auto& [k, v] : saved) v.empty() ? unsetenv(k.c_str()) : setenv(k.c_str(), v.c_str(), 1);
  }
  void saveEnv(const char* key, const char* value) {
    const char* before = std::getenv(key);
    // The old value is copied into saved before setenv runs, because setenv may invalidate the
    // pointer getenv returned.
    saved.emplace_back(key, before ? before : "");
    setenv(key, value, 1);
  }

  // Plays `start` on a fresh run for `seconds` of real time and returns the
  // samples the device got.
  template <typename Start>
  std::vector<float> record(const std::string& settingsJson, double seconds, Start start) {
    dir.write("Main.json", R"({"objects": [
      {"name": "Music", "components": [{"type": "SoundSource", "clip": "music/meadow.ogg", "loop": true}]},
      {"name": "Effects", "components": [{"type": "SoundSource"}]}]})");
    {
      // The runtime lives only inside this block, so its audio system is gone before the recording
      // is read.
      auto rt = skytest::makeRuntime((dir.path() / "roster.json").string());
      std::string err;
      const std::string path = dir.write("settings.json", settingsJson);
      auto settings = sky::Settings::load(path, &err);
      EXPECT_TRUE(settings) << err;
      if (!settings) return {};
      // False asks for a real device, here the disk driver; the headless tests in the sound tests
      // pass true.
      auto sys = sky::makeAudioSystem(*rt, false, *settings, &err);
      EXPECT_TRUE(sys) << err;
      rt->addSystem(std::move(sys));
      auto mix = sky::makeSoundMixService(*settings, "", &err);
      EXPECT_TRUE(mix) << err;
      rt->addSystem(std::move(mix));
      std::vector<sky::LoadError> errors;
      EXPECT_TRUE(rt->openFirst(0, errors)) << skytest::errorsText(errors);
      if (!sky::AudioService::instance().backend()) {
        // A fatal ASSERT cannot be used in a function that returns a value, so the failure is
        // recorded and an empty recording returned.
        ADD_FAILURE() << "the disk driver did not open";
        return {};
      }
      rt->frame();
      start(*rt);
      // The driver writes at the device's pace; on a loaded machine it may
      // fall behind, so wait for the samples rather than for the clock.
      const auto want = static_cast<std::uintmax_t>(seconds * 44100.0) * 2 * sizeof(float);
      // For one second want is 44100 frames of 2 channels of 4 bytes, 352800 bytes. The wait gives
      // up after 20 seconds, and what was written by then is returned.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      std::error_code ec;
      while (std::chrono::steady_clock::now() < until &&
             (!std::filesystem::exists(file, ec) || std::filesystem::file_size(file, ec) < want))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<float> samples;
    float x;
    while (in.read(reinterpret_cast<char*>(&x), sizeof x)) samples.push_back(x);
    return samples;
  }

  // An empty recording gives 0, which would satisfy an upper bound, so the pile-up test checks the
  // size first.
  static float peak(const std::vector<float>& s) {
    float p = 0.0f;
    for (float x : s) p = std::max(p, std::fabs(x));
    return p;
  }

  skytest::SceneDir dir;
  std::string file;
  std::vector<std::pair<std::string, std::string>> saved;
};

sky::SoundSource* source(sky::Runtime& rt, const char* name) { return rt.scene()->find(name)->get<sky::SoundSource>(); }

TEST_F(DiskMix, EveryEffectAtOnceOverTheMusicStaysUnderFullScale) {
  const auto samples = record("{}", 1.0, [](sky::Runtime& rt) {
    source(rt, "Music")->play();
    const char* loud[] = {"sounds/win.wav",  "sounds/lose.wav", "sounds/fall.wav",     "sounds/checkpoint.wav",
                          "sounds/coin.wav", "sounds/jump.wav", "sounds/purchase.wav", "sounds/denied.wav"};
    // Three rounds of eight clips put 24 one-shots on a single source, over the music.
    for (int round = 0; round < 3; ++round)
      for (const char* clip : loud) source(rt, "Effects")->playOneShot({clip});
  });
  ASSERT_GT(samples.size(), 44100u / 2) << "half a second at least was mixed";
  const float p = peak(samples);
  EXPECT_LT(p, 0.9f) << "no sample near full scale";
  // Without this lower bound a quiet mix would pass the check above and prove nothing about the
  // limiter.
  EXPECT_GT(p, 0.8f) << "the pile-up is loud, only held under the ceiling";
}

TEST_F(DiskMix, TheMusicLevelScalesTheMusicAndZeroSilencesIt) {
  const auto play = [](sky::Runtime& rt) { source(rt, "Music")->play(); };
  const float full = peak(record("{}", 0.6, play));
  const float half = peak(record(R"({"audio": {"musicVolume": 50}})", 0.6, play));
  const float none = peak(record(R"({"audio": {"musicVolume": 0, "effectsVolume": 100}})", 0.6, play));
  EXPECT_GT(full, 0.2f) << "music alone sits well under the ceiling but is heard";
  // The bound also keeps the limiter out of the next comparison: it leaves mixes this quiet
  // unchanged, so the level alone decides the ratio.
  EXPECT_LT(full, 0.5f) << "music sits about 6 dB under the effects";
  // Comparing a ratio cancels the track's own loudness. Anything from 0.42 to 0.58 passes.
  EXPECT_NEAR(half / full, 0.5f, 0.08f);
  EXPECT_EQ(none, 0.0f);
}

}  // namespace
