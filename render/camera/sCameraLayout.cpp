// A viewport's frame layout: the target switches, clears and copies at the
// first (order 0) and last (order 0xFFFFF) position of the sort-key groups of
// its scene, between which every other routine records its own draws; for
// screen viewports also the quarter-size reduction and the tone map.
#include "core/math/ZeColor.h"
#include "render/camera/sCamera.h"
#include "render/device/sRender.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransTexture.h"

namespace {

constexpr u32 kLayoutStart = 0;
constexpr u32 kLayoutEnd = 0xFFFFF;
// Groups of a scene's sort key.
enum LayoutGroup : u32 {
  // A lower number sorts earlier in the scene, so the depth group (2) is complete before the
  // opaque group (4) draws against it.
  kLayoutViewport = 0,
  kLayoutDepth = 2,
  kLayoutLightMask = 3,
  kLayoutOpaque = 4,
  kLayoutOcclusion = 6,
  kLayoutSceneCopy = 10,
  kLayoutFilter = 11,
  kLayoutOverlay = 13,
};
constexpr u32 kLayoutMultisampled = 0x80;
constexpr u32 kLayoutDepthClearColor = 0xFFFFFF00u;
constexpr u32 kLayoutQuadDepthWord = 0x07C842A0u;
constexpr u32 kLayoutWhite = 0xFFFFFFFFu;
constexpr u32 kLayoutPassEndColour = 0x00FFFFFFu;
constexpr u32 kLayoutMarkerPassKind = 0xFFFFFFFFu;  // -1: a marker of no pass kind
constexpr u32 kLayoutReductionSubIndex = 1;
constexpr s32 kLayoutReductionScale = 4;
constexpr const char* kLayoutReductionName = "ReductionTexture";
constexpr const char* kLayoutToneMapName = "ToneMap";

void layoutGroup(cTrans* t, u32 group, u32 order) {
  // The key stays in the pass state, so each record added afterwards takes this group and order
  // until the next call. Call this before the records it should place.
  t->mpState->mKey = cTrans::withPhase(t->mpState->mKey, group, order);
}

void layoutTarget(cTrans* t, cTrans::TextureBase* colour, cTrans::TextureBase* depth, u32 flags) {
  t->setRenderTarget(colour, depth, flags, 0, 0, -1, -1);
}

void layoutCopy(cTrans* t, cTrans::TextureBase* texture, const s32 rect[4]) {
  // Copies go into plain 2D textures only.
  if (!texture || !texture->getDTI()->isKindOf(&cTrans::Texture::DTI)) return;
  // The destination point is the rectangle's own corner, so the copied pixels keep their position
  // in the texture.
  const s32 point[2] = {rect[0], rect[1]};
  t->copyTexture(static_cast<cTrans::Texture*>(texture), 0, rect, point, 0);
}

void layoutClear(cTrans* t, const s32* rect, u32 flags, u32 colour, f32 depth, u32 stencil) {
  t->clear(flags, colour, depth, stencil, rect);
}

void layoutScissor(cTrans* t, const s32 rect[4]) {
  auto* s = t->addRecord<cTransScissor>();
  // When no record can be had the scissor is left out and the layout goes on.
  if (!s) return;
  s->mCode = CMD_SCISSOR;
  for (int i = 0; i < 4; ++i) s->mRect[i] = rect[i];
}

// A begin and an end marker bracket a run of records. The end carries an empty name whatever is
// passed, so callers may hand it null.
void layoutMarker(cTrans* t, bool end, const char* name) {
  auto* m = t->addRecord<cTransPass>();
  if (!m) return;
  m->mCode = CMD_PASS;
  m->mEnd = end ? 1 : 0;
  m->mSubScene = end ? 0 : kLayoutMarkerPassKind;
  m->mpName = end ? "" : name;
  m->mColour = end ? kLayoutPassEndColour : kLayoutWhite;
}

void layoutTechnique(cTrans* t, u32 technique, u32 subIndex) {
  t->mTechnique = technique;
  // Both the pass and the variation bits are dropped but only the pass bits are refilled, so the
  // variation falls back to 0. The mask keeps a large sub-index out of the other select bits, and
  // the stale flag marks the shader choice as outdated.
  t->mSelect = (t->mSelect & ~(cTrans::kSelectPassMask | cTrans::kSelectVariationMask)) |
               (subIndex & cTrans::kSelectPassMask) | cTrans::kShaderStale;
}

void layoutQuad(cTrans* t, const s32 dest[4], const s32 source[4]) {
  sRender* render = sRender::get();
  if (!render) return;
  const s32 size[2] = {s32(t->mpState->mRefWidth), s32(t->mpState->mRefHeight)};
  render->drawScreenQuad(dest, source, t, size, kLayoutWhite, kLayoutQuadDepthWord);
}

}  // namespace

// For example, 0xFF404040 has 64 in each colour channel: a factor of 0.5 gives about 32, while a
// factor of 4 would give 256 and is held at 255. Alpha stays 0xFF in both cases.
u32 sCamera::Viewport::encodeClearColor(f32 encode) const {
  ZeFloat4 c;
  c.setColor(mClearColor);
  return ZeColor::fromVector4(c.x * encode, c.y * encode, c.z * encode, c.w);
}

bool sCamera::Viewport::showsBlackScreenOnly(cTrans* trans) const {
  if (mbHasCamera || !(mAttr & kAttrScreen) || !(mAttr & kAttrClearColor)) return false;
  const cTrans::Param encode = trans->getParam(gQdLHDREncodeFactor);
  // A parameter without float data counts as factor 1, which leaves the colour unscaled.
  const f32 e = encode.asFloats() ? encode.asFloats()[0] : 1.0f;
  // The test is made on the encoded colour with alpha masked off, so a very dark colour that the
  // factor scales down to 0 counts as black too.
  return (encodeClearColor(e) & 0x00FFFFFFu) == 0;
}

// Records take their place from the sort key, not from the order of the calls here, so a group's
// end may be recorded before its start. A context without a pass state records nothing.
void sCamera::Viewport::recordPhases(cTrans* trans, u32 sampleFlags) {
  if (!trans || !trans->mpState) return;
  cTrans::PassState& s = *trans->mpState;
  const s32 rect[4] = {s.mViewportRect[0], s.mViewportRect[1], s.mViewportRect[2], s.mViewportRect[3]};
  cTrans::TextureBase* colour = s.mpRefTexture;
  cTrans::TextureBase* depth = s.mpRefDepthTexture;
  sRender* render = sRender::get();
  sShader* shader = sShader::get();

  layoutGroup(trans, kLayoutViewport, kLayoutStart);
  layoutScissor(trans, rect);
  trans->setViewport(rect, 0.0f, 1.0f);
  if (showsBlackScreenOnly(trans)) {
    // Nothing but the interface over black (the title, the menus): the
    // scene's passes would leave black as it is (the tone map scales the
    // colour, the reduction averages it) at the cost of a few full-screen
    // passes a frame, which a software rasteriser spends most of such a
    // frame on. The colour target is cleared for the interface alone.
    layoutTarget(trans, colour, nullptr, 0);
    // The raw clear colour may still hold small red, green or blue values that only encoding
    // brought to 0, so they are masked out here: 0xFF010101 becomes 0xFF000000.
    layoutClear(trans, rect, cTransClear::kColour, mClearColor & 0xFF000000u, 1.0f, 0);  // black at its alpha
    mAttr &= ~kAttrPhaseMark;
    layoutGroup(trans, kLayoutOverlay, kLayoutStart);
    layoutTarget(trans, colour, nullptr, 0);
    return;
  }
  const u32 f = sampleFlags | kLayoutMultisampled;

  // Without a depth target the whole depth group is left out.
  if (depth) {
    // Sorted last in the group, the copy includes the depth draws that other routines record in
    // between.
    layoutGroup(trans, kLayoutDepth, kLayoutEnd);
    layoutCopy(trans, depth, rect);
    layoutGroup(trans, kLayoutDepth, kLayoutStart);
    layoutTarget(trans, depth, depth, f);
    layoutClear(trans, rect, cTransClear::kColour | cTransClear::kDepth, kLayoutDepthClearColor, 1.0f, 0);
  }

  cTrans::TextureBase* lightMask = render ? render->mpLightMaskTexture : nullptr;
  layoutGroup(trans, kLayoutLightMask, kLayoutStart);
  layoutTarget(trans, lightMask, lightMask, f);
  layoutClear(trans, rect, cTransClear::kColour, 0x00000000u, 1.0f, 0);
  mAttr &= ~kAttrPhaseMark;
  layoutGroup(trans, kLayoutLightMask, kLayoutEnd);
  layoutCopy(trans, lightMask, rect);

  layoutGroup(trans, kLayoutOpaque, kLayoutStart);
  layoutTarget(trans, colour, depth, f);
  // Only colour is cleared here. The depth target was cleared in its own group and must keep what
  // was drawn there since. Without the attribute the colour target keeps its earlier contents.
  if (mAttr & kAttrClearColor) {
    const cTrans::Param encode = trans->getParam(gQdLHDREncodeFactor);
    const f32 e = encode.asFloats() ? encode.asFloats()[0] : 1.0f;
    layoutClear(trans, rect, cTransClear::kColour, encodeClearColor(e), 1.0f, 0);
  }

  layoutGroup(trans, kLayoutOcclusion, kLayoutStart);
  layoutTarget(trans, shader ? shader->mpOcclusionTex : nullptr, nullptr, 0);
  // The end of the group switches back to the scene's colour target. The scene copy group makes no
  // switch of its own and relies on this one.
  layoutGroup(trans, kLayoutOcclusion, kLayoutEnd);
  layoutTarget(trans, colour, colour, f);

  // The two copies differ only in their key: the first takes the scene as it stands before this
  // group's draws, the second takes it with them.
  layoutGroup(trans, kLayoutSceneCopy, kLayoutStart);
  layoutCopy(trans, colour, rect);
  layoutGroup(trans, kLayoutSceneCopy, kLayoutEnd);
  layoutCopy(trans, colour, rect);

  // A viewport that draws into a render target skips both the reduction and the tone map.
  if (mAttr & kAttrScreen) {
    layoutGroup(trans, kLayoutFilter, kLayoutStart);
    layoutMarker(trans, false, kLayoutReductionName);
    layoutTarget(trans, s.mpRefQuarterTexture, nullptr, 0);
    if (render && render->isStereoEnabled()) {
      const sCamera* system = sCamera::get();
      layoutClear(trans, nullptr, cTransClear::kColour, system ? system->mBlankColor : 0xFF000000u, 1.0f, 0);
    }
    layoutTechnique(trans, tQdReductionCopy, kLayoutReductionSubIndex);
    trans->setTexture(QdBaseMipSampler, colour);
    // Each edge is divided separately and the remainder dropped: {0, 0, 1280, 720} becomes {0, 0,
    // 320, 180}, and a right edge of 1366 becomes 341.
    const s32 quarter[4] = {rect[0] / kLayoutReductionScale, rect[1] / kLayoutReductionScale,
                            rect[2] / kLayoutReductionScale, rect[3] / kLayoutReductionScale};
    layoutQuad(trans, quarter, rect);
    layoutMarker(trans, true, nullptr);

    // The tone map takes the last position of the filter group, so filters recorded in between
    // work on the colour before it is tone mapped.
    layoutGroup(trans, kLayoutFilter, kLayoutEnd);
    layoutMarker(trans, false, kLayoutToneMapName);
    layoutTarget(trans, colour, nullptr, kLayoutMultisampled);
    // The viewport's tone-map type selects the pass within the technique.
    layoutTechnique(trans, tQdToneMapCopy, mToneMapType);
    trans->setTexture(QdBaseSampler, colour);
    layoutQuad(trans, rect, rect);
    layoutCopy(trans, colour, rect);
    layoutMarker(trans, true, nullptr);
  }

  // The overlay gets the colour target without depth, so what is drawn here is neither tested
  // against the scene's depth nor tone mapped.
  layoutGroup(trans, kLayoutOverlay, kLayoutStart);
  layoutTarget(trans, colour, nullptr, 0);
}

// Everything goes into the viewport group's first position, and the clear colour is used as it is,
// without the encode factor.
void sCamera::Viewport::recordSimplePhases(cTrans* trans) {
  if (!trans || !trans->mpState) return;
  const cTrans::PassState& s = *trans->mpState;
  const s32 rect[4] = {s.mViewportRect[0], s.mViewportRect[1], s.mViewportRect[2], s.mViewportRect[3]};
  layoutGroup(trans, kLayoutViewport, kLayoutStart);
  layoutScissor(trans, rect);
  trans->setViewport(rect, 0.0f, 1.0f);
  layoutTarget(trans, s.mpRefTexture, nullptr, 0);
  if (mAttr & kAttrClearColor) {
    layoutClear(trans, rect, cTransClear::kColour, mClearColor, mClearZ, mClearStencil);
  } else if (sCamera* system = sCamera::get()) {
    // The viewport's own scene number is the limit, so it never cuts itself out, only active
    // screen viewports with lower numbers do. With scene 7 on {0, 0, 1280, 720} and scene 6
    // covering the left half, just {640, 0, 1280, 720} is cleared.
    system->clearBlankAreas(ZeRect{rect[0], rect[1], rect[2], rect[3]}, trans, mSceneNo);
  }
}
