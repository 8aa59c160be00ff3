// 2D particles: creation, in the exact order of its random draws, and the
// step of motion, life, frame and look.
#include <algorithm>
#include <cstring>

#include "core/math/ZeMath.h"
#include "effect/resource/EffectDataBlock.h"
#include "effect/resource/rEffectAnim.h"
#include "effect/twod/EffectCurve.h"
#include "effect/twod/uEffect2D.h"

using namespace effectBytes;

namespace {

// Creates 2D particles and steps them, reading their settings from the generator's blocks.
// initParticle sets up life, spawn position, motion and appearance in that order, and
// updateParticle later advances the same state and clears the alive bit when any part of it has
// run out. A setting comes either from a random pick or from a curve; a curve marked for every
// step leaves a kPart flag and its random weight in the particle, so later steps evaluate it with
// the same weight. Position, frame, colour, size and rotation are kept in two slots, the current
// one being computed while the previous one is kept. The order of random draws decides which value
// each field receives, so moving a draw changes the look of an effect.
f32 partF32(const u8* p, u32 at) {
  f32 v;
  std::memcpy(&v, p + at, 4);
  return v;
}

// The curve a u32 field of a block names (offsets from the block's start).
const u8* curveOf(const u8* block, u32 field) {
  // Offset 0 stands for no curve, so callers test the pointer and fall back to a random pick.
  const u32 at = getU32(block + field);
  return at ? block + at : nullptr;
}
// A set top bit in the header means the curve is evaluated once at spawn; a clear one has it
// evaluated again in each step.
bool everyStep(const u8* curve) { return !(getU32(curve) >> 31); }

void sinCosTable(f32 angle, f32* s, f32* c) {
  // Cosine is the sine a quarter turn further on; the mask wraps the index at the table's end.
  const u32 i = ZeMath::sinTableIndex(angle);
  *s = ZeMath::sinTable[i];
  *c = ZeMath::sinTable[(i + ZeMath::kQuarterTurn) & ZeMath::kSinTableMask];
}

u32 scaleByte(u32 colour, u32 byte, f32 weight) {
  const u32 shift = 8 * byte;
  // The product is truncated, not rounded: byte 0x80 at weight 0.5 becomes 0x40, and 0xFF becomes
  // 0x7F. The other three bytes pass through unchanged.
  const u32 v = u32(f32((colour >> shift) & 0xFF) * weight);
  return (colour & ~(0xFFu << shift)) | ((v & 0xFF) << shift);
}

u32 colourOfCurve(const u8* curve, u32 input, f32 r) {
  u8 bytes[4];
  EffectCurve::evalVectorBlock(curve, input, r, bytes);
  u32 c;
  std::memcpy(&c, bytes, 4);
  return c;
}

// Particle block fields.
enum : u32 {
  kFieldColourMode = 28,
  kFieldColourA = 32,
  kFieldColourB = 36,
  kFieldAlpha = 40,
  kFieldSize = 48,
  kFieldSizeChange = 56,
  kFieldAlphaCurve = 64,
  kFieldColourCurve = 68,
  kFieldSizeCurve = 72,
  kFieldAnim = 80,
  kFieldStartFrame = 82,
  kFieldCounterFlags = 84,
  kFieldFrameMode = 86,
  kFieldFrameSpeed = 88,
  kFieldHighestFrame = 92,
  kFieldFrameCurve = 104,
  kFieldScaleX = 368,
  kFieldScaleXChange = 376,
  kFieldScaleY = 384,
  kFieldScaleYChange = 392,
  kFieldRotation = 400,
  kFieldRotationChange = 408,
  kFieldScaleCurve = 416,
};

}  // namespace

// Odd kinds fade byte 3, the alpha, and even kinds darken the three colour bytes; with a kind
// outside 1 to 4 the colour comes back as it was.
u32 uEffect2D::applyLifeWeight(u32 colour, u32 lifeKind, f32 weight) {
  if (lifeKind == 1 || lifeKind == 3) return scaleByte(colour, 3, weight);
  if (lifeKind == 2 || lifeKind == 4)
    for (u32 byte = 0; byte < 3; ++byte) colour = scaleByte(colour, byte, weight);
  return colour;
}

u32 uEffect2D::blendColorChannels(u32 a, u32 b, const f32 weights[4]) {
  u32 out = 0;
  for (u32 byte = 0; byte < 4; ++byte) {
    const f32 ca = f32((a >> (8 * byte)) & 0xFF), cb = f32((b >> (8 * byte)) & 0xFF);
    // Goes through s32 to truncate; with a weight from 0 to 1 the result stays between the two
    // bytes, whichever is larger. From 0 to 255 at 0.5 it gives 127.
    out |= (u32(s32(ca + (cb - ca) * weights[byte])) & 0xFF) << (8 * byte);
  }
  return out;
}

// The mode also decides how many draws are made: none for a fixed colour, one shared by the
// channels for a plain blend, and four when bit 0x10 gives each channel its own weight.
u32 uEffect2D::pickBaseColor(const u8* part) {
  const u32 mode = part[kFieldColourMode];
  const u32 a = getU32(part + kFieldColourA), b = getU32(part + kFieldColourB);
  if ((mode & 0xF) == 0) return a;
  if (!(mode & 0x10)) {
    const f32 t = randomUnit();
    u32 out;
    return *uEffectVFR::lerpColor(&out, a, b, t);
  }
  // One weight a channel, drawn for alpha first, then red... in byte order
  // 3, 0, 1, 2.
  f32 weights[4];
  weights[3] = randomUnit();
  weights[0] = randomUnit();
  weights[1] = randomUnit();
  weights[2] = randomUnit();
  return blendColorChannels(a, b, weights);
}

// Draws fade-in, hold and fade-out in that order, then starts in the first phase that has a
// length. The counter runs up during fade-in and down during hold and fade-out.
void uEffect2D::initEnvelope(Generator& g, Particle* p) {
  LifeState* life = g.life(p);
  const u8* block = g.mpBlock[2];
  life->mFadeIn = u16(pickPair(block));
  // Bit 0 of this field is the sustain flag that reset() reads, so it is masked off the curve
  // offset.
  const u32 holdCurve = getU16(block + 12) & 0xFFFE;
  if (holdCurve) {
    const u8* curve = block + holdCurve;
    life->mHold = u16(EffectCurve::evalIntBlock(curve, curveInput(getU32(curve), g, p), randomWord()));
  } else {
    life->mHold = u16(pickPair(block + 4));
  }
  life->mFadeOut = u16(pickPair(block + 8));
  life->mSustainLimit = getU16(block + 14);
  life->mSustain = (g.mBits & kBitsSustain) ? 1 : 0;
  if (life->mFadeIn != 0) {
    life->mState = LifeState::kFadeIn, life->mCounter = 0, life->mWeight = 0.0f;
  } else if (life->mHold != 0) {
    life->mState = LifeState::kHold, life->mCounter = life->mHold, life->mWeight = 1.0f;
  } else {
    life->mState = LifeState::kFadeOut, life->mCounter = life->mFadeOut, life->mWeight = 1.0f;
  }
}

void uEffect2D::initLifeCurve(Generator& g, Particle* p) {
  LifeState* life = g.life(p);
  const u8* curve = g.mpBlock[2];
  const f32 r = randomUnit();
  // Kept so that updateLifeCurve evaluates with the same random weight in later steps.
  life->mCurveWeight = r;
  life->mWeight = std::max(0.0f, EffectCurve::evalFloatBlock(curve, curveInput(getU32(curve), g, p), r));
  if (everyStep(curve)) p->mFlags |= kPartLifeCurve;
}

void uEffect2D::spawnOffset(Generator& g, Particle* p, f32 offset[2], f32 dir[2], bool* hasDir) {
  const u8* gen = g.mpBlock[0];
  const u32 divisions = getU32(gen + 84);
  // With divisions the particles are spaced evenly by serial instead of at random, and this draw
  // is skipped: 4 divisions give 0, 0.25, 0.5, 0.75, 1 and then 0 again. The mask drops the bit
  // that updateParticles toggles.
  const f32 d = divisions ? f32((p->mSerial & 0x7FFFFFFFu) % (divisions + 1)) / f32(divisions) : randomUnit();
  f32 half[2] = {partF32(gen, 64), partF32(gen, 72)};
  const u8* shapeCurve = (g.mFlags & kGenShapeCurve) ? curveOf(gen, 100) : nullptr;
  if (shapeCurve) {
    const f32 zero[2] = {0, 0};
    // The curve's result replaces the extents read from the block; case 3 evaluates it again with
    // its own weights.
    EffectCurve::evalFloat2Block(shapeCurve, curveInput(getU32(shapeCurve), g, p), zero, half);
  }
  offset[0] = offset[1] = 0.0f;
  switch (gen[80]) {
    case 1: {
      const f32 r = randomUnit();
      // Maps 0 to 1 onto minus to plus the half extent, so d = 0.25 lands at -0.5 * half[0]. Case
      // 2 differs only in which axis gets the evenly spaced value.
      offset[0] = (2.0f * d - 1.0f) * half[0];
      offset[1] = (2.0f * r - 1.0f) * half[1];
      break;
    }
    case 2: {
      const f32 r = randomUnit();
      offset[0] = (2.0f * r - 1.0f) * half[0];
      offset[1] = (2.0f * d - 1.0f) * half[1];
      break;
    }
    case 3: {
      const f32 q = randomUnit();
      const f32 s = ZeMath::sinTable[ZeMath::sinTableIndex(q * 1.5707964f)];
      // Ring between an inner ellipse and one wider by the block's two widths. q = 0 gives the
      // outer edge, q = 1 the inner one, and q = 0.5 about 0.29 of the width, so spawns lean
      // toward the inside.
      f32 radius[2] = {half[0] + partF32(gen, 68) * (1.0f - s), half[1] + partF32(gen, 76) * (1.0f - s)};
      if (shapeCurve) {
        const f32 w[2] = {1.0f - s, 1.0f - s};
        EffectCurve::evalFloat2Block(shapeCurve, curveInput(getU32(shapeCurve), g, p), w, radius);
      }
      f32 sn, cs;
      sinCosTable(6.2831855f * d, &sn, &cs);
      offset[0] = radius[0] * cs;
      offset[1] = radius[1] * sn;
      break;
    }
    default:
      break;
  }
  // Both slots are filled, because the first step starts from the previous position.
  for (u32 c = 0; c < 2; ++c) p->mPos[0][c] = p->mPos[1][c] = g.mOrigin[c] + offset[c];
  const u32 mode = gen[81];
  *hasDir = mode == 1 || mode == 2;
  dir[0] = dir[1] = 0.0f;
  if (*hasDir) {
    dir[0] = offset[0], dir[1] = offset[1];
    const f32 length = ZeMath::sqrt(dir[0] * dir[0] + dir[1] * dir[1]);
    // A spawn at the centre has no direction; the length test skips the division and leaves the
    // vector near zero.
    if (length >= 1.1920929e-7f) dir[0] /= length, dir[1] /= length;
    if (mode == 2) dir[0] = -dir[0], dir[1] = -dir[1];
  }
}

namespace {
// The heading of an angle, blended toward the spawn direction by b.
void headingOf(f32 angle, const f32 dir[2], bool blend, f32 b, f32 out[2]) {
  f32 s, c;
  sinCosTable(angle, &s, &c);
  out[0] = c, out[1] = s;
  if (blend) {
    // The mix is not normalised again, so opposing directions shorten the heading and with it the
    // speed: (1, 0) and (0, 1) at b = 0.5 give (0.5, 0.5), a length of about 0.71.
    out[0] = (1.0f - b) * c + b * dir[0];
    out[1] = (1.0f - b) * s + b * dir[1];
  }
}
}  // namespace

void uEffect2D::initPolarMotion(Generator& g, Particle* p, const f32 dir[2], bool hasDir) {
  auto* m = g.motion<MotionPolar>(p);
  const u8* block = g.mpBlock[3];
  f32 angle;
  bool angleEveryStep = false;
  if (const u8* curve = curveOf(block, 32)) {
    m->mAngleWeight = randomUnit();
    angle = EffectCurve::evalFloatBlock(curve, curveInput(getU32(curve), g, p), m->mAngleWeight);
    if (everyStep(curve)) p->mFlags |= kPartAngleCurve, angleEveryStep = true;
  } else {
    angle = pickFloat(block);
  }
  // An angle curve that runs in each step rules out the blend, since updateMotion rebuilds the
  // heading from the angle alone. The blend factor is then not drawn either, which shifts the
  // draws that follow.
  const bool blend = hasDir && !angleEveryStep;
  const f32 b = blend ? pickFloat(g.mpBlock[0] + 88) : 0.0f;
  f32 heading[2];
  headingOf(angle, dir, blend, b, heading);
  if (const u8* curve = curveOf(block, 36)) {
    m->mSpeedWeight = randomUnit();
    m->mSpeed = EffectCurve::evalFloatBlock(curve, curveInput(getU32(curve), g, p), m->mSpeedWeight);
    if (everyStep(curve)) p->mFlags |= kPartSpeedCurve;
  } else {
    m->mSpeed = pickFloat(block + 8);
  }
  m->mAccel = pickFloat(block + 48);
  m->mDriftAccel[0] = pickFloat(block + 16);
  m->mDriftAccel[1] = pickFloat(block + 24);
  m->mDrift[0] = m->mDrift[1] = 0.0f;
  if (const u8* curve = curveOf(block, 40)) {
    // Component 1 is drawn before component 0; initAppearance does the same for the scale.
    m->mDriftWeight[1] = randomUnit();
    m->mDriftWeight[0] = randomUnit();
    EffectCurve::evalFloat2Block(curve, curveInput(getU32(curve), g, p), m->mDriftWeight, m->mDrift);
    if (everyStep(curve)) p->mFlags |= kPartDriftCurve;
  }
  for (u32 c = 0; c < 2; ++c) {
    m->mVelocity[c] = m->mSpeed * heading[c];
    // Fixed along the spawn heading; a later change of angle by the curve does not turn the
    // acceleration.
    m->mAccelVec[c] = m->mAccel * heading[c];
  }
}

void uEffect2D::initLinearMotion(Generator& g, Particle* p, const f32 dir[2], bool hasDir) {
  auto* m = g.motion<MotionLinear>(p);
  const u8* block = g.mpBlock[3];
  const f32 angle = pickFloat(block);
  const f32 b = hasDir ? pickFloat(g.mpBlock[0] + 88) : 0.0f;
  f32 heading[2];
  headingOf(angle, dir, hasDir, b, heading);
  m->mSpeed = pickFloat(block + 8);
  m->mDamping = pickFloat(block + 48);
  m->mAccelChange[0] = pickFloat(block + 16);
  m->mAccelChange[1] = pickFloat(block + 24);
  // Acceleration starts at zero and builds up by mAccelChange in each step, so the first step
  // moves by the plain velocity.
  for (u32 c = 0; c < 2; ++c) m->mVelocity[c] = m->mSpeed * heading[c], m->mAccel[c] = 0.0f;
}

void uEffect2D::pickFlipFlags(Particle* p, u16 blockFlags) {
  u16 flags = blockFlags;
  // A draw happens only when its enabling bit is set. It can add a flip bit but never removes one
  // that the block already has.
  if ((blockFlags & 0x800) && (randomWord() & 1)) flags |= 0x200;
  if ((blockFlags & 0x400) && (randomWord() & 0x10)) flags |= 0x100;
  p->mCounter.mFlags = flags;
}

void uEffect2D::setPassWords(Generator& g, Particle* p) {
  const u8* part = g.mpBlock[1];
  for (u32 pass = 0; pass < mPassNum && pass < 3; ++pass) {
    u32 flags = g.mPassFlags[pass];
    // The three added values share no bits with those startGenerator stores in mPassFlags, so
    // adding works like a bitwise or. pickFlipFlags must have run before this.
    if (p->mCounter.mFlags & 0x200) flags += 0x4000;
    if (p->mCounter.mFlags & 0x100) flags += 0x2000;
    if (p->mCounter.mFlags & 0x1000) flags += 0x8000;
    const u32 w = getU32(part + 8 * pass + 4);
    // The low byte moves up to bits 8 to 15 and bits 8 to 10 move down to bits 5 to 7: 0x0305
    // becomes 0x0560.
    p->mPassWords[pass][0] = ((w & 0xFF) << 8) | ((w >> 3) & 0xE0);
    p->mPassWords[pass][1] = flags;
  }
}

void uEffect2D::initAppearance(Generator& g, Particle* p, f32 lifeWeight) {
  const u8* part = g.mpBlock[1];
  pickFlipFlags(p, getU16(part + kFieldCounterFlags));
  const auto pickByte = [this](const u8* pair) {
    // Drawn even when the range is 0, so the number of draws does not depend on the data. A pair
    // of 2 and 3 gives 2 to 5, both ends included.
    const u32 w = randomWord();
    return pair[1] == 0 ? u32(pair[0]) : u32(pair[0]) + w % (u32(pair[1]) + 1);
  };
  f32 start;
  if (const u8* curve = curveOf(part, kFieldFrameCurve)) {
    const f32 r = randomUnit();
    p->mCurveWeight[2] = r;
    const f32 value = EffectCurve::evalFloatBlock(curve, curveInput(getU32(curve), g, p), r);
    // Bit 0 of the frame mode makes the curve drive the playback speed, with the start frame still
    // picked at random; otherwise the curve gives the frame itself and no start frame is drawn.
    if (part[kFieldFrameMode] & 1) {
      start = f32(pickByte(part + kFieldStartFrame));
      p->mCounter.mSpeed = std::max(0.0f, value);
    } else {
      // The inner max keeps the upper bound from falling below the lower one, which std::clamp
      // does not allow.
      start = std::clamp(value, 0.0f, std::max(0.0f, partF32(part, kFieldHighestFrame)));
      p->mCounter.mSpeed = partF32(part, kFieldFrameSpeed);
    }
    if (everyStep(curve)) {
      p->mFlags |= kPartFrameCurve;
      p->mCounter.mFlags |= 0x8001;
    }
  } else {
    start = f32(pickByte(part + kFieldStartFrame));
    p->mCounter.mSpeed = partF32(part, kFieldFrameSpeed);
  }
  p->mCounter.mSequence = u16(pickByte(part + kFieldAnim));
  rEffectAnim::Sequence s;
  const rEffectAnim* anim = animOf(g);
  // Without an animation or a matching sequence the particle counts as having one frame. The next
  // line guards a count of 0, which would otherwise wrap to 65535.
  p->mCounter.mCount = anim && anim->getSequence(p->mCounter.mSequence, &s) ? s.mFrameNum : 1;
  p->mCounter.mLast = u16(p->mCounter.mCount ? p->mCounter.mCount - 1 : 0);
  p->mCounter.mFrame = p->mFrame[0] = p->mFrame[1] = start;
  setPassWords(g, p);
  if (const u8* curve = curveOf(part, kFieldAlphaCurve)) {
    const f32 r = randomUnit();
    p->mCurveWeight[0] = r;
    p->mAlpha =
        std::clamp(EffectCurve::evalFloatBlock(curve, curveInput(getU32(curve), g, p), r), 0.0f, 127.0f);
    if (everyStep(curve)) p->mFlags |= kPartAlphaCurve;
  } else {
    p->mAlpha = pickFloat(part + kFieldAlpha);
  }
  p->mAlphaCopy[0] = p->mAlphaCopy[1] = p->mAlpha;
  if (const u8* curve = curveOf(part, kFieldColourCurve)) {
    const f32 r = randomUnit();
    p->mCurveWeight[1] = r;
    p->mBaseColor = colourOfCurve(curve, curveInput(getU32(curve), g, p), r);
    if (everyStep(curve)) p->mFlags |= kPartColourCurve;
  } else {
    p->mBaseColor = pickBaseColor(part);
  }
  // mBaseColor stays unweighted, so each step scales from the original colour and the fades do not
  // compound.
  p->mColor[0] = p->mColor[1] = applyLifeWeight(p->mBaseColor, g.mKind[2], lifeWeight);
  bool sizeEveryStep = false;
  if (const u8* curve = curveOf(part, kFieldSizeCurve)) {
    const f32 r = randomUnit();
    p->mSize = std::max(0.0f, EffectCurve::evalFloatBlock(curve, curveInput(getU32(curve), g, p), r));
    if (everyStep(curve)) {
      p->mFlags |= kPartSizeCurve;
      // With a curve in each step this field holds the curve's random weight, not a change per
      // step; kPartSizeStep then stays clear, so it is never added to the size.
      p->mSizeChange = r;
      sizeEveryStep = true;
    }
  } else {
    p->mSize = pickFloat(part + kFieldSize);
  }
  if (!sizeEveryStep) {
    p->mSizeChange = pickFloat(part + kFieldSizeChange);
    // The flag also enables the death test on size in updateParticle, so a particle with no size
    // change is not ended for having size 0.
    if (p->mSizeChange != 0.0f) p->mFlags |= kPartSizeStep;
  }
  bool scaleEveryStep = false;
  if (const u8* curve = curveOf(part, kFieldScaleCurve)) {
    f32 w[2];
    w[1] = randomUnit();
    w[0] = randomUnit();
    EffectCurve::evalFloat2Block(curve, curveInput(getU32(curve), g, p), w, p->mScale);
    p->mScale[0] = std::max(0.0f, p->mScale[0]);
    p->mScale[1] = std::max(0.0f, p->mScale[1]);
    if (everyStep(curve)) {
      p->mFlags |= kPartScaleCurve;
      // The same double use as mSizeChange: these hold curve weights while kPartScaleCurve is set.
      p->mScaleChange[0] = w[0], p->mScaleChange[1] = w[1];
      scaleEveryStep = true;
    }
  } else {
    p->mScale[1] = pickFloat(part + kFieldScaleY);
    p->mScale[0] = pickFloat(part + kFieldScaleX);
  }
  if (!scaleEveryStep) {
    p->mScaleChange[1] = pickFloat(part + kFieldScaleYChange);
    p->mScaleChange[0] = pickFloat(part + kFieldScaleXChange);
    // Set even when both changes are 0, unlike the size flag, so a particle whose scale is 0 on
    // either axis ends in its first step.
    p->mFlags |= kPartScaleStep;
  }
  p->mWidth[0] = p->mWidth[1] = p->mScale[0] * p->mSize;
  p->mHeight[0] = p->mHeight[1] = p->mScale[1] * p->mSize;
  p->mRotation[0] = p->mRotation[1] = pickFloat(part + kFieldRotation);
  p->mRotationChange = pickFloat(part + kFieldRotationChange);
}

void uEffect2D::initParticle(Generator& g, Particle* p) {
  f32 lifeWeight = 1.0f;
  // Life comes first because its draws lead the sequence and because initAppearance needs the
  // starting weight for the first colour.
  if (g.mLifeArea) {
    if (g.mKind[2] == 1 || g.mKind[2] == 2)
      initEnvelope(g, p);
    else
      initLifeCurve(g, p);
    lifeWeight = g.life(p)->mWeight;
  }
  f32 offset[2], dir[2];
  bool hasDir;
  spawnOffset(g, p, offset, dir, &hasDir);
  switch (g.mKind[3]) {
    case 0: {
      auto* m = g.motion<MotionOffset>(p);
      // Only the offset is stored; updateMotion adds it to the generator's current origin, so
      // these particles follow the unit as it moves.
      m->mOffset[0] = offset[0], m->mOffset[1] = offset[1];
      break;
    }
    case 1:
      if (g.mpBlock[3]) initPolarMotion(g, p, dir, hasDir);
      break;
    case 2:
      if (g.mpBlock[3]) initLinearMotion(g, p, dir, hasDir);
      break;
    default:
      break;
  }
  initAppearance(g, p, lifeWeight);
}

// ---- The step

void uEffect2D::updateMotion(Generator& g, Particle* p) {
  const u32 c = p->cur(), v = p->prev();
  f32* pos = p->mPos[c];
  // Starts from the previous slot, so a kind without motion, or one whose block is missing, stays
  // where it was.
  pos[0] = p->mPos[v][0], pos[1] = p->mPos[v][1];
  const u8* block = g.mpBlock[3];
  switch (g.mKind[3]) {
    case 0: {
      const auto* m = g.motion<MotionOffset>(p);
      pos[0] = g.mOrigin[0] + m->mOffset[0];
      pos[1] = g.mOrigin[1] + m->mOffset[1];
      break;
    }
    case 1: {
      if (!block) break;
      auto* m = g.motion<MotionPolar>(p);
      // The move below uses the values from before this step; what the curves and accelerations
      // produce here takes effect in the next step.
      const f32 velocity[2] = {m->mVelocity[0], m->mVelocity[1]};
      const f32 drift[2] = {m->mDrift[0], m->mDrift[1]};
      if (p->mFlags & kPartAngleCurve) {
        const u8* curve = curveOf(block, 32);
        const f32 angle =
            EffectCurve::evalFloatBlock(curve, curveInput(getU32(curve), g, p), m->mAngleWeight);
        f32 heading[2];
        headingOf(angle, nullptr, false, 0.0f, heading);
        if (p->mFlags & kPartSpeedCurve) {
          const u8* speed = curveOf(block, 36);
          m->mSpeed = EffectCurve::evalFloatBlock(speed, curveInput(getU32(speed), g, p), m->mSpeedWeight);
        }
        m->mVelocity[0] = m->mSpeed * heading[0], m->mVelocity[1] = m->mSpeed * heading[1];
      } else if (p->mFlags & kPartSpeedCurve) {
        const u8* speed = curveOf(block, 36);
        m->mSpeed = EffectCurve::evalFloatBlock(speed, curveInput(getU32(speed), g, p), m->mSpeedWeight);
        // With a speed curve alone, the direction comes from the current velocity and only its
        // length is replaced. A velocity near zero skips the division.
        f32 d[2] = {m->mVelocity[0], m->mVelocity[1]};
        const f32 length = ZeMath::sqrt(d[0] * d[0] + d[1] * d[1]);
        if (length >= 1.1920929e-7f) d[0] /= length, d[1] /= length;
        m->mVelocity[0] = m->mSpeed * d[0], m->mVelocity[1] = m->mSpeed * d[1];
      }
      if (p->mFlags & kPartDriftCurve) {
        const u8* curve = curveOf(block, 40);
        // Overwrites the drift, so with this curve the drift acceleration adds one step's worth to
        // the curve's value and does not build up.
        EffectCurve::evalFloat2Block(curve, curveInput(getU32(curve), g, p), m->mDriftWeight, m->mDrift);
      }
      for (u32 k = 0; k < 2; ++k) {
        m->mVelocity[k] += m->mAccelVec[k];
        m->mDrift[k] += m->mDriftAccel[k];
        pos[k] += velocity[k] + drift[k];
      }
      break;
    }
    case 2: {
      if (!block) break;
      auto* m = g.motion<MotionLinear>(p);
      for (u32 k = 0; k < 2; ++k) {
        // With velocity 2, damping 0.5, and acceleration starting at 0 and growing by 1, the moves
        // are 2, 2 and 3: damping acts on the velocity carried over, after the move.
        const f32 next = m->mVelocity[k] + m->mAccel[k];
        pos[k] += next;
        m->mVelocity[k] = m->mDamping * next;
        m->mAccel[k] += m->mAccelChange[k];
      }
      break;
    }
    default:
      break;
  }
}

// Returns 0 when the colour needs no weight, 1 when the weight must be applied and 2 when the life
// is over. A fade-in of 4 gives 0.25, 0.5, 0.75, 1; a fade-out of 4 gives 0.75, 0.5, 0.25, 0.
u32 uEffect2D::updateEnvelope(Generator& g, LifeState* life, f32* weight) {
  // Needs both the generator's bit and the particle's, so clearing the generator's bit releases
  // its particles together.
  const bool sustained = (g.mBits & kBitsSustain) && (life->mSustain & 1);
  const auto toFadeOut = [life] {
    if (life->mFadeOut == 0) {
      life->mState = LifeState::kOver;
      return false;
    }
    life->mState = LifeState::kFadeOut;
    life->mCounter = life->mFadeOut;
    return true;
  };
  switch (life->mState) {
    case LifeState::kFadeIn:
      ++life->mCounter;
      if (life->mCounter < life->mFadeIn) {
        *weight = life->mWeight = f32(life->mCounter) / f32(life->mFadeIn);
        return 1;
      }
      *weight = life->mWeight = 1.0f;
      if (life->mHold != 0) {
        life->mState = LifeState::kHold;
        life->mCounter = life->mHold;
      } else if (sustained) {
        life->mState = LifeState::kHold;
        // A sustained hold leaves mCounter alone. With no hold length of its own, the 1 makes the
        // hold end on the first step after sustain is released.
        life->mCounter = 1;
      } else {
        toFadeOut();
      }
      return life->mState == LifeState::kOver ? 2 : 1;
    case LifeState::kHold: {
      bool ended;
      if (sustained)
        ended = life->mSustainLimit != 0 && --life->mSustainLimit == 0;
      else
        ended = life->mCounter == 0 || --life->mCounter == 0;
      *weight = life->mWeight;
      // Without a fade-out the particle ends straight from the hold, in this same step.
      if (ended && !toFadeOut()) return 2;
      return 0;
    }
    case LifeState::kFadeOut:
      if (life->mCounter != 0) --life->mCounter;
      if (life->mCounter != 0) {
        *weight = life->mWeight = f32(life->mCounter) / f32(life->mFadeOut);
        return 1;
      }
      *weight = life->mWeight = 0.0f;
      life->mState = LifeState::kOver;
      return 2;
    default:
      *weight = life->mWeight;
      return 2;
  }
}

u32 uEffect2D::updateLifeCurve(Generator& g, Particle* p, LifeState* life, f32* weight) {
  if (!(p->mFlags & kPartLifeCurve)) {
    *weight = life->mWeight;
    return 0;
  }
  const u8* curve = g.mpBlock[2];
  const u32 header = getU32(curve);
  const u32 input = curveInput(header, g, p);
  *weight = life->mWeight = std::max(0.0f, EffectCurve::evalFloatBlock(curve, input, life->mCurveWeight));
  const u32 n = header & 0xFF;
  // The low byte of the header is the number of keys, and each key begins with its frame; for 3
  // keys the last frame is read at 4 + 2 * kFloatKeySize.
  const u32 lastFrame = n ? getU32(curve + 4 + (n - 1) * EffectCurve::kFloatKeySize) : 0;
  // Life ends only at or past the last key and with a weight of 0, so a dip to 0 earlier on does
  // not end it, nor does a curve that finishes above 0. Bit 30 turns this ending off.
  if (!((header >> 30) & 1) && input >= lastFrame && *weight == 0.0f) return 2;
  return 1;
}

u32 uEffect2D::updateLife(Generator& g, Particle* p, f32* weight) {
  *weight = 1.0f;
  // Without a life state the weight stays 1 and this test never ends the particle.
  LifeState* life = g.life(p);
  if (!life) return 0;
  if (g.mKind[2] == 1 || g.mKind[2] == 2) return updateEnvelope(g, life, weight);
  return updateLifeCurve(g, p, life, weight);
}

void uEffect2D::updateParticle(Generator& g, Particle* p) {
  const u32 c = p->cur(), v = p->prev();
  const u8* part = g.mpBlock[1];
  updateMotion(g, p);
  f32 weight;
  const u32 life = updateLife(g, p, &weight);
  bool alive = life != 2;
  if (p->mFlags & kPartFrameCurve) {
    const u8* curve = curveOf(part, kFieldFrameCurve);
    const f32 value = EffectCurve::evalFloatBlock(curve, curveInput(getU32(curve), g, p), p->mCurveWeight[2]);
    if (part[kFieldFrameMode] & 1) {
      p->mCounter.mSpeed = std::max(0.0f, value);
      // advance() stands on the left so that it runs even when life has already ended; the other
      // order would skip it and leave the counter behind for this last step.
      alive = p->mCounter.advance() && alive;
    } else {
      const f32 highest = std::max(0.0f, partF32(part, kFieldHighestFrame));
      alive = p->mCounter.setFrame(std::clamp(value, 0.0f, highest)) && alive;
    }
  } else {
    alive = p->mCounter.advance() && alive;
  }
  p->mFrame[c] = p->mCounter.mFrame;
  if (p->mFlags & kPartAlphaCurve) {
    const u8* curve = curveOf(part, kFieldAlphaCurve);
    p->mAlpha =
        std::clamp(EffectCurve::evalFloatBlock(curve, curveInput(getU32(curve), g, p), p->mCurveWeight[0]),
                   0.0f, 127.0f);
  }
  p->mAlphaCopy[c] = p->mAlpha;
  if (p->mFlags & kPartColourCurve) {
    const u8* curve = curveOf(part, kFieldColourCurve);
    p->mBaseColor = colourOfCurve(curve, curveInput(getU32(curve), g, p), p->mCurveWeight[1]);
  }
  // Only a result of 1 scales the colour; during a hold and in the final step the base colour is
  // written as it is.
  p->mColor[c] = life == 1 ? applyLifeWeight(p->mBaseColor, g.mKind[2], weight) : p->mBaseColor;
  if (p->mFlags & kPartSizeCurve) {
    const u8* curve = curveOf(part, kFieldSizeCurve);
    p->mSize =
        std::max(0.0f, EffectCurve::evalFloatBlock(curve, curveInput(getU32(curve), g, p), p->mSizeChange));
  }
  if (p->mFlags & kPartSizeStep) {
    p->mSize += p->mSizeChange;
    // Size 10 with a change of -4 goes 6, 2, -2 and ends in the third step. The scale step below
    // ends the particle as soon as either axis reaches 0.
    if (p->mSize <= 0.0f) alive = false;
  }
  if (p->mFlags & kPartScaleCurve) {
    const u8* curve = curveOf(part, kFieldScaleCurve);
    EffectCurve::evalFloat2Block(curve, curveInput(getU32(curve), g, p), p->mScaleChange, p->mScale);
    p->mScale[0] = std::max(0.0f, p->mScale[0]);
    p->mScale[1] = std::max(0.0f, p->mScale[1]);
  }
  if (p->mFlags & kPartScaleStep) {
    p->mScale[0] += p->mScaleChange[0];
    p->mScale[1] += p->mScaleChange[1];
    if (p->mScale[0] <= 0.0f || p->mScale[1] <= 0.0f) alive = false;
  }
  p->mWidth[c] = p->mScale[0] * p->mSize;
  p->mHeight[c] = p->mScale[1] * p->mSize;
  p->mRotation[c] = p->mRotation[v] + p->mRotationChange;
  // Cleared only after the current slot is fully written; updateParticles tests the bit right
  // after this call and retires the particle.
  if (!alive) p->mAge &= ~kAlive;
}
