// The effect unit's draw: the walk over its groups, the visibility test, the
// routine of each draw type (plain, or interpolating while a fraction of a
// frame is pending), and the steps every routine shares: the group's depth
// key with its material record, the level-of-detail thinning, the pattern
// frame, the gradient weight of point runs and the axis lock of matrices.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/math/ZeMath.h"
#include "effect/draw/EffectDrawRecord.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/system/sEffectVFR.h"
#include "render/trans/cTrans.h"

namespace {

// Viewport numbers wrap at this count, so viewports 0 and 8 share one scratch record.
constexpr u32 kViewRecordNum = 8;
constexpr u32 kDrawRecordBytes = 16;
// The particle block's fields of the depth key.
constexpr u32 kBlockDrawFlags = 4, kBlockFixedKey = 16, kBlockDepthShift = 20;
// calcGroupDepthKey tests these in a fixed order: per-primitive first, then fixed; the other three
// only shape a key that is measured.
constexpr u32 kKeyPerPrimitive = 0x1, kKeyFixed = 0x2, kKeyClampNegative = 0x40, kKeyAtUnit = 0x100,
              kKeyShifted = 0x80000000u;
constexpr u32 kSortClassFixed = 7;
constexpr u32 kGeneratorLodType = 115;
constexpr u32 kLodNone = 6;
constexpr u32 kCullNever = 8;

// Goes through memcpy because the blocks are raw bytes and a field may sit at any alignment.
// Nothing is bounds-checked here, so the caller must know that the block reaches past the field.
template <class T>
T blockField(const u8* block, u32 at) {
  T v;
  std::memcpy(&v, block + at, sizeof v);
  return v;
}

ZeVector3 emitterOf(const uEffectVFR::Group& group) {
  const ZeVector4& t = group.mMatrix.m[3];
  return ZeVector3(t.x, t.y, t.z);
}

ZeVector3 eyeOf(const cTrans::PassState& s) { return ZeVector3(s.mViewI.m[3].x, s.mViewI.m[3].y, s.mViewI.m[3].z); }

// Negative means outside: isGroupVisible rejects a group once its whole bound lies on that side of
// one plane.
f32 planeDistance(const ZeVector4& plane, const ZeVector3& p) {
  return plane.x * p.x + plane.y * p.y + plane.z * p.z + plane.w;
}

using R = uEffectVFR::DrawRoutine;
struct RoutinePair {
  R mPlain;
  R mLerp;
};
// By draw type; null draws nothing (the kinds of nothing to draw, and the
// types whose routines are not built yet).
constexpr RoutinePair kRoutines[30] = {
    {&uEffectVFR::drawType0, &uEffectVFR::drawType0Lerp},
    {&uEffectVFR::drawType1, &uEffectVFR::drawType1Lerp},
    {&uEffectVFR::drawType2, &uEffectVFR::drawType2Lerp},
    {&uEffectVFR::drawType3, &uEffectVFR::drawType3Lerp},
    {&uEffectVFR::drawType4, &uEffectVFR::drawType4Lerp},
    {&uEffectVFR::drawType5, &uEffectVFR::drawType5Lerp},
    {&uEffectVFR::drawType6, &uEffectVFR::drawType6Lerp},
    {&uEffectVFR::drawType7, &uEffectVFR::drawType7Lerp},
    {&uEffectVFR::drawType8, &uEffectVFR::drawType8Lerp},
    {nullptr, nullptr},  // 9: radial blur entries
    {nullptr, nullptr},  // 10: synchronised lights
    {nullptr, nullptr},  // 11: point lists
    {&uEffectVFR::drawType12, &uEffectVFR::drawType12Lerp},
    {&uEffectVFR::drawType13, &uEffectVFR::drawType13Lerp},
    {&uEffectVFR::drawType14, &uEffectVFR::drawType14Lerp},
    {&uEffectVFR::drawType15, &uEffectVFR::drawType15Lerp},
    {&uEffectVFR::drawType16, &uEffectVFR::drawType16Lerp},
    {nullptr, nullptr},  // 17: decals
    {&uEffectVFR::drawType18, &uEffectVFR::drawType18Lerp},
    {&uEffectVFR::drawType19, &uEffectVFR::drawType19Lerp},
    {&uEffectVFR::drawType20, &uEffectVFR::drawType20Lerp},
    {&uEffectVFR::drawType21, &uEffectVFR::drawType21Lerp},
    {&uEffectVFR::drawType22, &uEffectVFR::drawType22Lerp},
    {&uEffectVFR::drawType23, &uEffectVFR::drawType23Lerp},
    {&uEffectVFR::drawType24, &uEffectVFR::drawType24Lerp},
    {&uEffectVFR::drawType25, &uEffectVFR::drawType25Lerp},
    {&uEffectVFR::drawType26, &uEffectVFR::drawType26Lerp},
    {&uEffectVFR::drawType27, &uEffectVFR::drawType27Lerp},
    {&uEffectVFR::drawType28, &uEffectVFR::drawType28Lerp},
    {&uEffectVFR::drawType29, &uEffectVFR::drawType29Lerp},
};

}  // namespace

void uEffectVFR::draw(cTrans* context) {
  if (!context || isSkipDraw()) return;
  drawVisibleGroups(context);
}

// The view record is fetched once and shared by all groups of the unit. The fade of -1 is below
// zero, so drawGroup takes the standard routines.
void uEffectVFR::drawVisibleGroups(cTrans* context) {
  void* record = getDrawViewRecord(context);
  for (Group& group : mGroups)
    if (isGroupVisible(context, group)) drawGroup(context, group, -1.0f, record);
}

// The bound keeps the table index valid. Type 30 has no entry because drawGroup sends it to the
// custom routines before asking here.
uEffectVFR::DrawRoutine uEffectVFR::getDrawRoutine(u32 drawType, bool interpolate) {
  if (drawType >= 30) return nullptr;
  return interpolate ? kRoutines[drawType].mLerp : kRoutines[drawType].mPlain;
}

void uEffectVFR::drawGroup(cTrans* context, Group& group, f32 fade, void* viewRecord) {
  const bool interpolate = isFractionPending();
  // A faded routine wins when the fade is zero or more and the type has one. For other types the
  // lookup gives null and the group falls through to the standard routine, which is not handed the
  // fade.
  if (const FadedDrawRoutine faded = fade >= 0.0f ? getFadedDrawRoutine(group.mDrawType, interpolate) : nullptr)
    return (this->*faded)(context, group, viewRecord, fade);
  if (group.mDrawType == 30) {
    if (interpolate)
      drawCustomTypeLerp(context, group);
    else
      drawCustomType(context, group);
    return;
  }
  if (const DrawRoutine routine = getDrawRoutine(group.mDrawType, interpolate))
    (this->*routine)(context, group, viewRecord);
}

// Null when the unit asks for no scratch bytes, when there is no context or when the effect system
// does not exist, so routines that receive the record must accept null.
void* uEffectVFR::getDrawViewRecord(const cTrans* context) const {
  if (mDrawScratchSize == 0 || !context) return nullptr;
  sEffectVFR* effects = sEffectVFR::get();
  return effects ? effects->getViewRecord(context->mViewportNo % kViewRecordNum, mDrawScratchSize) : nullptr;
}

// Cheap state tests come first, then the distance culling, then the generator's bounds against the
// pass's six planes. A group with no live particle is never visible.
bool uEffectVFR::isGroupVisible(const cTrans* context, const Group& group) const {
  if (!(group.mState & Group::kDrawn)) return false;
  const cTrans::PassState* s = context ? context->mpState : nullptr;
  if (!s || !((group.mFlags & 0xFF) & s->getPassKind())) return false;
  if (!group.mpLiveHead) return false;
  const ZeVector3 emitter = emitterOf(group);
  const u32 culling = getCullingGroup();
  if (culling != kCullNever) {
    const sEffectVFR* effects = sEffectVFR::get();
    if (effects && effects->isCulled(culling, (emitter - eyeOf(*s)).lengthSq())) return false;
  }
  const u8* g = group.mpGenerator;
  // Without a complete generator block there are no bounds to read, so the group counts as visible
  // instead of being dropped.
  if (!g || group.mGeneratorRoom < GeneratorField::kSize) return true;
  const u32 options = blockField<u32>(g, GeneratorField::kOptions);
  if (options & GeneratorField::kBoundSphere) {
    const f32 r = blockField<f32>(g, GeneratorField::kRadius);
    // The sphere is out when its centre lies more than the radius behind one plane: at distance -3
    // a radius of 2 is rejected and a radius of 4 is kept.
    for (u32 i = 0; i < 6; ++i)
      if (planeDistance(s->mPlane[i], emitter) < -r) return false;
  }
  if (options & GeneratorField::kBoundBox) {
    const ZeVector3 lo = emitter + ZeVector3(blockField<f32>(g, GeneratorField::kBoxMin),
                                             blockField<f32>(g, GeneratorField::kBoxMin + 4),
                                             blockField<f32>(g, GeneratorField::kBoxMin + 8));
    const ZeVector3 hi = emitter + ZeVector3(blockField<f32>(g, GeneratorField::kBoxMax),
                                             blockField<f32>(g, GeneratorField::kBoxMax + 4),
                                             blockField<f32>(g, GeneratorField::kBoxMax + 8));
    // The box is stored as two corners relative to the emitter and turned into centre and half
    // extents for the plane test. If both bounds are flagged, the group has to pass both.
    const ZeVector3 c = (lo + hi) * 0.5f, h = hi - c;
    for (u32 i = 0; i < 6; ++i) {
      const ZeVector4& p = s->mPlane[i];
      // The farthest any corner reaches from the centre along the plane normal. With a normal of
      // (0.6, 0, 0.8) and half extents (1, 2, 3) it is 0.6 + 2.4 = 3, so a centre at -2.5 stays
      // and one at -3.5 is rejected.
      const f32 m = std::fabs(p.x) * h.x + std::fabs(p.y) * h.y + std::fabs(p.z) * h.z;
      if (planeDistance(p, c) + m < 0.0f) return false;
    }
  }
  return true;
}

// Refuses once the arena use has passed the batch's limit, so callers must handle null and go on
// without the record.
void* uEffectVFR::takeDrawRecord(sPrim::Context* batch) {
  cTrans* trans = batch ? batch->mpTrans : nullptr;
  if (!trans || trans->getUsed() > batch->mArenaLimit) return nullptr;
  return trans->allocRecord(kDrawRecordBytes, 16);
}

// Besides returning the key this sets the batch's light record, and does so before any early
// return, so the material is bound whichever way the key is chosen.
s32 uEffectVFR::calcGroupDepthKey(const Group& group, const cTrans* context, sPrim::Context* batch) const {
  const u8* block = group.mpParticleBlock;
  const ZeVector3 emitter = emitterOf(group);
  if (group.mTextureRef && batch) {
    // The material record: where the emitter stands and the material word.
    if (auto* light = static_cast<sPrim::LightPoint*>(takeDrawRecord(batch))) {
      light->mPos[0] = emitter.x, light->mPos[1] = emitter.y, light->mPos[2] = emitter.z;
      light->mLightMask = group.mTextureRef;
      batch->mState.mpLight = light;
    }
  }
  const u32 flags = block ? blockField<u32>(block, kBlockDrawFlags) : 0u;
  // The request is no depth itself: commandKey replaces it with the depth of each command's first
  // vertex.
  if (flags & kKeyPerPrimitive) return effectdraw::kKeyRequest;
  if (batch && (batch->mKeyHigh & 15) == kSortClassFixed) return effectdraw::kKeyMax;
  if (flags & kKeyFixed) return blockField<u16>(block, kBlockFixedKey);
  // From here the key is measured at one point, the unit's position or the group's emitter, and
  // shared by the whole group.
  ZeVector3 p = flags & kKeyAtUnit ? mPos : emitter;
  const cTrans::PassState* s = context ? context->mpState : nullptr;
  if ((flags & kKeyShifted) && s) {
    const ZeVector3 z(s->mViewI.m[2].x, s->mViewI.m[2].y, s->mViewI.m[2].z);
    // Moves the measured point along the third row of the inverse view, which shifts the sort
    // order but not the drawn position.
    p -= z * blockField<f32>(block, kBlockDepthShift);
  }
  // Without a batch there is no plane to measure against; the negative key makes recordCommand
  // drop the command.
  if (!batch) return -1;
  const f32 at[3] = {p.x, p.y, p.z};
  const s32 key = effectdraw::calcDepthKey(*batch, at);
  // A key of -12 becomes 0 with the clamp flag, so the group is still drawn, and stays -12 without
  // it, so its commands are dropped.
  return key < 0 && (flags & kKeyClampNegative) ? 0 : key;
}

// A result of 0 thins nothing, and that is also the answer when the generator byte, the effect
// system or the pass state is not there.
u32 uEffectVFR::calcLodSkipMask(const Group& group, const cTrans* context) {
  const u32 type = group.mpGenerator && group.mGeneratorRoom > kGeneratorLodType
                       ? group.mpGenerator[kGeneratorLodType] & 0xF
                       : kLodNone;
  const sEffectVFR* effects = sEffectVFR::get();
  const cTrans::PassState* s = context ? context->mpState : nullptr;
  // Types 7-15 do not occur in effect lists; they thin nothing, as 6.
  if (type >= kLodNone || !effects || !s) return 0;
  return effects->getLodLevel(type, (emitterOf(group) - eyeOf(*s)).length());
}

// Blends from b at t = 0 to a at t = 1. The flags decide whether to blend at all, which way the
// frames run and what follows the last one; when blending is off or the states are equal, b is
// used as it is.
u32 uEffectVFR::calcPatternFrame(u32 flags, u32 count, u32 last, f32 a, f32 b, f32 t) {
  const auto whole = [](f32 v) { return u32(std::max(0, effectdraw::truncInt(v))); };
  if (!(flags & 0x1) || (flags & 0x2000) || a == b) return whole(b);
  const bool down = flags & 0x4;
  f32 e;
  // A plain blend is right when the change agrees with the running direction, or when 0x8000 asks
  // for it regardless.
  if ((flags & 0x8000) || (down && b > a) || (!down && a > b)) {
    e = (1.0f - t) * b + t * a;
  } else {
    // The run wrapped between the two states.
    const f32 c = f32(count);
    if (down) {
      e = (a - c) * t + (1.0f - t) * b;
      if (e < 0.0f) e += c;
    } else {
      // Running up with count 8, b = 7.5, a = 0.5 and t = 0.5 gives 4.25 + 3.75 = 8, which wraps
      // to frame 0; a plain blend would give 4, far from both states.
      e = (a + c) * t + (1.0f - t) * b;
      if (e >= c) e -= c;
    }
  }
  const u32 n = std::min(whole(e), last);
  // The result is the nearer frame. With last = 7 and e = 7.6, n is 7 and the next frame is 0 if
  // flag 0x2 loops the pattern, otherwise 7 again.
  const u32 next = n < last ? n + 1 : (flags & 0x2) ? 0 : last;
  return e - f32(n) < 0.5f ? n : next;
}

// The kind turns the index into a linear ramp and the shaping then bends it. i must not exceed n,
// since the unsigned n - i would wrap.
f32 uEffectVFR::calcGradientWeight(u32 i, u32 n, u32 shaping, u32 kind, u32 knee) {
  f32 w = 0.0f;
  switch (kind) {
    // The early returns give exact end values without shaping and also keep the divisors below
    // from being zero.
    case 0: return 0.0f;
    case 1:
      if (i == 0) return 0.0f;
      if (i == n) return 1.0f;
      w = f32(i) / f32(n);
      break;
    case 2:
      if (i == 0 || i == n) return 0.0f;
      if (i == knee) return 1.0f;
      // Rises to the knee and falls after it: with n = 10 and knee = 4, both i = 2 and i = 7 give
      // 0.5.
      w = i < knee ? f32(i) / f32(knee) : f32(n - i) / f32(n - knee);
      break;
    case 3:
      if (i <= knee) return 0.0f;
      if (i == n) return 1.0f;
      w = f32(i - knee) / f32(n - knee);
      break;
    case 4:
      if (i >= knee) return 1.0f;
      if (i == 0) return 0.0f;
      w = f32(i) / f32(knee);
      break;
    default: break;
  }
  // Rounds to the nearest table entry and masks it, so the index stays inside the sine table.
  const auto entry = [](f32 x) { return u32(s64(std::nearbyint(x)) & ZeMath::kSinTableMask); };
  switch (shaping) {
    case 0: return w;
    case 1: return ZeMath::sinTable[entry(w * 1024.0f)];
    // A quarter turn added to the index reads the sine table as a cosine. Shaping 2 uses one minus
    // the cosine; shaping 3 does the same over twice the index span and halves it.
    case 2: return 1.0f - ZeMath::sinTable[(entry(w * 1024.0f) + ZeMath::kQuarterTurn) & ZeMath::kSinTableMask];
    case 3:
      return 1.0f -
             (ZeMath::sinTable[(entry(w * 2048.0f) + ZeMath::kQuarterTurn) & ZeMath::kSinTableMask] + 1.0f) * 0.5f;
    default: return 0.0f;
  }
}

// Modes 2, 3 and 4 pin row 0, 1 or 2 to the matching coordinate axis and rebuild the other two
// rows perpendicular to it. Mode 3, for example, gives b = 1, c = 2 and a = 0. Other modes leave
// the matrix alone, and row 3 is untouched in every mode.
void uEffectVFR::lockMatrixAxis(u32 mode, ZeMatrix* m) {
  if (!m || mode < 2 || mode > 4) return;
  const u32 b = mode - 2, c = (b + 1) % 3, a = (b + 2) % 3;
  ZeVector3 v(0, 0, 0);
  v[int(b)] = 1.0f;
  auto row = [m](u32 r) { return ZeVector3(m->m[r].x, m->m[r].y, m->m[r].z); };
  auto put = [m](u32 r, const ZeVector3& x) { m->m[r] = ZeVector4(x.x, x.y, x.z, 0.0f); };
  auto normalised = [](ZeVector3 x) {
    const f32 length = x.length();
    // A vector too short to normalise comes back unchanged, so a zero cross product stays exactly
    // zero for the test below.
    return length >= effectdraw::kTinyLength ? x * (1.0f / length) : x;
  };
  const ZeVector3 n = normalised(v.cross(row(c)));
  if (!(n.x == 0.0f && n.y == 0.0f && n.z == 0.0f)) {
    put(c, normalised(v.cross(n)));
    put(a, n);
  } else {
    // Row c lies along the axis: build from row a instead.
    const ZeVector3 k = v.cross(row(a));
    put(a, normalised(v.cross(k)));
    put(c, k);
  }
  put(b, v);
}
