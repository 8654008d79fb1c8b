// The window, online and player sections share one message shape:
// "<file>: /section/field: reason", unknown keys naming the known ones.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/loop/settings.h"
#include "engine/net/online_service.h"
#include "engine/systems/player_options_service.h"
#include "engine/window/window_system.h"

namespace {

using nlohmann::json;
using Reader = std::function<bool(const sky::Settings&, std::string*)>;

// Feeds small JSON documents to the readers of three settings sections and compares the complete
// message each one gives. window(), online() and player() fit readers with different option types
// to the one Reader signature, so a single table can hold the cases for them all. Each wrapper
// fills a fresh options object and drops it: acceptance and the message are checked here, not the
// values read.
bool window(const sky::Settings& s, std::string* e) {
  sky::WindowOptions o;
  return sky::readWindowOptions(s, o, e);
}
bool online(const sky::Settings& s, std::string* e) {
  sky::OnlineSettings o;
  return sky::readOnlineSettings(s, o, e);
}
bool player(const sky::Settings& s, std::string* e) {
  sky::PlayerOptions o;
  return sky::readPlayerOptions(s, o, e);
}

TEST(SectionReaders, FaultsAreNamedByFileAndPath) {
  // Several values sit near the edge of a rule: 0 frames per second is accepted as uncapped while
  // 5 and -1 are not, and 1280.5 is refused although it lies between 320 and 16384, because pixels
  // are whole. A server address fails with the same words for a trailing slash as for a wrong
  // type.
  const struct {
    const char* doc;
    Reader read;
    const char* message;  // "" = accepted
  } cases[] = {
      {R"({"window": {"width": 1600, "maxFps": 0, "renderScale": "auto"}})", window, ""},
      {R"({"window": {"vsnyc": true}})", window,
       "s.json: /window/vsnyc: unknown key (expected one of: vsync, width, height, fullscreen, maxFps, renderScale)"},
      {R"({"window": {"vsync": 1}})", window, "s.json: /window/vsync: expected true or false"},
      {R"({"window": {"height": 200}})", window,
       "s.json: /window/height: expected a whole number of pixels from 320 to 16384"},
      {R"({"window": {"width": 1280.5}})", window,
       "s.json: /window/width: expected a whole number of pixels from 320 to 16384"},
      {R"({"window": {"maxFps": 5}})", window,
       "s.json: /window/maxFps: expected 0 (uncapped) or a whole number of frames per second from 10 to 1000"},
      {R"({"window": {"maxFps": -1}})", window,
       "s.json: /window/maxFps: expected 0 (uncapped) or a whole number of frames per second from 10 to 1000"},
      {R"({"window": {"renderScale": 0.1}})", window,
       "s.json: /window/renderScale: expected \"auto\" or a share of the window's pixels from 0.25 to 1"},
      {R"({"window": [1]})", window, "s.json: /window: expected an object"},
      {R"({"online": {"enabled": true, "server": "https://a.example", "name": "Ann"}})", online, ""},
      {R"({"online": {"enabled": "yes"}})", online, "s.json: /online/enabled: expected true or false"},
      {R"({"online": {"server": "https://a.example/"}})", online,
       "s.json: /online/server: expected an address like \"https://skyhop.example\" (no trailing slash)"},
      {R"({"online": {"server": 7}})", online,
       "s.json: /online/server: expected an address like \"https://skyhop.example\" (no trailing slash)"},
      {R"({"online": {"name": "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"}})", online,
       "s.json: /online/name: expected a name"},
      {R"({"online": {"port": 80}})", online,
       "s.json: /online/port: unknown key (expected one of: enabled, server, name)"},
      {R"({"player": {"gameSpeed": 60, "largeText": true, "language": "de"}})", player, ""},
      {R"({"player": {"gameSpeed": 55}})", player,
       "s.json: /player/gameSpeed: expected a whole percent from 50 to 100 in steps of 10"},
      {R"({"player": {"controlSize": "big"}})", player,
       "s.json: /player/controlSize: expected a whole percent from 100 to 150"},
      {R"({"player": {"language": 3}})", player,
       "s.json: /player/language: expected one of en, de, fr, es, pt-BR, it, tr, pl"},
      {R"({"player": {"leftHanded": 1}})", player, "s.json: /player/leftHanded: expected true or false"},
  };
  for (const auto& c : cases) {
    // Built from text in memory, with no file on disk; "s.json" is just the name the messages
    // start with.
    const sky::Settings s = sky::Settings::fromDocument("s.json", json::parse(c.doc));
    std::string err;
    // An empty message marks a document to accept, so the reader must return true exactly when no
    // message is expected.
    EXPECT_EQ(c.read(s, &err), *c.message == '\0') << c.doc;
    // Compared whole and not searched, so a change of wording fails here, and an accepted document
    // must leave err empty.
    EXPECT_EQ(err, c.message) << c.doc;
    // Reads the same settings a second time, so the first read must not have changed the answer.
    EXPECT_EQ(c.read(s, nullptr), *c.message == '\0') << "a null error is allowed: " << c.doc;
  }
}

}  // namespace
