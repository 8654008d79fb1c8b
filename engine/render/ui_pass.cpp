/*
 * Builds a frame's UI as quads on the CPU, then uploads and draws it with one program per mode. A
 * frame runs start, then the add calls in painting order, then finish, then submit; compositeLayer
 * reads the quad bounds that finish leaves behind. The add calls set the current state first and
 * then append quads, and a change of state closes the open batch, so batches keep the painting
 * order. Six vertices and one bounds record are appended together per quad, which lets culling
 * find a quad from its vertex index.
 */
#include "engine/render/ui_pass.h"

#include <algorithm>
#include <cmath>

#include "engine/ads/ad_overlay.h"
#include "engine/render/gl_program.h"
#include "engine/render/gpu_resources.h"
#include "engine/render/label_layout.h"
#include "engine/render/signature.h"
#include "engine/ui/image_style.h"
#include "engine/ui/ui_screen.h"
#include "platform/clock.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace sky::render {
namespace {

// Dividing by uHalf turns centred units into clip space: with a half size of 640, x = 320 lands at
// 0.5. The same shader therefore serves canvas units and plain pixels; only the uniform differs.
constexpr const char* kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aBox;
uniform vec2 uHalf;
out vec2 vUv;
out vec4 vColor;
out highp vec2 vLocal;
out highp vec4 vBox;
void main() {
  vUv = aUv;
  vColor = aColor;
  vLocal = aLocal;
  vBox = aBox;
  gl_Position = vec4(aPos / uHalf, 0.0, 1.0);
}
)";

// For half size (50, 20), radius 10 and local point (50, 0), q is (10, -10) and d is 10 + 0 - 10 =
// 0, on the outline, where smoothstep gives 0.5 and alpha is halved. An edge of 0 skips the shape,
// so such quads need no valid box.
constexpr const char* kUiFs = R"(
in vec2 vUv;
in vec4 vColor;
in highp vec2 vLocal;
in highp vec4 vBox;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
  // One program per mode: a software rasteriser would run both lookups of
  // a branch on a uniform.
#if defined(PICTURE)
  fragColor = texture(uTex, vUv) * vColor;
#elif defined(TEXT)
  // Biased toward the sharper of the atlas's copies.
  fragColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUv, -0.5).r);
#else
  fragColor = vColor;
#endif
  if (vBox.w > 0.0) {
    // Signed distance to the rounded box; the edge softness spans an
    // anti-aliased pixel, or the whole blur of a shadow.
    highp vec2 q = abs(vLocal) - vBox.xy + vBox.z;
    highp float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vBox.z;
    fragColor.a *= 1.0 - smoothstep(-vBox.w, vBox.w, d);
  }
}
)";

Color mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Local units of `o` -> canvas-centred units.
ui::Affine2 localToCanvas(const ui::Affine2& toCanvas, const SceneObject& o) {
  // The object's world transform applies first, then toCanvas; swapping the two would turn and
  // scale the object's offset wrongly.
  const ui::Affine2 ow = ui::Affine2::of(o.worldMatrix());
  ui::Affine2 m;
  m.a = toCanvas.a * ow.a + toCanvas.c * ow.b;
  m.b = toCanvas.b * ow.a + toCanvas.d * ow.b;
  m.c = toCanvas.a * ow.c + toCanvas.c * ow.d;
  m.d = toCanvas.b * ow.c + toCanvas.d * ow.d;
  m.tx = toCanvas.a * ow.tx + toCanvas.c * ow.ty + toCanvas.tx;
  m.ty = toCanvas.b * ow.tx + toCanvas.d * ow.ty + toCanvas.ty;
  return m;
}

// The defaults change nothing, so an object with no button above it can use the look as it stands.
struct ButtonLook {
  float scale = 1.0f;  // about the button's centre
  Vec2 center{0, 0};  // canvas-centred units
  float hover = 0.0f;
  float shadow = 1.0f;  // shadow size factor
  float alpha = 1.0f;  // what lies on a disabled button fades with it
};

// Climbs from the object and stops below the canvas. The first enabled button decides, even when
// it is idle, so a button nested in another does not add up both effects.
ButtonLook buttonLook(const SceneObject& o, const ui::Affine2& toCanvas) {
  ButtonLook look;
  for (const SceneObject* p = &o; p && !p->get<Canvas>(); p = p->parent()) {
    const auto* b = p->get<UiButton>();
    if (!b || !b->enabled()) continue;
    if (!b->interactable()) {
      // The button's own image gets its colour from tint() in addScene, so this alpha is handed
      // only to what lies on the button.
      if (p != &o) look.alpha = b->disabledColor.a;
      return look;
    }
    const float press = b->pressLevel(), hover = b->hoverLevel();
    if (press <= 0.0f && hover <= 0.0f) return look;
    look.hover = hover;
    // Press wins over hover: full hover alone gives scale 1.03 and shadow 1.4, while full hover
    // with full press gives 0.95 and 1.4 * 0.4 = 0.56.
    look.scale = 1.0f + 0.03f * hover * (1.0f - press) - 0.05f * press;
    look.shadow = (1.0f + 0.4f * hover) * (1.0f - 0.6f * press);
    if (const auto* r = p->get<UiRect>())
      look.center = localToCanvas(toCanvas, *p).apply((r->rectMin() + r->rectMax()) * 0.5f);
    return look;
  }
  return look;
}

}  // namespace

// GL ignores the name 0 in these calls, so this also works after an init that failed or never ran.
// The GL context must still be current.
UiPass::~UiPass() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
  for (const Program& p : progs_) glDeleteProgram(p.id);
}

bool UiPass::init(std::string* error) {
  // The index is the mode number used by setState, setPlain and the draw loops, so this order must
  // match kModeCount's list of modes.
  static constexpr const char* kModes[kModeCount] = {"", "#define PICTURE 1\n", "#define TEXT 1\n"};
  for (int m = 0; m < kModeCount; ++m) {
    Program& p = progs_[m];
    p.id = buildProgram(kUiVs, kUiFs, error, kModes[m]);
    if (!p.id) return false;
    p.half = uniform(p.id, "uHalf");
    p.tex = uniform(p.id, "uTex");
    glUseProgram(p.id);
    // Sampler values are stored in the program, so setting unit 0 once is enough, but the program
    // must be in use. A location of -1, for a variant that does not read uTex, is ignored by GL.
    glUniform1i(p.tex, 0);
  }
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  // Offsets count floats in Vertex: position at 0, uv at 2, colour at 4, local point at 8, box at
  // 10, 14 floats in all. Reordering Vertex means changing these and the shader's locations
  // together.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(4 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8 * sizeof(float)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(10 * sizeof(float)));
  glBindVertexArray(0);
  return true;
}

// Clears the lists but keeps their memory for the next frame. The record of shown panels stays
// too, since transitions run across frames.
void UiPass::start(int w, int h) {
  w_ = w;
  h_ = h;
  const Vec2 pixels{static_cast<float>(w), static_cast<float>(h)};
  canvasHalf_ = ui::canvasSizeFor(pixels) * 0.5f;
  pixelsPerUnit_ = ui::canvasScaleFor(pixels);
  verts_.clear();
  quads_.clear();
  batches_.clear();
  // The empty state has mode -1, which matches no real mode, so the first setState or setPlain of
  // a frame always takes effect.
  state_ = State{};
  batchStart_ = 0;
}

namespace {
bool sameState(const GLint* a, const GLint* b) { return std::equal(a, a + 4, b); }
}  // namespace

// A state whose quads were all rejected leaves no vertices and so no batch, which spares an empty
// draw call.
void UiPass::closeBatch() {
  if (verts_.size() > batchStart_) batches_.push_back({state_, batchStart_, verts_.size() - batchStart_});
  batchStart_ = verts_.size();
}

void UiPass::setState(int mode, GLuint tex, const ui::UiNode& n) {
  State s;
  s.mode = mode;
  s.tex = tex;
  s.half = canvasHalf_;
  // A limit beyond 1e29 in size means unbounded on that side; one finite side is enough to turn
  // the scissor on.
  s.clip = n.clipMin.x > -1e29f || n.clipMax.x < 1e29f || n.clipMin.y > -1e29f || n.clipMax.y < 1e29f;
  if (s.clip) {
    // Clamps the clip to the canvas, moves the origin to the bottom left and scales to pixels:
    // with a canvas half of 640 and 2 pixels per unit, a left limit of -100 becomes (-100 + 640) *
    // 2 = 1080.
    const Vec2 a = (glm::max(n.clipMin, -canvasHalf_) + canvasHalf_) * pixelsPerUnit_;
    const Vec2 b = (glm::min(n.clipMax, canvasHalf_) + canvasHalf_) * pixelsPerUnit_;
    // Low edges round down and high edges round up, so partly covered pixels stay inside. A clip
    // with no overlap gets size 0, because glScissor rejects negative sizes.
    s.box[0] = static_cast<GLint>(std::floor(a.x));
    s.box[1] = static_cast<GLint>(std::floor(a.y));
    s.box[2] = std::max(0, static_cast<GLint>(std::ceil(b.x)) - s.box[0]);
    s.box[3] = std::max(0, static_cast<GLint>(std::ceil(b.y)) - s.box[1]);
  }
  const State& c = state_;
  // The box counts only while clipping. Only the open batch is compared, not earlier ones: joining
  // an older batch would draw this quad beneath what came between.
  if (s.mode == c.mode && s.tex == c.tex && s.clip == c.clip && (!s.clip || sameState(s.box, c.box)) &&
      s.half == c.half)
    return;
  // Must come before the new state is stored, since closeBatch saves state_ with the vertices
  // gathered so far.
  closeBatch();
  state_ = s;
}

// Like setState, but in frame pixels measured from the centre and without a clip, for the veil and
// the overlay, which belong to no canvas.
void UiPass::setPlain(int mode, GLuint tex) {
  const Vec2 half{static_cast<float>(w_) * 0.5f, static_cast<float>(h_) * 0.5f};
  if (mode == state_.mode && tex == state_.tex && !state_.clip && half == state_.half) return;
  closeBatch();
  state_ = State{};
  state_.mode = mode;
  state_.tex = tex;
  state_.half = half;
}

// A quad given by its local corners, mapped by `m` into the batch's units.
// What cannot be seen (transparent, no area, off the frame, outside its
// clip) is left out here; what later opaque quads hide, in cullHidden.
void UiPass::quad(const ui::Affine2& m, Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, Color c, const UiBox& box,
                  bool opaqueTexture) {
  // Written as a negated test so that a NaN alpha is rejected as well.
  if (!(c.a > 0.0f)) return;
  const Vec2 a = m.apply(p0), b = m.apply({p1.x, p0.y}), d = m.apply({p0.x, p1.y}), e = m.apply(p1);
  // In frame pixels from the bottom-left corner, to compare every batch's quads.
  const float k = state_.half == canvasHalf_ ? pixelsPerUnit_ : 1.0f;
  // Bounds of all four mapped corners, since a rotation or mirroring can make any of them the
  // extreme one.
  const Vec2 lo = (glm::min(glm::min(a, b), glm::min(d, e)) + state_.half) * k;
  const Vec2 hi = (glm::max(glm::max(a, b), glm::max(d, e)) + state_.half) * k;
  const float fw = static_cast<float>(w_), fh = static_cast<float>(h_);
  // The negated comparison drops NaN bounds along with empty ones. Touching the frame's border
  // without entering it also counts as outside.
  if (!(hi.x > lo.x && hi.y > lo.y) || hi.x <= 0.0f || hi.y <= 0.0f || lo.x >= fw || lo.y >= fh) return;
  if (state_.clip) {
    const GLint* s = state_.box;
    if (hi.x <= static_cast<float>(s[0]) || hi.y <= static_cast<float>(s[1]) ||
        lo.x >= static_cast<float>(s[0] + s[2]) || lo.y >= static_cast<float>(s[1] + s[3]))
      return;
  }
  // The shape is measured in local units before mapping, so rounded corners turn and scale with
  // the quad.
  const Vec2 l0 = p0 - box.center, l1 = p1 - box.center;
  const float hx = box.half.x, hy = box.half.y, r = box.radius, w = box.edge;
  const Vertex v0{a.x, a.y, uv0.x, uv0.y, c.r, c.g, c.b, c.a, l0.x, l0.y, hx, hy, r, w};
  const Vertex v1{b.x, b.y, uv1.x, uv0.y, c.r, c.g, c.b, c.a, l1.x, l0.y, hx, hy, r, w};
  const Vertex v2{e.x, e.y, uv1.x, uv1.y, c.r, c.g, c.b, c.a, l1.x, l1.y, hx, hy, r, w};
  const Vertex v3{d.x, d.y, uv0.x, uv1.y, c.r, c.g, c.b, c.a, l0.x, l1.y, hx, hy, r, w};
  // Two triangles sharing the diagonal from v0 to v2. Six vertices per quad is a rule that
  // cullHidden and the quad count divide by.
  for (const Vertex& v : {v0, v1, v2, v0, v2, v3}) verts_.push_back(v);
  // Opaque over its whole box: full alpha, no rounded or soft edge, no
  // clip, upright, and a flat colour or a picture without see-through pixels.
  const bool upright = std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f;
  // The bounds of a rotated quad are larger than the quad, so counting it as opaque would hide
  // things showing past its corners.
  const bool opaque =
      c.a >= 1.0f && w <= 0.0f && !state_.clip && upright && (state_.mode == 0 || (state_.mode == 1 && opaqueTexture));
  quads_.push_back({lo, hi, opaque, false});
}

void UiPass::cullHidden() {
  // Back to front from the top: a quad wholly inside an opaque one drawn
  // later cannot be seen. A few of the largest opaque quads are enough.
  constexpr std::size_t kOccluders = 8;
  struct Box {
    Vec2 min, max;
    float area() const { return (max.x - min.x) * (max.y - min.y); }
  };
  Box occ[kOccluders];
  std::size_t nOcc = 0;
  bool any = false;
  for (std::size_t i = quads_.size(); i-- > 0;) {
    QuadInfo& q = quads_[i];
    // One occluder must contain the whole quad; two that cover it only together do not hide it.
    // Comparing with occluders found so far works because they are all drawn later.
    for (std::size_t j = 0; j < nOcc && !q.culled; ++j)
      q.culled =
          q.min.x >= occ[j].min.x && q.min.y >= occ[j].min.y && q.max.x <= occ[j].max.x && q.max.y <= occ[j].max.y;
    if (q.culled) {
      any = true;
      // A hidden quad is not stored as an occluder: whatever it covers is covered by the one that
      // hid it.
      continue;
    }
    if (!q.opaque) continue;
    const Box b{q.min, q.max};
    if (nOcc < kOccluders) {
      occ[nOcc++] = b;
    } else {
      // With all slots taken, the new box replaces the smallest one, and only if it is larger, so
      // the list leans toward boxes likely to hide the most.
      std::size_t smallest = 0;
      for (std::size_t j = 1; j < kOccluders; ++j)
        if (occ[j].area() < occ[smallest].area()) smallest = j;
      if (occ[smallest].area() < b.area()) occ[smallest] = b;
    }
  }
  if (!any) return;
  kept_.clear();
  std::size_t out = 0;
  for (const Batch& bt : batches_) {
    const std::size_t first = kept_.size();
    // v / 6 is the quad's index because vertices and records are still in step here.
    for (std::size_t v = bt.first; v < bt.first + bt.count; v += 6)
      if (!quads_[v / 6].culled)
        kept_.insert(kept_.end(), verts_.begin() + static_cast<std::ptrdiff_t>(v),
                     verts_.begin() + static_cast<std::ptrdiff_t>(v + 6));
    if (kept_.size() == first) continue;
    // Compacts in place: out never runs ahead of the batch being read, so no unread batch is
    // overwritten. First and count now refer to kept_.
    batches_[out++] = {bt.state, first, kept_.size() - first};
  }
  batches_.resize(out);
  // Swapping keeps both buffers' memory. From here on vertex positions no longer match quads_,
  // whose culled records stay in the list.
  verts_.swap(kept_);
}

std::uint64_t UiPass::finish() {
  // The last batch is still open at this point; without this its vertices would be missing from
  // the culled and drawn result.
  closeBatch();
  cullHidden();
  stats_.quads = static_cast<int>(verts_.size() / 6);
  stats_.draws = static_cast<int>(batches_.size());
  // Taken after culling, so a change wholly behind an opaque quad leaves the signature as it was.
  // Batch starts are left out because they follow from the counts.
  Signature sig;
  sig.add(w_);
  sig.add(h_);
  if (!verts_.empty()) sig.bytes(verts_.data(), verts_.size() * sizeof(Vertex));
  for (const Batch& b : batches_) {
    sig.add(b.state.mode);
    sig.add(b.state.tex);
    sig.add(b.state.clip);
    sig.add(b.state.box);
    sig.add(b.state.half);
    sig.add(b.count);
  }
  return sig.value();
}

void UiPass::submit() {
  if (batches_.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  // Alpha uses a source factor of 1 so that the target collects true coverage: alpha 0.5 over a
  // cleared layer stores 0.5, where the colour's factor would store 0.25. Colour ends up
  // multiplied by coverage, the form compositeLayer blends.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts_.size() * sizeof(Vertex)), verts_.data(), GL_STREAM_DRAW);
  // No batch has mode -1, so the first one always selects its program.
  int mode = -1;
  bool scissor = false;
  // Brings GL in line with the local flag, which from then on switches the scissor only when it
  // differs.
  glDisable(GL_SCISSOR_TEST);
  for (const Batch& b : batches_) {
    const State& s = b.state;
    if (s.clip != scissor) {
      scissor = s.clip;
      if (scissor)
        glEnable(GL_SCISSOR_TEST);
      else
        glDisable(GL_SCISSOR_TEST);
    }
    if (s.clip) glScissor(s.box[0], s.box[1], s.box[2], s.box[3]);
    Program& p = progs_[std::clamp(s.mode, 0, kModeCount - 1)];
    if (s.mode != mode) {
      mode = s.mode;
      glUseProgram(p.id);
    }
    // Runs after the program is selected, since glUniform writes to the one in use. The value
    // lives on in the program across frames, so the cached copy does too.
    if (p.lastHalf != s.half) {
      p.lastHalf = s.half;
      glUniform2f(p.half, s.half.x, s.half.y);
    }
    glBindTexture(GL_TEXTURE_2D, s.tex);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
}

float UiPass::transitionLevel(const SceneObject& panel, float seconds, float now) {
  // Not drawn for a while: it was hidden, and comes in again. Frames the
  // window skips drawing (nothing changed, a frame cap) are shorter.
  constexpr float kHiddenFor = 0.25f;
  Shown& s = shown_[&panel];
  // A new entry was last seen at -1e9 and so starts now. For a known panel seen 0.1 s ago the
  // start time stays; after 0.3 s it begins again.
  if (!(now - s.lastSeen <= kHiddenFor)) s.since = now;
  s.lastSeen = now;
  // Comes after the times are stored, so a panel's start is known even while motion is reduced. It
  // also keeps zero seconds out of the division.
  if (ui::reducedMotion() || seconds <= 0.0f) return 1.0f;
  // Every object on the panel asks in the same frame with the same time, so repeated calls give
  // the same level.
  return std::clamp((now - s.since) / seconds, 0.0f, 1.0f);
}

void UiPass::addScene(const Scene& scene, TextureCache& textures) {
  ui::collectUi(scene, nodes_);
  const float now = gameClock().unscaledTime();
  if (&scene != shownScene_) {
    // The map is keyed by address, and a new scene's object could reuse an old one and inherit its
    // times.
    shown_.clear();  // the objects of the scene before are gone
    shownScene_ = &scene;
  }
  const Canvas* lastCanvas = nullptr;
  ui::Affine2 toCanvas;
  for (const ui::UiNode& n : nodes_) {
    if (!n.rect) continue;
    // The inverse is worked out again only when the canvas changes from one node to the next. A
    // canvas that cannot be inverted falls back to the default transform.
    if (n.canvas != lastCanvas) {
      lastCanvas = n.canvas;
      if (!ui::Affine2::of(n.canvas->object().worldMatrix()).inverse(toCanvas)) toCanvas = ui::Affine2{};
    }
    ui::Affine2 m = localToCanvas(toCanvas, *n.object);
    const Vec2 mn = n.rect->rectMin(), mx = n.rect->rectMax();
    const SceneObject& o = *n.object;
    const auto* button = o.get<UiButton>();
    // A disabled button component counts as none: no tint, no hover lightening.
    if (button && !button->enabled()) button = nullptr;
    const Color tint = button ? button->tint() : Color::white();
    // The nearest button at or above shapes everything drawn on it.
    ButtonLook look = buttonLook(o, toCanvas);
    if (look.scale != 1.0f) {
      const float k = look.scale;
      // Scales about the centre: the offset becomes centre + (offset - centre) * k. With centre
      // 100, offset 80 and k 1.03, it moves to 79.4.
      m = {m.a * k,
           m.b * k,
           m.c * k,
           m.d * k,
           look.center.x + (m.tx - look.center.x) * k,
           look.center.y + (m.ty - look.center.y) * k};
    }
    // A panel coming in carries everything on it: a little smaller and
    // fainter at first, eased out.
    for (const SceneObject* p = &o; p && !p->get<Canvas>(); p = p->parent()) {
      // The nearest enabled transition at or above decides; ones further out are not consulted,
      // even once this one has finished.
      const auto* tr = p->get<UiTransition>();
      if (!tr || !tr->enabled()) continue;
      const float t = transitionLevel(*p, tr->seconds, now);
      if (t >= 1.0f) break;
      // Halfway in time, t = 0.5 gives e = 0.75 and k = 0.985. At t = 0 alpha is 0 and quad drops
      // everything, but the level was already recorded, so the next frame moves on.
      const float e = 1.0f - (1.0f - t) * (1.0f - t);
      const float k = 0.94f + 0.06f * e;
      Vec2 c{0, 0};
      if (const auto* r = p->get<UiRect>()) c = localToCanvas(toCanvas, *p).apply((r->rectMin() + r->rectMax()) * 0.5f);
      m = {m.a * k, m.b * k, m.c * k, m.d * k, c.x + (m.tx - c.x) * k, c.y + (m.ty - c.y) * k};
      look.alpha *= e;
      break;
    }

    if (const auto* img = o.get<UiImage>(); img && img->enabled()) {
      Color c = mul(img->color, tint);
      c.a *= img->canvasAlpha() * look.alpha;
      if (button && look.hover > 0.0f) {
        const float h = 0.12f * look.hover;  // a hovered button lightens a little
        // Moves each channel toward white by at most 12 percent of what is left: 0.5 becomes 0.56
        // at full hover. Alpha stays.
        c = {c.r + (1.0f - c.r) * h, c.g + (1.0f - c.g) * h, c.b + (1.0f - c.b) * h, c.a};
      }
      // A missing picture leaves t null, and the image is then drawn as a flat colour.
      const Texture* t = img->picture.empty() ? nullptr : textures.get(img->picture.path);
      if (c.a > 0.0f) {
        Vec2 p0 = mn, p1 = mx;
        if (t && img->keepAspect && t->w > 0 && t->h > 0) {
          const Vec2 size = mx - mn;
          // The smaller ratio fits the whole picture: 50 x 50 in a 200 x 100 box gives s = 2 and a
          // centred 100 x 100 area.
          const float s = std::min(size.x / static_cast<float>(t->w), size.y / static_cast<float>(t->h));
          const Vec2 fit{static_cast<float>(t->w) * s, static_cast<float>(t->h) * s};
          p0 = (mn + mx - fit) * 0.5f;
          p1 = p0 + fit;
        }
        ui::ImageShape shape = ui::imageShape(*img, button != nullptr, mx - mn, canvasHalf_ * 2.0f);
        shape.shadow *= look.shadow;
        // One screen pixel in local units, for the anti-aliased edge.
        const float scale = std::sqrt(std::abs(m.a * m.d - m.b * m.c));
        // The root of the determinant is the average length scale: at scale 2 and 1.5 pixels per
        // unit, one pixel is 1/3 local unit. The test avoids dividing by zero for a collapsed
        // transform.
        const float px = scale > 0.0f ? 1.0f / (scale * pixelsPerUnit_) : 1.0f;
        UiBox box{(p0 + p1) * 0.5f, (p1 - p0) * 0.5f, shape.radius, 0.0f};
        if (shape.shadow > 0.0f) {
          // A soft shadow below and a little under the box, fading with it.
          UiBox sb = box;
          sb.center.y -= shape.shadow * 0.45f;
          sb.radius = shape.radius + shape.shadow * 0.25f;
          // The fade reaches half the shadow size outward, and the quad grows by the full size, so
          // the blur ends before the quad does. A shadow of 20 fades over 10 on either side of its
          // outline.
          sb.edge = shape.shadow * 0.5f;
          const Vec2 grow{shape.shadow, shape.shadow};
          const Vec2 s0 = sb.center - sb.half - grow, s1 = sb.center + sb.half + grow;
          setState(0, 0, n);
          // Added before the image so that it lies beneath it. Alpha enters squared, so a half
          // faded image casts a quarter of the shadow, 0.08 instead of 0.32.
          quad(m, s0, s1, {0, 0}, {1, 1}, Color::rgba(0.0f, 0.0f, 0.02f, 0.32f * c.a * c.a), sb);
        }
        // Square images keep edge 0, which also lets them count as opaque in quad; rounded ones
        // cannot, as their corners show what is behind.
        if (shape.radius > 0.0f) box.edge = px * 0.75f;
        setState(t ? 1 : 0, t ? t->id : 0, n);
        // Local y points up while v runs down, so the lower corner takes v = 1 and the picture
        // stands upright.
        quad(m, p0, p1, {0, 1}, {1, 0}, c, box, t && t->opaque);
      }
    } else if (const auto* tc = o.get<TouchControl>(); tc && tc->enabled()) {
      // A control with no picture of its own still shows where it is.
      setState(0, 0, n);
      quad(m, mn, mx, {0, 0}, {1, 1}, Color::rgba(1, 1, 1, tc->held() ? 0.45f : 0.25f));
    }
    if (const auto* s = o.get<UiSlider>(); s && s->enabled()) {
      setState(0, 0, n);
      quad(m, mn, mx, {0, 0}, {1, 1}, s->backgroundColor);
      const float v = clamp01(s->value());
      // The fill is drawn over the background from the left: a value of 0.25 on a width of 200
      // covers 50.
      if (v > 0.0f) quad(m, mn, {mn.x + (mx.x - mn.x) * v, mx.y}, {0, 0}, {1, 1}, s->fillColor);
    }
    if (const auto* label = o.get<TextLabel>();
        label && label->enabled() && (!label->text.empty() || !label->icon.empty())) {
      const FontFace face = labelFace(o, *label);
      const Font* f = Font::shared(face);
      const GLuint ft = textures.font(face);
      // Needs both the font's metrics and its texture; if either is missing, the label's icon is
      // left out as well.
      if (f && ft) {
        // Fills the shared glyphs_ list, which is overwritten by the next label, so its quads must
        // be added before moving on.
        const LabelLayout laid = layoutLabel(*f, *label, mn, mx, glyphs_, &label->shownText(now));
        f->padForDrawing(glyphs_, label->fontSize);
        const Texture* icon = laid.hasIcon ? textures.get(label->icon.path) : nullptr;
        if (icon) {
          // The icon fades with the label.
          Color ic = label->iconColor;
          ic.a *= label->color.a * look.alpha;
          setState(1, icon->id, n);
          quad(m, laid.icon0, laid.icon1, {0, 1}, {1, 0}, ic);
        }
        if (!glyphs_.empty()) {
          setState(2, ft, n);
          Color lc = label->color;
          lc.a *= look.alpha;
          for (const GlyphQuad& g : glyphs_) quad(m, g.p0, g.p1, g.uv0, g.uv1, lc);
        }
      }
    }
  }
}

void UiPass::compositeLayer(GLuint layerTexture) {
  if (batches_.empty()) return;
  // Tiles a quad touches, merged into runs along each row of tiles.
  constexpr int kTile = 32;
  // Rounds up so that a partial tile at the border is included: 100 pixels need 4 tiles.
  const int tw = (w_ + kTile - 1) / kTile, th = (h_ + kTile - 1) / kTile;
  tiles_.assign(static_cast<std::size_t>(tw) * static_cast<std::size_t>(th), 0);
  for (const QuadInfo& q : quads_) {
    if (q.culled) continue;
    // Bounds may reach past the frame, so tile indices are clamped. A right edge exactly at 64
    // also marks tile 2, which costs a few pixels but misses none.
    const int x0 = std::clamp(static_cast<int>(q.min.x) / kTile, 0, tw - 1);
    const int x1 = std::clamp(static_cast<int>(std::ceil(q.max.x)) / kTile, 0, tw - 1);
    const int y0 = std::clamp(static_cast<int>(q.min.y) / kTile, 0, th - 1);
    const int y1 = std::clamp(static_cast<int>(std::ceil(q.max.y)) / kTile, 0, th - 1);
    for (int y = y0; y <= y1; ++y)
      std::fill_n(tiles_.begin() + y * tw + x0, x1 - x0 + 1, static_cast<unsigned char>(1));
  }
  layerVerts_.clear();
  const float fw = static_cast<float>(w_), fh = static_cast<float>(h_);
  const Vec2 half{fw * 0.5f, fh * 0.5f};
  for (int y = 0; y < th; ++y)
    for (int x = 0; x < tw;) {
      if (!tiles_[static_cast<std::size_t>(y * tw + x)]) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < tw && tiles_[static_cast<std::size_t>(y * tw + x)]) ++x;
      // The last tile is cut at the frame's border, which keeps texture coordinates within 0 to 1.
      const float px0 = static_cast<float>(start * kTile), px1 = std::min(fw, static_cast<float>(x * kTile));
      const float py0 = static_cast<float>(y * kTile), py1 = std::min(fh, static_cast<float>((y + 1) * kTile));
      const Vec2 a{px0 - half.x, py0 - half.y}, b{px1 - half.x, py1 - half.y};
      // Position and uv come from the same pixel, so a layer of the frame's size maps one texel to
      // one pixel.
      const Vec2 ua{px0 / fw, py0 / fh}, ub{px1 / fw, py1 / fh};
      // White with edge 0 makes the picture program pass the layer through unchanged.
      const Vertex v0{a.x, a.y, ua.x, ua.y, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0};
      const Vertex v1{b.x, a.y, ub.x, ua.y, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0};
      const Vertex v2{b.x, b.y, ub.x, ub.y, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0};
      const Vertex v3{a.x, b.y, ua.x, ub.y, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0};
      for (const Vertex& v : {v0, v1, v2, v0, v2, v3}) layerVerts_.push_back(v);
    }
  if (layerVerts_.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  // The layer holds colours already multiplied by their coverage.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  Program& p = progs_[1];
  glUseProgram(p.id);
  if (p.lastHalf != half) {
    p.lastHalf = half;
    glUniform2f(p.half, half.x, half.y);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, layerTexture);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Replaces the vertices submit uploaded to the shared buffer; submit uploads its own again on
  // its next call.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(layerVerts_.size() * sizeof(Vertex)), layerVerts_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(layerVerts_.size()));
  glDisable(GL_BLEND);
}

void UiPass::warmUp(GLuint picture, GLuint font) {
  // Three equal vertices make a triangle without area, so the draws reach the driver but colour no
  // pixels.
  const Vertex none{};
  const Vertex three[3] = {none, none, none};
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof three, three, GL_STREAM_DRAW);
  // The first round uses submit's blending and the second compositeLayer's. With the scissor off
  // and on and three programs, that makes 12 draws; a new blend state in the pass belongs here
  // too.
  for (int layer = 0; layer < 2; ++layer) {
    if (layer)
      glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (int clip = 0; clip < 2; ++clip) {
      if (clip)
        glEnable(GL_SCISSOR_TEST);
      else
        glDisable(GL_SCISSOR_TEST);
      for (int m = 0; m < kModeCount; ++m) {
        glUseProgram(progs_[m].id);
        glBindTexture(GL_TEXTURE_2D, m == 2 ? font : (m == 1 ? picture : 0));
        glDrawArrays(GL_TRIANGLES, 0, 3);
      }
    }
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
}

void UiPass::addVeil(Color c) {
  const Vec2 half{static_cast<float>(w_) * 0.5f, static_cast<float>(h_) * 0.5f};
  // Must precede quad, which reads the half size from the state. A veil with alpha 1 counts as
  // opaque and culls earlier quads lying wholly within the frame.
  setPlain(0, 0);
  quad(ui::Affine2{}, -half, half, {0, 0}, {1, 1}, c);
}

void UiPass::addOverlay(const AdOverlay& ov, TextureCache& textures) {
  if (ov.empty()) return;
  const Vec2 half{static_cast<float>(w_) * 0.5f, static_cast<float>(h_) * 0.5f};
  // Moves the origin from the top left to the centre and turns y upward: (0, 0) becomes (-half.x,
  // half.y).
  auto flip = [&](Vec2 p) { return Vec2(p.x - half.x, half.y - p.y); };
  const ui::Affine2 id;
  for (const OverlayRect& r : ov.rects) {
    setPlain(0, 0);
    const Vec2 a = flip(r.min), b = flip(r.max);
    // Flipping y swaps which corner is lower, so the corners are sorted again before they go to
    // quad.
    quad(id, glm::min(a, b), glm::max(a, b), {0, 0}, {1, 1}, r.color);
  }
  const Font* f = Font::shared();
  const GLuint ft = textures.font();
  if (f && ft)
    for (const OverlayText& t : ov.texts) {
      const Vec2 c = flip(t.center);
      // The layout box is centred on the text's centre and twice as wide as the frame, which
      // leaves room for centring near a border.
      f->layout(t.text, t.size, c - Vec2(half.x * 2.0f, t.size), c + Vec2(half.x * 2.0f, t.size), TextAlign::Center,
                false, glyphs_);
      f->padForDrawing(glyphs_, t.size);
      setPlain(2, ft);
      for (const GlyphQuad& g : glyphs_) quad(id, g.p0, g.p1, g.uv0, g.uv1, t.color);
    }
}

}  // namespace sky::render
