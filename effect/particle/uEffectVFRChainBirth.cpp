// The chain shapes of the point-chain move types: how the N points of a
// chain particle lie at birth. The per-step chain routines place the points
// again from the state left here (rotation, length, jitter), so the
// placement routines take the state and not the record's ranges.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "effect/particle/uEffectVFR.h"
#include "effect/twod/EffectCurve.h"

namespace {

template <class T>
T at(const u8* p, u32 offset) {
  T v;
  std::memcpy(&v, p + offset, sizeof(T));
  return v;
}

using Field = uEffectVFR::ChainShapeField;

bool birthOnly(const u8* curve) { return at<u32>(curve, 0) & 0x80000000u; }

f32 pairAt(uEffectVFR& unit, const u8* r, u32 field) {
  const f32 f = unit.drawRandomUnit();
  return at<f32>(r, field) + at<f32>(r, field + 4) * f;
}

void setFlag(uEffectVFR::ParticleRecord& particle, u32 bit) { particle.mFlags = u16(particle.mFlags | bit); }

// The vector rule: per axis a value and its speed from their range pairs
// (values at `values`, speeds at `speeds`, 8 bytes an axis), or the vector
// curve at its three random keys, which the particle keeps in the speeds'
// place; a curve that is not birth-only marks the particle with `curveBit`.
void drawVector(uEffectVFR& unit, uEffectVFR::Group& group, uEffectVFR::ParticleRecord& particle, const u8* record,
                u32 values, u32 speeds, s32 curveRef, u32 curveBit, f32 out[2][3], f32 speedOut[3]) {
  if (const u8* curve = uEffectVFR::getRecordCurve(group, curveRef, EffectCurve::kScaledVectorKeySize)) {
    for (u32 a = 0; a < 3; ++a) speedOut[a] = unit.drawRandomUnit();
    ZeVector3 v;
    uEffectVFR::evalCurveVectorSeeded(curve, speedOut, &v, unit.getCurveFrameForRecord(at<u32>(curve, 0), group, particle),
                                      nullptr);
    out[0][0] = out[1][0] = v.x;
    out[0][1] = out[1][1] = v.y;
    out[0][2] = out[1][2] = v.z;
    if (!birthOnly(curve)) {
      setFlag(particle, curveBit);
      return;
    }
    for (u32 a = 0; a < 3; ++a) speedOut[a] = pairAt(unit, record, speeds + 8 * a);
    return;
  }
  for (u32 a = 0; a < 3; ++a) {
    out[0][a] = out[1][a] = pairAt(unit, record, values + 8 * a);
    speedOut[a] = pairAt(unit, record, speeds + 8 * a);
  }
}

ZeVector3 vec(const f32 v[3]) { return ZeVector3(v[0], v[1], v[2]); }

// p x the matrix's rotation rows (no translation).
ZeVector3 rotate(const ZeMatrix& m, const ZeVector3& p) {
  return ZeVector3(p.x * m.m[0].x + p.y * m.m[1].x + p.z * m.m[2].x, p.x * m.m[0].y + p.y * m.m[1].y + p.z * m.m[2].y,
                   p.x * m.m[0].z + p.y * m.m[1].z + p.z * m.m[2].z);
}

// The points of both keys along the frame's line, each plus its jitter
// entry when there is a jitter array; the current key first.
void placeAlongLine(const uEffectVFR& unit, uEffectVFR::Group& group, uEffectVFR::ParticleRecord& particle, u32 n,
                    const u8* shapeRecord, const uEffectVFR::ChainFrame& frame, const ZeVector3& direction, u32 flags,
                    const ZeVector4* jitter) {
  const u32 word = at<u32>(shapeRecord, Field::kWord);
  ZeVector3 axis;
  uEffectVFR::getAxisByCode(&axis, word & 0xF);
  const u32 current = particle.mKeySelect & 1;
  for (u32 k = 0; k < 2; ++k) {
    const u32 b = k == 0 ? current : current ^ 1;
    ZeMatrix m;
    unit.calcParticleMatrixRef(&m, group, particle.mSize[b], (word >> 4) & 0xF, vec(frame.mRotation[b]),
                               (word >> 8) & 0xF, direction, flags);
    // One point is the particle's own place, whatever the length.
    const f32 spacing = n > 1 ? frame.mLength[b] / f32(n - 1) : 0.0f;
    ZeVector4* points = uEffectVFR::getChainPoints(group, particle, b, n);
    for (u32 i = 0; i < n; ++i) {
      ZeVector3 p = axis * (spacing * f32(i));
      if (jitter) p = p + ZeVector3(jitter[i].x, jitter[i].y, jitter[i].z);
      const ZeVector3 q = rotate(m, p);
      points[i] = ZeVector4(q.x, q.y, q.z, 0.0f);
    }
  }
}

}  // namespace

void uEffectVFR::initChainShape(Group& group, ParticleRecord& particle, u32 shape, u32 n, const u8* shapeRecord,
                                u32 shapeRoom, const ZeVector3& direction, u32 flags, f32* chainLength,
                                const u8* positionBlock) {
  // A chain without points has no point block to lay out (the group build
  // refuses such an entry).
  if (n == 0 || !group.mBlockOffset[0]) return;
  const bool hasRecord = shapeRecord != nullptr;
  switch (shape) {
    case 0: initChainCollapsed(particle, group, n); break;
    case 2:
      if (hasRecord && shapeRoom >= 8)
        initChainCollapsedRef(group, particle, n, chainLength, shapeRecord, positionBlock);
      else
        initChainCollapsed(particle, group, n);
      break;
    case 4:
      if (hasRecord && shapeRoom >= Field::kLineRoom)
        initChainLine(particle, group, n, shapeRecord, direction, flags);
      else
        initChainCollapsed(particle, group, n);
      break;
    case 5:
      // The segment state's kinds come with the per-step chains; the flag
      // already tells the draw the block is a state, not points.
      setFlag(particle, kChainSegmentState);
      break;
    case 6:
      if (hasRecord && shapeRoom >= Field::kJaggedRoom)
        initChainJagged(shapeRecord, group, particle, n, direction, flags);
      else
        initChainCollapsed(particle, group, n);
      break;
    case 1: case 3:
      // Template and strand points come with their own births; until then
      // the chain starts collapsed.
      initChainCollapsed(particle, group, n);
      break;
    default: initChainCustom(group, particle, n, shape); break;
  }
}

void uEffectVFR::initChainCollapsed(ParticleRecord& particle, Group& group, u32 n) {
  ZeVector4* keys = getChainPoints(group, particle, 0, n);
  ZeVector4* anchors = getChainPoints(group, particle, 2, n);
  const ZeVector3& pos = particle.mPos[0];
  for (u32 i = 0; i < n; ++i) {
    keys[i] = keys[n + i] = ZeVector4(0, 0, 0, 0);
    anchors[i] = ZeVector4(pos.x, pos.y, pos.z, 0.0f);
  }
}

void uEffectVFR::initChainCollapsedRef(Group& group, ParticleRecord& particle, u32 n, f32* chainLength,
                                       const u8* shapeRecord, const u8* positionBlock) {
  const f32 length = pairAt(*this, shapeRecord, 0);
  if (chainLength) *chainLength = length;
  initChainCollapsed(particle, group, n);
  particle.mSpare = length > 0.0f ? 1 : 0;
  if (!positionBlock) return;
  // The position block's place and its last four words; its fourth word
  // (the place's padding) is not kept.
  u8* state = reinterpret_cast<u8*>(getChainPoints(group, particle, 3, n));
  std::memcpy(state, positionBlock, 12);
  std::memcpy(state + 12, positionBlock + 16, 16);
}

void uEffectVFR::initChainFrame(Group& group, ParticleRecord& particle, const u8* r, ChainFrame* state) {
  drawVector(*this, group, particle, r, Field::kRotation, Field::kRotationSpeed, at<s32>(r, Field::kRotationCurve),
             0x80, state->mRotation, state->mRotationSpeed);
  if (const u8* curve = getRecordCurve(group, at<s32>(r, Field::kLengthCurve), EffectCurve::kFloatKeySize)) {
    const f32 key = drawRandomUnit();
    const f32 length =
        std::max(evalCurveFloat(curve, getCurveFrameForRecord(at<u32>(curve, 0), group, particle), key), 0.0f);
    state->mLength[0] = state->mLength[1] = length;
    if (!birthOnly(curve)) {
      setFlag(particle, 0x100);
      state->mLengthSpeed = key;
      return;
    }
  } else {
    state->mLength[0] = state->mLength[1] = pairAt(*this, r, Field::kLength);
  }
  state->mLengthSpeed = pairAt(*this, r, Field::kLengthSpeed);
  if (state->mLengthSpeed != 0.0f) setFlag(particle, 0x2);
}

void uEffectVFR::initChainLine(ParticleRecord& particle, Group& group, u32 n, const u8* shapeRecord,
                               const ZeVector3& direction, u32 flags) {
  auto* state = reinterpret_cast<ChainFrame*>(getChainPoints(group, particle, 2, n));
  ChainFrame frame{};
  initChainFrame(group, particle, shapeRecord, &frame);
  std::memcpy(static_cast<void*>(state), &frame, sizeof frame);
  placeLinePoints(group, particle, n, shapeRecord, frame, direction, flags);
}

void uEffectVFR::placeLinePoints(Group& group, ParticleRecord& particle, u32 n, const u8* shapeRecord,
                                 const ChainFrame& frame, const ZeVector3& direction, u32 flags) {
  placeAlongLine(*this, group, particle, n, shapeRecord, frame, direction, flags, nullptr);
}

void uEffectVFR::initChainJagged(const u8* r, Group& group, ParticleRecord& particle, u32 n,
                                 const ZeVector3& direction, u32 flags) {
  JaggedState state{};
  initChainFrame(group, particle, r, &state);
  drawVector(*this, group, particle, r, Field::kJitterScale, Field::kJitterScaleSpeed, at<s32>(r, Field::kJitterCurve),
             0x200, state.mJitterScale, state.mJitterScaleSpeed);
  for (u32 a = 0; a < 3; ++a) state.mAmplitude[a] = pairAt(*this, r, Field::kAmplitude + 8 * a);
  state.mDrawCursor = group.mRandomCounter;
  state.mCount = pickInRange({at<u16>(r, Field::kCount), at<u16>(r, Field::kCount + 2)}, drawRandomWord());
  std::memcpy(static_cast<void*>(getChainPoints(group, particle, 3, n)), &state, sizeof state);
  pickJitter(group, particle, n, r, state);
  placeJaggedPoints(group, particle, n, r, state, direction, flags);
}

void uEffectVFR::pickJitter(Group& group, ParticleRecord& particle, u32 n, const u8* r, const JaggedState& state) {
  ZeVector4* jitter = getChainPoints(group, particle, 2, n);
  jitter[0] = jitter[n - 1] = ZeVector4(0, 0, 0, 0);
  if (n < 3) return;
  const u32 b = particle.mKeySelect & 1;
  const f32 size = particle.mSize[b];
  ZeVector3 s(state.mJitterScale[b][0] * state.mAmplitude[0] * size, state.mJitterScale[b][1] * state.mAmplitude[1] * size,
              state.mJitterScale[b][2] * state.mAmplitude[2] * size);
  const u32 options = at<u32>(r, Field::kJitterFlags);
  if (options & Field::kSpacingLimit) {
    // No offset reaches past the next point.
    const f32 spacing = state.mLength[b] / f32(n - 1);
    const f32 len = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
    if (len > spacing) s = s * (spacing / len);
  }
  const f32 c0 = at<f32>(r, Field::kEase), c1 = at<f32>(r, Field::kEase + 4);
  const f32 h = f32(n - 1) * 0.5f;
  for (u32 i = 1; i + 1 < n; ++i) {
    const f32 x = drawRandomUnit() - 0.5f;
    const f32 y = drawRandomUnit() - 0.5f;
    const f32 z = drawRandomUnit() - 0.5f;
    f32 e = 1.0f;
    if (options & Field::kEnvelope) {
      const f32 fi = f32(i);
      e = evalEaseCurve(c0, c1, fi < h ? fi / h : 1.0f - (fi - h) / h);
    }
    jitter[i] = ZeVector4(x * s.x * e, y * s.y * e, z * s.z * e, 0.0f);
  }
}

void uEffectVFR::placeJaggedPoints(Group& group, ParticleRecord& particle, u32 n, const u8* shapeRecord,
                                   const JaggedState& state, const ZeVector3& direction, u32 flags) {
  placeAlongLine(*this, group, particle, n, shapeRecord, state, direction, flags, getChainPoints(group, particle, 2, n));
}
