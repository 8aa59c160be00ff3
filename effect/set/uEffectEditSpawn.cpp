// Where a new particle starts: its offset on the element's spawn shape, the
// direction that follows from it, and the Euler rotations the spawn and the
// placements turn directions with.
#include <cmath>

#include "core/math/ZeMath.h"
#include "core/math/ZeMatrix.h"
#include "effect/set/RecordField.h"
#include "effect/set/uEffectEdit.h"
#include "effect/uEffectVFR.h"

using effectset::ElementWork;
using effectset::field;

namespace {

constexpr f32 kPi = 3.14159265358979f;

f32 tableSinAt(u32 index) { return ZeMath::sinTable[index & ZeMath::kSinTableMask]; }
f32 tableCosAt(u32 index) { return ZeMath::sinTable[(index + ZeMath::kQuarterTurn) & ZeMath::kSinTableMask]; }

// 1 - 2 sin(u pi / 2) (the fixed form's radial factor) and 1 - sin(u pi / 2)
// (the key form's radial input), from the table at round(u x 1024).
f32 quarterSin(f32 u) { return ZeMath::sinTable[u32(std::lrint(u * 1024.0f)) & ZeMath::kSinTableMask]; }

ZeVector3 rowTimes(const ZeVector3& v, const ZeMatrix& m) {
  return ZeVector3(v.x * m.m[0].x + v.y * m.m[1].x + v.z * m.m[2].x, v.x * m.m[0].y + v.y * m.m[1].y + v.z * m.m[2].y,
                   v.x * m.m[0].z + v.y * m.m[1].z + v.z * m.m[2].z);
}

}  // namespace

void uEffectEdit::eulerDirection(const ZeVector3& angles, ZeVector3* out, const u8* rotation, u32 alignSwitch,
                                 const ZeVector3& alignTarget, const ZeVector3* vector) {
  ZeMatrix r;
  ZeMatrix::makeEulerOrder(r, rotation[kRotOrder], angles);
  if (alignSwitch && rotation[kRotAlign]) {
    ZeMatrix a;
    makeAxisRotation(rotation[kRotAlignAxis], alignTarget, &a);
    r = r * a;
  }
  ZeVector3 v;
  if (vector)
    v = *vector;
  else
    uEffectVFR::getAxisByCode(&v, rotation[kRotAxis]);
  *out = rowTimes(v, r);
}

void uEffectEdit::alignVector(u32 code, const ZeVector3& direction, ZeVector3* out, const ZeVector3& vector) {
  ZeMatrix a;
  makeAxisRotation(code, direction, &a);
  *out = rowTimes(vector, a);
}

namespace {

// The spawn fraction: ordinal mod n over n with an even spacing, else a
// unit draw.
f32 spawnFraction(uEffectEdit& unit, const ElementWork& element, u32 ordinal) {
  const u32 n = element.mEmitWord;
  return n ? f32(ordinal % n) / f32(n) : unit.randomUnit();
}

bool isShape(u32 kind) { return kind <= 7; }

}  // namespace

void uEffectEdit::pickSpawnOffset(const ElementWork& element, ZeVector3* out, u32 ordinal) {
  const u32 kind = element.mEmitBytes[0];
  *out = ZeVector3(0, 0, 0);
  if (!isShape(kind)) return;
  const u8* r = element.mpEmitRecord;
  const f32 xc = field<f32>(r, 0), xr = field<f32>(r, 4), yc = field<f32>(r, 8), yr = field<f32>(r, 12),
            zc = field<f32>(r, 16), zr = field<f32>(r, 20);
  const f32 k = spawnFraction(*this, element, ordinal);
  const u32 theta = ZeMath::sinTableIndex(2 * kPi * k);
  // centre + range x S(u), one draw.
  auto spread = [this](f32 c, f32 range) { return c + range * randomSigned(); };
  auto radial = [this]() { return 1.0f - 2.0f * quarterSin(randomUnit()); };
  switch (kind) {
    case 0: {
      out->x = xc + xr * (2 * k - 1);
      out->y = spread(yc, yr);
      out->z = spread(zc, zr);
      break;
    }
    case 5: {
      out->x = spread(xc, xr);
      out->y = yc + yr * (2 * k - 1);
      out->z = spread(zc, zr);
      break;
    }
    case 6: {
      out->x = spread(xc, xr);
      out->y = spread(yc, yr);
      out->z = zc + zr * (2 * k - 1);
      break;
    }
    case 1: {
      const f32 b = radial();
      out->x = (xc + xr * b) * tableSinAt(theta);
      out->y = spread(yc, yr);
      out->z = (zc + zr * b) * tableCosAt(theta);
      break;
    }
    case 3: {
      const f32 b = radial();
      out->x = spread(xc, xr);
      out->y = (yc + yr * b) * tableCosAt(theta);
      out->z = (zc + zr * b) * tableSinAt(theta);
      break;
    }
    case 4: {
      const f32 b = radial();
      out->x = (xc + xr * b) * tableCosAt(theta);
      out->y = (yc + yr * b) * tableSinAt(theta);
      out->z = spread(zc, zr);
      break;
    }
    default: {  // 2 and 7, the spheres
      const f32 u = randomUnit();
      const u32 azimuth = kind == 2 ? ZeMath::sinTableIndex(2 * kPi * u) : theta;
      const u32 polar = ZeMath::sinTableIndex(kPi * (kind == 2 ? k : u));
      const f32 b = radial();
      const f32 sinPhi = tableSinAt(polar);
      out->x = (xc + xr * b) * tableSinAt(azimuth) * sinPhi;
      out->y = spread(yc, yr) * tableCosAt(polar);
      out->z = (zc + zr * b) * tableCosAt(azimuth) * sinPhi;
      break;
    }
  }
}

void uEffectEdit::pickSpawnOffsetByKey(const ElementWork& element, ZeVector3* out, u32 ordinal) {
  const u32 kind = element.mEmitBytes[0];
  *out = ZeVector3(0, 0, 0);
  const u8* track = getKeyRecord(element, element.mKeySlots[1]);
  if (!isShape(kind) || !track) return;
  const u32 time = getEmissionCount(sEffect::KeyTrackHeader::read(track).mTimeBase, element);
  const f32 k = spawnFraction(*this, element, ordinal);
  const u32 theta = ZeMath::sinTableIndex(2 * kPi * k);
  auto key = [&](f32 rx, f32 ry, f32 rz) { return sEffect::evalKeyVec3F(track, time, rx, ry, rz); };
  switch (kind) {
    case 0:
    case 5:
    case 6: {
      const f32 u1 = randomUnit();
      const f32 u2 = randomUnit();
      *out = kind == 0 ? key(k, u2, u1) : kind == 5 ? key(u2, k, u1) : key(u2, u1, k);
      break;
    }
    case 1:
    case 3:
    case 4: {
      const f32 p = 1.0f - quarterSin(randomUnit());
      const f32 u2 = randomUnit();
      const f32 s = tableSinAt(theta), c = tableCosAt(theta);
      if (kind == 1) {
        *out = key(p, u2, p);
        out->x *= s;
        out->z *= c;
      } else if (kind == 3) {
        *out = key(u2, p, p);
        out->y *= c;
        out->z *= s;
      } else {
        *out = key(p, p, u2);
        out->x *= c;
        out->y *= s;
      }
      break;
    }
    default: {
      const f32 u = randomUnit();
      const u32 azimuth = kind == 2 ? ZeMath::sinTableIndex(2 * kPi * u) : theta;
      const u32 polar = ZeMath::sinTableIndex(kPi * (kind == 2 ? k : u));
      const f32 p = 1.0f - quarterSin(randomUnit());
      const f32 u3 = randomUnit();
      *out = key(p, u3, p);
      const f32 sinPhi = tableSinAt(polar);
      out->x *= tableSinAt(azimuth) * sinPhi;
      out->y *= tableCosAt(polar);
      out->z *= tableCosAt(azimuth) * sinPhi;
      break;
    }
  }
}

namespace {

// Normalised, or as it is when shorter than 2^-23.
ZeVector3 normalisedOrKept(const ZeVector3& v) {
  const f32 length = std::sqrt(v.lengthSq());
  return length < uEffectEdit::kTinyLength ? v : v * (1.0f / length);
}

}  // namespace

void uEffectEdit::getSpawnDirection(ZeVector3* out, const ElementWork& element, const ZeVector3& offset,
                                    const ZeVector3& fallback) {
  ZeVector3 d = fallback;
  if (offset.x != 0.0f || offset.y != 0.0f || offset.z != 0.0f) {
    const u8 mode = element.mEmitBytes[2];
    if (mode == 1) d = normalisedOrKept(offset);
    if (mode == 2) d = -normalisedOrKept(offset);
  }
  if (element.mEmitBytes[3] & 0x2) d = normalisedOrKept(d + mDir);
  *out = d;
}
