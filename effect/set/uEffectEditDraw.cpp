// The draw of the effect set unit: the culling test per element, the
// renderer of its type (plain, or blending between its two states when the
// unit's time has a fraction), and what every renderer shares: the batch,
// the element's depth key with its light record, texture groups and
// pattern cells, the view fade.
#include <algorithm>
#include <cmath>
#include <limits>

#include "effect/resource/rEffectAnimation.h"
#include "effect/set/ParticleBodies.h"
#include "effect/set/RecordField.h"
#include "effect/set/uEffectEdit.h"
#include "effect/system/sEffect.h"
#include "render/prim/sPrim.h"
#include "render/resource/rTexture.h"
#include "render/trans/cTrans.h"

using effectset::ElementWork;
using effectset::field;
using effectset::Particle;

namespace {

constexpr f32 kFadeTiny = 1.1920929e-7f;
// The largest computed key; 0x7FFF is the key of draw group 7 in view 0.
constexpr s32 kDepthKeyComputedMax = 32766;
constexpr s32 kDepthKeyFirstGroup = 0x7FFF;
constexpr s32 kDepthKeyPerPrimitive = 0x8000;

}  // namespace

u32 uEffectEdit::getCameraPassBits(const cTrans* context) {
  // One bit per camera view (the context's viewport): view 0 is bit 0.
  if (!context) return 0;
  return context->mViewportNo < 8 ? 1u << context->mViewportNo : 0u;
}

u8* uEffectEdit::getDrawScratch(const cTrans* context) const {
  sEffect* effects = sEffect::get();
  if (!context || mViewBufferSize == 0 || !effects || mViewBufferSize > effects->getTempBuffSize()) return nullptr;
  return static_cast<u8*>(effects->getViewRecord(s32(context->mContextNo % sEffectBase::kViewRecordNum), mViewBufferSize));
}

void uEffectEdit::draw(cTrans* context) {
  if ((mControl & kSleep) || !context || !mpElementWork) return;
  u8* scratch = getDrawScratch(context);
  const bool blend = mControl & kBlend;
  // Without a pass state no plane rejects anything.
  static const ZeVector4 kOpen[6] = {};
  const ZeVector4* planes = context->mpState ? context->mpState->mPlane : kOpen;
  const u32 passBits = getCameraPassBits(context);
  for (u32 i = 0; i < mElementNum; ++i) {
    ElementWork* e = &mpElementWork[i];
    if (isElementVisible(*e, planes, passBits)) drawElement(context, e, scratch, blend);
  }
}

void uEffectEdit::drawElement(cTrans* context, ElementWork* e, u8* scratch, bool blend) {
  switch (e->mType) {
    case effectset::kBillboard: blend ? drawBillboardLerp(context, e) : drawBillboard(context, e); break;
    case effectset::kGlareBillboard: blend ? drawViewBillboardLerp(context, e) : drawViewBillboard(context, e); break;
    case effectset::kPointChain:
    case effectset::kPathChain:
      blend ? drawChainLerp(context, e, scratch) : drawChain(context, e, scratch);
      break;
    case effectset::kDirectedChain:
      blend ? drawViewChainLerp(context, e, scratch) : drawViewChain(context, e, scratch);
      break;
    case effectset::kPolygon: blend ? drawQuadLerp(context, e) : drawQuad(context, e); break;
    case effectset::kDirectedPolygon: blend ? drawViewQuadLerp(context, e) : drawViewQuad(context, e); break;
    case effectset::kPointQuads: blend ? drawStripLerp(context, e, scratch) : drawStrip(context, e, scratch); break;
    case effectset::kPointBand: blend ? drawLineLerp(context, e, scratch) : drawLine(context, e, scratch); break;
    case effectset::kModel: blend ? drawModelLerp(context, e) : drawModel(context, e); break;
    case effectset::kFlare: blend ? drawFlareLerp(context, e) : drawFlare(context, e); break;
    case effectset::kGpuParticle: blend ? drawGpuParticlesLerp(context, e) : drawGpuParticles(context, e); break;
    case effectset::kRing: blend ? drawRingLerp(context, e, scratch) : drawRing(context, e, scratch); break;
    // Values, radial-blur slots and light units act before the draw; the
    // other types have renderers of their own.
    default: break;
  }
}

s32 uEffectEdit::calcDepthKey(sPrim::Context* batch, const ZeVector3& position, u32 lightGroup, u32 drawFlags,
                              u16 fixedDepthKey) {
  if (!batch) return -1;
  if (lightGroup != 0) {
    cTrans* trans = batch->mpTrans;
    auto* light = trans ? static_cast<sPrim::LightPoint*>(trans->allocRecord(sizeof(sPrim::LightPoint), 16)) : nullptr;
    // Without room for its light the element draws nothing.
    if (!light) return -1;
    light->mPos[0] = position.x, light->mPos[1] = position.y, light->mPos[2] = position.z;
    light->mLightMask = lightGroup;
    batch->mState.mpLight = light;
  } else if (drawFlags & kDrawPerPrimitiveKey) {
    return kDepthKeyPerPrimitive;
  }
  // Draw group 7 (the batch's phase) in view 0 sorts first of all.
  if ((batch->mKeyHigh & 15) == 7 && batch->mpTrans && batch->mpTrans->mViewportNo == 0) return kDepthKeyFirstGroup;
  if (drawFlags & kDrawFixedKey) return fixedDepthKey;
  const cTrans::PassState* state = batch->mpTrans ? batch->mpTrans->mpState : nullptr;
  const f32 scale = state ? state->mPersScale : 1.0f;
  const ZeVector4& z = batch->mViewZ;
  const f32 d = (position.x * z.x + position.y * z.y + position.z * z.z + z.w) * scale;
  if (d != d) return -1;
  if (d >= f32(kDepthKeyComputedMax)) return kDepthKeyComputedMax;
  // Cut toward zero: a key is negative only from -1 down.
  const s32 key = d > -2147483648.0f ? s32(d) : std::numeric_limits<s32>::min();
  return key < 0 && (drawFlags & kDrawClampNegativeKey) ? 0 : key;
}

u32 uEffectEdit::registerTextureGroup(const ElementWork& e, u32 group) {
  sPrim* prim = sPrim::get();
  const rEffectSetData::ResourceLinks* links = e.mpLinks;
  if (!prim || !links || !links->mpTextures || group >= links->mTextureGroupNum) return 0;
  rTexture* t[3];
  for (u32 k = 0; k < 3; ++k) t[k] = dynamic_cast<rTexture*>(links->mpTextures[3 * group + k]);
  return prim->registerTextureSet(t[0], t[1], t[2]);
}

const rEffectAnimation::Pattern* uEffectEdit::getPatternCell(const rEffectAnimation* animation,
                                                             const effectset::PatternRecord& record) {
  if (!animation || record.mEntry == effectset::PatternRecord::kNoPattern) return nullptr;
  const u32 start = animation->getSeqStart(record.mSequence);
  if (start == ~0u || record.mEntry < start) return nullptr;
  const rEffectAnimation::SeqData* entry = animation->getSeqData(record.mSequence, record.mEntry - start);
  // A pattern number past the animation's patterns draws nothing.
  return entry ? animation->getPattern(entry->mPatNo) : nullptr;
}

bool uEffectEdit::passesOcclusionGate(const u8* fade) {
  if (!fade[kFadeOcclusion]) return true;
  sEffect* effects = sEffect::get();
  return !effects || effects->getOcclusionParticleTrans();
}

f32 uEffectEdit::calcViewFade(const u8* fade, const ZeVector3& eye, const ZeVector3& position,
                              const ZeVector3& direction) {
  ZeVector3 v = eye - position;
  const f32 d = v.length();
  if (d >= kFadeTiny) v = v * (1.0f / d);
  f32 f = 1.0f;
  const f32 maxDistance = field<f32>(fade, kFadeDistance);
  if (maxDistance > 0.0f) {
    if (d >= maxDistance) return 0.0f;
    f = 1.0f - d / maxDistance;
  }
  const f32 cone = field<f32>(fade, kFadeCone);
  if (cone > 0.0f) {
    const f32 dot = std::clamp(v.x * direction.x + v.y * direction.y + v.z * direction.z, -1.0f, 1.0f);
    const f32 a = 2.0f * std::acos(dot);
    if (a >= cone) return 0.0f;
    f *= 1.0f - a / cone;
  }
  return f > 0.0f ? f : 0.0f;
}

bool uEffectEdit::pushOcclusionRecord(sPrim::Context* batch, const u8* fade, const ZeVector3& position) {
  cTrans* trans = batch->mpTrans;
  auto* record = trans ? static_cast<ZeVector4*>(trans->allocRecord(sizeof(ZeVector4), 16)) : nullptr;
  if (!record) return false;
  *record = ZeVector4(position.x, position.y, position.z, field<f32>(fade, kFadeOcclusionRadius));
  batch->mState.mpOcclusion = record;
  return true;
}

u32 uEffectEdit::scaleAlpha(u32 colour, f32 f) {
  const u32 a = u32(f32(colour >> 24) * f) & 0xFF;
  return (colour & 0x00FFFFFFu) | (a << 24);
}
