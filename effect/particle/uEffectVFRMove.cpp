// The move data a particle is born with, by the group's motion kind: left
// where it is born (0), thrown along a direction (1, 2), or carried along a
// path (3 the move strip, 4 the group's polyline, 5 a vector curve, 6 an
// axis); and the path positions that place it on its path.
#include <cmath>
#include <cstring>

#include "core/math/ZeMatrixInverse.h"
#include "effect/particle/EffectBirthSteps.h"
#include "effect/particle/EffectRecordBytes.h"
#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/resource/rEffectStrip.h"
#include "effect/twod/EffectCurve.h"

namespace {

// Motion record fields: the record flags (0x2 the third value unscaled,
// 0x8 see the block flags), the axis word (bits 8-11 the base axis, 12-15
// the rotation order), the angle pairs, the speed pair, the third value
// pair, the angle, speed and fourth-value curves, the second speed pair
// (path kinds: the run-on word, the index curve and the index pair), the
// second path value and start distance pairs, kind 5's position curve, the
// path word (kind 6: the path length factor) and the samples a segment.
struct MoveField {
  static constexpr u32 kRecordFlags = 0, kAxisWord = 4, kAngles = 16, kSpeed = 40, kThird = 48, kAngleCurve = 56,
                       kSpeedCurve = 58, kFourthCurve = 60, kSecondSpeed = 64, kRunOn = 64, kIndexCurve = 66,
                       kIndexPair = 68, kSecondPath = 72, kStartDistance = 80, kPositionCurve = 112,
                       kPathWord = 120, kPathFactor = 120, kSamples = 124;
};
// Motion block fields after the 16-byte head.
struct BlockField {
  static constexpr u32 kPosition = 16, kDirection = 48, kDirectionBits = 60;  // kind 0
  static constexpr u32 kSpeed = 16, kSecond = 20, kThird = 24, kFourth = 28, kSeeds = 32, kSpeedKey = 44,
                       kFourthKey = 48, kFlags = 52, kIndex = 54, kDistance = 56, kVelocity = 64,
                       kSecondVelocity = 80, kPathBlock = 64, kPathAngles = 96, kPathParam = 112,
                       kPolyAngles = 80;
};
constexpr f32 kTiny = 1.1920929e-7f;

using effectbytes::at;
using effectbytes::put;

ZeVector3 perAxis(const ZeVector3& a, const ZeVector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
ZeVector3 rowsOf(const ZeVector3& v, const ZeMatrix& m) {
  return {v.x * m.m[0].x + v.y * m.m[1].x + v.z * m.m[2].x, v.x * m.m[0].y + v.y * m.m[1].y + v.z * m.m[2].y,
          v.x * m.m[0].z + v.y * m.m[1].z + v.z * m.m[2].z};
}
ZeVector3 originOf(const ZeMatrix& m) { return {m.m[3].x, m.m[3].y, m.m[3].z}; }
ZeVector3 unitOrSame(const ZeVector3& v) {
  const f32 l = v.length();
  return l < kTiny ? v : v * (1.0f / l);
}
void putVector(u8* p, u32 offset, const ZeVector3& v) {
  const f32 f[3] = {v.x, v.y, v.z};
  std::memcpy(p + offset, f, 12);
}
ZeVector3 getVector(const u8* p, u32 offset) {
  f32 f[3];
  std::memcpy(f, p + offset, 12);
  return {f[0], f[1], f[2]};
}

// The curve a u16 offset of the record names, when its keys lie inside.
const u8* curveAt(const uEffectVFR::Group& group, u32 field, u32 keySize) {
  const u8* m = group.mpMotionBlock;
  const u32 offset = at<u16>(m, field);
  if (offset == 0 || u64(offset) + 4 > group.mMotionRoom) return nullptr;
  return u64(offset) + EffectCurve::blockSize(at<u32>(m, offset), keySize) <= group.mMotionRoom ? m + offset : nullptr;
}
bool varies(const u8* curve) { return !(at<u32>(curve, 0) & 0x80000000u); }

// The shortest arc that turns `from` onto `to` (both of unit length)
// applied to v; opposite axes take a half turn about a perpendicular.
ZeVector3 turnOnto(const ZeVector3& from, const ZeVector3& to, const ZeVector3& v) {
  const f32 c = from.dot(to);
  ZeVector3 axis;
  f32 cosA, sinA;
  if (c < -0.999f) {
    const ZeVector3 aux = std::fabs(from.x) < 0.01f ? ZeVector3(1, 0, 0)
                          : std::fabs(from.y) < 0.01f ? ZeVector3(0, 1, 0)
                                                      : ZeVector3(0, 0, 1);
    axis = unitOrSame(from.cross(aux));
    cosA = -1.0f, sinA = 0.0f;
  } else {
    const ZeVector3 cr = from.cross(to);
    sinA = cr.length();
    if (sinA < kTiny) return v;
    axis = cr * (1.0f / sinA);
    cosA = c;
  }
  // Rodrigues.
  return v * cosA + axis.cross(v) * sinA + axis * (axis.dot(v) * (1.0f - cosA));
}

}  // namespace

ZeVector3 uEffectVFR::calcMotionDir(const Group& group, const ZeVector3& angles, const ZeVector3& spawnDir, u32 flags) {
  const u32 axisWord = at<u32>(group.mpMotionBlock, MoveField::kAxisWord);
  ZeVector3 v0;
  rotateAxisByAngles((axisWord >> 12) & 0xF, angles, &v0, (axisWord >> 8) & 0xF);
  const ZeVector3& s = group.mScale;
  const ZeMatrix& m = group.mMatrix;
  const bool groupSpace = flags & 0x200;
  if (!(flags & 0x80)) return groupSpace ? perAxis(v0, s) : rowsOf(perAxis(v0, s), m);
  const u8* g = group.mpGenerator;
  const f32 w = g ? drawRandomUnit() * at<f32>(g, BirthField::kDirectionWeight + 4) +
                        at<f32>(g, BirthField::kDirectionWeight)
                  : 0.0f;
  if (flags & 0x100) {
    const ZeVector3 part = perAxis(v0, s) * (1.0f - w);
    return (groupSpace ? part : rowsOf(part, m)) + perAxis(spawnDir, s) * w;
  }
  const ZeVector3 blended = perAxis(unitOrSame(v0 * (1.0f - w) + spawnDir * w), s);
  return groupSpace ? blended : rowsOf(blended, m);
}

namespace {

// One draw of a float pair (base, range) of the record.
using effectbirth::pairAt;

// The three angles: the angle curve at the group's input with seeds drawn
// into the block (0x10 varies, 0x20 integer seeds), or three pair draws.
ZeVector3 drawAngles(uEffectVFR& unit, uEffectVFR::Group& group, u8* block, u16* blockFlags, bool* fromCurve) {
  const u8* m = group.mpMotionBlock;
  const u8* curve = curveAt(group, MoveField::kAngleCurve, EffectCurve::kAngleKeySize);
  *fromCurve = curve != nullptr;
  if (!curve) {
    ZeVector3 a;
    for (int k = 0; k < 3; ++k) a[k] = pairAt(unit, m, MoveField::kAngles + 8 * k);
    return a;
  }
  const u32 header = at<u32>(curve, 0);
  const u32 input = unit.getCurveFrameForGroup(header, group);
  ZeVector3 a;
  if (header & 0x100) {
    u32 seeds[3];
    for (u32& s : seeds) s = unit.drawRandomWord();
    std::memcpy(block + BlockField::kSeeds, seeds, 12);
    uEffectVFR::evalCurveVectorSeededInt(curve, seeds, &a, input);
    if (varies(curve)) *blockFlags |= 0x30;
  } else {
    f32 seeds[3];
    for (f32& s : seeds) s = unit.drawRandomUnit();
    std::memcpy(block + BlockField::kSeeds, seeds, 12);
    uEffectVFR::evalCurveVectorSeeded(curve, seeds, &a, input, nullptr);
    if (varies(curve)) *blockFlags |= 0x10;
  }
  return a;
}

// The speed: the speed curve at a drawn key (0x40 when it varies), or the pair.
f32 drawSpeed(uEffectVFR& unit, uEffectVFR::Group& group, u8* block, u16* blockFlags) {
  if (const u8* curve = curveAt(group, MoveField::kSpeedCurve, EffectCurve::kFloatKeySize)) {
    const f32 key = unit.drawRandomUnit();
    put(block, BlockField::kSpeedKey, key);
    if (varies(curve)) *blockFlags |= 0x40;
    return uEffectVFR::evalCurveFloat(curve, unit.getCurveFrameForGroup(at<u32>(curve, 0), group), key);
  }
  return pairAt(unit, group.mpMotionBlock, MoveField::kSpeed);
}

}  // namespace

u32 uEffectVFR::initMotion(Group& group, u8* record, ZeVector3& direction, const StripState& position,
                           ZeVector3& world, u32 flags) {
  const u8* m = group.mpMotionBlock;
  if (!m || !group.mBlockOffset[3] || group.mMotionKind > 6) return 0;
  u8* block = record + group.mBlockOffset[3];
  const u32 kind = group.mMotionKind;
  if (kind == 0) {
    std::memcpy(block + BlockField::kPosition, &position, sizeof position);
    if (!(flags & 0x180)) {
      putVector(block, BlockField::kDirection, ZeVector3(0, 0, 0));
      put<u32>(block, BlockField::kDirectionBits, 0);
      return 0;
    }
    const u8* g = group.mpGenerator;
    const f32 f = drawRandomUnit();
    const f32 w = g ? f * at<f32>(g, BirthField::kDirectionWeight + 4) + at<f32>(g, BirthField::kDirectionWeight) : 0;
    direction = direction * w;
    putVector(block, BlockField::kDirection, unitOrSame(direction));
    put<u32>(block, BlockField::kDirectionBits, flags & 0x180);
    return 0;
  }
  u16 blockFlags = 0;
  if (kind <= 2) {
    if (group.mFlags & Group::kFollow) blockFlags = (at<u32>(m, MoveField::kRecordFlags) & 0x8) ? 0x300 : 0x100;
    bool fromCurve;
    const ZeVector3 angles = drawAngles(*this, group, block, &blockFlags, &fromCurve);
    // With an angle curve the spawn direction takes no part.
    const ZeVector3 v = fromCurve ? calcMotionDir(group, angles, ZeVector3(0, 0, 0), 0)
                                  : calcMotionDir(group, angles, direction, flags);
    const f32 speed = drawSpeed(*this, group, block, &blockFlags);
    put(block, BlockField::kSpeed, speed);
    const f32 second = pairAt(*this, m, MoveField::kSecondSpeed);
    put(block, BlockField::kSecond, second);
    f32 third = pairAt(*this, m, MoveField::kThird);
    if (!(at<u32>(m, MoveField::kRecordFlags) & 0x2)) third *= group.mScale.y;
    put(block, BlockField::kThird, third);
    f32 fourth = 0.0f;
    if (const u8* curve = curveAt(group, MoveField::kFourthCurve, EffectCurve::kFloatKeySize)) {
      const f32 key = drawRandomUnit();
      put(block, BlockField::kFourthKey, key);
      fourth = evalCurveFloat(curve, getCurveFrameForGroup(at<u32>(curve, 0), group), key) * group.mScale.y;
      if (varies(curve)) blockFlags |= 0x80;
    }
    put(block, BlockField::kFourth, fourth);
    put(block, BlockField::kFlags, blockFlags);
    putVector(block, BlockField::kVelocity, v * speed);
    if (kind == 1) putVector(block, BlockField::kSecondVelocity, v * second);
    direction = v;
    return 0x180;
  }
  // The path kinds.
  blockFlags = 1;
  if (kind != 5) {
    put(block, BlockField::kSpeed, drawSpeed(*this, group, block, &blockFlags));
    put(block, BlockField::kSecond, pairAt(*this, m, MoveField::kSecondPath));
    const f32 start = pairAt(*this, m, MoveField::kStartDistance);
    put(block, BlockField::kDistance, start);
    put(block, BlockField::kDistance + 4, start);
    if (kind == 3) put(block, BlockField::kPathParam, 0.0f), put(block, BlockField::kPathParam + 4, 0.0f);
  }
  if (kind == 4)
    putVector(block, BlockField::kPathBlock, position.mOffset);
  else
    std::memcpy(block + BlockField::kPathBlock, &position, sizeof position);
  bool fromCurve;
  u16 curveFlags = 0;
  const ZeVector3 angles = drawAngles(*this, group, block, &curveFlags, &fromCurve);
  // A turning curve turns the path; a fixed one only when it is not zero.
  if (curveFlags)
    blockFlags |= u16(curveFlags | 0x2);
  else if (angles.x != 0.0f || angles.y != 0.0f || angles.z != 0.0f)
    blockFlags |= 0x2;
  putVector(block, kind == 4 ? BlockField::kPolyAngles : BlockField::kPathAngles, angles);
  // The path index: one draw always.
  const u32 random = drawRandomWord();
  u32 index;
  if (const u8* curve = curveAt(group, MoveField::kIndexCurve, EffectCurve::kIntKeySize))
    index = evalCurveU16(curve, getCurveFrameForGroup(at<u32>(curve, 0), group), random);
  else
    index = pickInRange(RangePair{at<u16>(m, MoveField::kIndexPair), at<u16>(m, MoveField::kIndexPair + 2)}, random);
  put<u16>(block, BlockField::kIndex, u16(index));
  if (kind == 5) {
    f32 seeds[3] = {0, 0, 0};
    const u32 offset = at<u32>(m, MoveField::kPositionCurve);
    if (offset && offset < group.mMotionRoom)
      for (f32& s : seeds) s = drawRandomUnit();
    std::memcpy(block + BlockField::kPathParam, seeds, 12);
  }
  put(block, BlockField::kFlags, blockFlags);
  const u32 key = reinterpret_cast<ParticleHeader*>(record)->mKeySelect & 1;
  auto place = [&](ZeVector3* out) -> u32 {
    switch (kind) {
      case 3: return calcResourcePathPos(group, block, out, key);
      case 4: return calcPolylinePos(group, block, out, key);
      case 5: return calcCurvePathPos(group, block, out);
      default: return calcAxisPathPos(group, block, out, key);
    }
  };
  const u32 result = place(&world);
  if ((kind == 3 || kind == 6) && (flags & 0x10000)) {
    // The tangent: the point one path step ahead, the distance restored.
    const u32 field = BlockField::kDistance + 4 * key;
    const f32 distance = at<f32>(block, field);
    put(block, field, distance + at<f32>(block, BlockField::kSpeed));
    ZeVector3 ahead;
    place(&ahead);
    put(block, field, distance);
    if (kind == 3) put(block, BlockField::kPathParam + 4 * key, 0.0f);
    place(&world);
    direction = unitOrSame(ahead - world);
    return result | 0x180 | (kind == 3 ? flags : 0);
  }
  return result;
}

namespace {

// The common tail of the path positions: the path point turned by the
// block's angles, then placed from the block's spawn point (on the strip
// point the spawn took, when the entry has a generator strip).
ZeVector3 placePathPoint(uEffectVFR& unit, uEffectVFR::Group& group, const u8* block, ZeVector3 p) {
  const u8* m = group.mpMotionBlock;
  const u32 axisWord = at<u32>(m, MoveField::kAxisWord);
  if (at<u16>(block, BlockField::kFlags) & 0x2) {
    ZeMatrix turn;
    uEffectVFR::eulerToMatrix((axisWord >> 12) & 0xF, getVector(block, BlockField::kPathAngles), &turn);
    p = rowsOf(p, turn);
  }
  uEffectVFR::StripState state;
  std::memcpy(&state, block + BlockField::kPathBlock, sizeof state);
  const ZeVector3& s = group.mScale;
  const ZeMatrix& mat = group.mMatrix;
  if (group.mpResources && group.mpResources->mpGeneratorStrip) {
    ZeVector3 q, n;
    const bool world = unit.evalStripSource(group, &q, &n, &state, 0, false);
    const bool own =
        group.mpGenerator && (at<u32>(group.mpGenerator, uEffectVFR::SpawnField::kStripWord) & uEffectVFR::kStripOwnDirection);
    ZeVector3 base;
    uEffectVFR::getAxisByCode(&base, (axisWord >> 8) & 0xF);
    if (world) return own ? q + rowsOf(perAxis(p, s), mat) : q + turnOnto(base, unitOrSame(n), perAxis(p, s));
    if (!own) p = turnOnto(base, unitOrSame(n), p);
    return rowsOf(perAxis(q + p, s), mat) + originOf(mat);
  }
  return rowsOf(perAxis(state.mOffset + p, s), mat) + originOf(mat);
}

}  // namespace

u32 uEffectVFR::calcResourcePathPos(Group& group, u8* block, ZeVector3* out, u32 key) {
  const u8* m = group.mpMotionBlock;
  const u32 pathWord = at<u32>(m, MoveField::kPathWord), flags = pathWord & 0xFFFF, path = pathWord >> 16;
  const u32 perSegment = at<u16>(m, MoveField::kSamples);
  const rEffectStrip* strip =
      group.mpResources && group.mpResources->mpMoveStrip && group.mpResources->mpMoveStrip->isKindOf(&rEffectStrip::DTI)
          ? static_cast<const rEffectStrip*>(group.mpResources->mpMoveStrip)
          : nullptr;
  const u32 samples = getPathSampleCount(strip, pathWord, perSegment);
  const bool closed = flags & 0x800;
  const f32* table = reinterpret_cast<const f32*>(group.mpExtra);
  const bool hasTable = table && samples && group.mExtraSize >= samples * 4;
  const f32 length = hasTable ? table[samples - 1] : 0.0f;
  const u32 distField = BlockField::kDistance + 4 * key, paramField = BlockField::kPathParam + 4 * key;
  f32 s = at<f32>(block, distField), u = 0.0f;
  u32 result = 0;
  const u32 points = strip ? strip->getPointNum(path) : 0;
  const f32 segments = f32(closed ? points : (points ? points - 1 : 0));
  if (length > 0.0f) {
    if (closed) {
      s = std::fmod(s, length);
      if (s < 0.0f) s += length;
      if (s == 0.0f && at<f32>(block, distField) < 0.0f) s = length;
    }
    if (!closed && s >= length) {
      u = segments, result = 0x400;
    } else if (s > 0.0f) {
      // The arc-length lookup: the first sample whose running length reaches s.
      u32 i = 0;
      while (i + 1 < samples && table[i] < s) ++i;
      const f32 before = i ? table[i - 1] : 0.0f, span = table[i] - before;
      const f32 fraction = span > 0.0f ? (s - before) / span : 0.0f;
      u = (f32(i) + std::fmin(std::fmax(fraction, 0.0f), 1.0f)) / f32(perSegment ? perSegment : 1);
    }
  }
  put(block, distField, s);
  put(block, paramField, u);
  ZeVector3 p(0, 0, 0), d;
  if (points) {
    const ZeVector3& extent = group.mPathExtent;
    const u32 segment = u32(u), kindLow = flags & 0xFF;
    const f32 t = u - f32(segment);
    auto wrap = [&](s64 k) -> u32 {
      if (closed) return u32(((k % s64(points)) + s64(points)) % s64(points));
      return u32(std::min<s64>(std::max<s64>(k, 0), s64(points) - 1));
    };
    if (!closed && segment >= points - 1) {
      const u32 last[2] = {points - 1, points - 1};
      strip->lerpLocal(path, last, 0.0f, extent, &p, &d);
    } else if (kindLow == 2 && (closed || segment + 2 < points)) {
      const u32 w[3] = {wrap(segment), wrap(s64(segment) + 1), wrap(s64(segment) + 2)};
      strip->hermiteLocal(path, w, t, extent, &p, &d);
    } else if (kindLow == 3 && points >= 4) {
      s64 first = s64(segment) - 1;
      u32 phase = 1;
      if (!closed && segment == 0) first = 0, phase = 0;
      if (!closed && segment + 2 >= points) first = s64(points) - 4, phase = 2;
      const u32 w[4] = {wrap(first), wrap(first + 1), wrap(first + 2), wrap(first + 3)};
      strip->cubicLocal(path, w, phase, t, extent, &p, &d);
    } else {
      const u32 w[2] = {wrap(segment), wrap(s64(segment) + 1)};
      strip->lerpLocal(path, w, t, extent, &p, &d);
    }
  }
  // The parent-following form of the path comes with the follow pass.
  *out = placePathPoint(*this, group, block, p);
  return result;
}

u32 uEffectVFR::calcPolylinePos(Group& group, u8* block, ZeVector3* out, u32 key) {
  // The polyline is the group chain's current buffer (offsets from the
  // group's origin in world axes), its length the chain's solved length.
  const ZeMatrix& mat = group.mMatrix;
  const ZeVector3 spawn = rowsOf(perAxis(getVector(block, BlockField::kPathBlock), group.mScale), mat);
  ChainRecord* chain = getGroupChain(group);
  if (!chain || chain->mMode != 1 || chain->mPointNum == 0) {
    // No chain yet: the spawn point.
    *out = spawn + originOf(mat);
    return 0;
  }
  const ZeVector4* points = chain->positions(group);
  const u32 n = chain->mPointNum;
  const auto at4 = [points](u32 i) { return ZeVector3(points[i].x, points[i].y, points[i].z); };
  const f32 s = at<f32>(block, BlockField::kDistance + 4 * key);
  u32 result = 0;
  ZeVector3 p = at4(0);
  if (s >= chain->mSolvedLength) {
    p = at4(n - 1);
    result = 0x400;
  } else if (n > 1) {
    f32 before = 0.0f;
    for (u32 i = 0; i + 1 < n; ++i) {
      const ZeVector3 d = at4(i + 1) - at4(i);
      const f32 len = d.length();
      if (before + len > s) {
        p = at4(i) + (len > 0.0f ? d * ((s - before) / len) : ZeVector3(0, 0, 0));
        break;
      }
      before += len;
      p = at4(i + 1);
    }
  }
  p = p + originOf(mat);
  if (at<u16>(block, BlockField::kFlags) & 0x2) {
    // Into the group's axes (no translation), turned by the particle's
    // angles and then from the record's base axis onto the chain's force
    // (the direction the polyline hangs in); it stays in those axes.
    const u32 axisWord = at<u32>(group.mpMotionBlock, MoveField::kAxisWord);
    p = rowsOf(p, zemath::inverseOrIdentity(mat));
    ZeMatrix turn;
    eulerToMatrix((axisWord >> 12) & 0xF, getVector(block, BlockField::kPolyAngles), &turn);
    p = rowsOf(p, turn);
    ZeVector3 base;
    getAxisByCode(&base, (axisWord >> 8) & 0xF);
    const ZeVector3 hang(chain->mForceA[0], chain->mForceA[1], chain->mForceA[2]);
    if (hang.length() >= kTiny) p = turnOnto(base, unitOrSame(hang), p);
  }
  *out = p + spawn;
  return result;
}

u32 uEffectVFR::calcCurvePathPos(Group& group, u8* block, ZeVector3* out, const ZeVector3* shape) {
  const u8* m = group.mpMotionBlock;
  ZeVector3 p(0, 0, 0);
  const u32 offset = at<u32>(m, MoveField::kPositionCurve);
  if (shape) {
    p = perAxis(*shape, group.mPathExtent);
  } else if (offset && u64(offset) + 4 <= group.mMotionRoom &&
             u64(offset) + EffectCurve::blockSize(at<u32>(m, offset), EffectCurve::kScaledVectorKeySize) <=
                 group.mMotionRoom) {
    f32 seeds[3];
    std::memcpy(seeds, block + BlockField::kPathParam, 12);
    const u8* curve = m + offset;
    const auto& particle = *reinterpret_cast<const ParticleHeader*>(block - group.mBlockOffset[3]);
    evalCurveVectorSeeded(curve, seeds, &p, getCurveFrameForRecord(at<u32>(curve, 0), group, particle), nullptr);
    p = perAxis(p, group.mPathExtent);
  }
  *out = placePathPoint(*this, group, block, p);
  return 0;
}

u32 uEffectVFR::calcAxisPathPos(Group& group, u8* block, ZeVector3* out, u32 key) {
  const u8* m = group.mpMotionBlock;
  const f32 end = group.mPathLength * at<f32>(m, MoveField::kPathFactor);
  const u32 field = BlockField::kDistance + 4 * key;
  f32 s = at<f32>(block, field);
  u32 result = 0;
  if (s < 0.0f || s > end) {
    result = 0x400;
    const u32 runOn = at<u16>(m, MoveField::kRunOn);
    if (!((runOn & 0xFF) && (runOn & 0x100))) {
      s = s < 0.0f ? 0.0f : end;
      put(block, field, s);
    }
  }
  ZeVector3 axis;
  getAxisByCode(&axis, (at<u32>(m, MoveField::kAxisWord) >> 8) & 0xF);
  *out = placePathPoint(*this, group, block, axis * s);
  return result;
}
