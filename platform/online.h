// Online play: the player's online settings and HTTP requests to the game's
// server. Online is off until the player turns it on in the settings file
// ("online": {"enabled": true, "server": "http://..."}); while it is off no
// request leaves the machine.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace sky {

struct OnlineSettings {
  bool enabled = false;
  // "http://host:port" or "https://host", no trailing slash; without one in
  // the settings, SKYHOP_SERVER (the web page sets it from its
  // "skyhop-server" meta tag).
  std::string server;
  std::string name;  // the name to sign up with; "" lets the game choose
};

const OnlineSettings& onlineSettings();

// A fingerprint of the game's levels, the one the server checks runs by.
const std::string& contentFingerprint();

struct HttpAnswer {
  int status = 0;  // 0: no answer (offline, refused, timed out)
  std::string body;
  std::string error;  // why there is no answer
};

class Http {
 public:
  using Headers = std::vector<std::pair<std::string, std::string>>;
  using Done = std::function<void(const HttpAnswer&)>;
  virtual ~Http() = default;
  // Sends to the server of the settings (`path` starts with "/") in the
  // background; `done` runs on the game's thread between frames once the
  // answer is in. With online off it answers at once with status 0.
  virtual void request(const std::string& method, const std::string& path, Headers headers, std::string body,
                       Done done) = 0;
  // Requests sent and not yet answered.
  virtual int pending() const = 0;
  // The player turns online play on or off; kept in their settings. False,
  // with the reason, when it cannot be (no server address is known).
  virtual bool setEnabled(bool on, std::string* why) = 0;
};

Http& http();

}  // namespace sky
