// The flare renderers of type 7: every particle is a light source in the
// world; each of the element's pieces (the 32-byte records of key table B)
// is a screen sprite on the line from the source's screen position through
// the viewport's centre to the mirrored point.
#include <cmath>

#include "geometry/ZeGeomMath.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/resource/rEffectAnimation.h"
#include "effect/set/ParticleBodies.h"
#include "effect/set/RecordField.h"
#include "effect/set/uEffectEdit.h"
#include "render/prim/sPrim.h"
#include "render/trans/cTrans.h"

using effectset::ElementWork;
using effectset::field;
using effectset::FlareBody;
using effectset::Particle;

namespace {

// A piece record of key table B.
enum : u32 { kPieceSequence = 4, kPieceFlags = 5, kPieceAngle = 6, kPieceScale = 8, kPieceAxis = 12,
             kPieceBytes = 32 };
constexpr s32 kFlareKey = 0x8000;
constexpr u16 kFlareValue = 0x100;

ZeVector3 flareLerp(const f32* a, const f32* b, f32 t) {
  return ZeVector3(a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t);
}

// How far past an edge of [0, size] the coordinate lies.
f32 overflow(f32 s, f32 size) { return s < 0.0f ? -s : s > size ? s - size : 0.0f; }

}  // namespace

void uEffectEdit::drawFlares(cTrans* context, ElementWork* e, bool blend) {
  const u8* r = e->mpParam;
  const u8* fade = r + kParamFlareFade;
  if (!passesOcclusionGate(fade)) return;
  const auto* animation = e->mpLinks ? dynamic_cast<const rEffectAnimation*>(e->mpLinks->mpPrimary) : nullptr;
  sPrim* prim = sPrim::get();
  const cTrans::PassState* state = context ? context->mpState : nullptr;
  if (!animation || !prim || !state) return;
  const ZeVector3 eye(state->mViewI.m[3].x, state->mViewI.m[3].y, state->mViewI.m[3].z);
  // The screen sprites' vertex stage reads the screen layout's virtual
  // units, not the viewport's pixels: the viewport and every projected
  // source are taken into them, so that the line's ends, the centre and the
  // edge fade agree with where the pieces land whatever the window's size.
  const sPrim::VirtualViewport view = prim->virtualViewport(state->mViewportRect);
  const f32 width = view.mWidth, height = view.mHeight, toW = view.mToWidth, toH = view.mToHeight;
  sPrim::Context* batch = prim->begin(context, e->mDrawGroup, this);
  if (!batch) return;
  const u32 drawFlags = field<u32>(r, kParamDrawFlagsWord);
  // Computed for its light record; every piece sorts at the front instead.
  // Without room for the light the element draws nothing.
  const u16 lightGroup = field<u16>(r, kParamLightGroup);
  const ZeVector3 origin(e->mOrigin[0], e->mOrigin[1], e->mOrigin[2]);
  if (calcDepthKey(batch, origin, lightGroup, drawFlags, field<u16>(r, kParamFixedDepthKey)) < 0 && lightGroup) return;
  const u32 groups = e->mpLinks->mTextureGroupNum;
  if (groups == 1) batch->mTextureSetNo = registerTextureGroup(*e, 0);
  const u8* pieces = e->mpKeyTableB;
  const u32 pieceNum = pieces ? r[effectset::kParamFlarePieces] : 0;
  const f32 edgeScale = field<f32>(r, kParamFlareEdgeScale);
  const f32 t = blend ? mTimeInterpolationRate : 0.0f;
  for (Particle* p = e->mpLiveFirst; p; p = p->mpNext) {
    if (p->mpNext) __builtin_prefetch(p->mpNext);
    const auto& b = *p->block<FlareBody>(effectset::kBodyAt);
    const u32 now = p->mBuffer & 1, last = now ^ 1;
    const ZeVector3 position = flareLerp(p->mPos[last], p->mPos[now], t);
    const f32 at[3] = {position.x, position.y, position.z};
    f32 s[4];
    context->projectToScreen(s, at);
    s[0] *= toW, s[1] *= toH;
    const f32 ox = overflow(s[0], width), oy = overflow(s[1], height);
    f32 g = 1.0f;
    if (ox > 0.0f || oy > 0.0f) {
      const f32 w = ZeGeomMath::transform4(ZeVector4(at[0], at[1], at[2], 1.0f), state->mViewProj).w;
      // Behind the camera the source has no edge band to fade in.
      const f32 band = w > 0.0f ? (width + height) * 0.5f / w * edgeScale : 0.0f;
      if (ox > 0.0f) g = band > ox ? 1.0f - ox / band : 0.0f;
      if (oy > 0.0f) g = band > oy ? (1.0f - oy / band) * g : 0.0f;
    }
    const f32 k = calcViewFade(fade, eye, position, flareLerp(b.mDirection[last], b.mDirection[now], t));
    const f32 f = k * g;
    if (!(f > 0.0f)) continue;
    const f32 intensity = (b.mLife[last] + (b.mLife[now] - b.mLife[last]) * t) * f;
    if (fade[kFadeOcclusion] && !pushOcclusionRecord(batch, fade, position)) continue;
    if (!pieceNum || !e->mPointOffset) continue;
    const u32* colours = p->block<u32>(e->mPointOffset);
    const f32 mx = width - s[0], my = height - s[1];
    for (u32 j = 0; j < pieceNum; ++j) {
      const u8* piece = pieces + kPieceBytes * j;
      u32 colour = colours[last * pieceNum + j];
      if (blend) uEffectVFR::lerpColor(&colour, colours[last * pieceNum + j], colours[now * pieceNum + j], t);
      colour = scaleAlpha(colour, intensity);
      if ((colour >> 24) == 0) continue;
      effectset::PatternRecord record;
      record.mSequence = piece[kPieceSequence];
      record.mEntry = animation->getSeqStart(record.mSequence);
      const rEffectAnimation::Pattern* cell = getPatternCell(animation, record);
      if (!cell) continue;
      if (groups >= 2) {
        if (cell->mTexGroup >= groups) continue;
        batch->mTextureSetNo = registerTextureGroup(*e, cell->mTexGroup);
      }
      const u8 flags = piece[kPieceFlags];
      const u32 words[2] = {b.mWords.mWord[0], b.mWords.mWord[1] + (flags & 2 ? 0x8000u : 0u) +
                                                   (flags & 4 ? 0x2000u : 0u) + (flags & 8 ? 0x4000u : 0u)};
      const f32 along = field<f32>(piece, kPieceAxis);
      const s32 pivot[2] = {-s32(cell->mOriginX), -s32(cell->mOriginY)};
      const u16 rect[4] = {u16(cell->mLeft), u16(cell->mTop), u16(cell->mWidth), u16(cell->mHeight)};
      uEffectVFR::writeVertsType7(batch, (1.0f - along) * s[0] + along * mx, (1.0f - along) * s[1] + along * my,
                                  pivot, 0, rect, colour, field<f32>(piece, kPieceScale), words,
                                  u16(field<s16>(piece, kPieceAngle)), kFlareKey, kFlareValue);
    }
  }
}

void uEffectEdit::drawFlare(cTrans* context, ElementWork* e) { drawFlares(context, e, false); }
void uEffectEdit::drawFlareLerp(cTrans* context, ElementWork* e) { drawFlares(context, e, true); }
