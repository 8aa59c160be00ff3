// The filter unit base: only made through a filter class of its own.
#include "render/filter/uFilter.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "core/object/ZePropertyList.h"
#include "render/device/sRender.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransTexture.h"

// Supplies the steps from which filters build their draws: sort key, technique selection, sample
// tables, texture binding and screen quads. The quad functions turn pixel rectangles into four
// vertices and pass them to `drawScreenVertices`, which sets the viewport, and on to
// `drawVertices`, which copies them into the context's vertex window and records the draw. The
// target, technique, parameters and textures must be set before the quad is drawn, because the
// quad functions leave them alone. Most steps work on the context's pass state, and the only
// mutable data shared by all filters is a counter of missing targets.
ZE_DTI_DEFINE_NOINSTANCE(uFilter, cUnit, 0, 0)

namespace {

constexpr u32 kFilterCopyVariation = 1;  // tQdFilterStandard's copy into a resource
constexpr u32 kFilterGroupAttr = 6;
constexpr u32 kFilterGroupEndAttr = 2;
constexpr f64 kFilterPi = 3.14159265358979323846;
constexpr u32 kFilterMarkerSubScene = 31;
constexpr u32 kFilterBlendFactor[14] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15};
constexpr u32 kFilterBlendOpNum = 6;
constexpr u32 kFilterBlendAlphaPart = 0x02A20000u;  // alpha: one, max, one
std::atomic<u32> sFilterMissingTargets{0};

// The 13 diamond taps' weights, adding up to 1: they depend on nothing a
// caller passes, so they are worked out once rather than by 13 exponentials
// a pass.
struct DiamondWeights {
  f32 mWeight[13];
  // Sigma is 1 and the constant factor cancels in the division by the sum. The centre ends at
  // about 0.184, its four direct neighbours at 0.112, the four diagonals at 0.068 and the four
  // outer points at 0.025.
  DiamondWeights() {
    u32 n = 0;
    f32 sum = 0.0f;
    for (int i = -2; i <= 2; ++i)
      for (int j = -2; j <= 2; ++j) {
        // Keeps 13 of the 25 cells. `setGaussianWeights13` walks the same loops with the same
        // test, so the two must change together or weights land on the wrong taps.
        if (std::abs(i) + std::abs(j) > 2) continue;
        mWeight[n] = f32(std::exp(-f64(i * i + j * j) / 2.0) / std::sqrt(2.0 * kFilterPi));
        sum += mWeight[n++];
      }
    const f32 inverse = 1.0f / sum;
    for (f32& w : mWeight) w *= inverse;
  }
};

const DiamondWeights& diamondWeights() {
  // Built on the first call; the language makes this initialisation happen once even when several
  // threads arrive together.
  static const DiamondWeights weights;
  return weights;
}

}  // namespace

uFilter::uFilter() { setTransMode(1); }

void uFilter::registerProperties(ZePropertyList* list) {
  cUnit::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "DisplayLevel", kFilterGroupAttr);
  list->addMember(this, "mPass", ZeProperty::kU16, &mPass);
  list->addMember(this, "mPriority", ZeProperty::kU32, &mPriority);
  // Closing the group here keeps properties that a derived class adds afterwards out of
  // "DisplayLevel".
  list->addMarker(this, ZeProperty::kGroupEnd, "", kFilterGroupEndAttr);
}

void uFilter::copyTargetToTexture(rTexture* target, cTrans* context, const s32 rect[4]) {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  cTrans::TextureBase* into = target ? target->mpTexture : nullptr;
  if (!s || !s->mpRefTexture || !into || !rect) return;
  cTrans::TextureBase* scene = s->mpRefTexture;
  // Taken by value before anything is recorded, because the screen pass sets a viewport of its own
  // and this one has to be put back.
  const s32 viewport[4] = {s->mViewportRect[0], s->mViewportRect[1], s->mViewportRect[2], s->mViewportRect[3]};
  context->setRenderTarget(into, nullptr, 0, 0, 0, -1, -1);
  bindScene(context, scene);
  selectVariation(context, tQdFilterStandard, kFilterCopyVariation);
  const s32 size[2] = {s32(scene->getWidth()), s32(scene->getHeight())};
  // `rect` is both destination and source, so the region lands at the same pixel position it had
  // in the scene, without scaling.
  drawScreenPass(context, rect, rect, size, kScreenRasterWord, kOpaqueBlendWord, kWhite);
  context->setViewport(viewport, 0.0f, 1.0f);
  context->setRenderTarget(s->mpRefTexture, s->mpRefDepthTexture, 0, 0, 0, -1, -1);
}

void uFilter::setDrawState(cTrans* context, u32 extra) const {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  if (!s) return;
  s->mKey = cTrans::withPhase(s->mKey, renderPassOf(mPass), mPriority + extra);
}

u32 uFilter::renderPassOf(u32 pass) {
  // Index 5 gives 12, and so does every index from 8 up.
  return pass < std::size(kPassTable) ? kPassTable[pass] : kPassTable[kDefaultPass];
}

void uFilter::drawScreenVertices(cTrans* context, const s32 dest[4], const ScreenVertex (&v)[4], u32 rasterWord,
                                 u32 blendWord) {
  if (!context || !context->getState()) return;
  // The viewport places the quad: vertices running from -1 to 1 fill exactly `dest`, whatever the
  // target's size.
  context->setViewport(dest, 0.0f, 1.0f);
  drawVertices(context, v, 4, gpu::kTopologyTriangleStrip, rasterWord, blendWord);
}

void uFilter::drawVertices(cTrans* context, const ScreenVertex* v, u32 count, u32 topology, u32 rasterWord,
                           u32 blendWord) {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  if (!s) return;
  // Both words stay in the pass state after the draw, even when no room is found for the vertices
  // below.
  s->mBlendWord = blendWord;
  s->mDepthWord = rasterWord;
  const sShader* shader = sShader::get();
  cTrans::VertexDecl* decl = shader ? shader->getSysVertexDecl(kScreenVertexDecl) : nullptr;
  // The stream is marked stale only when the declaration differs, so a run of screen passes does
  // not set it up again each time.
  if (s->mStream.mpVertexDecl != decl) {
    s->mStream.mpVertexDecl = decl;
    if (decl) decl->stamp(sRender::get() ? sRender::get()->getFrame() : 0);
    context->mSelect |= cTrans::kStreamStale;
  }
  const u32 bytes = count * u32(sizeof(ScreenVertex));
  u8* at = context->reserveVertices(bytes);
  if (!at) return;  // the window is full: no draw, what came before stays
  // The vertices are copied here, so callers can pass arrays from their own stack.
  std::memcpy(at, v, bytes);
  context->mSelect |= cTrans::kDynamicStreamStale;  // stream 0 starts at these vertices
  auto* draw = static_cast<cTransDraw*>(context->recordDynamicDraw(CMD_DRAW, sizeof(cTransDraw), sizeof(ScreenVertex),
                                                                   u32(at - context->mpVertexBase)));
  if (!draw) return;
  draw->mTopologyCount = cTransTopologyCount(topology, count);
  // The stream's offset already points at these vertices, so counting starts at 0 and not at their
  // place in the window.
  draw->mStartVertex = 0;
}

namespace {

// Source rectangle over source size, as float divisions; a zero size
// divides by 1 (a size is never 0 for a texture that exists).
void sourceCoords(const s32 source[4], const s32 sourceSize[2], f32& l, f32& t, f32& r, f32& b) {
  const f32 w = f32(sourceSize[0] ? sourceSize[0] : 1), h = f32(sourceSize[1] ? sourceSize[1] : 1);
  // The rectangle holds left, top, right and bottom edges, not a width and height: {0, 0, 960,
  // 540} in a 1920 x 1080 texture gives 0, 0, 0.5, 0.5.
  l = f32(source[0]) / w;
  t = f32(source[1]) / h;
  r = f32(source[2]) / w;
  b = f32(source[3]) / h;
}

}  // namespace

void uFilter::drawScreenPass(cTrans* context, const s32 dest[4], const s32 source[4], const s32 sourceSize[2],
                             u32 rasterWord, u32 blendWord, u32 colour, f32 u1Left, f32 v1Top, f32 u1Right,
                             f32 v1Bottom) {
  f32 l, t, r, b;
  sourceCoords(source, sourceSize, l, t, r, b);
  // Strip order: top left, bottom left, top right, bottom right. Position y = 1 is the upper edge
  // and goes with the source's top, as texture coordinates grow downwards.
  const ScreenVertex v[4] = {{-1, 1, 0, colour, l, t, u1Left, v1Top},
                             {-1, -1, 0, colour, l, b, u1Left, v1Bottom},
                             {1, 1, 0, colour, r, t, u1Right, v1Top},
                             {1, -1, 0, colour, r, b, u1Right, v1Bottom}};
  drawScreenVertices(context, dest, v, rasterWord, blendWord);
}

void uFilter::drawScreenPassTransformed(cTrans* context, const s32 dest[4], const ZeMatrix& uvMatrix,
                                        const s32 source[4], const s32 sourceSize[2], u32 colour, u32 rasterWord,
                                        u32 blendWord) {
  f32 l, t, r, b;
  sourceCoords(source, sourceSize, l, t, r, b);
  const f32 corner[4][2] = {{l, t}, {l, b}, {r, t}, {r, b}};
  const f32 pos[4][2] = {{-1, 1}, {-1, -1}, {1, 1}, {1, -1}};
  const f32 unit[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
  ScreenVertex v[4];
  for (int i = 0; i < 4; ++i) {
    const ZeMatrix& m = uvMatrix;
    const f32 x = corner[i][0], y = corner[i][1];  // z = 0
    // The corner is taken as the row (x, y, 0, 1): the matrix's third row drops out, the fourth is
    // the shift, and there is no division by w. An identity matrix with 0.25 in `m[3][0]` moves
    // every corner's first coordinate by 0.25.
    v[i] = {pos[i][0], pos[i][1], 0.0f, colour,
            x * m.m[0][0] + y * m.m[1][0] + m.m[3][0], x * m.m[0][1] + y * m.m[1][1] + m.m[3][1],
            unit[i][0], unit[i][1]};
  }
  drawScreenVertices(context, dest, v, rasterWord, blendWord);
}

// With `pointOnly` the linear sampler is not cleared; it keeps whatever was bound to it before.
void uFilter::bindScene(cTrans* context, cTrans::TextureBase* scene, bool pointOnly) {
  context->setTexture(PointSampler0, scene);
  if (!pointOnly) context->setTexture(LinearSampler0, scene);
}

// Must run while the buffer just drawn is still bound, since that buffer is the source. The
// context itself is not tested for null here; a scene that is not a plain texture is skipped.
void uFilter::copyBack(cTrans* context, const s32 rect[4]) {
  cTrans::PassState* s = context->getState();
  cTrans::Texture* scene = s && s->mpRefTexture ? s->mpRefTexture->castTo<cTrans::Texture>() : nullptr;
  if (!scene) return;
  const s32 at[2] = {rect[0], rect[1]};
  context->copyTexture(scene, 0, rect, at, 0);
}

// x runs fastest: entry 0 is (-2 / w, -2 / h) and entry 10 is the texel itself. Both sizes are
// divisors and must not be 0.
void uFilter::setSampleOffsets4x4(cTrans* context, s32 width, s32 height) {
  const f32 w = f32(u32(width)), h = f32(u32(height));
  ZeVector4 e[16];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) e[4 * i + j] = ZeVector4(f32(j - 2) / w, f32(i - 2) / h, 0.0f, 0.0f);
  context->setArray(gQdSampleOffsets, e, 16);
}

// The entries are, in order, the texel itself, its right neighbour, the one below and the diagonal
// one.
void uFilter::setSampleOffsets2x2(cTrans* context, s32 width, s32 height) {
  const f32 w = f32(u32(width)), h = f32(u32(height));
  ZeVector4 e[4];
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) e[2 * i + j] = ZeVector4(f32(j) / w, f32(i) / h, 0.0f, 0.0f);
  context->setArray(gQdSampleOffsets, e, 4);
}

void uFilter::setPoissonOffsets8(cTrans* context, s32 width, s32 height) {
  const f32 w = f32(u32(width)), h = f32(u32(height));
  ZeVector4 e[8];
  for (int k = 0; k < 8; ++k) e[k] = ZeVector4(kPoissonDisc[k][0] / w, kPoissonDisc[k][1] / h, 0.0f, 0.0f);
  context->setArray(gQdSampleOffsets, e, 8);
}

void uFilter::setGaussianWeights13(cTrans* context, s32 baseWidth, s32 baseHeight, s32 width, s32 height, f32 step) {
  // The centre offset divides 0 by the base size: (0, 0) whatever it is.
  (void)baseWidth;
  (void)baseHeight;
  // Offsets are in texels of `width` x `height`, stretched by `step`: with a step of 2 and a width
  // of 960 the outermost taps lie 4 / 960 from the centre.
  const f32 du = step / f32(u32(width)), dv = step / f32(u32(height));
  const f32* w = diamondWeights().mWeight;
  ZeVector4 e[13];
  u32 n = 0;
  for (int i = -2; i <= 2; ++i)
    for (int j = -2; j <= 2; ++j) {
      if (std::abs(i) + std::abs(j) > 2) continue;
      e[n] = ZeVector4(f32(i) * du, f32(j) * dv, 0.0f, w[n]);
      ++n;
    }
  context->setArray(gQdSampleWeights, e, 13);
}

void uFilter::setGaussianWeights15(cTrans* context, const s32 size[2], bool vertical) {
  const f32 c = f32(1.0 / std::sqrt(18.0 * kFilterPi));
  const f32 w = f32(u32(size[0])), h = f32(u32(size[1]));
  ZeVector4 e[15];
  // The centre tap stands alone at about 0.266; the other 14 are seven pairs mirrored about it.
  // For i = 3 the taps are entries 3 and 10, each weighing about 0.161.
  e[0] = ZeVector4(0.0f, 0.0f, 0.0f, 2.0f * c);
  for (int i = 1; i <= 7; ++i) {
    const f32 weight = 2.0f * c * f32(std::exp(-f64(i * i) / 18.0));
    e[i] = vertical ? ZeVector4(0.0f, f32(i) / h, 0.0f, weight) : ZeVector4(f32(i) / w, 0.0f, 0.0f, weight);
    e[7 + i] = ZeVector4(-e[i].x, -e[i].y, 0.0f, weight);
  }
  context->setArray(gQdSampleWeights, e, 15);
}

// Begin and end markers must be paired by the caller. A null name is recorded as an empty one, and
// when no record can be had the marker is dropped.
void uFilter::addMarker(cTrans* context, bool end, const char* name) {
  auto* m = context ? context->addRecord<cTransPass>() : nullptr;
  if (!m) return;
  m->mCode = CMD_PASS;
  m->mEnd = end ? 1 : 0;
  m->mSubScene = end ? 0 : kFilterMarkerSubScene;
  m->mpName = end || !name ? "" : name;
  m->mColour = kMarkerColour;
}

void uFilter::selectTechnique(cTrans* context, u32 technique, u32 pass) {
  context->mTechnique = technique;
  // The old variation is cleared along with the old pass, so nothing from an earlier selection
  // reaches the next draw. Setting the stale bit makes the new choice count.
  context->mSelect = (context->mSelect & ~(cTrans::kSelectPassMask | cTrans::kSelectVariationMask)) |
                     (pass & cTrans::kSelectPassMask) | cTrans::kShaderStale;
}

u32 uFilter::blendWordOf(u32 srcBlend, u32 dstBlend, u32 blendOp) {
  const u32 src = srcBlend < 14 ? kFilterBlendFactor[srcBlend] : 0;
  const u32 dst = dstBlend < 14 ? kFilterBlendFactor[dstBlend] : 0;
  const u32 op = blendOp < kFilterBlendOpNum ? blendOp : 0;
  // The source factor takes bits 0 to 4, the operation bits 5 to 7 and the destination factor bits
  // 8 to 12. Codes 5, 6 and operation 1 give 0x0625 in the low half, the same as in
  // `kAlphaBlendWord`.
  return kFilterBlendAlphaPart | (dst & 0x1F) << 8 | (op & 7) << 5 | (src & 0x1F);
}

// Call it once for each draw, since the eye's step is measured from the previous call. With
// `moveScale` and `f` at 1, an eye movement of 128 units along an axis shifts the offset by 0.1.
void uFilter::driftNoise(ZeVector3& offset, ZeVector3& prevEye, const ZeVector3& eye, const ZeVector4& direction,
                         f32 speed, f32 moveScale, f32 f) {
  const f32 drag = kNoiseEyeDrag * moveScale * f;
  // Indexing from x relies on the vector's three components lying next to each other in memory.
  f32* o = &offset.x;
  const f32 step[3] = {eye.x - prevEye.x, eye.y - prevEye.y, eye.z - prevEye.z};
  const f32 drift[3] = {direction.x, direction.y, direction.z};
  for (int i = 0; i < 3; ++i) {
    f32 v = o[i] + step[i] * drag;
    v += drift[i] * speed * f;
    // Crossing an edge jumps to the opposite one and drops the excess: 1.3 becomes -1, not -0.7.
    // The second test leaves that -1 alone because it is strict.
    if (v > 1.0f) v = -1.0f;
    if (v < -1.0f) v = 1.0f;
    o[i] = v;
  }
  prevEye = eye;
}

void uFilter::holdTextureResource(cResourceRef& ref, cResource* resource) {
  // The null test comes first so that null goes through and empties the reference instead of being
  // asked for its class.
  if (resource && !resource->isKindOf(&rTexture::DTI)) return;
  ref.set(resource);
}

void uFilter::selectVariation(cTrans* context, u32 technique, u32 variation) {
  context->mTechnique = technique;
  // The variation is shifted into place and then masked, so a number too large loses its upper
  // bits and cannot disturb the neighbouring flags. The pass field is left at 0.
  context->mSelect = (context->mSelect & ~(cTrans::kSelectPassMask | cTrans::kSelectVariationMask)) |
                     ((variation << cTrans::kSelectVariationShift) & cTrans::kSelectVariationMask) |
                     cTrans::kShaderStale;
}

// Relaxed order is enough, because the number is only a tally and no other data is read on the
// strength of it.
void uFilter::countMissingTarget() { sFilterMissingTargets.fetch_add(1, std::memory_order_relaxed); }

u32 uFilter::getMissingTargetCount() { return sFilterMissingTargets.load(std::memory_order_relaxed); }

