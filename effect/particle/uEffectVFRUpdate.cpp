// The particle pass of a group: each live particle's key flipped and aged,
// its move and fade step, then what its particle type animates (pattern
// counter, value, colour, size, rotation, length); a particle that runs out
// is unlinked in the same pass.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "effect/particle/EffectUpdateSteps.h"
#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/twod/EffectCurve.h"

// Types 0 and 16 must match their record sizes exactly, while types 8 and 11 only have to fit
// below a limit. A field added to one of the exact records stops the build here.
static_assert(sizeof(uEffectVFR::FrameCounter) == 16);
static_assert(sizeof(uEffectVFR::SpriteParticle) == 176, "type 0's base record");
static_assert(sizeof(uEffectVFR::GpuSpriteParticle) <= 144, "type 8's base record");
static_assert(sizeof(uEffectVFR::PointParticle) <= 96, "type 11's base record");
static_assert(sizeof(uEffectVFR::CustomParticle) == 144, "type 16's base record");

// Returns false only when a counter without kLoop runs off an end and has kEndAtEnd set; callers
// take false as the end of the particle. A stopped counter returns true, so freezing the pattern
// does not kill its owner.
bool uEffectVFR::FrameCounter::advance() {
  if (!(mFlags & kRunning)) return true;
  if (mFlags & kReverse) {
    mFrame -= mSpeed;
    if (mFrame >= 0.0f) return true;
    // With mCount 8, frame 0.25 and speed 0.5, the step gives -0.25 and the wrap gives 7.75. The
    // fraction is kept, so the loop does not drift.
    if (mFlags & kLoop) {
      mFrame += f32(mCount);
      return true;
    }
    mFrame = 0.0f;
    return !(mFlags & kEndAtEnd);
  }
  mFrame += mSpeed;
  if (mFrame < f32(mCount)) return true;
  // One count is taken off per call, not a full modulo: with mCount 8, frame 7.5 and speed 1 the
  // step gives 8.5, which wraps to 0.5.
  if (mFlags & kLoop) {
    mFrame -= f32(mCount);
    return true;
  }
  // Held just inside the last cell.
  mFrame = f32(mLast) + 0.9f;
  return !(mFlags & kEndAtEnd);
}

// Places the counter directly, ignoring kRunning, kReverse and mSpeed, but treats both ends as
// advance() does: wrap when looping, otherwise hold at the end and report false if kEndAtEnd is
// set.
bool uEffectVFR::FrameCounter::setFrame(f32 frame) {
  mFrame = frame;
  const bool below = frame < 0.0f, past = frame >= f32(mCount);
  if (mFlags & kLoop) {
    if (below)
      mFrame = frame + f32(mCount);
    else if (past)
      mFrame = frame - f32(mCount);
    return true;
  }
  if (below)
    mFrame = 0.0f;
  else if (past)
    mFrame = f32(mLast) + 0.9f;
  return !((below || past) && (mFlags & kEndAtEnd));
}

namespace effectupdate {

// Reads a float at a byte offset in the group's parameter block. A missing block, or a field that
// would end past mParticleRoom, gives 0. The sum is taken in 64 bits so that a large offset cannot
// wrap round and pass the test.
f32 paramFloat(const uEffectVFR::Group& group, u32 field) {
  return group.mpParticleBlock && u64(field) + 4 <= group.mParticleRoom
             ? readAt<f32>(group.mpParticleBlock, field)
             : 0.0f;
}

u32 fadeColour(u32 colour, f32 factor, u32 fadeType) {
  // Fade types 2 and 4 scale the three low bytes and keep the top one; the others scale only the
  // top byte. For 0x80FF4020 at factor 0.5, type 2 gives 0x807F2010 and type 1 gives 0x40FF4020,
  // since fractions are cut off.
  const u32 mask = (fadeType == 2 || fadeType == 4) ? 0x00FFFFFFu : 0xFF000000u;
  u32 out = colour & ~mask;
  for (u32 shift = 0; shift < 32; shift += 8) {
    if (!((mask >> shift) & 0xFF)) continue;
    const f32 scaled = f32((colour >> shift) & 0xFF) * std::clamp(factor, 0.0f, 1.0f);
    out |= (u32(scaled) & 0xFF) << shift;
  }
  return out;
}

// Runs the steps that several particle types have in common, writing through the pointers in f so
// that each type keeps its own record layout. False means the particle must end; marking it dead
// is left to the caller. *bits is set only once the fade step has run, and callers read it for
// steps of their own.
bool runSharedSteps(uEffectVFR& unit, uEffectVFR::Group& group, uEffectVFR::ParticleRecord& particle,
                    const SharedFields& f, u32* bits) {
  u32 step = unit.stepParticle(group, particle, f.mpDirection);
  if (step & uEffectVFR::kStepEnd) return false;
  f32 fade = 1.0f;
  step = unit.stepFade(step, particle, &fade, group);
  *bits = step;
  if (f.mpFade) *f.mpFade = fade;
  if (step & uEffectVFR::kStepEnd) return false;
  // Both changes are stored in the particle, so the pattern stays frozen on later passes. The
  // counter branch below still runs, and its unchanged frame goes on being copied to the current
  // key.
  if (step & uEffectVFR::kStepStopPattern) {
    particle.mFlags = u16(particle.mFlags & ~kPatternCurve);
    f.mpCounter->mFlags = u16(f.mpCounter->mFlags & ~uEffectVFR::FrameCounter::kRunning);
  }
  // The first u32 of a curve selects what drives it; getCurveFrameForRecord turns that into the
  // position at which the curve is evaluated.
  auto input = [&unit, &group, &particle](const u8* curve) {
    return unit.getCurveFrameForRecord(readAt<u32>(curve, 0), group, particle);
  };
  if (f.mbPattern) {
    bool alive = true;
    const u8* curve = (particle.mFlags & kPatternCurve)
                          ? paramCurve<u16>(group, ParamField::kPatternCurve, EffectCurve::kFloatKeySize)
                          : nullptr;
    // If the flag is clear or paramCurve finds no curve, the pattern falls back to plain counting.
    if (curve) {
      const f32 v = uEffectVFR::evalCurveFloat(curve, input(curve), f.mPatternRandom);
      const u16 flags = group.mParticleRoom >= ParamField::kFlags + 2
                            ? readAt<u16>(group.mpParticleBlock, ParamField::kFlags)
                            : 0;
      // The curve value is either a speed or a frame. As a speed it is held at 0 or above, so the
      // direction comes from kReverse alone. As a frame it is limited to the group's largest
      // frame, whose inner max keeps the upper bound of clamp from dropping below the lower one.
      if (flags & ParamField::kPatternGivesSpeed) {
        f.mpCounter->mSpeed = std::max(v, 0.0f);
        alive = f.mpCounter->advance();
      } else {
        alive = f.mpCounter->setFrame(
            std::clamp(v, 0.0f, std::max(paramFloat(group, ParamField::kLargestFrame), 0.0f)));
      }
    } else {
      // Reloaded from the group on each pass, replacing whatever speed the counter held.
      if (f.mbOwnSpeed) f.mpCounter->mSpeed = paramFloat(group, ParamField::kPatternSpeed);
      alive = f.mpCounter->advance();
    }
    if (!alive) return false;
    *f.mpFrameKey = f.mpCounter->mFrame;
  }
  // Types without a stored value pass the previous key's instead. It has to be carried forward
  // because the keys alternate: an unwritten key would still show the value of two passes ago.
  f32 value = f.mpValue ? *f.mpValue : f.mValuePrevious;
  if (particle.mFlags & kValueCurve) {
    // Without a curve the current value stands, even though the flag is set.
    if (const u8* curve = paramCurve<u32>(group, ParamField::kValueCurve, EffectCurve::kFloatKeySize))
      value = std::clamp(uEffectVFR::evalCurveFloat(curve, input(curve), f.mValueRandom), 0.0f, 127.0f);
    if (f.mpValue) *f.mpValue = value;
  }
  *f.mpValueKey = value;
  // The fade goes into the key only, and the base colour stays unfaded. Fading the base itself
  // would multiply the factors of successive passes together.
  if (f.mpColourKey) {
    if (particle.mFlags & kColourCurve) {
      if (const u8* curve = paramCurve<u16>(group, ParamField::kColourCurve, EffectCurve::kVectorKeySize)) {
        u8 bytes[4];
        uEffectVFR::evalCurveVector(curve, bytes, input(curve), f.mColourRandom);
        std::memcpy(f.mpBaseColour, bytes, 4);
      }
    }
    *f.mpColourKey =
        (step & uEffectVFR::kStepFaded) ? fadeColour(*f.mpBaseColour, fade, group.mFadeType) : *f.mpBaseColour;
  }
  const f32 scale = f.mbUnscaled ? 1.0f : group.mParticleScale;
  // Size has three modes: set by a curve, grown by a velocity, or copied from the previous key. In
  // curve mode mpSizeVelocity is not a velocity; it is passed where the other curves take their
  // random value.
  if (particle.mFlags & kSizeCurve) {
    if (const u8* curve = paramCurve<u32>(group, ParamField::kSizeCurve, EffectCurve::kFloatKeySize)) {
      const f32 size = std::max(uEffectVFR::evalCurveFloat(curve, input(curve), *f.mpSizeVelocity), 0.0f);
      if (f.mpUnscaledSize) *f.mpUnscaledSize = size;
      *f.mpSizeKey = size * scale;
    }
  } else if (particle.mFlags & kSizeGrows) {
    // The growth is in unscaled units: the scaled key grows by the velocity
    // times the group scale, so a scale other than 1 is not applied twice.
    f32 size;
    // With scale 2, unscaled size 3 and velocity 0.5, the size becomes 3.5 and the key 7. Without
    // an unscaled store, the previous key 6 plus 0.5 * 2 gives the same 7.
    if (f.mpUnscaledSize) {
      size = *f.mpUnscaledSize + *f.mpSizeVelocity;
      *f.mpUnscaledSize = size;
      *f.mpSizeKey = size * scale;
    } else {
      *f.mpSizeKey = *f.mpSizePrevious + *f.mpSizeVelocity * scale;
      size = *f.mpSizeKey;
    }
    // A particle that shrinks to zero ends, and the negated test catches NaN as well. For
    // survivors the velocity is then damped for the next pass: 0.5 with damping 0.9 becomes 0.45.
    // If the damping field is absent it reads as 0, which stops the growth after this step.
    if (!(size > 0.0f)) return false;
    *f.mpSizeVelocity *= paramFloat(group, ParamField::kSizeDamping);
  } else {
    *f.mpSizeKey = *f.mpSizePrevious;
  }
  return true;
}

void finishSteps(uEffectVFR& unit, uEffectVFR::Group& group, uEffectVFR::ParticleRecord& particle,
                 u32* colours, u32 colourNum, void* key) {
  // The offset counts bytes from the start of the particle record, and 0 means the group has no
  // such block.
  if (group.mBlockOffset[1]) {
    auto* axis = reinterpret_cast<uEffectVFR::DirectionBlock*>(reinterpret_cast<u8*>(&particle) +
                                                               group.mBlockOffset[1]);
    uEffectVFR::updateDirectionSlot(group.mMatrix, axis, particle.mKeySelect & 1);
  }
  // Called last, once the colour and key passed to it hold this pass's values.
  if (group.mFlags & uEffectVFR::Group::kChannelMask)
    unit.onParticleUpdated(group, colours, colourNum, key, &particle.current());
}

// Only marks the particle. It stays linked until runParticlePass sees mbAlive at 0, so the updates
// never alter the list being walked. The constant false lets a caller end the particle and return
// in one statement.
bool endParticle(uEffectVFR::ParticleRecord& particle) {
  particle.mbAlive = 0;
  return false;
}

// Particle types whose updates are not built yet move and fade only.
bool moveAndFade(uEffectVFR& unit, uEffectVFR::Group& group, uEffectVFR::ParticleRecord& particle) {
  u32 bits = unit.stepParticle(group, particle, nullptr);
  if (bits & uEffectVFR::kStepEnd) return endParticle(particle);
  f32 fade;
  bits = unit.stepFade(bits, particle, &fade, group);
  // The fade factor itself is dropped here; only the end bit matters.
  return bits & uEffectVFR::kStepEnd ? endParticle(particle) : true;
}

// The point pass of type 11, inline in the pass: move, fade, and the line
// length growing to its largest once.
bool updatePoint(uEffectVFR& unit, uEffectVFR::Group& group, uEffectVFR::PointParticle& particle) {
  if (!moveAndFade(unit, group, particle)) return false;
  // With length 9, velocity 2 and largest 10, the sum 11 is cut to 10 and the flag is cleared, so
  // growth does not resume. A negative velocity shrinks the length instead, and the particle ends
  // once it falls below 0.
  if (particle.mFlags & kFourthGrows) {
    const f32 length = particle.mLength + particle.mLengthVelocity;
    if (length < 0.0f) return endParticle(particle);
    if (length > particle.mLargest) {
      particle.mFlags = u16(particle.mFlags & ~kFourthGrows);
      particle.mLength = particle.mLargest;
    } else {
      particle.mLength = length;
    }
  }
  // For this type the mFrame slots hold the scaled length. mLength stays unscaled, so the group
  // scale is not compounded from pass to pass.
  particle.mFrame[particle.mKeySelect & 1] = particle.mLength * group.mParticleScale;
  return true;
}

}  // namespace effectupdate

void uEffectVFR::runParticlePass(Group& group) {
  if (group.mParticleType >= rEffectList::kUnitGeneratorParticleType) return;
  ParticleHeader* p = group.mpLiveHead;
  while (p) {
    __builtin_prefetch(p->mpNext);
    // Must come before the update: from here on the low bit of mKeySelect names the key to write,
    // and the other key holds the previous pass's result.
    p->mKeySelect ^= 1;
    ++p->mAge;
    auto& record = *static_cast<ParticleRecord*>(p);
    // The casts rely on every record in the group having the layout of the group's type. The
    // updates' return values are ignored; mbAlive carries the outcome.
    switch (group.mParticleType) {
      case 0:
        updateSprite(group, static_cast<SpriteParticle&>(record));
        break;
      case 2: case 17:
        updateOriented(group, static_cast<OrientedParticle&>(record));
        break;
      case 5:
        updateModel(group, static_cast<ModelParticle&>(record));
        break;
      case 6:
        updateShape(group, static_cast<ShapeParticle&>(record));
        break;
      case 7:
        updateFlare(group, static_cast<FlareParticle&>(record));
        break;
      case 9:
        updateRadialBlur(group, static_cast<RadialBlurParticle&>(record));
        break;
      case 18:
        updateDecal(group, static_cast<DecalParticle&>(record));
        break;
      case 10:
        updateSynchroLight(group, static_cast<LightParticle&>(record));
        break;
      case 8:
        updateGpuSprite(group, static_cast<GpuSpriteParticle&>(record));
        break;
      case 11:
        effectupdate::updatePoint(*this, group, static_cast<PointParticle&>(record));
        break;
      case 16:
        updateCustomParticle(group, record);
        break;
      case 1: case 12:
        updateChainTwoColour(group, record);
        break;
      case 3: case 13:
        updateChain(group, record);
        break;
      case 4: case 14:
        updateChainPlain(group, record);
        break;
      case 15:
        updateRibbon(group, record);
        break;
      default:
        effectupdate::moveAndFade(*this, group, record);
        break;
    }
    // The successor is read after the update.
    ParticleHeader* next = p->mpNext;
    // The successor is already saved, so unlinking cannot cut the walk short. Particles that end
    // in this pass still count towards mWalkedNum.
    if (!p->mbAlive) unlinkParticle(group, p);
    ++group.mWalkedNum;
    p = next;
  }
}

bool uEffectVFR::updateSprite(Group& group, SpriteParticle& particle) {
  const u32 k = particle.mKeySelect & 1;
  SpriteKey& key = particle.mKey[k];
  const SpriteKey& last = particle.mKey[k ^ 1];
  effectupdate::SharedFields f{&particle.mCounter,
                               &particle.mFrame[k],
                               particle.mPatternRandom,
                               true,
                               true,
                               &particle.mValue,
                               0.0f,
                               particle.mValueRandom,
                               &key.mValue,
                               &particle.mBaseColour,
                               particle.mColourRandom,
                               &particle.mColour[k],
                               &key.mSize,
                               &last.mSize,
                               nullptr,
                               &particle.mSizeVelocity,
                               nullptr,
                               false,
                               nullptr};
  u32 bits = 0;
  if (!effectupdate::runSharedSteps(*this, group, particle, f, &bits))
    return effectupdate::endParticle(particle);
  // Clearing the curve flag and zeroing the velocity makes the branch below copy the last angle,
  // so the rotation holds from this pass on.
  if (bits & kStepStopRotation) {
    particle.mFlags = u16(particle.mFlags & ~effectupdate::kRotationCurve);
    particle.mAngularVelocity = 0.0f;
  }
  const u8* rotation = (particle.mFlags & effectupdate::kRotationCurve)
                           ? effectupdate::paramCurve<u32>(group, effectupdate::ParamField::kRotationCurve,
                                                           EffectCurve::kFloatKeySize)
                           : nullptr;
  // A curve gives the angle outright, with mAngularVelocity serving as its random value. Otherwise
  // the field is a true velocity, added to the previous key's angle.
  if (rotation)
    key.mAngle = evalCurveFloat(
        rotation, getCurveFrameForRecord(effectupdate::readAt<u32>(rotation, 0), group, particle),
        particle.mAngularVelocity);
  else
    key.mAngle = last.mAngle + particle.mAngularVelocity;
  if (particle.mFlags & effectupdate::kFourthGrows) {
    // The key's own value of two steps before, so each key accumulates.
    const f32 fourth = key.mFourth + particle.mFourthVelocity;
    // Falling below 0 ends the particle, whereas reaching kFourthMax merely holds the value there.
    if (fourth < 0.0f) return effectupdate::endParticle(particle);
    key.mFourth = std::min(fourth, effectupdate::kFourthMax);
  }
  // Reached only after the last step that can end the particle, so the update callback is not run
  // for one that has just ended.
  effectupdate::finishSteps(*this, group, particle, &particle.mColour[k], 1, &key);
  return true;
}

bool uEffectVFR::updateGpuSprite(Group& group, GpuSpriteParticle& particle) {
  const u32 k = particle.mKeySelect & 1;
  // The keys here are separate two-element arrays indexed by k, not a key struct as in
  // updateSprite. There is no rotation step, so the bits returned below go unread.
  effectupdate::SharedFields f{&particle.mCounter,
                               &particle.mFrame[k],
                               particle.mPatternRandom,
                               true,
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
                               nullptr,
                               false,
                               nullptr};
  u32 bits = 0;
  if (!effectupdate::runSharedSteps(*this, group, particle, f, &bits))
    return effectupdate::endParticle(particle);
  // The key pointer handed on has a type-specific layout: here it points at a value slot, for
  // sprites at a whole SpriteKey.
  effectupdate::finishSteps(*this, group, particle, &particle.mColour[k], 1, &particle.mValueKey[k]);
  return true;
}

bool uEffectVFR::updateCustomParticle(Group& group, ParticleRecord& record) {
  auto& particle = static_cast<CustomParticle&>(record);
  const u32 k = particle.mKeySelect & 1;
  const EffectList::EntryResources* res = group.mpResources;
  // True only if the entry has resources, their pointer is set and they are not flagged as
  // missing. It stands where updateSprite passes a constant true.
  const bool anim = res && res->mpAnimOrModel && !(res->mMissing & EffectList::EntryResources::kMissAnim);
  // This type has no stored value, so the previous key's is passed as the starting point. It does
  // keep an unscaled size, and growth accumulates there rather than in the scaled key.
  effectupdate::SharedFields f{&particle.mCounter,
                               &particle.mFrame[k],
                               particle.mPatternRandom,
                               anim,
                               false,
                               nullptr,
                               particle.mValueKey[k ^ 1],
                               particle.mValueRandom,
                               &particle.mValueKey[k],
                               &particle.mBaseColour,
                               particle.mColourRandom,
                               &particle.mColour[k],
                               &particle.mSize[k],
                               &particle.mSize[k ^ 1],
                               &particle.mUnscaledSize,
                               &particle.mSizeVelocity,
                               nullptr,
                               false,
                               nullptr};
  u32 bits = 0;
  if (!effectupdate::runSharedSteps(*this, group, particle, f, &bits))
    return effectupdate::endParticle(particle);
  effectupdate::finishSteps(*this, group, particle, &particle.mColour[k], 1, &particle.mValueKey[k]);
  return true;
}
