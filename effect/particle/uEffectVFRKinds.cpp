// The kind-specific step of a frame: the radial blurs of type 9 posted to
// the effect system's filter, the lights of type 10 placed, the per-frame
// chains of types 12-14, the trail heads of type 15 and the derived
// classes' type 16. Each reads its particles between their two keys.
#include <algorithm>
#include <cstring>

#include "effect/particle/EffectRecordBytes.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/system/sEffectVFR.h"
#include "render/filter/uMultiRadialBlurFilter.h"
#include "render/light/uSynchroLight.h"

// Named, not anonymous: the library builds as one unity source.
namespace effectkinds {

// Type 9's block: posted only while the byte at 64 is 0.
struct BlurEntryField {
  static constexpr u32 kMovedOnly = 64, kPriority = 68, kStart = 72, kXInner = 88, kXOuter = 92, kYInner = 96,
                       kYOuter = 100, kBlendFactors = 104, kBlendOp = 106, kSamples = 107, kThreshold = 108,
                       kMode = 128, kScreenX = 136, kScreenY = 140, kEnd = 144;
};
// Type 10's block: the spot mode in bits 8-11 of the word at 68, the
// light's attribute and group words at 112 and 116 (where its birth takes
// them: the record has one layout), the spot's axis and facing codes in the
// word at 124.
struct LightStepField {
  static constexpr u32 kMode = 68, kAttr = 112, kGroupWord = 116, kSpotCodes = 124, kEnd = 128;
};

f32 mix(f32 a, f32 b, f32 t) { return a + (b - a) * t; }
ZeVector3 mix3(const f32 a[3], const f32 b[3], f32 t) {
  return ZeVector3(mix(a[0], b[0], t), mix(a[1], b[1], t), mix(a[2], b[2], t));
}

}  // namespace effectkinds

void uEffectVFR::stepKinds() {
  // The game's effects (the unit-generator path) draw and drive nothing.
  if (mMode & kUnitGeneratorMode) return;
  for (Group& group : mGroups) {
    if (!(group.mState & kGroupInView)) continue;
    switch (group.mParticleType) {
      case 9: stepRadialBlur(group); break;
      case 10: stepSynchroLights(group); break;
      case 12: stepChainsType12(group); break;
      case 13: stepChainsType13(group); break;
      case 14: stepChainsType14(group); break;
      case 15: stepTrailHead(group); break;
      case 16: stepCustomType(group); break;
      default: break;
    }
  }
}

void uEffectVFR::stepTrailHead(Group& group) {
  if (!group.mpParticleBlock || group.mParticleRoom < RibbonField::kRoom || !group.mBlockOffset[0]) return;
  const u32 n = group.mpParticleBlock[RibbonField::kHistoryLength];
  if (n == 0) return;
  const f32 t = mTimeInterpolationRate;
  const bool carry = (group.mFlags & Group::kFollow) && mDeltaTimeRate > 1.0f;
  const u32 m = std::min<u32>(n, getStepCount());
  for (ParticleHeader* h = group.mpLiveHead; h; h = h->mpNext) {
    auto& p = *static_cast<RibbonParticle*>(static_cast<ParticleRecord*>(h));
    auto* a = reinterpret_cast<ZeVector4*>(reinterpret_cast<u8*>(&p) + group.mBlockOffset[0]);
    ZeVector4* b = a + n;
    const u32 k = p.mKeySelect & 1;
    const ZeVector4 a0 = a[0], b0 = b[0];
    const ZeVector3 headA = p.mEdge[k ^ 1][0] + (p.mEdge[k][0] - p.mEdge[k ^ 1][0]) * t;
    const ZeVector3 headB = p.mEdge[k ^ 1][1] + (p.mEdge[k][1] - p.mEdge[k ^ 1][1]) * t;
    a[0] = ZeVector4(headA.x, headA.y, headA.z, a0.w);
    b[0] = ZeVector4(headB.x, headB.y, headB.z, b0.w);
    if (!carry) continue;
    const ZeVector4 da(a[0].x - a0.x, a[0].y - a0.y, a[0].z - a0.z, 0.0f);
    const ZeVector4 db(b[0].x - b0.x, b[0].y - b0.y, b[0].z - b0.z, 0.0f);
    for (u32 i = 1; i < m; ++i) {
      a[i] = ZeVector4(a[i].x + da.x, a[i].y + da.y, a[i].z + da.z, a[i].w);
      b[i] = ZeVector4(b[i].x + db.x, b[i].y + db.y, b[i].z + db.z, b[i].w);
    }
  }
}

u32 uEffectVFR::thinBlurSamples(u32 samples, u32 filterVolume) {
  if (filterVolume == 2) return samples;
  samples >>= filterVolume == 0 ? 2 : 1;
  return std::max<u32>(samples, uMultiRadialBlurFilter::kMinSamples);
}

void uEffectVFR::stepRadialBlur(Group& group) {
  using effectkinds::BlurEntryField;
  using effectbytes::at;
  const u8* r = group.mpParticleBlock;
  if (!r || group.mParticleRoom < BlurEntryField::kEnd || group.mRecordSize < sizeof(RadialBlurParticle)) return;
  if (r[BlurEntryField::kMovedOnly]) return;
  sEffectVFR* effects = sEffectVFR::get();
  if (!effects) return;
  // What every particle of the group shares, in the filter's request
  // order; the screen values only in screen mode (0), the blur vector's
  // first two values (the fade distances) only in the world modes.
  uMultiRadialBlurFilter::Request request;
  std::memset(&request, 0, sizeof request);
  const u8 mode = r[BlurEntryField::kMode];
  request.mViewMask = u8(getTransView());
  request.mMode = mode;
  request.mSamples = u8(thinBlurSamples(r[BlurEntryField::kSamples], getFilterVolume()));
  request.mBlendOp = r[BlurEntryField::kBlendOp];
  request.mSrcBlend = r[BlurEntryField::kBlendFactors];
  request.mDstBlend = r[BlurEntryField::kBlendFactors + 1];
  request.mPriority = u16(at<u32>(r, BlurEntryField::kPriority));
  request.mBrightThreshold = at<f32>(r, BlurEntryField::kThreshold);
  request.mBlurStart = at<f32>(r, BlurEntryField::kStart);
  if (mode == uMultiRadialBlurFilter::kModeScreen) {
    request.mPos[0] = at<f32>(r, BlurEntryField::kScreenX);
    request.mPos[1] = at<f32>(r, BlurEntryField::kScreenY);
    request.mYInner = at<f32>(r, BlurEntryField::kYInner);
    request.mYOuter = at<f32>(r, BlurEntryField::kYOuter);
    request.mXInner = at<f32>(r, BlurEntryField::kXInner);
    request.mXOuter = at<f32>(r, BlurEntryField::kXOuter);
  }
  request.mKey[0] = mUnitSerial;
  request.mKey[1] = group.mEntryIndex;
  const f32 t = mTimeInterpolationRate;
  for (ParticleHeader* h = group.mpLiveHead; h; h = h->mpNext) {
    auto& p = *static_cast<RadialBlurParticle*>(static_cast<ParticleRecord*>(h));
    const u32 k = p.mKeySelect & 1;
    if (mode != uMultiRadialBlurFilter::kModeScreen) {
      const ZeVector3 pos = p.mPos[k ^ 1] + (p.mPos[k] - p.mPos[k ^ 1]) * t;
      request.mPos[0] = pos.x, request.mPos[1] = pos.y, request.mPos[2] = pos.z;
      request.mFadeNear = effectkinds::mix(p.mBlur[k ^ 1][0], p.mBlur[k][0], t);
      request.mFadeFar = effectkinds::mix(p.mBlur[k ^ 1][1], p.mBlur[k][1], t);
    }
    request.mBlurWidth = effectkinds::mix(p.mBlur[k ^ 1][2], p.mBlur[k][2], t);
    for (u32 c = 0; c < 4; ++c) request.mColor[c] = effectkinds::mix(p.mColour[k ^ 1][c], p.mColour[k][c], t);
    request.mKey[2] = h->mPoolIndex;
    // The fade's frames left (-1 without a phase fade) as the second key.
    request.mSecondaryPriority = u32(getFadeFramesLeft(group, p));
    // A full table drops the request.
    effects->addRadialBlurEntry(&request);
  }
}

void uEffectVFR::stepSynchroLights(Group& group) {
  using effectkinds::LightStepField;
  using effectbytes::at;
  const u8* r = group.mpParticleBlock;
  if (!r || group.mParticleRoom < LightStepField::kEnd || group.mRecordSize < sizeof(LightParticle)) return;
  const bool spot = ((at<u32>(r, LightStepField::kMode) >> 8) & 0xF) == 1;
  const u32 codes = at<u32>(r, LightStepField::kSpotCodes);
  const u32 cullGroup = getCullingGroup();
  const sEffectVFR* effects = sEffectVFR::get();
  const bool culled = cullGroup < sEffectVFR::kCullGroupNum && effects;
  const ZeVector3 emitter(group.mMatrix.m[3].x, group.mMatrix.m[3].y, group.mMatrix.m[3].z);
  const f32 t = mTimeInterpolationRate;
  for (ParticleHeader* h = group.mpLiveHead; h; h = h->mpNext) {
    auto& p = *static_cast<LightParticle*>(static_cast<ParticleRecord*>(h));
    cUnit* unit = p.mLight.get();
    if (!unit || (unit->getState() != cUnit::kStateInit && unit->getState() != cUnit::kStateActive)) {
      p.mLight.clear();
      continue;
    }
    auto* light = unit->castTo<uLight>();
    if (!light) continue;
    // The attribute drops its per-pixel bit while the light has no kind.
    light->setAttr(at<u32>(r, LightStepField::kAttr) | 0x40);
    light->mGroup = at<u32>(r, LightStepField::kGroupWord);
    const u32 k = p.mKeySelect & 1;
    u32 c;
    lerpColor(&c, p.mColour[k ^ 1], p.mColour[k], t);
    const f32 strength = f32(c >> 24) * effectkinds::mix(p.mValueKey[k ^ 1], p.mValueKey[k], t) / 65025.0f;
    light->mColor = ZeVector4(f32((c >> 16) & 0xFF) * strength, f32((c >> 8) & 0xFF) * strength,
                              f32(c & 0xFF) * strength, light->mColor.w);
    const ZeVector3 pos = p.mPos[k ^ 1] + (p.mPos[k] - p.mPos[k ^ 1]) * t;
    const f32 rangeA = effectkinds::mix(p.mRangeAKey[k ^ 1], p.mRangeAKey[k], t);
    const f32 rangeB = effectkinds::mix(p.mRangeBKey[k ^ 1], p.mRangeBKey[k], t);
    SynchroLink* link = nullptr;
    if (auto* point = light->castTo<uSynchroPointLight>()) {
      point->mPos = pos;
      point->mStart = rangeA;
      point->mEnd = rangeB;
      link = &point->mLink;
    } else if (auto* spotLight = light->castTo<uSynchroSpotLight>()) {
      spotLight->mPos = pos;
      spotLight->mStart = rangeA;
      spotLight->mEnd = rangeB;
      const u32 offset = group.mBlockOffset[0];
      if (spot && offset && u64(offset) + sizeof(LightSpotPart) <= group.mRecordSize) {
        const auto& part = *reinterpret_cast<const LightSpotPart*>(reinterpret_cast<const u8*>(&p) + offset);
        spotLight->mCone = effectkinds::mix(part.mConeA[k ^ 1], part.mConeA[k], t);
        spotLight->mSpread = effectkinds::mix(part.mConeB[k ^ 1], part.mConeB[k], t);
        // The axis of the code turned by the particle's own matrix.
        ZeMatrix m;
        calcParticleMatrixRef(&m, group, effectkinds::mix(p.mSize[k ^ 1], p.mSize[k], t), (codes >> 4) & 0xF,
                              effectkinds::mix3(part.mAngles[k ^ 1], part.mAngles[k], t), (codes >> 8) & 0xF,
                              effectkinds::mix3(part.mDirection[k ^ 1], part.mDirection[k], t), part.mStepBits);
        ZeVector3 axis;
        getAxisByCode(&axis, codes & 0xF);
        spotLight->mDir = ZeVector3(axis.x * m.m[0].x + axis.y * m.m[1].x + axis.z * m.m[2].x,
                                    axis.x * m.m[0].y + axis.y * m.m[1].y + axis.z * m.m[2].y,
                                    axis.x * m.m[0].z + axis.y * m.m[1].z + axis.z * m.m[2].z);
        spotLight->mRTMode = false;
        spotLight->mTargetMode = false;
      }
      link = &spotLight->mLink;
    }
    if (!link) continue;
    // Culling group 8 (none) leaves the light drawn at any distance.
    link->mDistanceCull = culled ? 1u : 0u;
    link->mCullRangeSq = culled ? effects->mCullDist[cullGroup].mSquare : 0.0f;
    link->mPos = emitter;
  }
}
