// The game effect system's decal records: the stage's one decal unit, a
// record per placed decal group and the fade that frees each group.
#include <cmath>

#include "core/math/ZeRandom.h"
#include "core/unit/sUnit.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/pawn/work/uPawn.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"
#include "geometry/collision/sCollisionNode.h"
#include "geometry/collision/sCollisionQuery.h"
#include "render/decal/uAdhesion.h"
#include "render/prim/sPrim.h"
#include "render/resource/rTexture.h"

ZE_DTI_DEFINE(sNoxEffect::ADHParam, AdhesionParam, 0, 0)

uAdhesion* sNoxEffect::getAdhesionUnit() const { return static_cast<uAdhesion*>(mpAdhesion.get()); }

// Creates the decal unit on first use and tells whether it can be used. A unit that exists but is
// not alive gives false and is not replaced here.
bool sNoxEffect::getAdhesion() {
  Lock guard = lock();
  if (!getAdhesionUnit()) {
    uAdhesion* unit = new uAdhesion;
    if (!unit) return false;
    if (!unit->createPools(kAdhRecordNum, 0, kAdhTriangleNum)) {
      delete unit;
      return false;
    }
    unit->setFix(true);
    if (sUnit* units = sUnit::get()) units->addUnit(kAdhesionLine, unit);
    // The pointer is stored once the pools exist, so a failed attempt leaves it empty and the next
    // call tries again.
    mpAdhesion = unit;
  }
  return getAdhesionUnit()->isAlive();
}

// Does nothing without a decal unit or for a number out of range, so groups that outlast
// killAdhesion can still be ended.
void sNoxEffect::releaseDecal(u32 n) {
  if (!getAdhesionUnit() || n >= kAdhRecordNum) return;
  getAdhesionUnit()->removeTriangles(s32(n));
  getAdhesionUnit()->releaseAdhesion(s32(n));
}

// The array owns the record from here on and deletes it later. The returned index holds only until
// updateDecalFades closes gaps. placeDecalAt calls this with the lock already taken, so the lock
// must allow the same thread in again.
u32 sNoxEffect::addAdhParam(ADHParam* record) {
  Lock guard = lock();
  growWhenFull(mpAdhParams, mAdhParamNum, mAdhParamCapacity);
  mpAdhParams[mAdhParamNum] = record;
  return mAdhParamNum++;
}

// The old record is deleted first, so the new one must not be the same object. Null is allowed:
// the fade step skips it and then drops the slot.
void sNoxEffect::setAdhParam(ADHParam* record, u32 n) {
  Lock guard = lock();
  if (n >= mAdhParamNum) return;
  delete mpAdhParams[n];
  mpAdhParams[n] = record;
}

// With appear 0.5, keep 2 and vanish 1, t = 0.25 gives 0.5, t = 2 gives 1, t = 3 gives 0.5 and t =
// 3.5 gives 0. For t from 0 up, the first divide is reached only when appear is above 0.
f32 sNoxEffect::decalFade(f32 t, f32 appear, f32 keep, f32 vanish) {
  if (t < appear) return t / appear;
  if (t <= appear + keep) return 1.0f;
  if (vanish <= 0.0f) return 0.0f;
  const f32 f = 1.0f - (t - appear - keep) / vanish;
  return f < 0.0f ? 0.0f : f;
}

void sNoxEffect::updateDecalFades(f32 deltaTime) {
  for (u32 n = 0; n < mAdhParamNum; ++n) {
    ADHParam* record = mpAdhParams[n];
    if (!record) continue;
    record->mFadeTimer += deltaTime;
    const AdhesionParam* src = record->mpSrcParam;
    // A group without a source parameter has no times to fade by, so it neither fades nor ends
    // here.
    if (!src) continue;
    // A count beyond the array is taken as damaged and set to 0, which keeps the loops below
    // inside mAdhNo and ends the group in this step.
    if (record->mAdhNum > ADHParam::kAdhMax) record->mAdhNum = 0;
    const f32 t = record->mFadeTimer;
    const f32 end = src->mAppear + src->mKeep + (src->mVanish > 0.0f ? src->mVanish : 0.0f);
    if (record->mAdhNum != 0) {
      const f32 f = decalFade(t, src->mAppear, src->mKeep, src->mVanish);
      // The alpha is worked out from the stored colour at each step, so the fade does not build on
      // itself. A colour of 0x80FFFFFF at fade 0.5 becomes 0x40FFFFFF.
      const u32 alpha = u32(f32(record->mDecalColor >> 24) * f);
      const u32 color = (record->mDecalColor & 0x00FFFFFFu) | (alpha << 24);
      uAdhesion* unit = getAdhesionUnit();
      for (u32 i = 0; unit && i < record->mAdhNum; ++i)
        if (record->mAdhNo[i] < kAdhRecordNum) unit->setDecalColor(s32(record->mAdhNo[i]), color);
    }
    // A group that holds no decal goes at once, as does one whose fade is over.
    if (record->mAdhNum == 0 || t > end) {
      record->mbAlive = 0;
      for (u32 i = 0; i < record->mAdhNum; ++i) releaseDecal(record->mAdhNo[i]);
      record->mAdhNum = 0;
    }
  }
  // Ended groups leave the array, the later ones moving down one place.
  u32 kept = 0;
  for (u32 n = 0; n < mAdhParamNum; ++n) {
    ADHParam* record = mpAdhParams[n];
    if (record && record->mbAlive) {
      mpAdhParams[kept++] = record;
      continue;
    }
    // Null slots come here too, and deleting null does nothing.
    delete record;
  }
  mAdhParamNum = kept;
}

namespace {

constexpr f32 kDecalPi = 3.14159265358979f;
// A node result whose data word carries one of these flags, or a negative
// 16-bit index, marks a moving or special body: no decal there.
constexpr u32 kDecalNodeStopFlags = 0x000E0000u;
// Normals whose x and z are both below this count as vertical.
constexpr f32 kDecalVertical = 0.00001f;

// v turned by `angle` about the unit axis k.
ZeVector3 turnAbout(const ZeVector3& v, const ZeVector3& k, f32 angle) {
  // Rodrigues' rotation formula. The axis must have length 1, or the result is scaled as well as
  // turned.
  const f32 c = std::cos(angle), s = std::sin(angle);
  return v * c + k.cross(v) * s + k * (k.dot(v) * (1.0f - c));
}

// The side the normal points to follows from the order of the corners. A triangle without area
// gives straight up instead of a divide by 0.
ZeVector3 unitNormalOf(const sCollision::CollectedHit& hit) {
  const ZeVector3 n = (hit.mV[1] - hit.mV[0]).cross(hit.mV[2] - hit.mV[0]);
  const f32 length = std::sqrt(n.dot(n));
  return length > 0.0f ? n * (1.0f / length) : ZeVector3(0, 1, 0);
}

}  // namespace

// Without a main state decals count as enabled; a quality of 0 turns them off.
bool sNoxEffect::decalsEnabled() {
  const cNoxMainState* state = cNoxMainState::get();
  return !state || state->mAdhesionQuality != 0;
}

void sNoxEffect::placeDecal(const AdhesionParam* param, const ZeVector3* point, const ZeVector3*,
                            const ZeVector4* rotation, const u32* hitWords, u32) {
  if (mFastMode || !decalsEnabled() || !param || !point) return;
  // The stage can refuse decals on a surface through this bit. A caller without hit words skips
  // the test.
  if (hitWords && (hitWords[kNoDecalHitWord] & kNoDecalHitBit)) return;
  placeDecalAt(param, hitWords, *point, rotation ? *rotation : ZeVector4(0, 1, 0, 0));
}

// Makes one group and gives it a decal for each stage triangle near the point, so that the mark
// follows the surface across edges.
void sNoxEffect::placeDecalAt(const AdhesionParam* param, const u32*, const ZeVector3& point,
                              const ZeVector4& rotation) {
  if (!param || !getAdhesion() || !param->getBaseMap()) return;
  Lock guard = lock();
  // At the limit the new decal is dropped and the older groups stay.
  if (mAdhParamNum >= kAdhParamMax) return;
  uAdhesion* unit = getAdhesionUnit();
  auto* group = new ADHParam;
  // The group joins the array before it is filled. The code from here on has no early return, so
  // the fade step at the end is reached and can remove it if it stays empty.
  addAdhParam(group);
  group->mpSrcParam = param;
  group->mHitPos = point;
  group->mHitRot = rotation;
  const f32 sizeDraw = ZeRandom::nextFloat();
  // A start plus a random part of the length: start 10, length 5 and a draw of 0.5 give 12.5. The
  // angle below is drawn the same way, in degrees, and then turned into radians.
  group->mDecalSize = param->BaseSize.mStart + sizeDraw * param->BaseSize.mLength;
  const f32 angleDraw = ZeRandom::nextFloat();
  group->mDecalAngle = (param->RotY.mStart + angleDraw * param->RotY.mLength) * kDecalPi / 180.0f;

  // The texture cell: the whole map, or an animation's pattern in texels.
  const ZeVector4& clampUV = param->mClampUV;
  group->mUVRect = ZeVector4(0, 0, 1, 1);
  group->mClampRect = ZeVector4(clampUV.x, clampUV.y, clampUV.z, clampUV.z);
  if (param->getAnimation()) {
    ZeVector2 first, second;
    param->pickRandomSize(&first, &second);
    const rTexture* map = param->getBaseMap()->castTo<rTexture>();
    const f32 w = map && map->mWidth ? f32(map->mWidth) : 1.0f;
    const f32 h = map && map->mHeight ? f32(map->mHeight) : 1.0f;
    group->mUVRect = ZeVector4(first.x / w, first.y / w, second.x / h, second.y / h);
    group->mClampRect = ZeVector4(group->mUVRect.x, group->mUVRect.y, group->mUVRect.z, group->mUVRect.z);
  }
  group->mFadeTimer = 0.0f;
  group->mDecalColor = param->Color;
  group->mAdhNum = 0;
  group->mbClamp = param->mClamp ? 1 : 0;
  for (u32 i = 0; i < 16; ++i) group->mUVCurve[i] = param->mUVScaleCurve.mValue[i];
  group->mUVScale = param->mUVScaleValue;

  sNoxCollision* collision = sNoxCollision::get();
  sCollision::CollectedHit hits[kDecalQueryMax];
  u32 found = 0;
  if (collision) {
    sCollision::QueryInfo info = sCollision::QueryInfo::kDefault;
    info.mTypeMask = kDecalQueryKind;
    info.mAttrMask = kDecalQueryMask;
    const f32 size = group->mDecalSize;
    // A cube around the point reaching one decal size each way, so its side is twice the size.
    const ZeAABB box(point - ZeVector3(size, size, size), point + ZeVector3(size, size, size));
    found = collision->collectInBox(box, hits, kDecalQueryMax, &info);
  }
  // Too many triangles, faces bent past 60 degrees or a moving body: no
  // decal (the empty group goes at the fade step).
  bool place = found <= kDecalQueryLimit;
  bool haveReference = false;
  ZeVector3 reference;
  for (u32 i = 0; place && i < found; ++i) {
    const sCollision::CollectedHit& hit = hits[i];
    if (const sCollision::Node* node = hit.mHit.mpNode) {
      if ((node->mData & kDecalNodeStopFlags) || s16(node->mData & 0xFFFFu) < 0) place = false;
      continue;
    }
    const ZeVector3 n = unitNormalOf(hit);
    if (!haveReference) {
      // The first triangle's normal is the measure for the later ones, so the order of the hits
      // can decide whether a bent surface passes.
      reference = n;
      haveReference = true;
    } else if (n.dot(reference) < kDecalMinDot) {
      place = false;
    }
  }
  const ZeVector3 hitRot(rotation.x, rotation.y, rotation.z);
  for (u32 i = 0; place && unit && i < found; ++i) {
    const sCollision::CollectedHit& hit = hits[i];
    if (hit.mHit.mpNode) continue;
    const s32 n = unit->newAdhesion();
    // No free record: this triangle gets no decal, while those already placed stay.
    if (n < 0) continue;
    const ZeVector3 normal = unitNormalOf(hit);
    const ZeVector4 plane(normal.x, normal.y, normal.z, -normal.dot(hit.mV[0]));
    const ZeVector3 folded = uAdhesion::foldPointOntoPlane(plane, hitRot, group->mHitPos);
    const f32 size = group->mDecalSize;
    // The view starts off the face along its normal, one unit more than the size away, and looks
    // straight back at the folded point.
    const ZeVector3 eye = folded + normal * (size + 1.0f);
    const bool vertical = std::fabs(normal.x) < kDecalVertical && std::fabs(normal.z) < kDecalVertical;
    // On a flat floor or ceiling the y axis runs along the line of sight and cannot serve as up,
    // so z is used there. Turning it about the normal gives the decal its random angle.
    const ZeVector3 up = turnAbout(vertical ? ZeVector3(0, 0, 1) : ZeVector3(0, 1, 0), normal, group->mDecalAngle);
    ZeMatrix view;
    ZeMatrix::makeLookAt(view, eye, folded, up);
    ZeMatrix scale;
    // Brings the view box to unit size: with size 10, x = 10 becomes 1 and z = -20 becomes 1. The
    // view comes first in the product because points are row vectors.
    scale.m[0] = {1.0f / size, 0, 0, 0};
    scale.m[1] = {0, 1.0f / size, 0, 0};
    scale.m[2] = {0, 0, 1.0f / (-2.0f * size), 0};
    scale.m[3] = {0, 0, 0, 1};
    const ZeMatrix decal = view * scale;
    unit->setDecalMatrix(n, decal, normal);
    unit->setDecalUV(n, group->mUVRect.x, group->mUVRect.y, group->mUVRect.z, group->mUVRect.w);
    if (group->mbClamp)
      unit->setSecondUV(n, group->mClampRect.x, group->mClampRect.y, group->mClampRect.z, group->mClampRect.w);
    unit->setTextures(n, param->getBaseMap()->castTo<rTexture>(),
                      param->getNormalMap() ? param->getNormalMap()->castTo<rTexture>() : nullptr,
                      param->getMaskMap() ? param->getMaskMap()->castTo<rTexture>() : nullptr);
    unit->setDecalColor(n, group->mDecalColor);
    unit->setParams(n, 0.0f, 0, f32(param->specular_pow), 0.0f, 0.0f);
    // The primitive system's default state words (its blend: source alpha
    // over the inverse), the flags word with the decal bits added.
    unit->setDrawStates(n, sPrim::DefaultParam.mWord0, sPrim::DefaultParam.mWord1 | kDecalDrawFlags);
    // 1.0 becomes 255, and 0.5 becomes 127, as the fraction is cut off.
    unit->setIntensity(n, u16(param->Intensity.mStart * 255.0f));
    unit->setVertexByte(n, u8(param->ParallaxDepth));
    unit->setVertexShort(n, -1);
    // The number of groups at this moment, this one included, so the decals of one group share a
    // bias.
    unit->setSortBias(n, s32(mAdhParamNum));
    unit->setLightGroup(kAdhesionLightGroup);
    unit->setCollisionLink(n, s32(hit.mHit.mHandle), s32(hit.mHit.mPart));
    const f32 corners[3][4] = {{hit.mV[0].x, hit.mV[0].y, hit.mV[0].z, 0},
                               {hit.mV[1].x, hit.mV[1].y, hit.mV[1].z, 0},
                               {hit.mV[2].x, hit.mV[2].y, hit.mV[2].z, 0}};
    // The fade step gives back just the records listed in mAdhNo, so a record that is not listed
    // has to be returned here or the pool would lose it.
    if (unit->projectDecal(n, -1, decal, corners, normal, 0.0f) && group->mAdhNum < ADHParam::kAdhMax)
      group->mAdhNo[group->mAdhNum++] = u32(n);
    else
      unit->releaseAdhesion(n);
  }
  // A step of no time removes an empty group at once and gives a new one its starting alpha, 0 if
  // it has an appear time. The group may be deleted by this call, so it must not be used
  // afterwards.
  updateDecalFades(0.0f);
}

// Probes for ground near the point and places the decal there. The result does not report a placed
// decal: 1 comes back in fast mode after the probe, and 0 in the other cases.
u32 sNoxEffect::placeGroundDecal(cUnit* unit, const ZeVector3& point, u32 mask) {
  const uPawn* pawn = unit ? unit->castTo<uPawn>() : nullptr;
  cResource* resource = pawn ? pawn->mAdhesionResource.get() : nullptr;
  const rAdhesion* decals = resource ? resource->castTo<rAdhesion>() : nullptr;
  if (!decals) return 0;
  addResource(resource);
  const AdhesionParam* param = decals->getParam(2, mask);
  if (!param) return 0;
  const ZeVector3 origin = point + ZeVector3(0, kGroundDecalRise, 0);
  ZeVector3 hit = origin - ZeVector3(0, kGroundDecalDepth, 0);
  u32 found = 0;
  if (sNoxCollision* collision = sNoxCollision::get()) {
    // The line runs from twice the rise above the point to the depth below the raised origin, so
    // ground slightly above the point is found too.
    const ZeSegment line(origin + ZeVector3(0, kGroundDecalRise, 0), origin - ZeVector3(0, kGroundDecalDepth, 0));
    ZePlane plane(ZeVector3(0, 1, 0), 0.0f);
    sNoxCollision::HitPolygon polygon;
    found = collision->checkLine(line, &hit, &plane, &polygon, 2, 0x3FFFFF00, 1);
  }
  if (mFastMode) return 1;
  // No ground within the line: no decal hanging in the air.
  if (found && decalsEnabled()) placeDecalAt(param, nullptr, hit + ZeVector3(0, kGroundDecalRise, 0), ZeVector4(0, 1, 0, 0));
  return 0;
}

void sNoxEffect::killAdhesion() {
  uAdhesion* unit = getAdhesionUnit();
  if (!unit) return;
  unit->resetRecords();
  unit->setFix(false);
  unit->kill();
  // A unit that was never put on a move line, as when getAdhesion found no unit system, has nobody
  // else to delete it. With the pointer cleared, the next getAdhesion builds a new unit.
  if (unit->getMoveLine() == cUnit::kNoLine) delete unit;
  mpAdhesion = nullptr;
}
