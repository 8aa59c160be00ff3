// The per-step updates of particle type 2, the oriented quad (the shared
// steps with the size kept unscaled, the particle matrix scaling by it; a
// stop request that can zero chosen angles; the angles and the quad's two
// dimensions by curve or velocity; the move step's direction), and of type
// 5, the model part (its frame running through the model's parts, the
// scale, the angles and the texture scroll), and of type 6, the shape band
// (two colours, the scale, the angles and four shape values), and of type
// 7, the screen flare (its fade factor, its direction from the curve's
// angles, its elements' words for the hook), and of type 9, the radial
// blur (its strength and colour, the blur values, the colour's fade).
#include <algorithm>

#include "effect/particle/EffectUpdateSteps.h"
#include "effect/particle/rEffectList.h"
#include "render/resource/rModel.h"

// Named, not anonymous: the library builds as one unity source.
namespace effectorientedupdate {

// Byte offsets into the group's particle block. The four-byte reads at them need the block's room
// checked first.
struct OrientedParam {
  static constexpr u32 kCodes = 416, kAngleCurve = 420, kWidthCurve = 424, kHeightCurve = 428;
  // Type 17's two curves; it has no third dimension.
  static constexpr u32 kArcAngleCurve = 472, kArcWidthCurve = 476;
  // Word 416: on a stop request, zero the angle about X, Y, Z.
  static constexpr u32 kStopZeroesX = 0x1000;
};
// These are bits of the particle's mFlags, and their meaning depends on the type: 0x1000 is width
// growth here, a held frame for the model part and the first shape curve for the shape band.
constexpr u16 kAngleCurve = 0x80, kWidthGrows = 0x1000, kHeightGrows = 0x2000, kWidthCurve = 0x4000,
              kHeightCurve = 0x8000;

// A dimension of the current key: its curve under `curveBit` (negative
// becomes 0), else its velocity added to the other key's under `growBit`
// (0 or less ends: false), else the other key's. `written` tells a curve
// wrote it.
bool stepDimension(uEffectVFR& unit, uEffectVFR::Group& group, uEffectVFR::ParticleRecord& particle, u32 field,
                   u16 curveBit, u16 growBit, f32 previous, f32 velocity, f32* out, bool* written) {
  // A set curve flag whose curve is not found does not end the matter: the growth flag is tried
  // next, then the plain copy.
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
    // With a previous value of 1 and a velocity of -0.5, the dimension is 0.5 after one step and 0
    // after two, where the particle ends. A curve may reach 0 without ending it.
    return *out > 0.0f;
  }
  *out = previous;
  // The copy is needed because the two keys are separate; without it this key would keep an older
  // dimension.
  return true;
}

// The move step's direction into the current key, and into the other too
// when the group follows its emitter.
void keepDirection(const uEffectVFR::Group& group, f32 keys[2][3], u32 k, const ZeVector3& direction) {
  // The current key is written first, then the other one if the group follows. With k = 1 that is
  // key 1, then key 0.
  const u32 followKeys = (group.mFlags & uEffectVFR::Group::kFollow) ? 2 : 1;
  for (u32 i = 0; i < followKeys; ++i) {
    f32* d = keys[i == 0 ? k : k ^ 1];
    d[0] = direction.x, d[1] = direction.y, d[2] = direction.z;
  }
}

// Type 5's particle block fields.
struct ModelParam {
  // Byte offsets into the particle block. Two scroll curve fields follow one another, at 296 for
  // the first texture direction and 300 for the second. The stop bits for X, Y and Z are bits 20,
  // 21 and 22.
  static constexpr u32 kCodes = 240, kLargestFrame = 244, kBits = 252, kAngleCurve = 288, kScaleCurve = 292,
                       kScrollCurve = 296;
  // Word 252: byte 0 the run's flags, and on a stop request zero the angle
  // about X, Y, Z.
  static constexpr u32 kAnimated = 0x1, kLoop = 0x2, kReverse = 0x4, kEndAtEnd = 0x8, kScrolls = 0x10,
                       kStopZeroesX = 1u << 20;
};
// Frame bits of mFlags. kFrameCurve has two uses: with kFrameRuns the curve gives the speed of the
// run, without it the curve gives the frame itself.
constexpr u16 kFrameCurve = 0x20, kScaleCurve = 0x200, kFrameHeld = 0x1000, kFrameRuns = 0x2000;

// Answers 0 when the block is absent or too short, which callers read as no option set and all
// codes 0. The word at 252 needs a room of at least 256.
u32 blockWord(const uEffectVFR::Group& group, u32 field) {
  return group.mpParticleBlock && group.mParticleRoom >= field + 4 ? effectupdate::readAt<u32>(group.mpParticleBlock, field)
                                                                    : 0u;
}

// Three values of the current key: the vector curve at `field` at the
// particle's three random factors under `curveBit`, else the other key's
// plus the velocities.
void stepVector(uEffectVFR& unit, uEffectVFR::Group& group, uEffectVFR::ParticleRecord& particle, u32 field,
                u16 curveBit, f32 values[2][3], const f32 velocities[3], u32 k) {
  // The velocities serve two ends: with a curve they are its random factors, otherwise they are
  // added. A flagged curve that is not found falls back to adding them.
  const u8* curve = (particle.mFlags & curveBit)
                        ? effectupdate::paramCurve<u32>(group, field, EffectCurve::kScaledVectorKeySize)
                        : nullptr;
  if (curve) {
    ZeVector3 v;
    uEffectVFR::evalCurveVectorSeeded(
        curve, velocities, &v, unit.getCurveFrameForRecord(effectupdate::readAt<u32>(curve, 0), group, particle), nullptr);
    values[k][0] = v.x, values[k][1] = v.y, values[k][2] = v.z;
    return;
  }
  // Reads the other key and writes this one, so a caller that wants to reset an angle has to clear
  // it in both keys or at least in the one read here.
  for (u32 a = 0; a < 3; ++a) values[k][a] = values[k ^ 1][a] + velocities[a];
}

// The view axis of the current key turned by the particle's matrix of its
// per-axis scale x the key's size and its angles, when the group has one.
void turnViewAxis(uEffectVFR& unit, uEffectVFR::Group& group, uEffectVFR::ParticleRecord& particle,
                  const f32 scale[3], const f32 angles[3], u32 order, u32 aim, const ZeVector3& direction, u32 bits) {
  // A zero offset means the particle has no direction block, so the matrix need not be built.
  if (!group.mBlockOffset[1]) return;
  const u32 k = particle.mKeySelect & 1;
  const f32 size = particle.mSize[k];
  ZeMatrix m;
  // Size and scale are multiplied per axis before the matrix is built: a scale of (1, 2, 0.5) at
  // size 4 gives (4, 8, 2).
  unit.calcParticleMatrix(&m, group, ZeVector3(scale[0] * size, scale[1] * size, scale[2] * size), order,
                          ZeVector3(angles[0], angles[1], angles[2]), aim, direction, bits);
  auto* axis = reinterpret_cast<uEffectVFR::DirectionBlock*>(reinterpret_cast<u8*>(&particle) + group.mBlockOffset[1]);
  uEffectVFR::updateDirectionSlot(m, axis, k);
}

// The model's part count; 0 without a model.
u32 modelPartNum(const uEffectVFR::Group& group) {
  // The resource slot is shared by animations and models, so the kind is tested before the cast.
  // Anything other than a model counts 0 parts.
  const cResource* res = group.mpResources ? group.mpResources->mpAnimOrModel : nullptr;
  return res && res->isKindOf(&rModel::DTI) ? u32(static_cast<const rModel*>(res)->mPart.size()) : 0u;
}

// A texture offset wrapped into [-1, 1].
f32 wrapScroll(f32 v) {
  // One turn of 2 is taken off or added, which is enough while the value lies within -3 to 3. For
  // example 1.25 becomes -0.75, and -1.5 becomes 0.5.
  if (v > 1.0f) return v - 2.0f;
  if (v < -1.0f) return v + 2.0f;
  return v;
}

// Type 6's particle block fields.
struct ShapeParam {
  // The second colour's byte at 370 lies inside the four-byte word at 368. The four shape curves
  // are u32 fields in a row, at 588, 592, 596 and 600.
  static constexpr u32 kCodes = 368, kSecondColour = 370, kStopBits = 374, kSecondColourCurve = 576,
                       kAngleCurve = 580, kScaleCurve = 584, kShapeCurve = 588;
};
constexpr u16 kShapeCurve = 0x1000;  // value 0's; values 1-3 the next bits

// Type 7's particle block fields: word 64 the element count, axis code
// (bits 8-11) and rotation order (bits 12-15); the direction curve.
struct FlareParam {
  static constexpr u32 kWord = 64, kAngleCurve = 68;
};

// Type 9's particle block fields.
struct BlurParam {
  // kEnd is the room needed to read every field here, as the last one starts at 148 and takes four
  // bytes.
  static constexpr u32 kValueCurve = 48, kMovedOnly = 64, kFlags = 66, kValueC = 76, kTowardZero = 106,
                       kColour = 112, kAccumulates = 129, kColourCurve = 132, kIncrementA = 144, kIncrementB = 148,
                       kEnd = 152;
  // Bits of the u16 at 66 that choose what the fade factor touches: the colour, its alpha and the
  // third blur value, each on its own.
  static constexpr u16 kFadeColour = 0x1, kFadeAlpha = 0x2, kFadeC = 0x4;
};
constexpr u16 kBlurValueCurve = 0x4, kBlurColourCurve = 0x8;

}  // namespace effectorientedupdate

// Returns 0 when the particle ends, otherwise the step bits, with kOrientedWritten added when
// something besides plain velocity steps changed the key. The stages depend on each other: the
// stop request comes before the angles, and the angles before the matrix.
u32 uEffectVFR::updateOriented(Group& group, OrientedParticle& particle) {
  using namespace effectorientedupdate;
  // Type 17 (the sheet of an arc) keeps its curves elsewhere, has no third
  // dimension and zeroes no angles on a stop request.
  const bool arc = group.mParticleType == 17;
  const u32 k = particle.mKeySelect & 1;
  OrientedKey& key = particle.mKey[k];
  const OrientedKey& last = particle.mKey[k ^ 1];
  // Starts from the other key's direction, so a step that sets no new one carries the old one
  // forward when keepDirection stores it.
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
                               true,
                               nullptr};
  u32 bits = 0;
  // Leaves before the angles, the dimensions and the hook, so an ended particle gets none of them.
  if (!effectupdate::runSharedSteps(*this, group, particle, f, &bits)) {
    effectupdate::endParticle(particle);
    return 0;
  }
  // A size curve or a following group already counts as a written key, whatever the angles and
  // dimensions do below.
  bool written = (particle.mFlags & effectupdate::kSizeCurve) || (group.mFlags & Group::kFollow);
  // A block too short for the word gives 0, so no angle is zeroed on a stop and both matrix codes
  // are 0.
  const u32 word = group.mpParticleBlock && group.mParticleRoom >= OrientedParam::kCodes + 4
                       ? effectupdate::readAt<u32>(group.mpParticleBlock, OrientedParam::kCodes)
                       : 0u;
  // All three velocities stop, and the curve flag goes too, so the angles freeze. Chosen axes are
  // zeroed in both keys because the velocity step reads the other key. A word of 0x5000 has bits
  // 12 and 14 set and zeroes X and Z, leaving Y where it was.
  if (bits & kStepStopRotation) {
    particle.mFlags = u16(particle.mFlags & ~kAngleCurve);
    for (f32& v : particle.mAngularVelocity) v = 0.0f;
    for (u32 axis = 0; axis < 3; ++axis)
      if (!arc && (word & (OrientedParam::kStopZeroesX << axis)))
        particle.mAngles[0][axis] = particle.mAngles[1][axis] = 0.0f;
    written = true;
  }
  const u8* angleCurve = (particle.mFlags & kAngleCurve) ? effectupdate::paramCurve<u32>(
                                                               group,
                                                               arc ? OrientedParam::kArcAngleCurve
                                                                   : OrientedParam::kAngleCurve,
                                                               EffectCurve::kScaledVectorKeySize)
                                                         : nullptr;
  // A curve replaces the angles outright and marks the key as written. The velocity branch adds to
  // the other key's angles and leaves the mark alone.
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
  // The tests short-circuit: if the width ends the particle the height is not stepped, and the arc
  // skips the height altogether.
  if (!stepDimension(*this, group, particle, arc ? OrientedParam::kArcWidthCurve : OrientedParam::kWidthCurve,
                     kWidthCurve, kWidthGrows, last.mWidth, particle.mWidthVelocity, &key.mWidth, &written) ||
      (!arc && !stepDimension(*this, group, particle, OrientedParam::kHeightCurve, kHeightCurve, kHeightGrows,
                              last.mHeight, particle.mHeightVelocity, &key.mHeight, &written))) {
    effectupdate::endParticle(particle);
    return 0;
  }
  keepDirection(group, particle.mDirection, k, direction);
  // The record keeps the low 16 bits of the step bits, while the value returned at the end carries
  // the full word.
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
  // The hook runs only for a group with a channel flag, once the key's angles, dimensions and
  // direction are final.
  if (group.mFlags & Group::kChannelMask) onParticleUpdated(group, &particle.mColour[k], 1, &key, &particle.current());
  if (arc) {
    // The arc's strands hang from the particle's matrix of this step.
    ZeMatrix m;
    // Built again rather than shared, as the matrix above exists only when the group has a
    // direction block. This one also takes size and angles from the record as the hook left them.
    calcParticleMatrixRef(&m, group, particle.mSize[k], (word >> 4) & 0xF,
                          ZeVector3(particle.mAngles[k][0], particle.mAngles[k][1], particle.mAngles[k][2]),
                          (word >> 8) & 0xF, direction, bits);
    updateStrandChains(group, particle, m, direction, bits);
  }
  return written ? bits | kOrientedWritten : bits;
}

// Chooses the model part from the frame, then steps scale, angles and texture scroll, and last
// turns the view axis from the finished scale and angles. Returns early, with the particle ended,
// if the shared steps fail or a run that must not loop reaches its end.
bool uEffectVFR::updateModel(Group& group, ModelParticle& particle) {
  using namespace effectorientedupdate;
  const u32 k = particle.mKeySelect & 1;
  ZeVector3 direction(particle.mDirection[k ^ 1][0], particle.mDirection[k ^ 1][1], particle.mDirection[k ^ 1][2]);
  // The type has no pattern counter; the stop of the pattern clears the
  // frame's run below.
  FrameCounter none{};
  effectupdate::SharedFields f{&none,
                               &particle.mFrame[k],
                               0.0f,
                               false,
                               false,
                               &particle.mValue,
                               0.0f,
                               particle.mValueRandom,
                               &particle.mValueKey[k],
                               &particle.mBaseColour,
                               particle.mColourRandom,
                               &particle.mColour[k],
                               &particle.mSize[k],
                               &particle.mSize[k ^ 1],
                               nullptr,
                               &particle.mSizeVelocity,
                               &direction,
                               true,
                               nullptr};
  u32 bits = 0;
  if (!effectupdate::runSharedSteps(*this, group, particle, f, &bits)) return effectupdate::endParticle(particle);
  // With both flags cleared neither frame branch below is taken, so the particle goes on showing
  // its present part.
  if (bits & kStepStopPattern) particle.mFlags = u16(particle.mFlags & ~(kFrameCurve | kFrameRuns));
  const u32 modelBits = blockWord(group, ModelParam::kBits);
  // The curve is looked up and evaluated on each call, and a curve that is not found gives 0. The
  // run then stands still, or the frame set by the curve is 0.
  const auto frameCurve = [&] {
    const u8* c = effectupdate::paramCurve<u16>(group, effectupdate::ParamField::kPatternCurve,
                                                EffectCurve::kFloatKeySize);
    return c ? evalCurveFloat(c, getCurveFrameForRecord(effectupdate::readAt<u32>(c, 0), group, particle),
                              particle.mFrameSpeed)
             : 0.0f;
  };
  // A part of -1 means no choice was made in this step, and the part word is left as it is.
  s64 part = -1;
  if (particle.mFlags & kFrameRuns) {
    // The held flag is used up here: the run waits for one step, with frame and part unchanged,
    // and starts on the next.
    if (particle.mFlags & kFrameHeld) {
      particle.mFlags = u16(particle.mFlags & ~kFrameHeld);
    } else {
      // A negative speed from the curve becomes 0, so a curve cannot turn the run round; the
      // reverse bit alone sets the direction there.
      const f32 speed = (particle.mFlags & kFrameCurve) ? std::max(frameCurve(), 0.0f) : particle.mFrameSpeed;
      const f32 count = f32(modelPartNum(group));
      const bool reverse = modelBits & ModelParam::kReverse;
      if (modelBits & ModelParam::kAnimated) {
        f32& frame = particle.mModelFrame;
        if (!reverse) {
          frame += speed;
          // With 8 parts, frame 7.5 and speed 1, the frame comes to 8.5. Looping makes it 0.5, the
          // end bit ends the particle, and otherwise the run stops and holds at 7, the last part.
          // Looping is tested first, so it wins over the end bit. The lower limit of 0 covers a
          // model without parts.
          if (frame >= count) {
            if (modelBits & ModelParam::kLoop)
              frame -= count;
            else if (modelBits & ModelParam::kEndAtEnd)
              return effectupdate::endParticle(particle);
            else
              particle.mFlags = u16(particle.mFlags & ~kFrameRuns), frame = std::max(count - 1.0f, 0.0f);
          }
        } else {
          frame -= speed;
          // The mirror case: with 8 parts, frame 0.25 and speed 0.5 give -0.25, which loops to
          // 7.75; without looping the run stops at 0 or ends the particle.
          if (frame < 0.0f) {
            if (modelBits & ModelParam::kLoop)
              frame += count;
            else if (modelBits & ModelParam::kEndAtEnd)
              return effectupdate::endParticle(particle);
            else
              particle.mFlags = u16(particle.mFlags & ~kFrameRuns), frame = 0.0f;
          }
        }
      }
      const f32 frame = std::max(particle.mModelFrame, 0.0f);
      // The fraction is cut off. Running down with 8 parts, frame 3.5 shows part 4 and frame 3.05
      // shows part 3, while 7.5 shows part 0, since there is no part 8.
      part = s64(frame);
      // Running down, a part begun is shown as the next one until it is
      // nearly done.
      if (reverse && frame - f32(part) > 0.1f) part = part + 1 < s64(count) ? part + 1 : 0;
    }
  } else if (particle.mFlags & kFrameCurve) {
    // The upper limit is raised to at least 0 because std::clamp needs its bounds in order. In
    // this branch the curve sets the frame directly, and no run state changes.
    const f32 largest = std::max(effectupdate::paramFloat(group, ModelParam::kLargestFrame), 0.0f);
    particle.mModelFrame = std::clamp(frameCurve(), 0.0f, largest);
    part = s64(particle.mModelFrame);
  }
  // Only the part bits are replaced. The same word holds the scroll flags tested further down, so
  // the number from findModelPart has to fit the mask.
  if (part >= 0)
    particle.mPartWord = (particle.mPartWord & ~ModelParticle::kPartMask) | findModelPart(group, u32(part));
  stepVector(*this, group, particle, ModelParam::kScaleCurve, kScaleCurve, particle.mScale, particle.mScaleVelocity, k);
  // Placed before the angle step, so that the step finds the curve off and the velocities at 0.
  // Zeroing both keys matters because the step copies from the other one.
  if (bits & kStepStopRotation) {
    particle.mFlags = u16(particle.mFlags & ~kAngleCurve);
    for (f32& v : particle.mAngularVelocity) v = 0.0f;
    for (u32 axis = 0; axis < 3; ++axis)
      if (modelBits & (ModelParam::kStopZeroesX << axis)) particle.mAngles[0][axis] = particle.mAngles[1][axis] = 0.0f;
  }
  stepVector(*this, group, particle, ModelParam::kAngleCurve, kAngleCurve, particle.mAngles, particle.mAngularVelocity,
             k);
  keepDirection(group, particle.mDirection, k, direction);
  particle.mStepBits = bits;
  if (modelBits & ModelParam::kScrolls) {
    // Scrolling needs the block's bit and the particle's own bit for that texture direction. The
    // down bits record the sign of a speed that comes from a curve.
    const u32 on[2] = {ModelParticle::kScrollU, ModelParticle::kScrollV};
    const u32 down[2] = {ModelParticle::kScrollUDown, ModelParticle::kScrollVDown};
    const u16 curveBit[2] = {kWidthCurve, kHeightCurve};  // 0x4000, 0x8000
    for (u32 c = 0; c < 2; ++c) {
      // A direction that is not switched on is skipped, so its stored offset in this key stays as
      // it was.
      if (!(particle.mPartWord & on[c])) continue;
      f32 speed = particle.mScrollSpeed[c];
      if (particle.mFlags & curveBit[c]) {
        if (const u8* curve = effectupdate::paramCurve<u32>(group, ModelParam::kScrollCurve + 4 * c,
                                                            EffectCurve::kFloatKeySize)) {
          speed = evalCurveFloat(curve, getCurveFrameForRecord(effectupdate::readAt<u32>(curve, 0), group, particle),
                                 particle.mScrollSpeed[c]);
          // The sign bit follows the curve at each step, and a speed of exactly 0 clears it.
          // Without a curve the bit keeps its earlier state.
          particle.mPartWord = speed < 0.0f ? particle.mPartWord | down[c] : particle.mPartWord & ~down[c];
        }
      }
      // The new offset builds on the other key's. As that one was wrapped too, a single wrap is
      // enough for speeds up to 2 either way: 0.75 plus 0.5 is stored as -0.75.
      particle.mScroll[k][c] = wrapScroll(particle.mScroll[k ^ 1][c] + speed);
    }
  }
  // The two matrix codes sit in bits 0-3 and 4-7 of this type's word. The shape band packs them in
  // bits 8-11 and 12-15, so the shifts cannot be shared.
  const u32 codes = blockWord(group, ModelParam::kCodes);
  turnViewAxis(*this, group, particle, particle.mScale[k], particle.mAngles[k], codes & 0xF, (codes >> 4) & 0xF,
               direction, bits);
  if (group.mFlags & Group::kChannelMask)
    onParticleUpdated(group, &particle.mColour[k], 1, &particle.mValueKey[k], &particle.current());
  return true;
}

// Steps both colours, the scale, the angles and the four shape values, then turns the view axis.
// The shared steps come first because the second colour needs the bits and the fade factor they
// give.
bool uEffectVFR::updateShape(Group& group, ShapeParticle& particle) {
  using namespace effectorientedupdate;
  const u32 k = particle.mKeySelect & 1;
  ZeVector3 direction(particle.mDirection[k ^ 1][0], particle.mDirection[k ^ 1][1], particle.mDirection[k ^ 1][2]);
  const EffectList::EntryResources* res = group.mpResources;
  const bool anim = res && res->mpAnimOrModel && !(res->mMissing & EffectList::EntryResources::kMissAnim);
  f32 fade = 1.0f;
  effectupdate::SharedFields f{&particle.mCounter,
                               &particle.mFrame[k],
                               particle.mFrameSpeed,
                               anim,
                               false,
                               &particle.mValue,
                               0.0f,
                               particle.mValueRandom,
                               &particle.mValueKey[k],
                               &particle.mBaseColour[0],
                               particle.mColourRandom[0],
                               &particle.mColour[k][0],
                               &particle.mSize[k],
                               &particle.mSize[k ^ 1],
                               nullptr,
                               &particle.mSizeVelocity,
                               &direction,
                               true,
                               &fade};
  u32 bits = 0;
  if (!effectupdate::runSharedSteps(*this, group, particle, f, &bits)) return effectupdate::endParticle(particle);
  const u8* block = group.mpParticleBlock;
  // The stop byte at 374 is the furthest of the two bytes read directly, so one test covers it and
  // the second colour's byte at 370.
  const bool roomy = block && group.mParticleRoom > ShapeParam::kStopBits;
  const bool second = roomy && (block[ShapeParam::kSecondColour] & 0xF);
  effectupdate::updateSecondColour<u32>(*this, group, particle, second, ShapeParam::kSecondColourCurve, bits, fade,
                                        &particle.mBaseColour[1], particle.mColourRandom[1], particle.mColour[k]);
  stepVector(*this, group, particle, ShapeParam::kScaleCurve, kScaleCurve, particle.mScale, particle.mScaleVelocity, k);
  if (bits & kStepStopRotation) {
    particle.mFlags = u16(particle.mFlags & ~kAngleCurve);
    for (f32& v : particle.mAngularVelocity) v = 0.0f;
    // Bits 0 to 2 stand for X, Y and Z: a value of 5 zeroes X and Z. Without room the byte counts
    // as 0, and the angles freeze where they are.
    const u8 zero = roomy ? block[ShapeParam::kStopBits] : 0;
    for (u32 axis = 0; axis < 3; ++axis)
      if (zero & (1u << axis)) particle.mAngles[0][axis] = particle.mAngles[1][axis] = 0.0f;
  }
  stepVector(*this, group, particle, ShapeParam::kAngleCurve, kAngleCurve, particle.mAngles, particle.mAngularVelocity,
             k);
  // Value i pairs flag 0x1000 shifted left by i with the curve field at 588 + 4i, so value 2 uses
  // 0x4000 and 596. Each value falls back on its own velocity, whatever the others do.
  for (u32 i = 0; i < 4; ++i) {
    // Neither clamped nor ended: a shape value may run negative.
    const u8* curve = (particle.mFlags & (kShapeCurve << i))
                          ? effectupdate::paramCurve<u32>(group, ShapeParam::kShapeCurve + 4 * i,
                                                          EffectCurve::kFloatKeySize)
                          : nullptr;
    particle.mShapeKey[k][i] =
        curve ? evalCurveFloat(curve, getCurveFrameForRecord(effectupdate::readAt<u32>(curve, 0), group, particle),
                               particle.mShapeVelocity[i])
              : particle.mShapeKey[k ^ 1][i] + particle.mShapeVelocity[i];
  }
  keepDirection(group, particle.mDirection, k, direction);
  particle.mStepBits = bits;
  const u32 codes = blockWord(group, ShapeParam::kCodes);
  turnViewAxis(*this, group, particle, particle.mScale[k], particle.mAngles[k], (codes >> 8) & 0xF,
               (codes >> 12) & 0xF, direction, bits);
  // The hook receives both colours and, as its key record, the four shape values instead of the
  // value key used for the model part.
  if (group.mFlags & Group::kChannelMask)
    onParticleUpdated(group, particle.mColour[k], 2, particle.mShapeKey[k], &particle.current());
  return true;
}

// Has no colour step and no movement, so those pointers are null in the shared fields. What is
// left is the value, the size, the fade factor and a direction kept both in the group's space and
// turned by the group's matrix.
bool uEffectVFR::updateFlare(Group& group, FlareParticle& particle) {
  using namespace effectorientedupdate;
  const u32 k = particle.mKeySelect & 1;
  // No pattern and no colour: the counter is a stand-by for the stop step.
  FrameCounter none{};
  f32 fade = 1.0f;
  effectupdate::SharedFields f{&none,
                               &particle.mFrame[k],
                               0.0f,
                               false,
                               false,
                               &particle.mValue,
                               0.0f,
                               particle.mValueRandom,
                               &particle.mValueKey[k],
                               nullptr,
                               0.0f,
                               nullptr,
                               &particle.mSize[k],
                               &particle.mSize[k ^ 1],
                               nullptr,
                               &particle.mSizeVelocity,
                               nullptr,
                               false,
                               &fade};
  u32 bits = 0;
  if (!effectupdate::runSharedSteps(*this, group, particle, f, &bits)) return effectupdate::endParticle(particle);
  // The fade is stored for each key, since this type has no particle colour for the shared steps
  // to fade.
  particle.mFade[k] = fade;
  const u32 word = blockWord(group, FlareParam::kWord);
  // Begins with the other key's direction; if no curve replaces it, the same local direction is
  // copied into this key.
  ZeVector3 local(particle.mLocalDirection[k ^ 1][0], particle.mLocalDirection[k ^ 1][1],
                  particle.mLocalDirection[k ^ 1][2]);
  if (particle.mFlags & kAngleCurve) {
    if (const u8* curve =
            effectupdate::paramCurve<u16>(group, FlareParam::kAngleCurve, EffectCurve::kScaledVectorKeySize)) {
      ZeVector3 angles;
      evalCurveVectorSeeded(curve, particle.mAngleRandom, &angles,
                            getCurveFrameForRecord(effectupdate::readAt<u32>(curve, 0), group, particle), nullptr);
      // The angles turn the axis chosen by bits 8-11, not the previous direction, so rotations do
      // not add up from step to step.
      rotateAxisByAngles((word >> 12) & 0xF, angles, &local, (word >> 8) & 0xF);
    }
  }
  // Worked out at each step even when the local direction stands still, because the group's matrix
  // may have changed.
  const ZeVector3 world = group.mMatrix.transformVector(local);
  particle.mLocalDirection[k][0] = local.x, particle.mLocalDirection[k][1] = local.y;
  particle.mLocalDirection[k][2] = local.z;
  particle.mWorldDirection[k][0] = world.x, particle.mWorldDirection[k][1] = world.y;
  particle.mWorldDirection[k][2] = world.z;
  if (group.mFlags & Group::kChannelMask) {
    if (const u32 n = flareElementNum(group)) {
      // The block holds two runs of n words, one for each key. With 5 elements, key 1 starts at
      // word 5.
      u32* words = reinterpret_cast<u32*>(reinterpret_cast<u8*>(&particle) + group.mBlockOffset[0]) + k * n;
      // The words are filled again before the hook gets them, so what it changed in an earlier
      // step does not build up.
      copyFlareColours(group, words, n);
      onParticleUpdated(group, words, n, &particle.mValueKey[k], &particle.current());
    }
  }
  return true;
}

// Splits the colour into a strength d of at least 1 and a colour c no brighter than 1, fades the
// two apart, and multiplies them together again. A factor of 1 gives the colour back unchanged,
// apart from rounding.
ZeVector4* uEffectVFR::scaleBlurColour(ZeVector4* out, const ZeVector4& colour, const u8* block, f32 factor) {
  using effectorientedupdate::BlurParam;
  const u16 flags = effectupdate::readAt<u16>(block, BlurParam::kFlags);
  // The floor of 1 keeps dark colours as they are and rules out a division by 0. For (4, 2, 1) d
  // is 4 and c is (1, 0.5, 0.25).
  f32 d = std::max({1.0f, colour.x, colour.y, colour.z});
  f32 c[3] = {colour.x / d, colour.y / d, colour.z / d};
  if (flags & BlurParam::kFadeColour) {
    const bool towardZero = block[BlurParam::kTowardZero] != 0;
    // The fade goes to black or to white. With c at (1, 0.5, 0.25) and a factor of 0.5, black
    // gives (0.5, 0.25, 0.125) and white gives (1, 0.75, 0.625).
    for (f32& v : c) v = towardZero ? v * factor : 1.0f - (1.0f - v) * factor;
    // The strength sinks towards 1, not 0: 4 at a factor of 0.5 becomes 2.5. A factor of 0
    // therefore ends in plain black or plain white.
    d = (d - 1.0f) * factor + 1.0f;
  }
  *out = ZeVector4(c[0] * d, c[1] * d, c[2] * d, (flags & BlurParam::kFadeAlpha) ? colour.w * factor : colour.w);
  return out;
}

// Calls the particle step and the fade step itself instead of runSharedSteps. Either of them can
// end the particle, and the fade factor is held back until the colour is put together at the end.
bool uEffectVFR::updateRadialBlur(Group& group, RadialBlurParticle& particle) {
  using namespace effectorientedupdate;
  u32 bits = stepParticle(group, particle, nullptr);
  if (bits & kStepEnd) return effectupdate::endParticle(particle);
  f32 fade = 1.0f;
  // The step bits are passed in and replaced by the result, so the end bit has to be tested a
  // second time.
  bits = stepFade(bits, particle, &fade, group);
  if (bits & kStepEnd) return effectupdate::endParticle(particle);
  const u8* block = group.mpParticleBlock;
  // Without a full block, or with the moved-only byte set, the particle lives on but its blur
  // values and colour are not touched.
  if (!block || group.mParticleRoom < BlurParam::kEnd || block[BlurParam::kMovedOnly]) return true;
  const u32 k = particle.mKeySelect & 1;
  // A curve's first word goes to getCurveFrameForRecord, which gives the point at which to
  // evaluate it.
  const auto input = [&](const u8* curve) {
    return getCurveFrameForRecord(effectupdate::readAt<u32>(curve, 0), group, particle);
  };
  if (particle.mFlags & kBlurValueCurve)
    if (const u8* curve = effectupdate::paramCurve<u32>(group, BlurParam::kValueCurve, EffectCurve::kFloatKeySize))
      particle.mValue = std::clamp(evalCurveFloat(curve, input(curve), particle.mValueRandom), 0.0f, 127.0f);
  // The curve writes into the base colour itself, so the last curve colour remains if a later step
  // finds no curve. The bytes are copied over as one four-byte colour.
  if (particle.mFlags & kBlurColourCurve) {
    if (const u8* curve = effectupdate::paramCurve<u32>(group, BlurParam::kColourCurve, EffectCurve::kVectorKeySize)) {
      u8 bytes[4];
      evalCurveVector(curve, bytes, input(curve), particle.mColourRandom);
      std::memcpy(&particle.mBaseColour, bytes, 4);
    }
  }
  f32* blur = particle.mBlur[k];
  // The first value is held at 0 or above and the second is held at or above the first. From
  // (0.25, 0.5) with increments 0.5 and 0.125, the first becomes 0.75 and the second, at 0.625, is
  // raised to 0.75.
  if (block[BlurParam::kAccumulates]) {
    // Each key on its own values of two steps before.
    blur[0] = std::max(0.0f, blur[0] + effectupdate::readAt<f32>(block, BlurParam::kIncrementA));
    blur[1] = std::max(blur[0], blur[1] + effectupdate::readAt<f32>(block, BlurParam::kIncrementB));
  }
  const u16 flags = effectupdate::readAt<u16>(block, BlurParam::kFlags);
  // Computed anew from the block at each step, so the fade does not compound as it would on a
  // stored value.
  blur[2] = effectupdate::readAt<f32>(block, BlurParam::kValueC) * ((flags & BlurParam::kFadeC) ? fade : 1.0f);
  const ZeVector4 base(effectupdate::readAt<f32>(block, BlurParam::kColour),
                       effectupdate::readAt<f32>(block, BlurParam::kColour + 4),
                       effectupdate::readAt<f32>(block, BlurParam::kColour + 8),
                       effectupdate::readAt<f32>(block, BlurParam::kColour + 12));
  ZeVector4 over, colour;
  // The block's colour is combined with the particle's colour and strength first, and the fade
  // comes last, so it acts on the combined colour and is not stored in mBaseColour or mValue.
  normalizeHdrColor(&over, base, particle.mFlags, particle.mBaseColour, particle.mValue);
  scaleBlurColour(&colour, over, block, fade);
  f32* out = particle.mColour[k];
  out[0] = colour.x, out[1] = colour.y, out[2] = colour.z, out[3] = colour.w;
  return true;
}
