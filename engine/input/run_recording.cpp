/*
 * Turns one scene's run into text, and such text back into frame times. While a scene is active,
 * RunRecorder folds equal frame deltas into repeat counts and leaves the inputs to an in-memory
 * InputRecorder; header, deltas and script are joined only when the text is asked for. A scene
 * change stores the finished text in one slot shared by the process. In the other direction,
 * parseRunRecording checks a text and expands its deltas, and RecordedFrames hands deltas out one
 * per frame and then asks the run to quit.
 */
#include "engine/input/run_recording.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/scene.h"
#include "engine/core/virtual_input.h"
#include "engine/input/input_system.h"
#include "engine/loop/runtime.h"
#include "platform/clock.h"

namespace sky {

namespace {

// The newline is part of the match, so a first line ending in "run 10" is refused too.
constexpr std::string_view kMagic = "# skyhop run 1\n";
constexpr int kTokensPerLine = 64;

// One slot for the process, shared by all recorders: a reference got from lastSceneRun() shows the
// newer run once another scene is left.
SceneRun& lastRun() {
  static SceneRun run;
  return run;
}

// Whole microseconds when that gives the value back exactly.
void appendDelta(std::string& out, float v, std::int64_t repeat) {
  char buf[64];
  const double us = std::round(static_cast<double>(v) * 1e6);
  // Repeats parseDelta's arithmetic, so whole microseconds are written only if they read back as
  // the same float. 0.016667f becomes 16667; 1/60 also rounds to 16667 but is another float, so it
  // is written in hexadecimal.
  if (us >= 0.0 && us <= 1e6 && static_cast<float>(us / 1e6) == v)
    std::snprintf(buf, sizeof buf, "%" PRId64, static_cast<std::int64_t>(us));
  else
    std::snprintf(buf, sizeof buf, "%a", static_cast<double>(v));
  out += buf;
  if (repeat > 1) out += "*" + std::to_string(repeat);
}

// Reads one token: "16666*3" gives 0.016666 s and a repeat of 3; without a star the repeat is 1.
// Both number forms stop at 0.1 s.
bool parseDelta(std::string_view tok, float& value, std::int64_t& repeat) {
  repeat = 1;
  const std::size_t star = tok.find('*');
  std::string v(tok.substr(0, star));
  if (star != std::string_view::npos) {
    const std::string r(tok.substr(star + 1));
    char* end = nullptr;
    const long long n = std::strtoll(r.c_str(), &end, 10);
    // A count too long for strtoll comes back as its largest value, so the upper limit catches it
    // as well.
    if (r.empty() || *end || n < 1 || n > static_cast<long long>(kMaxRecordedFrames)) return false;
    repeat = n;
  }
  if (v.empty()) return false;
  char* end = nullptr;
  if (v.find_first_of(".xXpP") == std::string::npos) {
    const long long us = std::strtoll(v.c_str(), &end, 10);
    if (*end || us < 0 || us > 100000) return false;
    value = static_cast<float>(static_cast<double>(us) / 1e6);
    return true;
  }
  const double d = std::strtod(v.c_str(), &end);
  // The negated range also refuses NaN.
  if (*end || !(d >= 0.0 && d <= 0.1)) return false;
  value = static_cast<float>(d);
  // The text must name a float exactly: 0x1p-6 passes, but 0.05 fails because no float equals the
  // double it reads as.
  return static_cast<double>(value) == d;
}

}  // namespace

const SceneRun& lastSceneRun() { return lastRun(); }

bool isRunRecording(std::string_view text) { return text.substr(0, kMagic.size()) == kMagic; }

// Looks only at lines that start with "# "; the script lines are kept in the result but not
// checked here. A repeated scene or clock line replaces the earlier one, while dt lines add up in
// order.
std::optional<RunRecording> parseRunRecording(std::string_view text, const std::string& file, std::string* error) {
  auto fail = [&](int line, const std::string& why) -> std::optional<RunRecording> {
    if (error) *error = file + ":" + std::to_string(line) + ": " + why;
    return std::nullopt;
  };
  if (!isRunRecording(text)) return fail(1, "not a run recording (no '# skyhop run 1' line)");
  RunRecording r;
  bool haveScene = false, haveClock = false;
  std::size_t pos = 0;
  int lineNo = 0;
  while (pos < text.size()) {
    const std::size_t nl = text.find('\n', pos);
    const std::string_view line = text.substr(pos, nl == std::string_view::npos ? text.size() - pos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() : nl + 1;
    ++lineNo;
    if (line.substr(0, 2) != "# ") continue;
    const std::string body(line.substr(2));
    if (body.rfind("scene ", 0) == 0) {
      char name[128];
      int index = -1;
      if (std::sscanf(body.c_str(), "scene %127s %d", name, &index) != 2 || index < -1)
        return fail(lineNo, "expected '# scene NAME INDEX'");
      r.scene = name;
      r.buildIndex = index;
      haveScene = true;
    } else if (body.rfind("clock ", 0) == 0) {
      const std::string rest = body.substr(6);
      char* end = nullptr;
      const long long frames = std::strtoll(rest.c_str(), &end, 10);
      char* end2 = nullptr;
      const double scaled = std::strtod(end, &end2);
      char* end3 = nullptr;
      const double unscaled = std::strtod(end2, &end3);
      while (*end3 == ' ') ++end3;
      // Each number starts where the one before it stopped, so an end pointer that did not move
      // means a missing number.
      if (end == rest.c_str() || end2 == end || end3 == end2 || *end3 || frames < 0 ||
          !(scaled >= 0.0 && scaled < 1e7) || !(unscaled >= 0.0 && unscaled < 1e7))
        return fail(lineNo, "expected '# clock FRAMES SCALED UNSCALED' with times from 0 to 10^7 s");
      r.startFrame = frames;
      r.startScaled = scaled;
      r.startUnscaled = unscaled;
      haveClock = true;
    } else if (body.rfind("dt ", 0) == 0) {
      std::size_t p = 3;
      while (p < body.size()) {
        const std::size_t sp = body.find(' ', p);
        const std::string_view tok =
            std::string_view(body).substr(p, sp == std::string::npos ? std::string::npos : sp - p);
        p = sp == std::string::npos ? body.size() : sp + 1;
        if (tok.empty()) continue;
        float v = 0.0f;
        std::int64_t n = 1;
        if (!parseDelta(tok, v, n)) return fail(lineNo, "bad frame delta '" + std::string(tok) + "'");
        // Tested before the insert, so that a short token with a large repeat cannot grow the
        // vector past the limit.
        if (r.deltas.size() + static_cast<std::size_t>(n) > kMaxRecordedFrames)
          return fail(lineNo, "more than " + std::to_string(kMaxRecordedFrames) + " frames");
        r.deltas.insert(r.deltas.end(), static_cast<std::size_t>(n), v);
      }
    }
  }
  if (!haveScene) return fail(lineNo, "no '# scene' line");
  if (!haveClock) return fail(lineNo, "no '# clock' line");
  if (r.deltas.empty()) return fail(lineNo, "no frames");
  r.script = std::string(text);
  return r;
}

// ---- recording ----------------------------------------------------------------

RunRecorder::RunRecorder() : input_(InputRecorder::inMemory()) {}
RunRecorder::~RunRecorder() = default;

// Moves the pending run of equal deltas (last_, repeat_) into deltas_ as one token. Token 0 opens
// the first "# dt " line and token 64 the second, which keeps the lines short.
void RunRecorder::flushDelta() {
  if (repeat_ == 0) return;
  if (deltaTokens_ % kTokensPerLine == 0)
    deltas_ += deltaTokens_ == 0 ? "# dt " : "\n# dt ";
  else
    deltas_ += ' ';
  appendDelta(deltas_, last_, repeat_);
  ++deltaTokens_;
  repeat_ = 0;
}

// Adds the pending run to a copy instead of flushing it, so recording can go on and later equal
// deltas still join that run. The separators must match those in flushDelta. Empty before the
// first frame and after a limit was reached.
std::string RunRecorder::current() const {
  if (!recording_ || tooLong_ || frames_ == 0) return {};
  std::string out = header_ + deltas_;
  if (repeat_ > 0) {
    out += deltaTokens_ % kTokensPerLine == 0 ? (deltaTokens_ == 0 ? "# dt " : "\n# dt ") : " ";
    appendDelta(out, last_, repeat_);
  }
  out += '\n';
  out += input_->text();
  return out;
}

// current() has to run before recording_ is cleared, as it returns nothing once the flag is off. A
// scene left without frames still replaces the last run, with an empty recording.
void RunRecorder::finishScene() {
  if (!recording_) return;
  SceneRun& run = lastRun();
  run.scene = scene_;
  run.buildIndex = buildIndex_;
  run.recording = current();
  recording_ = false;
}

// The old scene's recording is closed first, because everything it is built from is overwritten
// below.
void RunRecorder::sceneActivated(Runtime& rt, Scene& s) {
  finishScene();
  buildIndex_ = s.buildIndex();
  // A player-made level goes by its kind, not its file: the path is the
  // player's business, and a server replays it from the level's design.
  scene_ = buildIndex_ < 0 ? kUserLevelScene : s.name();
  char buf[160];
  // %a writes a double without loss, so the replay can start from exactly the same clock.
  std::snprintf(buf, sizeof buf, "# clock %" PRId64 " %a %a\n", gameClock().frameCount(), rt.clock().scaledSeconds(),
                rt.clock().unscaledSeconds());
  header_ = std::string(kMagic) + "# scene " + scene_ + " " + std::to_string(buildIndex_) + "\n" + buf;
  deltas_.clear();
  deltas_.reserve(64 * 1024);
  deltaTokens_ = 0;
  repeat_ = 0;
  frames_ = 0;
  tooLong_ = false;
  recording_ = true;
  input_->restart();
  input_->sceneActivated(scene_);
  input_->heldNow(VirtualInput::instance());
}

// Deltas are compared exactly, since a replay needs the same bits. Forty frames with a delta of
// zero become the single token 0*40.
void RunRecorder::afterLateFrame(Runtime&) {
  if (!recording_ || tooLong_) return;
  const float dt = gameClock().deltaTime();
  if (repeat_ > 0 && dt == last_) {
    ++repeat_;
  } else {
    flushDelta();
    last_ = dt;
    repeat_ = 1;
  }
  ++frames_;
  input_->capture(VirtualInput::instance());
  // Final for this scene: from here on current() gives empty text rather than a recording cut
  // short.
  if (frames_ >= kMaxRecordedFrames || deltas_.size() + input_->text().size() > kMaxRecordingBytes) tooLong_ = true;
}

// ---- replay ---------------------------------------------------------------------

float RecordedFrames::nextFrameDelta() {
  if (next_ < deltas_.size()) return deltas_[next_++];
  ++next_;
  return 1.0f / 60.0f;
}

void RecordedFrames::afterLateFrame(Runtime& rt) {
  // Quits in the frame that used the last delta: with three deltas, the third nextFrameDelta()
  // leaves next_ at 3, and this test holds at the end of that same frame.
  if (next_ >= deltas_.size()) rt.requestQuit();
}

}  // namespace sky
