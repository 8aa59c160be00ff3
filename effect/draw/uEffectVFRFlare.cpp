// Draw type 7, the screen flares: every particle is projected onto the
// screen and each of the group's flare elements becomes a screen sprite on
// the line from that point through the viewport's centre to the mirrored
// point. The set fades as the point leaves the viewport (by the block's
// margin) and by the distance fade, and may leave an occlusion record for
// the renderer's test.
#include <cmath>
#include <cstring>

#include "effect/draw/EffectDrawRecord.h"
#include "effect/draw/uEffectVFRDrawQuad.h"
#include "effect/particle/rEffectList.h"
#include "effect/resource/rEffectAnim.h"
#include "effect/system/sEffectVFR.h"
#include "render/resource/rTexture.h"
#include "render/trans/cTrans.h"

namespace {

using Group = uEffectVFR::Group;
using Flare = uEffectVFR::FlareParticle;
using namespace effectdraw;

// The flare fields of the particle block and of an element.
constexpr u32 kFlareCount = 64, kFlareMargin = 66, kFlareVertexByte = 70, kFlareFade = 224, kFlareElements = 272,
              kElementBytes = 32;
constexpr u32 kElementSequence = 0, kElementFrame = 1, kElementFlags = 2, kElementPivot = 8, kElementSize = 16,
              kElementPosition = 20, kElementAngle = 24, kElementSpin = 28;

template <class T>
T field(const u8* p, u32 at) {
  T v;
  std::memcpy(&v, p + at, sizeof v);
  return v;
}

f32 mix(f32 a, f32 b, f32 t) { return a + (b - a) * t; }

// Cell `frame` of sequence `sequence` of the entry's pattern animation;
// false when the sequence or the cell lies outside the animation.
bool flareCell(const Group& group, u32 sequence, u32 frame, u16 out[4]) {
  const EffectList::EntryResources* r = group.mpResources;
  const auto* anim = r && r->mpAnimOrModel ? dynamic_cast<const rEffectAnim*>(r->mpAnimOrModel) : nullptr;
  rEffectAnim::Sequence s;
  if (!anim || !anim->getSequence(sequence, &s) || frame >= s.mFrameNum) return false;
  const u64 at = u64(s.mFrameOffset) + u64(frame) * kFrameRectBytes;
  if (at + kFrameRectBytes > anim->getDataSize()) return false;
  std::memcpy(out, anim->getData() + at, kFrameRectBytes);
  return true;
}

rTexture* firstTexture(const Group& group) {
  const EffectList::EntryResources* r = group.mpResources;
  return r && r->mpTexture[0] ? dynamic_cast<rTexture*>(r->mpTexture[0]) : nullptr;
}

// How far past [0, size] a coordinate lies.
f32 overshoot(f32 s, f32 size) { return s < 0.0f ? -s : s > size ? s - size : 0.0f; }

}  // namespace

f32 uEffectVFR::calcFlareEdgeFade(f32 sx, f32 sy, f32 width, f32 height, f32 margin) {
  const f32 ox = overshoot(sx, width), oy = overshoot(sy, height);
  f32 e = 1.0f;
  if (ox > 0.0f) e = margin > ox ? 1.0f - ox / margin : 0.0f;
  if (oy > 0.0f) e = margin > oy ? (1.0f - oy / margin) * e : 0.0f;
  return e;
}

void uEffectVFR::drawFlares(cTrans* context, Group& group, bool lerp) {
  sPrim* prim = sPrim::get();
  const u8* block = group.mpParticleBlock;
  if (!prim || !context || !context->mpState || !block || group.mParticleRoom < kFlareElements) return;
  const u8* fade = block + kFlareFade;
  const bool occlusion = fade[0] & kFadeOcclusion;
  sEffectVFR* effects = sEffectVFR::get();
  if (occlusion && (!effects || !effects->getOcclusionParticleTrans())) return;
  sPrim::Context* batch = prim->begin(context, group.mBlendKind, this);
  if (!batch) return;
  const s32 key = calcGroupDepthKey(group, context, batch);
  const u32 mask = calcLodSkipMask(group, context);
  const f32 margin = f32(field<u16>(block, kFlareMargin));
  // The elements the block holds; a count past its room draws those it has.
  const u32 n = std::min<u32>(block[kFlareCount], (group.mParticleRoom - kFlareElements) / kElementBytes);
  const u8 vertexByte = block[kFlareVertexByte];
  const cTrans::PassState& s = *context->mpState;
  const ZeVector3 eye(s.mViewI.m[3].x, s.mViewI.m[3].y, s.mViewI.m[3].z);
  // The viewport in the screen layout's virtual units, which the screen
  // sprite's vertex stage reads; the projected point (viewport pixels) is
  // scaled into them too, so that the line's ends and the edge fade agree.
  const sPrim::VirtualViewport view = prim->virtualViewport(s.mViewportRect);
  const s32* rect = view.mRect;
  const f32 W = view.mWidth, H = view.mHeight, toW = view.mToWidth, toH = view.mToHeight;
  batch->mTextureSetNo = prim->registerTextureSet(firstTexture(group), nullptr, nullptr);
  const f32 t = lerp ? mTimeInterpolationRate - std::floor(mTimeInterpolationRate) : 0.0f;
  // The element colours: n words a slot at the point block.
  const u32 colourAt = group.mBlockOffset[0];
  const bool hasColours = colourAt && u64(colourAt) + 8ull * n <= group.mRecordSize;
  for (ParticleHeader* h = group.mpLiveHead; h; h = h->mpNext) {
    if ((h->mPoolIndex & mask & 3) || group.mRecordSize < sizeof(Flare)) continue;
    auto& p = *static_cast<Flare*>(h);
    const u32 k = drawnSlot(*h), o = k ^ 1;
    ZeVector3 pos = p.mPos[k], axis(p.mWorldDirection[k][0], p.mWorldDirection[k][1], p.mWorldDirection[k][2]);
    f32 size = p.mSize[k], alpha = p.mFade[k], value = p.mValueKey[k];
    if (lerp) {
      pos = p.mPos[k] + (p.mPos[o] - p.mPos[k]) * t;
      const ZeVector3 other(p.mWorldDirection[o][0], p.mWorldDirection[o][1], p.mWorldDirection[o][2]);
      axis = axis + (other - axis) * t;
      const f32 length = axis.length();
      if (length >= kTinyLength) axis *= 1.0f / length;
      size = mix(size, p.mSize[o], t), alpha = mix(alpha, p.mFade[o], t), value = mix(value, p.mValueKey[o], t);
    }
    ZeVector3 d = eye - pos;
    const f32 dist = d.length();
    if (dist >= kTinyLength) d *= 1.0f / dist;
    const f32 at[3] = {pos.x, pos.y, pos.z};
    f32 sx, sy;
    if (lerp) {
      // Whole pixels into virtual units, without the viewport's origin.
      s32 pixel[2], virt[2];
      context->projectToScreenPixel(pixel, at);
      prim->toVirtualScreen(virt, pixel);
      sx = f32(virt[0]), sy = f32(virt[1]);
    } else {
      f32 screen[4];
      context->projectToScreen(screen, at);
      sx = screen[0] * toW + f32(rect[0]), sy = screen[1] * toH + f32(rect[1]);
    }
    // A point behind the camera or at a degenerate projection draws nothing.
    if (!std::isfinite(sx) || !std::isfinite(sy)) continue;
    const f32 f = calcDistanceFade(axis, fade, dist, d) * calcFlareEdgeFade(sx, sy, W, H, margin);
    if (!(f > 0.0f)) continue;
    if (occlusion) {
      if (auto* record = static_cast<ZeVector4*>(takeDrawRecord(batch))) {
        *record = ZeVector4(pos.x, pos.y, pos.z, field<f32>(fade, FadeField::kOcclusion));
        batch->mState.mpOcclusion = record;
      }
    }
    if (!hasColours) continue;
    const f32 a = alpha * f;
    const u16 valueWord = u16(truncInt(value * 256.0f));
    const u32* colours = reinterpret_cast<const u32*>(reinterpret_cast<const u8*>(h) + colourAt);
    for (u32 i = 0; i < n; ++i) {
      const u8* e = block + kFlareElements + i * kElementBytes;
      u32 colour = colours[k * n + i];
      if (lerp) lerpColor(&colour, colours[k * n + i], colours[o * n + i], t);
      const u32 A = u32(truncInt(f32(colour >> 24) * a)) & 0xFF;
      if (A == 0) continue;
      colour = (colour & 0x00FFFFFFu) | (A << 24);
      u16 cell[4];
      if (!flareCell(group, e[kElementSequence], e[kElementFrame], cell)) continue;
      const f32 along = field<f32>(e, kElementPosition);
      const f32 x = along * (W - sx) + (1.0f - along) * sx, y = along * (H - sy) + (1.0f - along) * sy;
      if (!std::isfinite(x) || !std::isfinite(y)) continue;
      const u16 flags = field<u16>(e, kElementFlags);
      const u32 words[2] = {p.mDrawState[0], p.mDrawState[1] + (flags & 0x200 ? 0x4000u : 0u) +
                                                 (flags & 0x100 ? 0x2000u : 0u) + (flags & 0x1000 ? 0x8000u : 0u)};
      const s32 pivot[2] = {field<s32>(e, kElementPivot), field<s32>(e, kElementPivot + 4)};
      const u16 rotation =
          u16(truncInt((field<f32>(e, kElementSpin) * dist + field<f32>(e, kElementAngle)) * kAngleSteps));
      writeVertsType7(batch, x, y, pivot, vertexByte, cell, colour, field<f32>(e, kElementSize) * size, words,
                      rotation, key, valueWord);
    }
  }
}

void uEffectVFR::drawType7(cTrans* c, Group& g, void*) { drawFlares(c, g, false); }
void uEffectVFR::drawType7Lerp(cTrans* c, Group& g, void*) { drawFlares(c, g, true); }
