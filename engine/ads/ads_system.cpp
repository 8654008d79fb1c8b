/*
 * Connects the local ads service to the running game. The service gets the clock, tracing and
 * control of the screen as callbacks, and is ticked at the start of each frame. Script commands,
 * key presses and pointer presses become calls on it. When it asks for the screen, takeScreen
 * pauses the game clock and blocks virtual input, and later undoes just that. Pointer presses are
 * tested against the same layout the renderer draws.
 */
#include "engine/ads/ads_system.h"

#include "engine/ads/ad_overlay.h"
#include "engine/ui/ui_screen.h"

#include <SDL.h>

#include "engine/loop/runtime.h"
#include "engine/loop/sdl_events.h"
#include "engine/loop/window_size.h"
#include "engine/loop/settings.h"
#include "engine/input/script_player.h"
#include "engine/core/virtual_input.h"
#include "platform/clock.h"

namespace sky {
// The callbacks capture this and rt, so the runtime must outlive this system. script may be null,
// in which case no ad commands are registered. A headless run adds no SDL handler and leaves
// sdlHandler_ unset, which the destructor checks.
AdsSystem::AdsSystem(Runtime& rt, AdsConfig config, ScriptPlayer* script) : rt_(rt) {
  AdsHost host;
  host.now = [] { return static_cast<double>(gameClock().unscaledTime()); };
  host.frame = [] { return gameClock().frameCount(); };
  host.takeScreen = [this](bool on) { takeScreen(on); };
  host.trace = [&rt](const std::string& line) { rt.trace(line); };
  service_ = std::make_unique<LocalAdsService>(std::move(config), std::move(host));
  installAdsService(service_.get());
  if (script)
    script->setHandler(ScriptOp::Ad, [this](const ScriptCommand& c, std::string* why) { return command(c.name, why); });
  if (!rt.headless()) sdlHandler_ = addSdlEventHandler([this](const SDL_Event& e) { onSdlEvent(&e); });
}

// The order matters. The event handler goes first so that no event reaches a dying service, and
// the service is uninstalled before it is freed so that no dangling pointer stays installed. It is
// freed here, while the members its screen callback uses still exist. The last call changes
// nothing if the screen was already given back.
AdsSystem::~AdsSystem() {
  if (sdlHandler_) removeSdlEventHandler(sdlHandler_);
  installAdsService(nullptr);
  service_.reset();  // gives the screen back if an ad is still up
  takeScreen(false);
}

void AdsSystem::beginFrame(Runtime&) { service_->tick(); }

// Clock and input are tracked separately, since either may already be held by something else.
// Repeated calls are harmless: a second true finds both taken and leaves the flags alone, and a
// second false finds them cleared.
void AdsSystem::takeScreen(bool on) {
  // Only undo what this system did: a pause of the runtime's own that was
  // already on (focus loss) stays on.
  if (on) {
    if (!gameClock().runtimePaused()) {
      rt_.clock().setRuntimePaused(ClockDriver::kFullScreenAd, true);
      pausedClock_ = true;
    }
    if (!VirtualInput::instance().blocked()) {
      VirtualInput::instance().setBlocked(true);
      blockedInput_ = true;
    }
  } else {
    if (pausedClock_) rt_.clock().setRuntimePaused(ClockDriver::kFullScreenAd, false);
    if (blockedInput_) VirtualInput::instance().setBlocked(false);
    pausedClock_ = blockedInput_ = false;
  }
}

// The window's renderer draws overlay() after the UI; headless runs have
// nothing to draw.
void AdsSystem::draw(Runtime&, float) {}

AdOverlay AdsSystem::overlay(Vec2 pixels) const { return buildAdOverlay(*service_, pixels); }

// On failure the reason gets the command as its prefix, for example "ad jump: expected watch, skip
// or close". why may be null and is left untouched on success.
bool AdsSystem::command(const std::string& action, std::string* why) {
  bool ok = false;
  std::string reason;
  if (action == "watch") {
    ok = service_->watchToEnd(&reason);
  } else if (action == "skip") {
    ok = service_->skip(&reason);
  } else if (action == "close") {
    ok = service_->close(&reason);
  } else {
    reason = "expected watch, skip or close";
  }
  if (!ok && why) *why = "ad " + action + ": " + reason;
  return ok;
}

// event must point to an SDL_Event. While no full-screen ad is open, everything is ignored.
void AdsSystem::onSdlEvent(const void* event) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(event);
  if (!service_->fullScreenOpen()) return;
  bool closeAsked = false;
  // Repeats from a held key are skipped. Escape and the Android back key go straight to close
  // without consulting the layout.
  if (e.type == SDL_KEYDOWN && !e.key.repeat)
    closeAsked = e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK;
  // Where the pointer went down, as shares of the window's size.
  float x = -1.0f, y = -1.0f;
  // SDL also makes mouse events out of touches. Skipping those keeps one tap from being handled
  // twice, as it arrives as a finger event too.
  if (e.type == SDL_MOUSEBUTTONDOWN && e.button.which != SDL_TOUCH_MOUSEID) {
    int w = 0, h = 0;
    // If the window is gone the size stays 0, x stays at -1 and the press is dropped.
    if (SDL_Window* win = SDL_GetWindowFromID(e.button.windowID)) windowSize(win, &w, &h);
    if (w > 0 && h > 0) {
      x = static_cast<float>(e.button.x) / static_cast<float>(w);
      y = static_cast<float>(e.button.y) / static_cast<float>(h);
    }
  } else if (e.type == SDL_FINGERDOWN) {
    x = e.tfinger.x;
    y = e.tfinger.y;
  }
  if (x >= 0.0f) {
    // Shares of the window carry over to drawable pixels even when the two sizes differ, as on
    // high-density screens. A click at 600 in a window 640 wide is 0.9375, or pixel 1200 of 1280.
    const Vec2 px = ui::screen().pixels;
    const AdOverlay o = buildAdOverlay(*service_, px);
    closeAsked = o.closeControl && o.closeRect.contains({x * px.x, y * px.y});
  }
  if (closeAsked) service_->close(nullptr);
}

// Returns null when the settings section is refused, with the message in *error.
std::unique_ptr<RuntimeSystem> makeAdsSystem(Runtime& rt, const Settings& settings, ScriptPlayer* script,
                                             std::string* error) {
  AdsConfig config;
  if (!parseAdsConfig(settings.section("ads"), settings.file(), &config, error)) return nullptr;
  return std::make_unique<AdsSystem>(rt, std::move(config), script);
}

}  // namespace sky
