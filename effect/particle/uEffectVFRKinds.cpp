// The kind-specific step of a frame: the radial blurs of type 9 posted to
// the effect system's filter, the lights of type 10 placed, the per-frame
// chains of types 12-14, the trail heads of type 15, the derived classes'
// type 16 and the decals of type 18 projected onto the stage. Each reads its
// particles between their two keys.
#include <algorithm>
#include <cstring>

#include "core/app/sMain.h"
#include "effect/draw/uEffectVFRDrawQuad.h"
#include "effect/particle/EffectRecordBytes.h"
#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/system/sEffectVFR.h"
#include "geometry/ZeGeomMath.h"
#include "geometry/ZeGeomOBB.h"
#include "geometry/collision/sCollisionQuery.h"
#include "render/decal/uSynchroAdhesion.h"
#include "render/filter/uMultiRadialBlurFilter.h"
#include "render/light/uSynchroLight.h"
#include "render/resource/rTexture.h"

// Named, not anonymous: the library builds as one unity source.
namespace effectkinds {

// Type 9's block: posted only while the byte at 64 is 0.
struct BlurEntryField {
  static constexpr u32 kMovedOnly = 64, kPriority = 68, kStart = 72, kXInner = 88, kXOuter = 92, kYInner = 96,
                       kYOuter = 100, kBlendFactors = 104, kBlendOp = 106, kSamples = 107, kThreshold = 108,
                       kMode = 128, kScreenX = 136, kScreenY = 140, kEnd = 144;
};
// Type 10's block: the light's attribute and group words at 112 and 116
// (where its birth takes them: the record has one layout), the spot's axis
// and facing codes in the word at 124.
struct LightStepField {
  static constexpr u32 kAttr = 112, kGroupWord = 116, kSpotCodes = 124, kEnd = 128;
};

// Type 18's block: the word copied into each decal, the projector's codes,
// the mode (0 one decal over every triangle, else one a triangle), the third
// texture's blend type, its byte and its float, and the box's near distance
// and depth.
struct DecalStepField {
  static constexpr u32 kDecalWord = 12, kCodes = 416, kPerTriangle = 480, kBlendType = 482, kThirdByte = 483,
                       kThirdParam = 484, kNear = 488, kDepth = 492, kEnd = 496;
};
// Bytes a collected triangle takes of the thread's scratch slice: its three
// points of four floats and its place in the order.
constexpr u32 kDecalTriangleBytes = 52;
// The triangle nodes a collected triangle may need: its clipped polygon's
// points.
constexpr u32 kNodesPerTriangle = uAdhesion::kPointMax;
f32 mix(f32 a, f32 b, f32 t) { return a + (b - a) * t; }

// The unit a particle holds while it is set up or alive; any other (ended
// elsewhere) is let go.
cUnit* heldUnit(cUnitHandle& handle) {
  cUnit* unit = handle.get();
  if (unit && unit->isAlive()) return unit;
  handle.clear();
  return nullptr;
}
// The culling of a unit the effect drives: its group's distance round the
// emitter, or none for group 8.
void cullRoundEmitter(SynchroLink& link, u32 cullGroup, const uEffectVFR::Group& group) {
  const sEffectVFR* effects = sEffectVFR::get();
  const bool culled = cullGroup < sEffectVFR::kCullGroupNum && effects;
  link.mDistanceCull = culled ? 1u : 0u;
  link.mCullRangeSq = culled ? effects->mCullDist[cullGroup].mSquare : 0.0f;
  link.mPos = ZeVector3(group.mMatrix.m[3].x, group.mMatrix.m[3].y, group.mMatrix.m[3].z);
}
// A particle's colour word (0xAARRGGBB) as a decal record keeps its
// colour: the bytes R, G, B, A in memory order.
u32 decalColourOf(u32 argb) { return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16); }
bool sameTriangle(const ZeTriangle& t, const ZeVector3 v[3]) {
  const ZeVector3* p[3] = {&t.p0, &t.p1, &t.p2};
  for (u32 i = 0; i < 3; ++i)
    if (p[i]->x != v[i].x || p[i]->y != v[i].y || p[i]->z != v[i].z) return false;
  return true;
}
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
      case 18: stepDecals(group); break;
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
      const ZeVector3 pos = p.interpolated(t);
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
  const bool spot = isSpotLightGroup(group);
  const u32 codes = at<u32>(r, LightStepField::kSpotCodes);
  const f32 t = mTimeInterpolationRate;
  for (ParticleHeader* h = group.mpLiveHead; h; h = h->mpNext) {
    auto& p = *static_cast<LightParticle*>(static_cast<ParticleRecord*>(h));
    cUnit* unit = effectkinds::heldUnit(p.mLight);
    if (!unit) continue;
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
    const ZeVector3 pos = p.interpolated(t);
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
      if (const LightSpotPart* spotPart = spot ? getSpotPart(group, p) : nullptr) {
        const LightSpotPart& part = *spotPart;
        spotLight->mCone = effectkinds::mix(part.mConeA[k ^ 1], part.mConeA[k], t);
        spotLight->mSpread = effectkinds::mix(part.mConeB[k ^ 1], part.mConeB[k], t);
        // The axis of the code turned by the particle's own matrix.
        ZeMatrix m;
        calcParticleMatrixRef(&m, group, effectkinds::mix(p.mSize[k ^ 1], p.mSize[k], t), (codes >> 4) & 0xF,
                              effectkinds::mix3(part.mAngles[k ^ 1], part.mAngles[k], t), (codes >> 8) & 0xF,
                              effectkinds::mix3(part.mDirection[k ^ 1], part.mDirection[k], t), part.mStepBits);
        ZeVector3 axis;
        getAxisByCode(&axis, codes & 0xF);
        spotLight->mDir = ZeGeomMath::transformDir(axis, m);
        spotLight->mRTMode = false;
        spotLight->mTargetMode = false;
      }
      link = &spotLight->mLink;
    }
    if (link) effectkinds::cullRoundEmitter(*link, getCullingGroup(), group);
  }
}

void uEffectVFR::stepDecals(Group& group) {
  using effectkinds::DecalStepField;
  using effectbytes::at;
  const u8* r = group.mpParticleBlock;
  if (!r || group.mParticleRoom < DecalStepField::kEnd || group.mRecordSize < sizeof(DecalParticle)) return;
  const EffectList::EntryResources* resources = group.mpResources;
  const auto texture = [resources](u32 k) {
    return resources && resources->mpTexture[k] ? dynamic_cast<rTexture*>(resources->mpTexture[k]) : nullptr;
  };
  DecalTextures textures{texture(0), (mMode & kTextureOmitMode) ? nullptr : texture(1),
                         (mMode & kTextureOmitMode) ? nullptr : texture(2)};
  f32 su, sv;
  effectdraw::textureScale(group, &su, &sv);
  const u32 codes = at<u32>(r, DecalStepField::kCodes);
  const f32 t = mTimeInterpolationRate;
  for (ParticleHeader* h = group.mpLiveHead; h; h = h->mpNext) {
    auto& p = *static_cast<DecalParticle*>(static_cast<ParticleRecord*>(h));
    cUnit* unit = effectkinds::heldUnit(p.mDecal);
    if (!unit) continue;
    auto* decal = unit->castTo<uSynchroAdhesion>();
    if (!decal) continue;
    const u32 a = (p.mKeySelect & 1) ^ 1, b = p.mKeySelect & 1;
    DecalLook look;
    lerpColor(&look.mColour, p.mColour[a], p.mColour[b], t);
    look.mColour = effectkinds::decalColourOf(look.mColour);
    look.mValue = u16(s32(effectkinds::mix(p.mKey[a].mValue, p.mKey[b].mValue, t) * 256.0f));
    look.mPattern = p.mPattern;
    const u32 frame = calcPatternFrame(p.mCounter.mFlags, p.mCounter.mCount, p.mCounter.mLast, p.mKey[b].mFrame,
                                       p.mKey[a].mFrame, t);
    if (const s16* cell = effectdraw::frameRectangle(group, p.mCounter.mSequence, frame)) {
      look.mRect[0] = f32(cell[0]) * su;
      look.mRect[1] = f32(cell[1]) * sv;
      look.mRect[2] = f32(cell[0] + cell[2]) * su;
      look.mRect[3] = f32(cell[1] + cell[3]) * sv;
    }
    if (p.mDecalBits == 0) {
      // Nothing moved the decal: its records only take the new look.
      for (s32 n = 0; n < s32(decal->getRecordNum()); ++n) {
        decal->setDecalColor(n, look.mColour);
        decal->setDecalUV(n, look.mRect[0], look.mRect[1], look.mRect[2], look.mRect[3]);
        decal->setIntensity(n, look.mValue);
      }
    } else {
      projectParticleDecal(group, p, *decal, look, textures, codes);
    }
    effectkinds::cullRoundEmitter(decal->mLink, getCullingGroup(), group);
  }
}

void uEffectVFR::projectParticleDecal(Group& group, DecalParticle& p, uSynchroAdhesion& decal, const DecalLook& look,
                                      const DecalTextures& textures, u32 codes) {
  using effectkinds::DecalStepField;
  using effectbytes::at;
  sCollision* collision = sCollision::get();
  sEffectVFR* effects = sEffectVFR::get();
  if (!collision || !effects) return;
  const u8* r = group.mpParticleBlock;
  const f32 t = mTimeInterpolationRate;
  const u32 a = (p.mKeySelect & 1) ^ 1, b = p.mKeySelect & 1;
  const ZeVector3 pos = p.interpolated(t);
  // The projector: the code's axis turned by the particle's matrix, the
  // projection along its opposite, the up vector by the code's plane.
  ZeMatrix m;
  calcParticleMatrixRef(&m, group, 1.0f, (codes >> 4) & 0xF, effectkinds::mix3(p.mAngles[a], p.mAngles[b], t),
                        (codes >> 8) & 0xF, effectkinds::mix3(p.mDirection[a], p.mDirection[b], t), p.mStepBits);
  ZeVector3 axisCode;
  getAxisByCode(&axisCode, codes & 0xF);
  const ZeVector3 axis = ZeGeomMath::normalizeOrKeep(ZeGeomMath::transformDir(axisCode, m));
  const ZeVector3 dir = axis * -1.0f;
  const u32 code = codes & 0xF;
  const ZeVector3 up = ZeGeomMath::normalizeOrKeep(
      code > 6 ? ZeVector3(0, 0, 0) : ZeGeomMath::transformDir(code >= 4 ? ZeVector3(0, 1, 0) : ZeVector3(0, 0, 1), m));
  const f32 nearAt = at<f32>(r, DecalStepField::kNear), depth = at<f32>(r, DecalStepField::kDepth);
  const bool perTriangle = r[DecalStepField::kPerTriangle] != 0;
  const f32 scale0 = effectkinds::mix(p.mSize[a], p.mSize[b], t);
  const f32 s = perTriangle ? scale0 * 0.70710677f : scale0;
  const f32 width = effectkinds::mix(p.mKey[a].mWidth, p.mKey[b].mWidth, t);
  const f32 height = effectkinds::mix(p.mKey[a].mHeight, p.mKey[b].mHeight, t);

  // The triangles in the box, into the calling thread's scratch slice (a
  // thread without a number has none: no decal this frame).
  const s32 thread = sMain::getJobThreadNo();
  const u32 slice = effects->getTempBuffSize();
  auto* scratch = thread < 0 ? nullptr : static_cast<u8*>(effects->getViewRecord(thread, slice));
  if (!scratch) return;
  const u32 most = slice / effectkinds::kDecalTriangleBytes;
  auto* triangles = reinterpret_cast<ZeTriangle*>(scratch);
  auto* order = reinterpret_cast<u32*>(scratch + size_t(most) * sizeof(ZeTriangle));
  ZeGeomOBB box;
  box.mMargin = 0.04f;
  ZeMatrix frame = m;
  const ZeVector3 centre = pos + dir * (nearAt + depth * 0.5f);
  frame.m[3] = ZeVector4(centre.x, centre.y, centre.z, 1.0f);
  box.mOBB = ZeOBB(ZeVector3(width * s, depth * 0.5f, height * s), frame);
  sCollision::QueryInfo info = effects->mParticleQuery;
  info.mTraverseFlags = sCollision::QueryInfo::kTraverseStatic | sCollision::QueryInfo::kTraverseStage;
  sCollision::ScrColInfoGetAreaPoly record(most, 1, dir, perTriangle ? 0.0f : 1.0f);
  record.mpTriangles = triangles;
  const u32 found = collision->collectTriangles(&record, &box, &info, &sCollision::collectTriangleOnly);
  // None: the decal keeps its last projection.
  if (found == 0) return;

  const u32 records = perTriangle ? found : 1;
  const u32 nodes = found * effectkinds::kNodesPerTriangle;
  u32 capacity = decal.resetRecords();
  if (capacity < records || decal.getTriangleFreeNum() < nodes) {
    if (!decal.createPools(records, 0, nodes)) return;
    capacity = decal.resetRecords();
  }
  const f32 reach = nearAt + depth;
  const f32 across[2] = {width * scale0, height * scale0};
  const auto fill = [&](s32 n, const ZeVector3& eye, const ZeVector3& target, const ZeVector3& viewUp) {
    ZeMatrix view;
    ZeMatrix::makeLookAt(view, eye, target, viewUp);
    ZeMatrix scale;
    scale.m[0] = ZeVector4(across[0] != 0.0f ? 1.0f / across[0] : 0.0f, 0, 0, 0);
    scale.m[1] = ZeVector4(0, across[1] != 0.0f ? 1.0f / across[1] : 0.0f, 0, 0);
    scale.m[2] = ZeVector4(0, 0, reach != 0.0f ? -0.5f / reach : 0.0f, 0);
    scale.m[3] = ZeVector4(0, 0, 0, 1);
    const ZeMatrix matrix = view * scale;
    decal.setDecalMatrix(n, matrix, target - eye);
    decal.setTextures(n, textures.mpTexture[0], textures.mpTexture[1], textures.mpTexture[2]);
    if (textures.mpTexture[2] && group.mpResources)
      decal.setParams(n, at<f32>(r, DecalStepField::kThirdParam), r[DecalStepField::kBlendType],
                      f32(r[DecalStepField::kThirdByte]), group.mpResources->mThirdTexParam[0],
                      group.mpResources->mThirdTexParam[1]);
    decal.setDecalColor(n, look.mColour);
    decal.setDecalUV(n, look.mRect[0], look.mRect[1], look.mRect[2], look.mRect[3]);
    // The decal unit's own draw words, as every stage decal has them: the
    // particle's pair is packed for the effect's batches, whose texture
    // sets the decal's draw does not keep.
    decal.setDrawStates(n, sPrim::DefaultParam.mWord0, sPrim::DefaultParam.mWord1 | sPrim::kFlagLighting);
    decal.setIntensity(n, look.mValue);
    decal.setVertexByte(n, look.mPattern);
    decal.setVertexShort(n, s32(at<u32>(r, DecalStepField::kDecalWord)));
    return matrix;
  };
  const auto corners = [](const ZeTriangle& tri, f32 out[3][4]) {
    const ZeVector3* v[3] = {&tri.p0, &tri.p1, &tri.p2};
    for (u32 i = 0; i < 3; ++i) out[i][0] = v[i]->x, out[i][1] = v[i]->y, out[i][2] = v[i]->z, out[i][3] = 0.0f;
  };
  const auto normalOf = [](const ZeTriangle& tri) {
    ZeVector3 n;
    tri.getNormal(n);
    return n;
  };
  if (!perTriangle) {
    const s32 n = decal.newAdhesion();
    if (n < 0) return;
    const ZeMatrix matrix = fill(n, pos, pos + dir * reach, up);
    for (u32 i = 0; i < found; ++i) {
      f32 c[3][4];
      corners(triangles[i], c);
      decal.projectDecal(n, -1, matrix, c, normalOf(triangles[i]), 0.0f);
    }
    return;
  }
  // One decal a triangle, from where the projector's line meets the stage:
  // the struck triangle first, the others in the order collected.
  HitInfo hit;
  u8 flags = 0;
  if (!testSegment(&hit, &flags, ZeSegment(pos + dir * nearAt, pos + dir * reach), nullptr)) return;
  u32 k = 0;
  for (u32 i = 0; i < found; ++i)
    if (effectkinds::sameTriangle(triangles[i], hit.mV)) {
      order[k++] = i;
      break;
    }
  const u32 first = k ? order[0] : found;
  for (u32 i = 0; i < found; ++i)
    if (i != first) order[k++] = i;
  const ZeVector3 hitNormal(hit.mPlane.n.x, hit.mPlane.n.y, hit.mPlane.n.z);
  for (u32 j = 0; j < found && j < capacity; ++j) {
    const ZeTriangle& tri = triangles[order[j]];
    const bool struck = j == 0 && first < found;
    const ZeVector3 normal = struck ? hitNormal : normalOf(tri);
    const ZeVector4 plane(normal.x, normal.y, normal.z, -normal.dot(tri.p0));
    const ZeVector3 base = struck ? hit.mPoint : uAdhesion::foldPointOntoPlane(plane, hitNormal, hit.mPoint);
    const ZeVector3 turnedUp = turnByShortestArc(axis, normal, up);
    const s32 n = decal.newAdhesion();
    if (n < 0) break;
    const ZeMatrix matrix = fill(n, base + normal * (0.9f * reach), base, turnedUp);
    f32 c[3][4];
    corners(tri, c);
    decal.projectDecal(n, -1, matrix, c, normal, 0.0f);
  }
}
