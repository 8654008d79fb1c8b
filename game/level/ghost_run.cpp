#include "game/level/ghost_run.h"

#include <algorithm>
#include <cmath>

#include "game/level/assist.h"
#include "game/level/player_manager.h"
#include "game/level/run_timer.h"
#include "game/state/best_times.h"
#include "game/state/rival_run.h"
#include "game/state/skins.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/scene_loader.h"
#include "platform/store.h"
#include "platform/user_files.h"

namespace skyhop {
namespace {

int speedId() {
  static const int id = sky::AnimationDriver::idOf("speed");
  return id;
}

float facingOf(const sky::SceneObject& o) {
  // Heading about the y axis, from the model's forward z axis: a model turned to face +x gives
  // atan2(1, 0), which is 90 degrees, and one facing -x gives -90.
  const sky::Vec3 f = o.rotation() * sky::Vec3(0.0f, 0.0f, 1.0f);
  return glm::degrees(std::atan2(f.x, f.z));
}

// Paler than the character and see-through.
sky::Color ghostly(sky::Color c) {
  // Moves each channel 35% of the way to a pale blue: a red of 0 becomes 0.85 x 0.35, about 0.30,
  // while an opaque part ends at alpha 0.4.
  constexpr float k = 0.35f;
  return sky::Color::rgba(c.r + (0.85f - c.r) * k, c.g + (0.93f - c.g) * k, c.b + (1.0f - c.b) * k,
                          GhostRun::kAlpha * c.a);
}

using Copies = std::vector<std::pair<const sky::SceneObject*, sky::SceneObject*>>;

// Copies what is drawn of a subtree: placements, active flags and shapes.
sky::SceneObject* copyDrawn(const sky::SceneObject& src, sky::SceneObject* parent, Copies& copies) {
  sky::SceneObject& dst = sky::createObject(src.name(), parent);
  dst.setLocalPosition(src.localPosition());
  dst.setLocalRotation(src.localRotation());
  dst.setLocalScale(src.localScale());
  dst.setActive(src.activeSelf());
  const sky::Mat4& w = src.worldMatrix();
  // The lengths of the matrix columns give the world scale, parents included. A part of size 0.2
  // under a scale of 0.5 thus measures 0.1 and falls below kSmallestPart.
  const sky::Vec3 scale{glm::length(sky::Vec3(w[0])), glm::length(sky::Vec3(w[1])), glm::length(sky::Vec3(w[2]))};
  for (const auto& c : src.components()) {
    const auto* r = dynamic_cast<const sky::ShapeRenderer*>(c.get());
    if (!r) continue;
    // Eyes, a nose, a badge: too small to read through a see-through ghost,
    // and each costs as much to draw as a limb.
    const sky::Vec3 extent = r->size * scale;
    // Skips the shape but not the object, so children of a small part still get a copied parent
    // and keep their placement.
    if (std::max({extent.x, extent.y, extent.z}) < GhostRun::kSmallestPart) continue;
    auto* copy = dst.add<sky::ShapeRenderer>();
    copy->shape = r->shape;
    copy->size = r->size;
    copy->color = ghostly(r->color);
    copy->setEnabled(r->enabled());
  }
  // Pairs each source with its copy, which lets buildGhost find the ghost's counterpart of a skin
  // object.
  copies.emplace_back(&src, &dst);
  for (const sky::SceneObject* ch : src.children())
    if (!ch->destroyPending()) copyDrawn(*ch, &dst, copies);
  return &dst;
}

}  // namespace

GhostRun::GhostRun() = default;
GhostRun::~GhostRun() = default;

void GhostRun::describe(sky::TypeBuilder<GhostRun>& b) {
  b.field("model", &GhostRun::model).field("animator", &GhostRun::animator);
}

void GhostRun::onStart() {
  last() = {};
  current() = this;
  auto& loader = sky::sceneLoader();
  level_ = loader.activeName();
  file_ = best_run::fileFor(level_);
  bestBefore_ = best_times::of(loader.activeBuildIndex());
  recording_.level = level_;
  recording_.fingerprint = loader.activeFingerprint();
  const std::int32_t skin = skins::played();
  recording_.skin = skin >= 0 && skin <= 2 ? skin : -1;
  // Room for the level's time and more, so that recording stays off the
  // heap in steady frames.
  const float limit = PlayerManager::instance ? std::clamp(PlayerManager::instance->timer, 0.0f, 600.0f) : 120.0f;
  recording_.samples.reserve(static_cast<std::size_t>((limit + 60.0f) / kSampleStep * 1.5f) + 64);

  loadKept();
  loadRival();
  if (shown() && sky::progressStore().getInt(kGhostsOffKey) != 1) buildGhost();
  record();
  if (ghostRoot_) showGhost();
}

void GhostRun::showGhostNow(bool on) {
  if (on && !ghostRoot_ && shown()) {
    buildGhost();
    showGhost();
  }
  if (auto* g = ghostRoot_.get()) g->setActive(on);
}

void GhostRun::loadKept() {
  auto& files = sky::userFiles();
  const std::string path = files.pathOf(best_run::kFolder, file_);
  const auto names = files.list(best_run::kFolder);
  // Looking in the listing first tells a first play from a failed read, so a missing file logs no
  // warning.
  if (std::find(names.begin(), names.end(), file_) == names.end()) return;  // nothing kept yet
  std::string bytes, why;
  if (!files.read(best_run::kFolder, file_, bytes, &why)) {
    sky::logWarning(why + "; ignored, the next win replaces it");
    return;
  }
  auto run = std::make_unique<best_run::Run>();
  if (!best_run::decode(bytes, *run, &why)) {
    sky::logWarning(path + ": " + why + "; ignored, the next win replaces it");
    return;
  }
  if (run->level != level_) {
    sky::logWarning(path + ": level: kept for '" + run->level + "', not '" + level_ +
                    "'; ignored, the next win replaces it");
    return;
  }
  if (run->fingerprint != recording_.fingerprint) {
    sky::logInfo(path + ": layout: kept for an older layout of " + level_ + "; ignored, the next win replaces it");
    return;
  }
  // Set after every check has passed. While it stays null, finish() has no run to beat and writes
  // the new one over a rejected file.
  kept_ = std::move(run);
}

void GhostRun::loadRival() {
  rival_.reset();
  const std::string* bytes = rival_run::forLevel(sky::sceneLoader().activeBuildIndex());
  if (!bytes) return;
  auto run = std::make_unique<best_run::Run>();
  std::string why;
  // A level a player made is named by the file it plays from, which is the
  // player's own: its layout alone tells whether the run fits.
  const bool playerMade = sky::sceneLoader().activeBuildIndex() == rival_run::kPlayerMade;
  if (!best_run::decode(*bytes, *run, &why) || (run->level != level_ && !playerMade) ||
      run->fingerprint != recording_.fingerprint) {
    sky::logWarning("ghost: the downloaded run does not fit " + level_ + (why.empty() ? "" : ": " + why));
    return;
  }
  sky::logInfo("ghost: racing " + rival_run::player() + " (" + best_times::text(run->timeMs) + ")");
  rival_ = std::move(run);
}

void GhostRun::buildGhost() {
  const sky::SceneObject* src = model.get();
  if (!src) return;
  sky::SceneObject& root = sky::createObject("Ghost");
  root.add<sky::DrawOnly>();
  Copies copies;
  sky::SceneObject* m = copyDrawn(*src, &root, copies);
  auto copyOf = [&copies](const sky::SceneObject* o) -> sky::SceneObject* {
    for (const auto& [from, to] : copies)
      if (from == o) return to;
    return nullptr;
  };
  // The skin of the kept run, whatever the player wears now.
  if (auto* pm = PlayerManager::instance.get(); pm && shown()->skin >= 0) {
    const auto k = static_cast<std::size_t>(shown()->skin);
    if (k < pm->PlayerSkin.size() && copyOf(pm->PlayerSkin[k].get())) {
      for (const auto& skin : pm->PlayerSkin)
        if (auto* c = copyOf(skin.get())) c->setActive(false);
      copyOf(pm->PlayerSkin[k].get())->setActive(true);
    }
  }
  ghostRoot_ = &root;
  ghostModel_ = m;
  if (const sky::AnimationDriver* a = animator.get(); a && a->controller) {
    auto* d = root.add<sky::AnimationDriver>();
    d->setController(a->controller.target);
    d->model = m;
    d->speed = a->speed;
    ghostAnim_ = d;
    for (const std::string& name : shown()->states) stateMap_.push_back(std::max(d->stateIndexOf(name), 0));
  }
  cursor_ = std::make_unique<best_run::Cursor>(shown()->samples);
}

// Gives each state name a one-byte slot in order of first appearance. Once 255 names are held,
// further new ones share slot 0.
std::uint8_t GhostRun::stateSlot(const std::string& name) {
  auto& names = recording_.states;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<std::uint8_t>(i);
  if (names.size() >= 255) return 0;
  names.push_back(name);
  return static_cast<std::uint8_t>(names.size() - 1);
}

void GhostRun::record() {
  best_run::Sample s;
  s.t = t_;
  s.position = object().position();
  if (const sky::SceneObject* m = model.get()) s.facing = facingOf(*m);
  if (const sky::AnimationDriver* a = animator.get()) {
    s.state = stateSlot(a->currentStateName());
    s.stateTime = a->stateTime();
    s.speed = a->getFloat(speedId());
  }
  auto& v = recording_.samples;
  auto keep = [&](const best_run::Sample& k) {
    v.push_back(k);
    nBetween_ = 0;
  };
  if (v.empty()) {
    keep(s);
    prev_ = s;
    return;
  }
  const bool teleport = glm::length(s.position - prev_.position) > best_run::Cursor::kTeleport;
  // A respawn: keep the last place before it, so playback does not slide.
  if (teleport && prev_.t > v.back().t) keep(prev_);
  const bool due = teleport || s.state != v.back().state || std::fabs(s.facing - v.back().facing) > 0.5f ||
                   s.t - v.back().t >= kSampleStep - 1e-5f || nBetween_ == between_.size();
  if (nBetween_ > 0) {
    // A take-off or a landing bends the path: keep the frame before it.
    const best_run::Sample& k = v.back();
    const float span = s.t - k.t;
    for (std::size_t i = 0; i < nBetween_; ++i) {
      const best_run::Sample& b = between_[i];
      const sky::Vec3 line = span > 0.0f ? sky::lerp(k.position, s.position, (b.t - k.t) / span) : k.position;
      if (glm::length(line - b.position) > kTolerance) {
        keep(prev_);
        break;
      }
    }
  }
  if (due)
    keep(s);
  else
    between_[nBetween_++] = s;
  prev_ = s;
}

// The flags are read where the level acts on them, in frame hooks: a win
// counts unless the loss came first.
void GhostRun::onFrame() {
  // Without a level manager the flags are stale ones from an earlier level.
  if (done_ || won_ || !PlayerManager::instance) return;
  if (PlayerManager::winLevel)
    won_ = true;
  else if (PlayerManager::gameOver)
    done_ = true;
}

void GhostRun::onLateFrame() {
  const float dt = sky::gameClock().deltaTime();
  // Advances after done_ as well, so the ghost plays on when recording has stopped.
  t_ += dt;
  if (!done_) {
    if (dt > 0.0f || won_) record();  // paused: nothing moves
    if (won_) finish();  // the character's last step of the level is in
  }
  if (ghostRoot_) showGhost();
}

void GhostRun::finish() {
  done_ = true;
  // The level's own run time when it keeps one (the best times use it),
  // else the scaled time to this frame.
  double ms = std::round(static_cast<double>(t_) * 1000.0);
  if (const RunTimer* timer = RunTimer::instance.get()) ms = timer->milliseconds();
  const std::int32_t timeMs = static_cast<std::int32_t>(std::clamp(ms, 1.0, 2.0e9));
  last().level = sky::sceneLoader().activeBuildIndex();
  last().won = true;
  last().timeMs = timeMs;
  last().assisted = assist::runAssisted();
  if (last().assisted) return;  // no best to beat, and no ghost to keep
  const std::int32_t before = bestBefore_ > 0 ? bestBefore_ : kept_ ? kept_->timeMs : 0;
  if (before > 0 && timeMs < before) {
    last().beatKept = true;
    last().gainMs = before - timeMs;
  }
  if (kept_ && kept_->timeMs <= timeMs) return;  // not faster: the kept run stays
  recording_.timeMs = timeMs;
  std::string why;
  if (recording_.samples.size() > best_run::kMaxSamples)
    sky::logWarning(sky::userFiles().pathOf(best_run::kFolder, file_) + ": the run is too long to keep");
  else if (!sky::userFiles().write(best_run::kFolder, file_, best_run::encode(recording_), &why))
    sky::logWarning(why + "; the best run could not be kept");
}

void GhostRun::showGhost() {
  sky::SceneObject* root = ghostRoot_.get();
  if (!root || !cursor_) return;
  const best_run::Pose p = cursor_->at(t_);
  root->setPosition(p.position);
  if (auto* m = ghostModel_.get()) m->setRotation(glm::angleAxis(glm::radians(p.facing), sky::Vec3(0.0f, 1.0f, 0.0f)));
  if (auto* a = ghostAnim_.get()) {
    a->setFloat(speedId(), p.speed);
    const auto slot = static_cast<std::size_t>(p.state);
    if (slot < stateMap_.size()) a->showState(stateMap_[slot], p.stateTime);
  }
}

}  // namespace skyhop
