// Every scene of the roster, in every language (and with larger text), laid
// out on a landscape, a tall phone and a wide phone screen: every text shown
// has a translation, no visible text is smaller than the eye reads on that
// screen, no nearly solid panel lets what lies below show through, no two
// visible text labels (with their icons) overlap,
// no button or picture peeks out from under the edge of a solid panel, no
// button on a phone held upright is under a thumb's size, and no label or
// button lies under the bottom banner where a scene shows one.
// Each scene is entered with the banner of the scene before still up, so a
// scene that keeps it is checked with it. Checked as the scene
// loads, with each of its hidden panels shown (alone, together with each
// other hidden panel, and with the hidden parts inside it), and on every
// page of a pager.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ads/ads_system.h"
#include "engine/app/engine_types.h"
#include "engine/core/memory_store.h"
#include "engine/core/services.h"
#include "engine/loop/settings.h"
#include "engine/render/font.h"
#include "engine/render/label_layout.h"
#include "engine/scene/language.h"
#include "engine/ui/ui_screen.h"
#include "engine/ui/ui_tree.h"
#include "game/level/player_manager.h"
#include "game/menus/sc_snap.h"
#include "game/menus/ui_manager.h"
#include "game/register.h"
#include "game/state/best_times.h"
#include "game/state/keys.h"
#include "game/state/scenes.h"
#include "platform/ads.h"
#include "platform/player_options.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "tests/support/player_made_level.h"
#include "tests/support/test_runtime.h"

namespace {

struct Box {
  sky::Vec2 min, max;
  bool empty() const { return !(min.x < max.x && min.y < max.y); }
  bool overlaps(const Box& o, float slack) const {
    return min.x + slack < o.max.x && o.min.x + slack < max.x && min.y + slack < o.max.y && o.min.y + slack < max.y;
  }
  bool contains(const Box& o) const {
    return min.x <= o.min.x && min.y <= o.min.y && max.x >= o.max.x && max.y >= o.max.y;
  }
  Box clip(const Box& o) const { return {glm::max(min, o.min), glm::min(max, o.max)}; }
};

struct Drawn {
  Box box;
  std::size_t order;
  std::string path;
};

// The canvas box of local rect [p0, p1] of a UI object.
Box canvasBox(const sky::ui::UiNode& n, sky::Vec2 p0, sky::Vec2 p1) {
  const auto w = sky::ui::Affine2::of(n.object->worldMatrix());
  Box b{sky::Vec2(1e30f), sky::Vec2(-1e30f)};
  for (sky::Vec2 c : {p0, p1, sky::Vec2(p0.x, p1.y), sky::Vec2(p1.x, p0.y)}) {
    sky::Vec2 world = w.apply(c);
    world = glm::clamp(world, n.clipMin, n.clipMax);
    const sky::Vec2 at = sky::ui::worldToCanvas(*n.object, world);
    b.min = glm::min(b.min, at);
    b.max = glm::max(b.max, at);
  }
  return b;
}

// The label's font size in screen pixels (CSS pixels for a phone's size).
float pixelSize(const sky::ui::UiNode& n, const sky::TextLabel& label, sky::Vec2 screenPixels) {
  const auto w = sky::ui::Affine2::of(n.object->worldMatrix());
  const sky::Vec2 a = sky::ui::worldToCanvas(*n.object, w.apply({0.0f, 0.0f}));
  const sky::Vec2 b = sky::ui::worldToCanvas(*n.object, w.apply({0.0f, label.fontSize}));
  return glm::length(b - a) * sky::ui::canvasScaleFor(screenPixels);
}

// Visible labels that overlap each other or the banner, or whose text is
// under `minPixels` high, and shown buttons a thumb cannot hit (a side under
// `thumbPixels`), in the scene as it stands now.
std::vector<std::string> overlaps(const sky::Scene& scene, bool banner, float minPixels, float thumbPixels) {
  std::vector<sky::ui::UiNode> nodes;
  sky::ui::collectUi(scene, nodes);
  const sky::Vec2 canvas = sky::ui::currentCanvasSize();
  const Box screen{sky::Vec2(0.0f), canvas};
  std::vector<Drawn> labels, covers, buttons, pictures;
  std::vector<std::pair<std::string, std::size_t>> sizes;
  std::vector<std::string> seeThrough;
  std::vector<sky::render::GlyphQuad> glyphs;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const auto& n = nodes[i];
    if (!n.rect) continue;
    if (auto* img = n.object->get<sky::UiImage>(); img && img->enabled()) {
      const float alpha = img->color.a * img->canvasAlpha();
      const Box box = canvasBox(n, n.rect->rectMin(), n.rect->rectMax()).clip(screen);
      if (alpha >= 0.9f) covers.push_back({box, i, n.object->path()});
      // Nearly solid is meant to be solid: what lies below must not ghost
      // through (a title under the panel above it).
      if (alpha >= 0.9f && alpha < 0.999f && !box.empty())
        seeThrough.push_back(n.object->path() + " lets what lies below show through (alpha " +
                             std::to_string(static_cast<int>(alpha * 100.0f + 0.5f)) + " %)");
      if (!img->picture.empty() && alpha >= 0.05f) pictures.push_back({box, i, n.object->path()});
    }
    if (auto* b = n.object->get<sky::UiButton>(); b && b->enabled())
      buttons.push_back({canvasBox(n, n.rect->rectMin(), n.rect->rectMax()).clip(screen), i, n.object->path()});
    auto* label = n.object->get<sky::TextLabel>();
    if (!label || !label->enabled() || (label->text.empty() && label->icon.empty()) || label->color.a < 0.05f) continue;
    // A label's icon is part of it.
    const sky::render::Font* font = sky::render::labelFont(*n.object, *label);
    const sky::render::LabelLayout laid =
        sky::render::layoutLabel(*font, *label, n.rect->rectMin(), n.rect->rectMax(), glyphs);
    if (glyphs.empty() && !laid.hasIcon) continue;
    sky::Vec2 lo(1e30f), hi(-1e30f);
    for (const auto& g : glyphs) {
      lo = glm::min(lo, glm::min(g.p0, g.p1));
      hi = glm::max(hi, glm::max(g.p0, g.p1));
    }
    if (laid.hasIcon) {
      lo = glm::min(lo, laid.icon0);
      hi = glm::max(hi, laid.icon1);
    }
    const Box b = canvasBox(n, lo, hi).clip(screen);
    if (b.empty()) continue;
    labels.push_back({b, i, n.object->path()});
    if (!glyphs.empty() && minPixels > 0.0f) {
      const float px = pixelSize(n, *label, sky::ui::screen().pixels);
      if (px < minPixels - 0.01f) {
        char high[32];
        std::snprintf(high, sizeof high, " is %.1f px", static_cast<double>(px));
        sizes.push_back({n.object->path() + " \"" + label->text.substr(0, 24) + "\"" + high, i});
      }
    }
  }
  // A label under a solid panel drawn later is hidden, not overlapped.
  std::erase_if(labels, [&](const Drawn& l) {
    return std::any_of(covers.begin(), covers.end(),
                       [&](const Drawn& c) { return c.order > l.order && c.box.contains(l.box); });
  });
  std::vector<std::string> out = seeThrough;
  // The editor's pieces are as wide as the piece; they are dragged, not tapped.
  const float unitPixels = sky::ui::canvasScaleFor(sky::ui::screen().pixels);
  for (const Drawn& b : buttons) {
    if (thumbPixels <= 0.0f || b.box.empty() || b.path.find("/View/Blocks/") != std::string::npos) continue;
    const bool covered = std::any_of(covers.begin(), covers.end(),
                                     [&](const Drawn& c) { return c.order > b.order && c.box.contains(b.box); });
    const sky::Vec2 px = (b.box.max - b.box.min) * unitPixels;
    if (!covered && std::min(px.x, px.y) < thumbPixels - 0.05f) {
      char size[64];
      std::snprintf(size, sizeof size, " is %.1f x %.1f px (at least %d)", static_cast<double>(px.x),
                    static_cast<double>(px.y), static_cast<int>(thumbPixels));
      out.push_back("button " + b.path + size);
    }
  }
  // Small text hidden under a solid panel is not read.
  for (const auto& [what, order] : sizes)
    if (std::any_of(labels.begin(), labels.end(), [&](const Drawn& l) { return l.order == order; }))
      out.push_back(what + " (at least " + std::to_string(static_cast<int>(minPixels)) + ")");
  // A button or picture half under a solid panel drawn later peeks out at
  // the panel's edge; one wholly under the panel, or under a solid veil
  // drawn between them, is hidden.
  auto hidden = [&](const Drawn& d, std::size_t before) {
    return std::any_of(covers.begin(), covers.end(),
                       [&](const Drawn& c) { return c.order > d.order && c.order < before && c.box.contains(d.box); });
  };
  for (const auto* group : {&buttons, &pictures})
    for (const Drawn& d : *group) {
      if (d.box.empty()) continue;
      for (const Drawn& c : covers)
        if (c.order > d.order && d.box.overlaps(c.box, 1.0f) && !c.box.contains(d.box) && !d.box.contains(c.box) &&
            !hidden(d, c.order)) {
          out.push_back(d.path + " peeks out from under " + c.path);
          break;
        }
    }
  for (std::size_t a = 0; a < labels.size(); ++a)
    for (std::size_t b = a + 1; b < labels.size(); ++b)
      if (labels[a].box.overlaps(labels[b].box, 1.0f)) out.push_back(labels[a].path + " and " + labels[b].path);
  if (banner) {
    // The banner: 320 x 50 reference units at the bottom centre, over everything.
    const Box ad{{canvas.x * 0.5f - 160.0f, 0.0f}, {canvas.x * 0.5f + 160.0f, 50.0f}};
    for (const auto& l : labels)
      if (l.box.overlaps(ad, 1.0f)) out.push_back(l.path + " under the banner");
    for (const auto& b : buttons)
      if (!b.box.empty() && b.box.overlaps(ad, 1.0f)) out.push_back("button " + b.path + " under the banner");
  }
  return out;
}

bool underCanvas(const sky::SceneObject& o) { return sky::ui::canvasOf(o) != nullptr; }

// Hidden objects whose parent is shown, in scene order.
std::vector<sky::SceneObject*> hiddenUnder(const sky::Scene& scene, const sky::SceneObject* within) {
  std::vector<sky::SceneObject*> out;
  for (const auto& o : scene.objects()) {
    if (o->activeSelf() || !underCanvas(*o) || !o->parent() || !o->parent()->activeInHierarchy()) continue;
    bool inside = within == nullptr;
    for (const sky::SceneObject* p = o->parent(); p && !inside; p = p->parent()) inside = p == within;
    if (inside) out.push_back(o.get());
  }
  return out;
}

bool isPanel(const sky::SceneObject& o) { return o.parent() && o.parent()->get<sky::Canvas>(); }

// A panel, or a part big enough to be an overlay of its own (a stage lock,
// a result panel). Small parts (markers, claim buttons) are shown by the
// rules of their scenes, which the store variants drive.
bool isOverlay(const sky::SceneObject& o) {
  if (isPanel(o)) return true;
  const auto* r = o.get<sky::UiRect>();
  return r && o.get<sky::UiImage>() && r->rectSize().x >= 300.0f && r->rectSize().y >= 150.0f;
}

// "Palette", "Palette2", "Palette3": pages that take turns in one place,
// never shown together.
bool pagesOfOneStrip(const sky::SceneObject& a, const sky::SceneObject& b) {
  auto stem = [](std::string_view n) { return n.substr(0, n.find_last_not_of("0123456789") + 1); };
  return a.parent() == b.parent() && stem(a.name()) == stem(b.name());
}

// The scene as loaded; each hidden part shown alone; each hidden panel (a
// child of a canvas) with each hidden part inside it, and with each other
// hidden panel. Each fault is reported once, with the first state showing it.
void checkStates(const sky::Scene& scene, bool banner, float minPixels, float thumbPixels, const std::string& where,
                 std::vector<std::string>& faults, std::set<std::string>& seen) {
  auto report = [&](const std::string& state) {
    for (const auto& f : overlaps(scene, banner, minPixels, thumbPixels))
      if (seen.insert(f).second) faults.push_back(where + state + ": " + f);
  };
  report("");
  const std::vector<sky::SceneObject*> hidden = hiddenUnder(scene, nullptr);
  for (std::size_t i = 0; i < hidden.size(); ++i) {
    sky::SceneObject* a = hidden[i];
    if (!isOverlay(*a)) continue;
    a->setActive(true);
    report(" with " + a->path());
    if (isPanel(*a)) {
      for (sky::SceneObject* inner : hiddenUnder(scene, a)) {
        if (!isOverlay(*inner)) continue;
        inner->setActive(true);
        report(" with " + a->path() + " and " + inner->path());
        inner->setActive(false);
      }
      for (std::size_t j = i + 1; j < hidden.size(); ++j) {
        if (!isPanel(*hidden[j]) || pagesOfOneStrip(*a, *hidden[j])) continue;
        hidden[j]->setActive(true);
        report(" with " + a->path() + " and " + hidden[j]->path());
        hidden[j]->setActive(false);
      }
    }
    a->setActive(false);
  }
}

// The banner a scene before would leave up when it opens the next one.
void leaveBannerUp() {
  auto& ads = sky::adsService();
  auto b = ads.createBanner(ads.adUnitId(sky::AdFormat::Banner), sky::BannerSize::standard(), sky::BannerPlace::Bottom);
  b->loadAd(sky::AdQueryBuilder().build());
  b->show();
}

bool bannerUp() {
  const auto b = sky::adsService().lastBanner();
  return b && !b->isDestroyed();
}

struct Look {
  const char* language;
  bool largeText;
  bool leftHandedLarge = false;  // the thumb controls mirrored and at 150 %
};

class GameScenesLayout : public testing::TestWithParam<Look> {};

TEST_P(GameScenesLayout, NoTwoVisibleLabelsOverlapOnAnyScreen) {
  if (!sky::render::Font::shared()) GTEST_SKIP() << "no UI font on this machine";
  const Look look = GetParam();
  std::vector<std::string> untranslated;
  sky::registerEngineTypes();
  skyhop::registerGameTypes();
  // Screens, with the smallest text each must show and the smallest side
  // of a button a thumb hits: a desktop window, phones' CSS pixels sideways
  // and upright, and phones in device pixels.
  struct Screen {
    sky::Vec2 pixels;
    float text, thumb;
  };
  const Screen screens[] = {{{1280, 720}, 14.0f, 0.0f}, {{844, 390}, 12.0f, 0.0f},  {{390, 844}, 12.0f, 48.0f},
                            {{360, 640}, 12.0f, 48.0f}, {{320, 480}, 12.0f, 44.0f}, {{720, 1280}, 0.0f, 0.0f},
                            {{2400, 1080}, 0.0f, 0.0f}};
  // A first start, a player in the first stage, and one who has won every
  // level and may claim everything.
  auto seed = [](sky::MemoryStore& st, int levels) {
    st.setInt(skyhop::keys::kLevels, levels);
    st.setInt(skyhop::keys::kButton, levels);
    st.setInt(skyhop::keys::kNextLevel, levels);
    st.setInt(skyhop::keys::kLosedEarnedCoin, levels);
    st.setInt(skyhop::keys::kPrefCoin, levels * 1000);
    for (int n = 1; n < levels; ++n) st.setInt(skyhop::best_times::keyFor(n), 60000 + n * 1234);
    st.setInt(skyhop::best_times::kLastWinTime, levels * 4321);
  };
  std::vector<std::string> faults;
  skytest::SceneDir dir;
  const std::string userLevel = skytest::playerMadeLevel(dir, "Overlap");
  for (int levels : {0, 5, 30}) {
    sky::MemoryStore store;
    // One runtime for every screen, so each scene file is read once.
    sky::RuntimeOptions o;
    o.headless = true;
    o.store = &store;
    sky::Runtime rt(o);
    std::string err;
    ASSERT_TRUE(rt.init(&err)) << err;
    auto ads = sky::makeAdsSystem(rt, sky::Settings::empty(), nullptr, &err);
    ASSERT_TRUE(ads) << err;
    rt.addSystem(std::move(ads));
    for (const auto& [px, minPixels, thumbPixels] : screens) {
      sky::ui::setScreenPixels(px);  // a headless runtime starts on the reference screen
      sky::ui::setTouchControlsShown(true);  // as on a phone: the thumb controls are up
      sky::PlayerOptions options = sky::playerSettings().options();
      options.language = look.language;
      options.largeText = look.largeText;
      options.leftHanded = look.leftHandedLarge;
      options.controlSize = look.leftHandedLarge ? 150 : 100;
      sky::playerSettings().setOptions(options);
      sky::recordUntranslated(&untranslated);
      const int count = rt.scenes().sceneCount();
      // Every scene of the roster, then a player-made level.
      for (int i = 0; i <= count; ++i) {
        const bool made = i == count;
        const std::string name = made ? "player-made level" : rt.scenes().roster().at(i)->name;
        seed(store, levels);  // a level start raises the counter
        leaveBannerUp();
        std::vector<sky::LoadError> errors;
        if (made) {
          ASSERT_TRUE(rt.scenes().openFile(userLevel, errors)) << skytest::errorsText(errors);
        } else if (i == skyhop::scenes::kAfterLastLevel) {
          // Its one way in: the next-level button of the last level's win scene.
          store.setInt(skyhop::keys::kButton, skyhop::scenes::kLastLevel);
          ASSERT_TRUE(rt.openFirst(skyhop::scenes::kWinScene, errors)) << skytest::errorsText(errors);
          rt.frame();
          rt.scene()->find("Managers")->get<skyhop::UIManager>()->NextForWinScene();
        } else {
          ASSERT_TRUE(rt.openFirst(i, errors)) << skytest::errorsText(errors);
        }
        rt.frame();
        const sky::Scene& s = *rt.scene();
        if (!made && s.name() != name) continue;  // the boot scene moves on at once
        const bool banner = bannerUp();
        // No level, shipped or player-made, plays under the banner (it hides
        // the bottom of the field and the thumb controls).
        const bool level = std::any_of(s.objects().begin(), s.objects().end(), [](const auto& o) {
          return o->template get<skyhop::PlayerManager>() != nullptr;
        });
        if (level || made) {
          EXPECT_FALSE(banner) << name;
        }
        const std::string where = name + " (Levels " + std::to_string(levels) + ") at " +
                                  std::to_string(static_cast<int>(px.x)) + "x" + std::to_string(static_cast<int>(px.y));
        std::vector<skyhop::ScSnap*> pagers;
        for (const auto& obj : s.objects())
          if (auto* p = obj->get<skyhop::ScSnap>()) pagers.push_back(p);
        std::set<std::string> seen;
        if (pagers.empty()) {
          checkStates(s, banner, minPixels, thumbPixels, where, faults, seen);
          continue;
        }
        for (skyhop::ScSnap* p : pagers) {
          auto* content = p->get<sky::ScrollView>()->content.get();
          for (std::size_t page = 0; page < p->pagePositions().size(); ++page) {
            content->setAnchoredPosition(p->pagePositions()[page]);
            checkStates(s, banner, minPixels, thumbPixels, where + " page " + std::to_string(page + 1), faults, seen);
          }
        }
      }
    }
  }
  sky::ui::setTouchControlsShown(false);
  for (const auto& f : faults) ADD_FAILURE() << f;
  for (const auto& t : untranslated) ADD_FAILURE() << look.language << ": \"" << t << "\" is shown untranslated";
}

std::vector<Look> looks() {
  std::vector<Look> out;
  for (const char* code : sky::languages()) out.push_back({code, false});
  // The longest words with larger text.
  for (const char* code : {"en", "de", "fr"}) out.push_back({code, true});
  out.push_back({"de", false, true});
  return out;
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, GameScenesLayout, testing::ValuesIn(looks()), [](const auto& info) {
  std::string name = info.param.language;
  std::erase(name, '-');
  return name + (info.param.largeText ? "LargeText" : "") +
         (info.param.leftHandedLarge ? "LeftHandedLargeControls" : "");
});

}  // namespace
