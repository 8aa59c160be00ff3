// The effect units' small pure maths: table cosine, ease curve, Euler and
// quaternion conversions, axis codes, colour blends, draw-state packing,
// grid normals, particle matrices, facing angles, edge rows and the chain
// phase channels.
#include <cmath>
#include <cstring>

#include "core/math/ZeMath.h"
#include "core/math/ZeMatrix.h"
#include "effect/particle/EffectFacing.h"
#include "effect/particle/uEffectVFR.h"

namespace {

// Below this length a vector is kept as it is rather than normalised.
constexpr f32 kTinyLength = 1.1920929e-7f;

// A zero vector, such as the sum of two opposite normals, comes back as zero, so no division by
// zero spreads NaN into the grid normals.
ZeVector3 normalizeOrKeep(const ZeVector3& v) {
  const f32 length = std::sqrt(v.lengthSq());
  if (length < kTinyLength) return v;
  return ZeVector3(v.x / length, v.y / length, v.z / length);
}

ZeVector3 rowOf(const ZeMatrix& m, int r) { return ZeVector3(m.m[r].x, m.m[r].y, m.m[r].z); }
// Reads a row as consecutive floats from x on, so c must stay in 0-3 (x, y, z, w).
f32 at(const ZeMatrix& m, int r, int c) { return (&m.m[r].x)[c]; }

// v x rows 0-2 of m.
ZeVector3 turnByRows(const ZeVector3& v, const ZeMatrix& m) {
  return rowOf(m, 0) * v.x + rowOf(m, 1) * v.y + rowOf(m, 2) * v.z;
}

// The fraction is cut off, not rounded: 127.5 gives 127. The range tests come first because
// casting an out-of-range float to u8 is undefined.
u8 saturateChannel(f32 v) {
  if (!(v > 0.0f)) return 0;  // NaN too
  if (v >= 255.0f) return 255;
  return u8(v);
}

// t is not clamped: outside 0-1 the blend extrapolates and each channel saturates on its own.
u32 blendChannels(u32 a, u32 b, f32 t, bool keepAlpha) {
  u32 out = 0;
  for (u32 k = 0; k < 4; ++k) {
    const u32 ca = (a >> (8 * k)) & 0xFF, cb = (b >> (8 * k)) & 0xFF;
    u32 c = saturateChannel(f32(ca) * (1.0f - t) + f32(cb) * t);
    // The two float weights can sum to just under ca, and the cut-off would then lose one step, so
    // equal alphas are copied straight through.
    if (k == 3 && keepAlpha && ca == cb) c = ca;
    out |= c << (8 * k);
  }
  return out;
}

}  // namespace

// Shortest-arc turn that takes a onto d; both must have unit length. For a = (1, 0, 0) and d = (0,
// 1, 0), c is 0, k is 1.4142 and the result is (0, 0, 0.7071, 0.7071), a quarter turn about z.
ZeVector4 effectmath::facingQuat(const ZeVector3& a, const ZeVector3& d) {
  const f32 c = a.dot(d);
  // k shrinks to 0 as the vectors become opposite, so the division below is used only while k is
  // at least about 0.045.
  if (c >= -0.999f) {
    const f32 k = ZeMath::sqrt((c + 1.0f) * 2.0f);
    const ZeVector3 v = a.cross(d);
    return ZeVector4(v.x / k, v.y / k, v.z / k, k * 0.5f);
  }
  // Nearly opposite vectors have no usable cross product. The helper axis is one on which a has a
  // small component, or z once x and y are both at least 0.01 in size, so a x h cannot vanish for
  // a unit a.
  const ZeVector3 h = std::fabs(a.x) < 0.01f ? ZeVector3(1, 0, 0)
                      : std::fabs(a.y) < 0.01f ? ZeVector3(0, 1, 0)
                                               : ZeVector3(0, 0, 1);
  ZeVector3 n = a.cross(h);
  const f32 length = std::sqrt(n.lengthSq());
  if (length > 0.0f) n = ZeVector3(n.x / length, n.y / length, n.z / length);
  // Half of a half turn, in radians: s is about 1 and w about 0. The turn lands on -a, which may
  // differ from d by up to about 2.6 degrees.
  const f32 half = 1.5707964f;
  const f32 s = ZeMath::sin(half);
  return ZeVector4(n.x * s, n.y * s, n.z * s, ZeMath::cos(half));
}

namespace {

using effectmath::facingQuat;

// The direction a facing turn aims at: in world space already, or turned by
// the emitter matrix's rows.
ZeVector3 facingDirection(const ZeVector3& direction, u32 flags, const ZeMatrix& emitter) {
  // Only rows 0-2 take part, so the emitter's position has no effect on the direction.
  return (flags & uEffectVFR::kDirWorld) ? direction : turnByRows(direction, emitter);
}

}  // namespace

f32 uEffectVFR::fastCos(f32 angle) { return ZeMath::tableCos(angle); }

// Cubic Bezier from 0 to 1 with inner control values c0 and c1. t is the curve parameter itself,
// and the ends are exact: t = 0 gives 0, t = 1 gives 1. With c0 = c1 = 1, t = 0.5 gives 0.375 +
// 0.375 + 0.125 = 0.875.
f32 uEffectVFR::evalEaseCurve(f32 c0, f32 c1, f32 t) {
  const f32 s = 1.0f - t;
  return 3.0f * t * s * s * c0 + 3.0f * t * t * s * c1 + t * t * t;
}

void uEffectVFR::eulerToMatrix(u32 order, const ZeVector3& angles, ZeMatrix* out) {
  ZeMatrix::makeEulerOrder(*out, order, angles);
}

// Inverse of quatToMatrix, with the same row-vector convention. It expects a pure rotation in rows
// 0-2, since the diagonal is read as if it held no scale.
ZeVector4* uEffectVFR::matrixToQuat(const ZeMatrix& m, ZeVector4* out) {
  f32 q[4];  // x, y, z, w
  const f32 trace = at(m, 0, 0) + at(m, 1, 1) + at(m, 2, 2);
  // For a rotation the trace is 4w² - 1, so a positive one means |w| > 0.5 and s is above 1, which
  // keeps the division well conditioned.
  if (trace > 0.0f) {
    const f32 s = ZeMath::sqrt(trace + 1.0f);
    const f32 f = 0.5f / s;
    q[3] = s * 0.5f;
    q[0] = (at(m, 1, 2) - at(m, 2, 1)) * f;
    q[1] = (at(m, 2, 0) - at(m, 0, 2)) * f;
    q[2] = (at(m, 0, 1) - at(m, 1, 0)) * f;
  } else {
    int i = 0;
    // Otherwise solve for the largest of x, y and z first, which again keeps s at 1 or more. A
    // half turn about x has diagonal (1, -1, -1): i = 0, s = 2, and the result is (1, 0, 0, 0).
    if (at(m, 1, 1) > at(m, 0, 0)) i = 1;
    if (at(m, 2, 2) > at(m, i, i)) i = 2;
    // j and k follow i cyclically; swapping them would flip the sign of w.
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    const f32 s = ZeMath::sqrt(at(m, i, i) - at(m, j, j) - at(m, k, k) + 1.0f);
    const f32 f = 0.5f / s;
    q[i] = s * 0.5f;
    q[3] = (at(m, j, k) - at(m, k, j)) * f;
    q[j] = (at(m, i, j) + at(m, j, i)) * f;
    q[k] = (at(m, i, k) + at(m, k, i)) * f;
  }
  // q and -q are the same turn; the form with w not negative is the one returned.
  if (q[3] < 0.0f)
    for (f32& v : q) v = -v;
  *out = ZeVector4(q[0], q[1], q[2], q[3]);
  return out;
}

ZeVector4* uEffectVFR::eulerToQuat(u32 order, const ZeVector3& angles, ZeVector4* out) {
  ZeMatrix m;
  eulerToMatrix(order, angles, &m);
  return matrixToQuat(m, out);
}

void uEffectVFR::quatToMatrix(const ZeVector4& q, ZeMatrix* out) {
  const f32 x = q.x, y = q.y, z = q.z, w = q.w;
  *out = ZeMatrix::identity();
  // Row i is where base axis i lands under v x M; q must have unit length. The quarter turn (0, 0,
  // 0.7071, 0.7071) makes row 0 equal (0, 1, 0).
  out->m[0] = ZeVector4(1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y), 0);
  out->m[1] = ZeVector4(2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x), 0);
  out->m[2] = ZeVector4(2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y), 0);
}

ZeVector3* uEffectVFR::quatToEuler(const ZeVector4& q, u32 order, ZeVector3* out) {
  ZeMatrix m;
  quatToMatrix(q, &m);
  *out = ZeMatrix::toEuler(m, order);
  return out;
}

// Even codes 0-4 are +x, +y, +z and the odd code after each is its negative; 6 repeats +z. Codes
// from 7 up give a zero vector, for which facingQuat has no vector part and quatToMatrix then
// yields the identity.
ZeVector3* uEffectVFR::getAxisByCode(ZeVector3* out, u32 code) {
  static const ZeVector3 kAxes[7] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {0, 0, 1}};
  *out = code < 7 ? kAxes[code] : ZeVector3(0, 0, 0);
  return out;
}

u32* uEffectVFR::lerpColor(u32* out, u32 a, u32 b, f32 t) {
  *out = blendChannels(a, b, t, false);
  return out;
}

u32* uEffectVFR::lerpColorKeepAlpha(u32* out, u32 a, u32 b, f32 t) {
  *out = blendChannels(a, b, t, true);
  return out;
}

// Bits 12-21 hold the base and bits 22-31 the range, so a word below 0x400000 has no range and r
// is ignored. Word 0xC05000 has base 5 and range 3; r = 10 gives 5 + 10 % 4 = 7.
u32 uEffectVFR::pickPatternNo(u32 word, u32 r) {
  const u32 base = (word >> 12) & 0x3FF;
  if (word < 0x400000u) return base;
  // The range is at most 1023, so range + 1 never wraps.
  return base + r % ((word >> 22) + 1);
}

// The offset is a little-endian u16 counted from the record's start, with 0 meaning no block. The
// sum is taken in 64 bits so a huge wordOffset cannot wrap past the test. Only the block's first
// byte is known to lie inside; its length is the caller's to check.
const u8* uEffectVFR::getOptionalBlock(const u8* record, u32 size, u32 wordOffset) {
  if (!record || u64(wordOffset) + 2 > size) return nullptr;
  const u32 offset = u32(record[wordOffset]) | (u32(record[wordOffset + 1]) << 8);
  return offset == 0 || offset >= size ? nullptr : record + offset;
}

// In effect this picks a row of the rotation, negated for the odd codes: code 2 gives row 1, code
// 3 gives minus row 1.
ZeVector3* uEffectVFR::rotateAxisByAngles(u32 order, const ZeVector3& angles, ZeVector3* out, u32 axisCode) {
  ZeVector3 axis;
  getAxisByCode(&axis, axisCode);
  ZeMatrix m;
  eulerToMatrix(order, angles, &m);
  *out = turnByRows(axis, m);
  return out;
}

void uEffectVFR::packDrawState(u32 a, u32 flags, u32 pair[2], u32 b, u32 c, u32 options) {
  // Replaces bits 5-15 and keeps the rest of the word: c goes to bits 5-7, b to 8-11, a to 12-15.
  // a = 1, b = 2, c = 3 adds 0x1260.
  pair[0] = (pair[0] & 0xFFFF001Fu) | ((c & 0x7) << 5) | ((b & 0xF) << 8) | ((a & 0xF) << 12);
  u32 word = flags;
  // The option bits are added, not ORed, so flags must arrive with bits 13-15 clear or a carry
  // would change the bits above.
  if (options & 0x200) word += 0x4000;
  if (options & 0x100) word += 0x2000;
  if (options & 0x1000) word += 0x8000;
  pair[1] = word;
}

bool uEffectVFR::calcGridNormals(const PointGrid& g) {
  const u32 rows = g.mCellRowNum, w = g.mCellNum, stride = g.mStride;
  // The point rows are w + 1 wide, hence the stride test, and there is one more point row than
  // cell rows. A refusal leaves both normal buffers untouched.
  if (!g.mpPoints || !g.mpNormals || !g.mpCellNormals || rows == 0 || w == 0 || stride < w + 1 ||
      g.mRowNum > rows + 1)
    return false;
  auto p = [&](u32 r, u32 c) {
    const ZeVector4& v = g.mpPoints[r * stride + c];
    return ZeVector3(v.x, v.y, v.z);
  };
  auto store = [](ZeVector4* to, const ZeVector3& v) { *to = ZeVector4(v.x, v.y, v.z, 0); };
  for (u32 r = 0; r < rows; ++r)
    for (u32 c = 0; c < w; ++c) {
      // a and b lie on row r, gg and e below them. The cell is split along b-gg: the even entry is
      // triangle a, b, gg and the odd one b, gg, e. Both cross products are ordered to point to
      // the same side.
      const ZeVector3 a = p(r, c), b = p(r, c + 1), gg = p(r + 1, c), e = p(r + 1, c + 1);
      store(&g.mpCellNormals[r * 2 * w + 2 * c], normalizeOrKeep((b - gg).cross(gg - a)));
      store(&g.mpCellNormals[r * 2 * w + 2 * c + 1], normalizeOrKeep((gg - b).cross(b - e)));
    }
  auto n = [&](u32 r, u32 k) {
    const ZeVector4& v = g.mpCellNormals[r * 2 * w + k];
    return ZeVector3(v.x, v.y, v.z);
  };
  // Normalising the pair first makes it weigh as much as a single face in the sums below.
  auto cc = [&](u32 r, u32 k) { return normalizeOrKeep(n(r, k) + n(r, k + 1)); };
  for (u32 d = 0; d < g.mRowNum; ++d) {
    ZeVector4* out = g.mpNormals + d * stride;
    for (u32 i = 0; i <= w; ++i) {
      ZeVector3 v;
      if (d == 0)
        v = i == 0 ? n(0, 0) : i == w ? cc(0, w - 1) : normalizeOrKeep(n(0, i) + normalizeOrKeep(n(0, i - 1) + n(0, i)));
      else if (d == rows)
        v = i == 0 ? cc(d - 1, 0) : i == w ? n(d - 1, w) : normalizeOrKeep(n(d - 1, i) + cc(d - 1, i));
      else if (i == 0)
        v = normalizeOrKeep(n(d, 0) + cc(d - 1, 0));
      else if (i == w)
        v = normalizeOrKeep(n(d - 1, w) + cc(d, w - 1));
      else
        v = normalizeOrKeep(n(d - 1, i) + cc(d, i - 1) + cc(d - 1, i) + n(d, i));
      store(&out[i], v);
    }
  }
  return true;
}

namespace {

// Columns of m scaled by s.
void scaleColumns(ZeMatrix& m, const ZeVector3& s) {
  // Row 3 is scaled too, so a translation held there would change; the matrices passed in have
  // none.
  for (ZeVector4& row : m.m) {
    row.x *= s.x;
    row.y *= s.y;
    row.z *= s.z;
  }
}

// Rows 0-2 of m x b. Those rows of m end in 0 (rotations and scales only),
// so b's row 3 (a translation) adds nothing and is not read.
void productRows(const ZeMatrix& m, const ZeMatrix& b, ZeMatrix* out) {
  // out must be neither m nor b, because its rows are written while both are still being read.
  for (int r = 0; r < 3; ++r) {
    const ZeVector4& a = m.m[r];
    ZeVector4& o = out->m[r];
    o.x = a.x * b.m[0].x + a.y * b.m[1].x + a.z * b.m[2].x;
    o.y = a.x * b.m[0].y + a.y * b.m[1].y + a.z * b.m[2].y;
    o.z = a.x * b.m[0].z + a.y * b.m[1].z + a.z * b.m[2].z;
    o.w = a.x * b.m[0].w + a.y * b.m[1].w + a.z * b.m[2].w;
  }
  // Row 3 is cleared whole, w included, so the result carries no position.
  out->m[3] = ZeVector4(0, 0, 0, 0);
}

// Steps shared by both particle matrices; the uniform form always scales
// first. Every matrix here has (0, 0, 0, 1) for row 3 and 0 in column 3 of
// rows 0-2 until the last step, so the products take rows 0-2 alone: a scale
// before the rotation scales its rows, one after it its columns.
ZeMatrix* particleMatrix(ZeMatrix* out, const uEffectVFR& unit, const uEffectVFR::Group& group,
                         const ZeVector3& scale, bool scaleAfter, u32 order, const ZeVector3& angles, u32 facing,
                         const ZeVector3& direction, u32 dirFlags) {
  ZeMatrix m;
  uEffectVFR::eulerToMatrix(order, angles, &m);
  // The order matters for uneven scales. With scale (2, 1, 1) and a quarter turn about z, scaling
  // first stretches the particle's own x, which ends up along y; scaling after stretches the
  // turned result along x.
  if (scaleAfter) {
    scaleColumns(m, scale);
  } else {
    const f32 s[3] = {scale.x, scale.y, scale.z};
    for (int r = 0; r < 3; ++r) {
      m.m[r].x *= s[r];
      m.m[r].y *= s[r];
      m.m[r].z *= s[r];
    }
  }
  if (!(group.mFlags & uEffectVFR::kGroupWorldAligned) && facing != uEffectVFR::kFacingNone &&
      (dirFlags & uEffectVFR::kDirValid)) {
    ZeVector3 a;
    uEffectVFR::getAxisByCode(&a, facing);
    ZeMatrix q;
    uEffectVFR::quatToMatrix(facingQuat(a, facingDirection(direction, dirFlags, group.mMatrix)), &q);
    // This branch does not read group.mParticleMatrix, so the unit's and group's scales are
    // applied here, after the facing turn.
    scaleColumns(q, unit.mParticle3DScale * group.mParticleScale);
    productRows(m, q, out);
  } else {
    productRows(m, group.mParticleMatrix, out);
  }
  return out;
}

}  // namespace

ZeMatrix* uEffectVFR::calcParticleMatrix(ZeMatrix* out, const Group& group, const ZeVector3& scale, u32 order,
                                         const ZeVector3& angles, u32 facing, const ZeVector3& direction,
                                         u32 dirFlags) const {
  return particleMatrix(out, *this, group, scale, group.mFlags & kGroupScaleAfter, order, angles, facing,
                        direction, dirFlags);
}

ZeMatrix* uEffectVFR::calcParticleMatrixRef(ZeMatrix* out, const Group& group, f32 scale, u32 order,
                                            const ZeVector3& angles, u32 facing, const ZeVector3& direction,
                                            u32 dirFlags) const {
  // A uniform scale gives the same result before or after a rotation, so kGroupScaleAfter need not
  // be looked at.
  return particleMatrix(out, *this, group, ZeVector3(scale, scale, scale), false, order, angles, facing, direction,
                        dirFlags);
}

ZeVector3* uEffectVFR::calcFacingAngles(const ZeVector3& direction, u32 stepBits, ZeVector3* out, const Group& group,
                                        u32 order, u32 axisCode) {
  ZeVector4 q;
  // Unlike the particle matrix, this does not test kGroupWorldAligned. Without an axis or a valid
  // direction the angles are those of the group's own matrix.
  if (axisCode != kFacingNone && (stepBits & kDirValid)) {
    ZeVector3 u;
    getAxisByCode(&u, axisCode);
    q = facingQuat(u, facingDirection(direction, stepBits, group.mMatrix));
  } else {
    matrixToQuat(group.mMatrix, &q);
  }
  return quatToEuler(q, order, out);
}

// out[0] and out[1] are the two sides at distance a, out[2] the turned axis and out[3] that axis
// times scale. All are offsets, as the matrix's translation is not added. Codes 7-15 give zero
// vectors.
void uEffectVFR::calcAxisEdges(u32 axisCode, const ZeMatrix& matrix, ZeVector3 out[4], f32 a, f32 scale) {
  ZeVector3 rows[3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  // The sides swap whenever the axis flips, so for positive a, rows[0] x axis keeps its direction:
  // +z for codes 0-3, +y for 4-6.
  switch (axisCode & 0xF) {
    case 0: rows[0] = {0, -a, 0}, rows[1] = {0, a, 0}; break;
    case 1: rows[0] = {0, a, 0}, rows[1] = {0, -a, 0}; break;
    case 2: rows[0] = {a, 0, 0}, rows[1] = {-a, 0, 0}; break;
    case 3: rows[0] = {-a, 0, 0}, rows[1] = {a, 0, 0}; break;
    case 4:
    case 6: rows[0] = {-a, 0, 0}, rows[1] = {a, 0, 0}; break;
    case 5: rows[0] = {a, 0, 0}, rows[1] = {-a, 0, 0}; break;
    default: break;
  }
  getAxisByCode(&rows[2], axisCode & 0xF);
  for (int i = 0; i < 3; ++i) out[i] = turnByRows(rows[i], matrix);
  out[3] = out[2] * scale;
}

void uEffectVFR::stepChaosPhases(ChainPhases& chain) {
  for (u32 ch = 0; ch < 2; ++ch) {
    const u32 bit = ch == 0 ? ChainPhases::kChannel1 : ChainPhases::kChannel2;
    f32* history = chain.mpHistory[ch];
    const u32 n = chain.getHistoryNum(ch);
    // A channel without a history has nowhere to keep its phase.
    if (!(chain.mFlags & bit) || !history || n == 0) continue;
    // Runs from the end so no entry is overwritten before it is copied. Afterwards entry k holds
    // the phase of k steps ago, and history[0] still holds the last one, which the new phase
    // builds on.
    for (u32 k = n - 1; k >= 1; --k) history[k] = history[k - 1];
    f32& state = chain.mState[ch];
    // Logistic map: state 0.1 with multiplier 4 becomes 0.9 * 4 * 0.1 = 0.36.
    state = (1.0f - state) * chain.mMultiplier[ch] * state;
    f32 v = chain.mScale[ch] * state + chain.mBase[ch] + history[0];
    // Wraps the phase into 0-1: 1.3 becomes 0.3 and -0.25 becomes 0.75. Exactly 1 can remain, as
    // -1 wraps to 1.
    if (v < 0.0f)
      v = 1.0f - std::fmod(-v, 1.0f);
    else if (v > 1.0f)
      v = std::fmod(v, 1.0f);
    // A NaN left in history[0] would be added into every later phase.
    if (!(v == v)) v = 0.0f;  // a state run off to infinity
    history[0] = v;
  }
}

// The offset grows with the index, so point 0 stays put: factor 1.5, spacing 2 and point 3 give 9
// times mDirection. Points past the second history use baseFactor alone.
ZeVector3* uEffectVFR::calcChainPointOffset(const ChainPhases& chain, u32 point, f32 baseFactor, ZeVector3* out) {
  f32 f = baseFactor;
  if ((chain.mFlags & ChainPhases::kChannel2) && chain.mpHistory[1] && point < chain.mHistoryNum2) {
    // 12582912 is 1.5 * 2^23, where neighbouring floats are 1 apart, so the addition rounds the
    // scaled phase to a whole number in the low mantissa bits. Phase 0.25 leaves 1024 there, and
    // the mask cuts the table index from those bits.
    const f32 shifted = chain.mpHistory[1][point] * 4096.0f + 12582912.0f;
    u32 bits;
    std::memcpy(&bits, &shifted, 4);
    f += chain.mAmplitude * ZeMath::sinTable[bits & ZeMath::kSinTableMask];
  }
  *out = chain.mDirection * (f * chain.mSpacing * f32(point));
  return out;
}
