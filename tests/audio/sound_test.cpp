// SoundSource play state, layered one-shots, volumes and music, headless
// and through a recording backend; clip lengths; the audio device path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "engine/loop/settings.h"
#include "engine/audio/audio_service.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/clip_length.h"
#include "engine/core/log_sink.h"
#include "engine/scene/assets.h"
#include "platform/sound.h"
#include "tests/support/test_runtime.h"

namespace {

using sky::SoundSource;

// Hears nothing; remembers what it was told.
class RecordingBackend final : public sky::AudioBackend {
 public:
  struct Voice {
    std::string clip;
    bool music, loop;
    float volume;
    bool stopped = false;
  };
  // Entries stay after a stop, so a test can still look at a voice that has ended. Handles count
  // up from 1 in order of start, which lets the tests say voices[2] for the second sound started.
  std::map<int, Voice> voices;
  int next = 1;
  int start(const std::string& clip, bool music, bool loop, float volume) override {
    voices[next] = {clip, music, loop, volume};
    return next++;
  }
  // A handle that was never given out makes at() throw, so a stray call fails the test instead of
  // quietly creating a voice.
  void setVolume(int h, bool, float v) override { voices.at(h).volume = v; }
  void stop(int h, bool) override { voices.at(h).stopped = true; }
  void forget(int, bool) override {}
  // Only an explicit stop() takes a voice out of the count. forget() does nothing here, so a
  // forgotten voice still counts as sounding.
  int sounding() const {
    int n = 0;
    for (const auto& [h, v] : voices) n += v.stopped ? 0 : 1;
    return n;
  }
};

class Audio : public ::testing::Test {
 protected:
  void SetUp() override {
    sky::registerAudioTypes();
    dir.roster({"Main"});
  }
  // The service is shared by the whole process and holds a plain pointer to a backend that lives
  // on a test's stack. It is cleared here so that it cannot reach the next test, even when an
  // ASSERT left the body early.
  void TearDown() override { sky::AudioService::instance().setBackend(nullptr); }

  // Takes the text of one or more JSON objects separated by commas and puts it in the scene's
  // objects array. The audio system is made headless and added before the scene opens. Nothing has
  // started yet on return: the caller runs the first frame.
  std::unique_ptr<sky::Runtime> open(const std::string& objects) {
    dir.write("Main.json", R"({"objects": [)" + objects + "]}");
    auto rt = skytest::makeRuntime((dir.path() / "roster.json").string());
    std::string err;
    auto sys = sky::makeAudioSystem(*rt, true, sky::Settings::empty(), &err);
    EXPECT_TRUE(sys) << err;
    rt->addSystem(std::move(sys));
    std::vector<sky::LoadError> errors;
    EXPECT_TRUE(rt->openFirst(0, errors)) << skytest::errorsText(errors);
    return rt;
  }
  SoundSource* source(sky::Runtime& rt, const char* name) { return rt.scene()->find(name)->get<SoundSource>(); }

  skytest::SceneDir dir;
};

// The first frame starts Music by itself at half volume, while Effects has no clip and stays quiet
// until a test gives it one.
constexpr const char* kMusicAndEffects = R"(
  {"name": "Music", "components": [{"type": "SoundSource", "clip": "music/meadow.ogg", "loop": true,
                                    "playOnStart": true, "volume": 0.5}]},
  {"name": "Effects", "components": [{"type": "SoundSource"}]})";

TEST_F(Audio, OneShotsLayerOverTheMainSoundOnOneSource) {
  auto rt = open(kMusicAndEffects);
  rt->frame();
  SoundSource* music = source(*rt, "Music");
  ASSERT_TRUE(music->isPlaying());
  ASSERT_EQ(music->playLog().size(), 1u);
  EXPECT_EQ(music->playLog()[0].kind, SoundSource::Played::kPlay);
  EXPECT_EQ(music->playLog()[0].clip, "music/meadow.ogg");
  EXPECT_FLOAT_EQ(music->playLog()[0].volume, 0.5f);

  // Two coins in quick succession overlap on the same source, over the music.
  music->playOneShot({"sounds/coin.wav"});
  rt->frame();
  music->playOneShot({"sounds/coin.wav"}, 0.5f);
  // The music and two coins: the first coin is only one frame old.
  EXPECT_EQ(music->voicesPlaying(), 3);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(music->oneShotCount(), 2);
  // A one-shot's volume is multiplied by its source's: 0.5 times 0.5.
  EXPECT_FLOAT_EQ(music->playLog().back().volume, 0.25f);

  // coin.wav is 0.32 s: both have ended 21 frames later; the music goes on.
  rt->runFrames(21);
  EXPECT_EQ(music->voicesPlaying(), 1);
  EXPECT_TRUE(music->isPlaying());

  // play() restarts the main sound only; stop() ends everything.
  music->playOneShot({"sounds/win.wav"});
  music->play();
  // The restarted music and the win sound, which play() left running.
  EXPECT_EQ(music->voicesPlaying(), 2);
  // Counts the start by playOnStart and this call; one-shots have their own counter.
  EXPECT_EQ(music->playCount(), 2);
  music->stop();
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(music->voicesPlaying(), 0);
  EXPECT_EQ(music->playLog().back().kind, SoundSource::Played::kStop);
}

TEST_F(Audio, ANonLoopingClipEndsAfterItsLength) {
  auto rt = open(kMusicAndEffects);
  rt->frame();
  SoundSource* fx = source(*rt, "Effects");
  EXPECT_FALSE(fx->isPlaying());
  fx->clip = {"sounds/checkpoint.wav"};  // 0.75 s
  fx->play();
  // At 60 frames a second 0.75 s is 45 frames, so the clip still plays after 44 and has ended
  // after 46.
  rt->runFrames(44);
  EXPECT_TRUE(fx->isPlaying());
  rt->runFrames(2);
  EXPECT_FALSE(fx->isPlaying());
  // Looping keeps it going.
  fx->loop = true;
  fx->play();
  // Two seconds, well past the clip's own end.
  rt->runFrames(120);
  EXPECT_TRUE(fx->isPlaying());
}

TEST_F(Audio, VolumeChangesReachEverythingPlayingAtOnce) {
  // Declared before the runtime, so it is destroyed after it: sources that stop while the scene is
  // torn down still have a backend to call.
  RecordingBackend backend;
  auto rt = open(kMusicAndEffects);
  // It has to be in place before the first frame, or the start of the music would go unrecorded.
  sky::AudioService::instance().setBackend(&backend);  // in place of the headless silence
  rt->frame();
  SoundSource* music = source(*rt, "Music");
  music->playOneShot({"sounds/jump.wav"}, 0.5f);
  // What the device is told carries the mix's trims: music under the effects.
  constexpr float kMusic = sky::AudioService::kMusicTrim, kFx = sky::AudioService::kEffectsTrim;
  // Handle 1 is the music and 2 the jump. The jump counts as an effect although the Music source
  // played it, so it gets the effects trim: 0.5 of the source times 0.5 of the shot gives 0.25.
  ASSERT_EQ(backend.voices.size(), 2u);
  EXPECT_TRUE(backend.voices[1].music && backend.voices[1].loop);
  EXPECT_FLOAT_EQ(backend.voices[1].volume, 0.5f * kMusic);
  EXPECT_FALSE(backend.voices[2].music);
  EXPECT_FLOAT_EQ(backend.voices[2].volume, 0.25f * kFx);

  music->setVolume(0.0f);
  EXPECT_FLOAT_EQ(backend.voices[1].volume, 0.0f);
  EXPECT_FLOAT_EQ(backend.voices[2].volume, 0.0f);
  // The one-shot returns at half, not full: its own 0.5 is kept apart from the source's volume and
  // survives the spell at zero.
  music->setVolume(1.0f);
  EXPECT_FLOAT_EQ(backend.voices[1].volume, kMusic);
  EXPECT_FLOAT_EQ(backend.voices[2].volume, 0.5f * kFx);
  // The player's levels apply at once to each kind alone.
  sky::AudioService::instance().setLevels(0.5f, 0.0f);
  EXPECT_FLOAT_EQ(backend.voices[1].volume, 0.5f * kMusic);
  EXPECT_FLOAT_EQ(backend.voices[2].volume, 0.0f);
  // Besides checking that the effect comes back, this returns the shared service to full levels
  // for the tests that follow.
  sky::AudioService::instance().setLevels(1.0f, 1.0f);
  EXPECT_FLOAT_EQ(backend.voices[2].volume, 0.5f * kFx);
  // Values outside 0 to 1 are clamped to the nearest end, not refused.
  music->setVolume(7.0f);
  EXPECT_EQ(music->volume(), 1.0f);
  music->setVolume(-2.0f);
  EXPECT_EQ(music->volume(), 0.0f);
  // A silent source still plays: it is heard again once its volume is up.
  EXPECT_TRUE(music->isPlaying());
}

TEST_F(Audio, OnlyOneMusicStreamAndDestroyedSourcesFallSilent) {
  RecordingBackend backend;
  auto rt = open(std::string(kMusicAndEffects) + R"(,
    {"name": "Other", "components": [{"type": "SoundSource", "clip": "music/spooky.ogg", "loop": true}]})");
  sky::AudioService::instance().setBackend(&backend);
  rt->frame();
  SoundSource* first = source(*rt, "Music");
  SoundSource* second = source(*rt, "Other");
  first->playOneShot({"sounds/coin.wav"});
  // Starting a second music clip ends the first one. Handles so far: 1 is the meadow music, 2 the
  // coin, 3 the spooky music.
  second->play();
  EXPECT_FALSE(first->isPlaying());
  EXPECT_TRUE(second->isPlaying());
  EXPECT_TRUE(backend.voices[1].stopped);
  EXPECT_EQ(first->voicesPlaying(), 1) << "the layered coin goes on";

  rt->scene()->find("Other")->destroy();
  // The destroyed object's voice is expected to be stopped once this frame has run.
  rt->frame();
  EXPECT_TRUE(backend.voices[3].stopped);
  // Only the coin is left.
  EXPECT_EQ(sky::AudioService::instance().totalVoices(), 1);
  rt.reset();  // the scene ends: nothing stays playing
  EXPECT_EQ(sky::AudioService::instance().totalVoices(), 0);
  // The coin has not had time to run out, and this backend ignores forget(), so zero here means
  // the coin was explicitly stopped with its scene.
  EXPECT_EQ(backend.sounding(), 0);
}

TEST_F(Audio, ScenesNameBadClipsAndTheFieldVolumeIsClamped) {
  struct Bad {
    const char* clip;
    const char* expected;
  };
  // Each clip is pasted in as a raw JSON value, so strings bring their own quotes and 3 arrives as
  // a number. The cases are a file that is not there, one in the wrong folder and a value of the
  // wrong type.
  for (const Bad& b : {Bad{"\"sounds/missing.wav\"", "/objects/0/components/0/clip"},
                       Bad{"\"scenes/boot.json\"", "a sound file under assets/sounds/ or assets/music/"},
                       Bad{"3", "expected a path to a sound file under assets/"}}) {
    dir.write("Main.json",
              std::string(R"({"objects": [{"name": "S", "components": [{"type": "SoundSource", "clip": )") + b.clip +
                  "}]}]}");
    // No audio system is added: the clip is checked while the scene loads, and the error names the
    // scene file.
    auto rt = skytest::makeRuntime((dir.path() / "roster.json").string());
    std::vector<sky::LoadError> errors;
    EXPECT_FALSE(rt->openFirst(0, errors));
    const std::string text = skytest::errorsText(errors);
    EXPECT_NE(text.find(b.expected), std::string::npos) << text;
    EXPECT_NE(text.find("Main.json"), std::string::npos) << text;
  }
  // A volume of 3 is no error, unlike a bad clip: the scene opens and the source plays at 1.
  auto rt = open(R"({"name": "S", "components": [{"type": "SoundSource", "volume": 3}]})");
  EXPECT_EQ(source(*rt, "S")->volume(), 1.0f);
}

TEST_F(Audio, ClipLengthsFromWaveAndOggHeaders) {
  std::string why;
  auto coin = sky::soundFileSeconds(sky::assetsRoot() + "/sounds/coin.wav", &why);
  ASSERT_TRUE(coin) << why;
  EXPECT_NEAR(*coin, 0.32, 0.01);
  // A stage's track outlasts most of a level before it comes round again.
  struct Track {
    const char* path;
    double seconds;
  };
  for (const Track& t : {Track{"music/meadow.ogg", 80.0}, Track{"music/orchard.ogg", 76.8},
                         Track{"music/spooky.ogg", 91.43}, Track{"music/menu.ogg", 40.0}}) {
    auto len = sky::soundFileSeconds(sky::assetsRoot() + "/" + t.path, &why);
    ASSERT_TRUE(len) << t.path << ": " << why;
    EXPECT_NEAR(*len, t.seconds, 0.05) << t.path;
  }
  // A bad header, a file that ends after its first four bytes and a missing file each give no
  // length instead of a wrong one.
  const std::string junk = dir.write("junk.wav", "RIFF\x10\0\0\0WAVEnothing here");
  EXPECT_FALSE(sky::soundFileSeconds(junk, &why));
  EXPECT_NE(why.find("WAVE"), std::string::npos) << why;
  EXPECT_FALSE(sky::soundFileSeconds(dir.write("short.ogg", "OggS"), &why));
  EXPECT_FALSE(sky::soundFileSeconds((dir.path() / "none.wav").string(), &why));
}

TEST_F(Audio, AnUnreadableClipPlaysSilentlyWithOneWarning) {
  // The file passes the scene check but is no sound.
  const std::string root = (dir.path() / "assets").string();
  // Placed under sounds/ in a temporary assets root, so the clip's path is acceptable and only the
  // content is bad.
  dir.write("assets/sounds/broken.wav", "this is not a wave file");
  const std::string oldRoot = sky::assetsRoot();
  sky::setAssetsRoot(root);
  std::vector<std::string> warnings;
  auto old = sky::setLogSink([&](sky::LogLevel l, std::string_view line) {
    if (l == sky::LogLevel::Warning) warnings.emplace_back(line);
  });
  {
    // The block ends the runtime while the temporary root and the log sink are still in place.
    RecordingBackend backend;
    auto rt = open(R"({"name": "S", "components": [{"type": "SoundSource", "clip": "sounds/broken.wav"}]})");
    sky::AudioService::instance().setBackend(&backend);
    rt->frame();
    SoundSource* s = source(*rt, "S");
    s->play();
    // The same broken clip a second time, which must not add a second warning.
    s->playOneShot(s->clip);
    rt->frame();
    EXPECT_FALSE(s->isPlaying());
    // The play is counted although nothing is heard, so game code that looks at the count sees the
    // same as with a good file.
    EXPECT_EQ(s->playCount(), 1);
    s->playOneShot({});  // no clip: a warning, nothing played
    // Only the call with a clip was counted.
    EXPECT_EQ(s->oneShotCount(), 1);
    // The backend is a local of this block, so the service must let go of it before the block
    // ends.
    sky::AudioService::instance().setBackend(nullptr);
  }
  // Sink and root are put back before the assertions below, which may leave the test early.
  sky::setLogSink(old);
  sky::setAssetsRoot(oldRoot);
  // One for the broken file, shared by play() and playOneShot(), and one for the call without a
  // clip.
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("sounds/broken.wav"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("plays silently"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find("playOneShot() without a clip"), std::string::npos) << warnings[1];
}

TEST_F(Audio, SettingsAreCheckedAndAMissingDeviceMeansSilence) {
  auto rt = skytest::makeRuntime((dir.path() / "roster.json").string());
  struct Bad {
    const char* json;
    const char* expected;
  };
  for (const Bad& b :
       {Bad{R"({"audio": {"frequency": 5}})", ": /audio/frequency: expected a whole number"},
        Bad{R"({"audio": {"enabled": "yes"}})", ": /audio/enabled: expected true or false"},
        Bad{R"({"audio": {"volume": 1}})", ": /audio/volume: unknown key"},
        Bad{R"({"audio": {"musicVolume": 101}})", ": /audio/musicVolume: expected a whole number from 0 to 100"},
        Bad{R"({"audio": {"effectsVolume": 0.5}})", ": /audio/effectsVolume: expected a whole number"}}) {
    const std::string path = dir.write("s.json", b.json);
    std::string err;
    auto settings = sky::Settings::load(path, &err);
    // Loading succeeds because the file is valid JSON; the audio section is checked only when the
    // audio system is made. That check runs for a headless system too, hence true below.
    ASSERT_TRUE(settings) << err;
    EXPECT_EQ(sky::makeAudioSystem(*rt, true, *settings, &err), nullptr);
    EXPECT_NE(err.find(path + b.expected), std::string::npos) << err;
  }

  // A device that cannot open: one clear line, the run goes on silent.
  const char* before = std::getenv("SDL_AUDIODRIVER");
  // A copy, because the setenv below may invalidate what getenv returned.
  const std::string saved = before ? before : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::vector<std::string> warnings;
  auto old = sky::setLogSink([&](sky::LogLevel l, std::string_view line) {
    if (l == sky::LogLevel::Warning) warnings.emplace_back(line);
  });
  std::string err;
  auto sys = sky::makeAudioSystem(*rt, false, sky::Settings::empty(), &err);
  // The sink writes to a local vector and the driver variable affects the whole process, so both
  // are restored before the first ASSERT can return.
  sky::setLogSink(old);
  if (before)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
  // A device that fails to open still yields a system, only without a backend. Bad settings above
  // yielded none.
  ASSERT_TRUE(sys) << err;
  EXPECT_EQ(sky::AudioService::instance().backend(), nullptr);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("the game runs silent"), std::string::npos) << warnings[0];
}

TEST_F(Audio, TheMixerPlaysEffectsAndMusicOnADummyDevice) {
  const char* before = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = before ? before : "";
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    // The scene is opened by hand because open() makes a headless system, and this test needs the
    // real mixer. SDL's dummy driver accepts sound without any hardware.
    dir.write("Main.json", std::string(R"({"objects": [)") + kMusicAndEffects + "]}");
    auto rt = skytest::makeRuntime((dir.path() / "roster.json").string());
    std::string err;
    auto sys = sky::makeAudioSystem(*rt, false, sky::Settings::empty(), &err);
    ASSERT_TRUE(sys) << err;
    rt->addSystem(std::move(sys));
    std::vector<sky::LoadError> errors;
    ASSERT_TRUE(rt->openFirst(0, errors)) << skytest::errorsText(errors);
    ASSERT_NE(sky::AudioService::instance().backend(), nullptr) << "the dummy driver opens";
    rt->frame();
    SoundSource* music = source(*rt, "Music");
    SoundSource* fx = source(*rt, "Effects");
    // Running out of channels must do no harm: the music and the clip started after the flood are
    // both expected to be playing below.
    for (int i = 0; i < 40; ++i) fx->playOneShot({"sounds/case_tick.wav"});  // more than there are channels
    music->setVolume(0.2f);
    fx->clip = {"sounds/fall.wav"};
    fx->play();
    rt->runFrames(5);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(fx->isPlaying());
    music->stop();
    // Stopping the music leaves the fall sound to end by itself within the next second.
    rt->runFrames(60);
    EXPECT_FALSE(fx->isPlaying());
  }
  // With the runtime gone its audio system has taken its backend out of the service, so no later
  // test meets the mixer.
  EXPECT_EQ(sky::AudioService::instance().backend(), nullptr);
  if (before)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
