// The per-step update of particle type 2, the oriented quad: the shared
// steps with the size kept unscaled (the particle matrix scales by it), a
// stop request that can zero chosen angles, the angles and the quad's two
// dimensions by curve or velocity, and the move step's direction.
#include "effect/particle/EffectUpdateSteps.h"

// Named, not anonymous: the library builds as one unity source.
namespace effectorientedupdate {

struct OrientedParam {
  static constexpr u32 kCodes = 416, kAngleCurve = 420, kWidthCurve = 424, kHeightCurve = 428;
  // Word 416: on a stop request, zero the angle about X, Y, Z.
  static constexpr u32 kStopZeroesX = 0x1000;
};
constexpr u16 kAngleCurve = 0x80, kWidthGrows = 0x1000, kHeightGrows = 0x2000, kWidthCurve = 0x4000,
              kHeightCurve = 0x8000;

// A dimension of the current key: its curve under `curveBit` (negative
// becomes 0), else its velocity added to the other key's under `growBit`
// (0 or less ends: false), else the other key's. `written` tells a curve
// wrote it.
bool stepDimension(uEffectVFR& unit, uEffectVFR::Group& group, uEffectVFR::ParticleRecord& particle, u32 field,
                   u16 curveBit, u16 growBit, f32 previous, f32 velocity, f32* out, bool* written) {
  if (particle.mFlags & curveBit) {
    if (const u8* curve = effectupdate::paramCurve<u32>(group, field, EffectCurve::kFloatKeySize)) {
      const f32 v = uEffectVFR::evalCurveFloat(
          curve, unit.getCurveFrameForRecord(effectupdate::readAt<u32>(curve, 0), group, particle), velocity);
      *out = v > 0.0f ? v : 0.0f;
      *written = true;
      return true;
    }
  }
  if (particle.mFlags & growBit) {
    *out = previous + velocity;
    return *out > 0.0f;
  }
  *out = previous;
  return true;
}

}  // namespace effectorientedupdate

u32 uEffectVFR::updateOriented(Group& group, OrientedParticle& particle) {
  using namespace effectorientedupdate;
  const u32 k = particle.mKeySelect & 1;
  OrientedKey& key = particle.mKey[k];
  const OrientedKey& last = particle.mKey[k ^ 1];
  ZeVector3 direction(particle.mDirection[k ^ 1][0], particle.mDirection[k ^ 1][1], particle.mDirection[k ^ 1][2]);
  effectupdate::SharedFields f{&particle.mCounter,
                               &key.mFrame,
                               particle.mPatternRandom,
                               true,
                               false,
                               &particle.mValue,
                               0.0f,
                               particle.mValueRandom,
                               &key.mValue,
                               &particle.mBaseColour,
                               particle.mColourRandom,
                               &particle.mColour[k],
                               &particle.mSize[k],
                               &particle.mSize[k ^ 1],
                               nullptr,
                               &particle.mSizeVelocity,
                               &direction,
                               true};
  u32 bits = 0;
  if (!effectupdate::runSharedSteps(*this, group, particle, f, &bits)) {
    effectupdate::endParticle(particle);
    return 0;
  }
  bool written = (particle.mFlags & effectupdate::kSizeCurve) || (group.mFlags & Group::kFollow);
  const u32 word = group.mpParticleBlock && group.mParticleRoom >= OrientedParam::kCodes + 4
                       ? effectupdate::readAt<u32>(group.mpParticleBlock, OrientedParam::kCodes)
                       : 0u;
  if (bits & kStepStopRotation) {
    particle.mFlags = u16(particle.mFlags & ~kAngleCurve);
    for (f32& v : particle.mAngularVelocity) v = 0.0f;
    for (u32 axis = 0; axis < 3; ++axis)
      if (word & (OrientedParam::kStopZeroesX << axis)) particle.mAngles[0][axis] = particle.mAngles[1][axis] = 0.0f;
    written = true;
  }
  const u8* angleCurve = (particle.mFlags & kAngleCurve) ? effectupdate::paramCurve<u32>(
                                                               group, OrientedParam::kAngleCurve,
                                                               EffectCurve::kScaledVectorKeySize)
                                                         : nullptr;
  if (angleCurve) {
    ZeVector3 angles;
    evalCurveVectorSeeded(angleCurve, particle.mAngularVelocity, &angles,
                          getCurveFrameForRecord(effectupdate::readAt<u32>(angleCurve, 0), group, particle), nullptr);
    particle.mAngles[k][0] = angles.x, particle.mAngles[k][1] = angles.y, particle.mAngles[k][2] = angles.z;
    written = true;
  } else {
    for (u32 axis = 0; axis < 3; ++axis)
      particle.mAngles[k][axis] = particle.mAngles[k ^ 1][axis] + particle.mAngularVelocity[axis];
  }
  if (!stepDimension(*this, group, particle, OrientedParam::kWidthCurve, kWidthCurve, kWidthGrows, last.mWidth,
                     particle.mWidthVelocity, &key.mWidth, &written) ||
      !stepDimension(*this, group, particle, OrientedParam::kHeightCurve, kHeightCurve, kHeightGrows, last.mHeight,
                     particle.mHeightVelocity, &key.mHeight, &written)) {
    effectupdate::endParticle(particle);
    return 0;
  }
  const u32 followKeys = (group.mFlags & Group::kFollow) ? 2 : 1;
  for (u32 i = 0; i < followKeys; ++i) {
    f32* d = particle.mDirection[i == 0 ? k : k ^ 1];
    d[0] = direction.x, d[1] = direction.y, d[2] = direction.z;
  }
  particle.mStepBits = u16(bits);
  if (group.mBlockOffset[1]) {
    // The view axis turned by the particle's own matrix.
    ZeMatrix m;
    calcParticleMatrixRef(&m, group, particle.mSize[k], (word >> 4) & 0xF,
                          ZeVector3(particle.mAngles[k][0], particle.mAngles[k][1], particle.mAngles[k][2]),
                          (word >> 8) & 0xF, direction, bits);
    auto* axis = reinterpret_cast<DirectionBlock*>(reinterpret_cast<u8*>(&particle) + group.mBlockOffset[1]);
    updateDirectionSlot(m, axis, k);
  }
  if (group.mFlags & Group::kChannelMask) onParticleUpdated(group, &particle.mColour[k], 1, &key, &particle.current());
  return written ? bits | kOrientedWritten : bits;
}
