/*
 * Turns the text of an input script into a list of commands without running any of them. Each line
 * loses its comment, is split into words, gives up an optional wait prefix and is then checked
 * against its command's arguments. The first bad line ends the parse with an error and no partial
 * list. Scene, object, axis, button and key names are not checked here, so a misspelt one still
 * parses.
 */
#include "engine/input/input_script.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace sky {
namespace {

// The whole string must be used up, so "1.5x" and an empty string are refused, as are infinities
// and NaN. from_chars ignores the locale and takes no leading '+'.
bool toFloat(const std::string& s, float& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

bool toInt(const std::string& s, int& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e;
}

}  // namespace

const char* scriptOpName(ScriptOp op) {
  switch (op) {
    case ScriptOp::Scene: return "scene";
    case ScriptOp::Shown: return "shown";
    case ScriptOp::Hold: return "hold";
    case ScriptOp::Down: return "down";
    case ScriptOp::Up: return "up";
    case ScriptOp::Tap: return "tap";
    case ScriptOp::Key: return "key";
    case ScriptOp::Click: return "click";
    case ScriptOp::Drag: return "drag";
    case ScriptOp::Touch: return "touch";
    case ScriptOp::Ad: return "ad";
  }
  return "?";
}

std::optional<std::vector<ScriptCommand>> parseInputScript(const std::string& text, const std::string& file,
                                                           std::string* error) {
  std::vector<ScriptCommand> out;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  // Returns the empty result so that callers can write "return fail(...)". lineNo is captured by
  // reference and gives the line being parsed.
  auto fail = [&](const std::string& why) -> std::optional<std::vector<ScriptCommand>> {
    if (error) *error = file + ":" + std::to_string(lineNo) + ": " + why;
    return std::nullopt;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string line = raw;
    // A '#' starts a comment even inside a word, so names cannot contain one.
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    ScriptCommand c;
    c.line = lineNo;
    // Keeps the line with its wait and comment, unlike the stripped copy that is parsed.
    c.text = raw;
    std::size_t i = 0;
    if (w[0][0] == '+') {
      const std::string n = w[0].substr(1);
      // A trailing 's' chooses seconds: "+1.5s" sets waitSeconds to 1.5, while "+30" sets
      // waitFrames to 30 and leaves waitSeconds at -1, which marks a wait in frames. A lone "+"
      // fails as a frame count.
      if (!n.empty() && n.back() == 's') {
        // Seconds: the same script means the same at every frame rate.
        if (!toFloat(n.substr(0, n.size() - 1), c.waitSeconds) || c.waitSeconds < 0.0f || c.waitSeconds > 1e6f)
          return fail("expected seconds from 0 to 1000000 after '+', got '" + w[0] + "'");
      } else if (!toInt(n, c.waitFrames) || c.waitFrames < 0) {
        return fail("expected a frame count or seconds (+1.5s) after '+', got '" + w[0] + "'");
      }
      i = 1;
      // A wait is stored in the command it delays, so it cannot stand alone.
      if (w.size() == 1) return fail("a wait needs a command after it");
    }
    const std::string& cmd = w[i];
    const std::size_t argc = w.size() - i - 1;
    // Does not check k, so need() has to confirm the argument count first.
    auto arg = [&](std::size_t k) -> const std::string& { return w[i + 1 + k]; };
    auto need = [&](std::size_t n, const char* usage) -> bool {
      if (argc == n) return true;
      // Only the error text matters here; the caller returns nullopt itself when need() gives
      // false.
      fail(std::string("usage: ") + usage);
      return false;
    };
    if (cmd == "scene") {
      if (!need(1, "scene NAME")) return std::nullopt;
      c.op = ScriptOp::Scene;
      c.name = arg(0);
    } else if (cmd == "shown") {
      if (!need(1, "shown PATH")) return std::nullopt;
      c.op = ScriptOp::Shown;
      c.name = arg(0);
    } else if (cmd == "hold") {
      if (!need(2, "hold AXIS VALUE")) return std::nullopt;
      c.op = ScriptOp::Hold;
      c.name = arg(0);
      // Out-of-range values are refused, not clamped, so a typing slip is reported with its line.
      if (!toFloat(arg(1), c.value) || c.value < -1.0f || c.value > 1.0f)
        return fail("hold: expected a value from -1 to 1, got '" + arg(1) + "'");
    } else if (cmd == "down" || cmd == "up" || cmd == "tap") {
      if (!need(1, "down|up|tap BUTTON")) return std::nullopt;
      c.op = cmd == "down" ? ScriptOp::Down : cmd == "up" ? ScriptOp::Up : ScriptOp::Tap;
      c.name = arg(0);
    } else if (cmd == "key") {
      if (!need(1, "key KEY")) return std::nullopt;
      c.op = ScriptOp::Key;
      c.name = arg(0);
    } else if (cmd == "click") {
      if (!need(1, "click PATH")) return std::nullopt;
      c.op = ScriptOp::Click;
      c.name = arg(0);
    } else if (cmd == "drag") {
      if (!need(4, "drag PATH DX DY FRAMES")) return std::nullopt;
      c.op = ScriptOp::Drag;
      c.name = arg(0);
      if (!toFloat(arg(1), c.dx) || !toFloat(arg(2), c.dy)) return fail("drag: DX and DY must be numbers");
      // from_chars stops at the point in "2.5", so fractions are refused along with 0 and negative
      // counts.
      if (!toInt(arg(3), c.frames) || c.frames < 1) return fail("drag: FRAMES must be a whole number of at least 1");
    } else if (cmd == "touch") {
      if (!need(2, "touch PATH down|up")) return std::nullopt;
      c.op = ScriptOp::Touch;
      c.name = arg(0);
      c.word = arg(1);
      if (c.word != "down" && c.word != "up") return fail("touch: expected down or up, got '" + c.word + "'");
    } else if (cmd == "ad") {
      if (!need(1, "ad watch|skip|close")) return std::nullopt;
      c.op = ScriptOp::Ad;
      c.name = arg(0);
      if (c.name != "watch" && c.name != "skip" && c.name != "close")
        return fail("ad: expected watch, skip or close, got '" + c.name + "'");
    } else {
      return fail("unknown command '" + cmd + "'");
    }
    out.push_back(std::move(c));
  }
  return out;
}

}  // namespace sky
