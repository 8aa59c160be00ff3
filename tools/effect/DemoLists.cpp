// The demo tree's particle lists and their one-cell animation.
#include "tools/effect/DemoLists.h"

#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"
#include "tools/effect/EffectKit.h"
#include "tools/effect/EflBuilder.h"

namespace effectkit {

namespace {

using GF = uEffectVFR::GeneratorField;
using SF = uEffectVFR::SpawnField;
using BF = uEffectVFR::BirthField;
using PF = uEffectVFR::ParticleField;
using LF = rEffectList::Field;

// Particle block fields of the billboard's birth: the draw word (blend
// operation, source and destination factors in bits 24-26, 16-19, 20-23),
// the size and its speed (base, range), the colour range's two ends.
constexpr u32 kDrawWord = 16, kSize = 32, kSizeSpeed = 40, kColourRange = 72;
// Source SRC_ALPHA (4); destination ONE (1) or INV_SRC_ALPHA (5).
constexpr u32 kDrawAdded = (1u << 20) | (4u << 16), kDrawBlended = (5u << 20) | (4u << 16);
// The GPU batch's block lays the same word otherwise: the operation in bits
// 16-18, the source in 24-27, the destination in 20-23. The billboards'
// word read there is the maximum operation, which takes no alpha: a
// mote drew as its cell's whole pale square.
constexpr u32 kGpuDrawAdded = (4u << 24) | (1u << 20), kGpuDrawBlended = (4u << 24) | (5u << 20);
// Motion block fields of kind 1: the axis word (base axis in bits 8-11, the
// child block's offset in its high half), the speed and gravity pairs.
constexpr u32 kMotionFlags = 0, kAxisWord = 4, kChildWord = 6, kSpeed = 40, kGravity = 48;
constexpr u8 kFollowAndRide = 0x8;
constexpr u32 kAxisPlusY = 2;
constexpr u32 kMotionSize = 192, kChildSize = 176;
// Collision block fields: hit mode, radius, the bounce count and the
// restitution (base, range).
constexpr u32 kHitMode = 0, kRadius = 8, kHitOwner = 24, kBounces = 36, kRestitution = 40;
constexpr f32 kCollisionRadius = 1.0f;

}  // namespace

namespace {

// The cylinder about x: x = base + drawn x range, y and z on its radii.
constexpr u8 kShapeLineX = 4;

// A generator block: masks all on, one burst of `count` a step for `steps`
// steps, at unit scale, the spawn shape and direction, and the sound.
u32 writeGenerator(EflBuilder& b, const BurstList& s) {
  const u32 gen = b.addBlock(GF::kSize);
  b.putU32(gen + 0, 0xFFFFFFFFu);
  b.putU32(gen + 4, 0xFFFFFFFFu);
  b.putU16(gen + GF::kCapacity, s.capacity ? s.capacity : u16(s.count * s.steps));
  // One burst of `count` a step for `steps` steps, then the generator ends.
  b.putU16(gen + GF::kEmitPair, s.count);
  b.putU16(gen + GF::kRepeatPair, 1);
  b.putU16(gen + GF::kEmitPhase, s.steps);
  b.putU32(gen + GF::kOptions, GF::kKeepCapacity);
  b.putF32(gen + GF::kSizeFactor, 1.0f);
  b.putU32(gen + GF::kJoint, u32(s.joint));
  for (u32 a = 0; a < 3; ++a) b.putF32(gen + GF::kFixedPos + 4 * a, s.at[a]);
  if (s.repeats) b.data()[gen + GF::kFinishOption] = 0x2;
  for (u32 a = 0; a < 3; ++a) b.putF32(gen + GF::kBaseScale + 8 * a, 1.0f);
  b.putF32(gen + GF::kFixedQuat + 12, 1.0f);
  b.putF32(gen + GF::kHoldQuat + 12, 1.0f);
  if (s.line > 0.0f) {
    // The cylinder about x with no radii: x drawn from -line to 0.
    b.putF32(gen + SF::kShapeSize, -s.line);
    b.putF32(gen + SF::kShapeSize + 4, s.line);
    b.data()[gen + SF::kShapeType] = kShapeLineX;
  } else {
    // The shape's radii drawn from 0 to the radius on each axis.
    for (u32 a = 0; a < 3; ++a) b.putF32(gen + SF::kShapeSize + 8 * a + 4, s.radius);
    b.data()[gen + SF::kShapeType] = s.shape;
  }
  b.data()[gen + SF::kDirectionMode] = s.directionMode;
  // The spawn direction whole, no share of the base axis.
  b.putF32(gen + BF::kDirectionWeight, 1.0f);
  if (s.soundSet) {
    b.putPath(gen + LF::kGenSound, s.soundSet);
    b.putU16(gen + GF::kSoundNo, s.soundNo);
    b.data()[gen + uEffectVFR::kSoundFlags] = s.soundAtPlace ? 1 : 0;
  }
  return gen;
}

// A motion block of kind 1: thrown along +Y (or the spawn direction) at the
// speed, falling by the gravity, with the collision block when it collides.
u32 writeMotion(EflBuilder& b, const BurstList& s) {
  const u32 motion = b.addBlock(kMotionSize);
  if (s.rides) b.data()[motion + kMotionFlags] = kFollowAndRide;
  b.putU32(motion + kAxisWord, kAxisPlusY << 8);
  b.putF32(motion + kSpeed, s.speed);
  b.putF32(motion + kSpeed + 4, s.speedRange);
  b.putF32(motion + kGravity, s.gravity);
  if (s.collides) {
    const u32 child = b.addBlock(kChildSize);
    b.putU16(motion + kChildWord, u16(child - motion));
    b.data()[child + kHitMode] = s.hitMode;
    b.putF32(child + kRadius, kCollisionRadius);
    b.putU16(child + kBounces, s.bounces);
    b.putF32(child + kRestitution, s.restitution);
    if (s.hitList) {
      // Every entry of the hit's list plays: its generator and material
      // masks (else the struck surface's word picks the entries).
      b.putPath(child + LF::kChildListB, s.hitList);
      b.putU32(child + kHitOwner, 0xFFFFFFFFu);
      b.putU32(child + kHitOwner + 4, 0xFFFFFFFFu);
    }
  }
  return motion;
}

// The chain word and parameters of a streak or wisp (particle type 1).
using CF = uEffectVFR::ChainField;
using SDF = uEffectVFR::StrandField;
constexpr u32 kChainWord = 368, kChainParams = 432;
constexpr u32 kChainBlockSize = kChainParams + uEffectVFR::ChainParamField::kSize;
// The width ramp of the draw (the chain word's byte 4: a linear blend from
// width A at the head to width B at the tail), which also puts width B in
// use.
constexpr u8 kLinearWidthRamp = 0x01;
// Chain kinds: the trail of the last places, the rope hanging from the
// particle.
constexpr u8 kTrail = 0, kRope = 3;
// The draw flag that keys each primitive by its own depth.
constexpr u32 kKeyPerPrimitive = 0x1, kKeyClampNegative = 0x40;

// Particle type 1's own fields: its chain of `points` by `kind`, width A at
// the head and width B at the tail (each times the particle's size).
void writeChainFields(EflBuilder& b, u32 part, u8 kind, u8 points, f32 widthA, f32 widthB) {
  b.data()[part + kChainWord + CF::kShape] = kind;
  b.data()[part + kChainWord + CF::kPointNum] = points;
  b.data()[part + kChainWord + CF::kSecondWidth] = kLinearWidthRamp;
  b.putF32(part + CF::kWidthA, widthA);
  b.putF32(part + CF::kWidthB, widthB);
}

// The wisp's entry: one particle riding the muzzle, from which a rope
// rises (its strand: +Y at the start, drift by the wind), for as long as the
// smoke lasts.
void writeWispEntry(EflBuilder& b, const BurstList& smoke, u32 entry) {
  BurstList s;
  s.joint = smoke.joint;
  s.rides = true;
  s.count = 1, s.steps = 1;
  const u32 gen = writeGenerator(b, s);
  const u32 part = b.addBlock(kChainBlockSize);
  b.data()[part + PF::kPassBits] = 1;
  b.data()[part + PF::kAxisCode] = 6;
  b.putU32(part + kDrawWord, kDrawBlended);
  b.putF32(part + kSize, 1.0f);
  b.putU32(part + kColourRange, smoke.colour & 0x80FFFFFFu);
  b.putU32(part + kColourRange + 4, smoke.colour & 0x80FFFFFFu);
  b.putPath(part + LF::kPartTex0, smoke.texture);
  b.putPath(part + LF::kPartAnim, kDemoCellAnim);
  writeChainFields(b, part, kRope, kWispPoints, kWispWidth, 2.0f * kWispWidth);
  const u32 strand = part + kChainParams;
  b.putU32(strand + SDF::kFlags, SDF::kDrift);
  b.putU16(strand + SDF::kCodes, u16(kAxisPlusY));
  b.putU16(strand + SDF::kIterations, 8);
  b.putF32(strand + SDF::kLength, kWispLength);
  b.putF32(strand + SDF::kWeight, 0.4f);
  b.putF32(strand + SDF::kDamping, 0.7f);
  b.putF32(strand + SDF::kStiffness, 0.5f);
  b.putF32(strand + SDF::kDriftStrength, 1.0f);
  const u32 fade = b.addBlock(16);
  b.putU16(fade + 0, 2);
  b.putU16(fade + 4, 16);
  b.putU16(fade + 8, 10);
  const u32 motion = writeMotion(b, s);
  b.setEntry(entry, EflBuilder::typed(gen, 2), EflBuilder::typed(part, 1), EflBuilder::typed(fade, 1),
             EflBuilder::typed(motion, 1));
}

// The burst's entry `entry`, and the wisp's after it.
void writeBurstEntry(EflBuilder& b, const BurstList& s, u32 entry = 0) {
  b.mBaseFps = s.baseFps;
  const u32 gen = writeGenerator(b, s);

  const u32 part = b.addBlock(s.streakPoints ? kChainBlockSize : PF::kMinSize);
  b.data()[part + PF::kPassBits] = 1;  // the ordinary pass
  b.data()[part + PF::kAxisCode] = 6;
  const u32 added = s.gpu ? kGpuDrawAdded : kDrawAdded, blended = s.gpu ? kGpuDrawBlended : kDrawBlended;
  b.putU32(part + kDrawWord, s.additive ? added : blended);
  b.putF32(part + kSize, s.size);
  b.putF32(part + kSize + 4, s.sizeRange);
  b.putF32(part + kSizeSpeed, s.growth);
  b.putU32(part + kColourRange, s.colour);
  b.putU32(part + kColourRange + 4, s.colour);
  // The GPU batch takes its texture and cells from the second paths.
  b.putPath(part + (s.gpu ? LF::kPartTexAlt : LF::kPartTex0), s.texture);
  b.putPath(part + (s.gpu ? LF::kPartAnimAlt : LF::kPartAnim), kDemoCellAnim);

  const u32 fade = b.addBlock(16);
  b.putU16(fade + 0, s.fadeIn);
  b.putU16(fade + 4, s.hold);
  b.putU16(fade + 6, s.holdRange);
  b.putU16(fade + 8, s.fadeOut);

  // A streak's width is its size's share: width A at the head. Each streak
  // is sorted by its own depth (a rain's emitter may stand behind the view).
  if (s.streakPoints) {
    writeChainFields(b, part, kTrail, s.streakPoints, s.streakWidth / s.size, 0.0f);
    b.putU32(part + PF::kOption, kKeyPerPrimitive);
  }
  // The GPU batch sorts by its emitter, which a view among the points may
  // have behind it: a key behind the camera counts as the nearest.
  if (s.gpu) b.putU32(part + PF::kOption, kKeyClampNegative);

  const u32 motion = writeMotion(b, s);
  // Emission mode 1 (single) or 2 (phases), particle type 0 or 1, fade kind
  // 1 (alpha), motion kind 1.
  const u32 type = s.gpu ? 8 : s.streakPoints ? 1 : 0;
  b.setEntry(entry, EflBuilder::typed(gen, s.single ? 1 : 2), EflBuilder::typed(part, type),
             EflBuilder::typed(fade, 1), EflBuilder::typed(motion, 1));
  if (s.wisp) writeWispEntry(b, s, entry + 1);
}

// Particle block fields of the oriented quad (particle type 2): the quad
// word (plane mode in bits 0-3, the aim axis in 8-11, camera facing in
// 20-23), the Z angle's range, the half width and height, the corner
// scales.
constexpr u32 kAngleX = 368, kAngularSpeedX = 392;
constexpr u32 kValueA = 24, kQuadWord = 416, kAngleZ = 384, kHalfWidth = 432, kHalfHeight = 440, kCornerScales = 464,
              kQuadBlockSize = 480;
// The emitter relation that takes the reference's position only.
constexpr u32 kPlaceOnly = 2;
constexpr u32 kQuadInXYPlane = 4, kQuadNoAim = 6, kQuadFacesCamera = 1;
constexpr f32 kFullTurn = 6.2831853f, kQuarterTurn = 1.5707963f;

// The star of a muzzle flash: one oriented quad a shot, turned to a random
// angle in the view's plane, as long as the flash's sprites last.
void writeStarEntry(EflBuilder& b, const StarQuad& q, u32 entry) {
  BurstList s;
  s.joint = q.joint;
  s.hold = q.hold, s.fadeOut = q.fadeOut;
  const u32 gen = writeGenerator(b, s);
  // On the muzzle's place but not its turn: the camera alone turns the quad.
  b.putU32(gen + GF::kModeWord, kPlaceOnly << 4);
  const u32 part = b.addBlock(kQuadBlockSize);
  b.data()[part + PF::kPassBits] = 1;
  b.data()[part + PF::kAxisCode] = 6;
  b.putU32(part + kDrawWord, kDrawAdded);
  b.putF32(part + kValueA, 1.0f);  // the quad's brightness, 256 in its vertices
  b.putF32(part + kSize, 1.0f);    // the particle matrix's scale
  b.putU32(part + kColourRange, q.colour);
  b.putU32(part + kColourRange + 4, q.colour);
  b.putPath(part + LF::kPartTex0, q.texture);
  b.putPath(part + LF::kPartAnim, kDemoCellAnim);
  b.putU32(part + kQuadWord, kQuadInXYPlane | kQuadNoAim << 8 | kQuadFacesCamera << 20);
  b.putF32(part + kAngleZ + 4, kFullTurn);
  b.putF32(part + kHalfWidth, q.halfSize);
  b.putF32(part + kHalfHeight, q.halfSize);
  for (u32 i = 0; i < 4; ++i) b.putF32(part + kCornerScales + 4 * i, 1.0f);
  const u32 fade = b.addBlock(16);
  b.putU16(fade + 4, q.hold);
  b.putU16(fade + 8, q.fadeOut);
  const u32 motion = writeMotion(b, s);
  b.setEntry(entry, EflBuilder::typed(gen, 2), EflBuilder::typed(part, 2), EflBuilder::typed(fade, 1),
             EflBuilder::typed(motion, 1));
}

// Particle block fields of the screen flare (particle type 7): the word of
// the element count (low byte) and the direction's codes, the edge fade's
// margin, the elements from 272 (32 bytes each: sequence, frame, flags,
// the colour word, the pivot, size, place on the line, angle and spin).
constexpr u32 kFlareWord = 64, kFlareMarginAt = 66, kFlareFirst = 272, kFlareBytes = 32, kFlareBlockSize = 432;
constexpr u32 kFlareColour = 4, kFlarePivot = 8, kFlareSizeAt = 16, kFlareAlongAt = 20;
constexpr s32 kCellHalf = 32;

// The lens flare of a flash: one flare particle on the emitter for as long
// as the flash lasts, its elements of the flash's colour fading outward.
void writeFlareEntry(EflBuilder& b, const StarQuad& q, u32 entry) {
  BurstList s;
  s.joint = q.joint;
  s.hold = q.hold, s.fadeOut = q.fadeOut;
  const u32 gen = writeGenerator(b, s);
  b.putU32(gen + GF::kModeWord, kPlaceOnly << 4);
  const u32 part = b.addBlock(kFlareBlockSize);
  b.data()[part + PF::kPassBits] = 1;
  b.putU32(part + kFlareWord, kFlareElements | 6u << 8);
  b.putU16(part + kFlareMarginAt, kFlareMargin);
  b.putU32(part + kDrawWord, kDrawAdded);
  b.putF32(part + kValueA, 1.0f);
  b.putF32(part + kSize, 1.0f);
  b.putPath(part + LF::kPartTexAlt, q.texture);
  b.putPath(part + LF::kPartAnimAlt, kDemoCellAnim);
  for (u32 i = 0; i < kFlareElements; ++i) {
    const u32 e = part + kFlareFirst + kFlareBytes * i;
    // The outer elements fainter: a quarter less alpha each.
    const u32 alpha = 0xFFu - 0x40u * i;
    b.putU32(e + kFlareColour, (alpha << 24) | (q.colour & 0x00FFFFFFu));
    b.putU32(e + kFlarePivot, u32(kCellHalf));
    b.putU32(e + kFlarePivot + 4, u32(kCellHalf));
    b.putF32(e + kFlareSizeAt, kFlareSize[i]);
    b.putF32(e + kFlareAlongAt, kFlareAlong[i]);
  }
  const u32 fade = b.addBlock(16);
  b.putU16(fade + 4, q.hold);
  b.putU16(fade + 8, q.fadeOut);
  const u32 motion = writeMotion(b, s);
  b.setEntry(entry, EflBuilder::typed(gen, 2), EflBuilder::typed(part, 7), EflBuilder::typed(fade, 1),
             EflBuilder::typed(motion, 1));
}

// Particle block fields of the ribbon trail (particle type 15): the history
// length, the sub-steps a segment, the edge codes (axis in bits 0-3, the
// particle matrix's order and facing in 4-11), the split of the width about
// the particle and the width (base, range).
constexpr u32 kRibbonHistory = 368, kRibbonSteps = 371, kRibbonCodes = 372, kRibbonSplit = 380,
              kRibbonWidth = 448, kRibbonBlockSize = 480;

// A ribbon riding the emitter, its edges across the unit's +Y, for a second
// and a half (a child's flight is shorter; the trail then ends its unit).
void writeRibbonEntry(EflBuilder& b, u32 colour, u32 entry) {
  BurstList s;
  s.rides = true;
  s.hold = 90, s.fadeOut = 4;
  const u32 gen = writeGenerator(b, s);
  const u32 part = b.addBlock(kRibbonBlockSize);
  b.data()[part + PF::kPassBits] = 1;
  b.data()[part + PF::kAxisCode] = 6;
  b.putU32(part + kDrawWord, kDrawAdded);
  b.putF32(part + kValueA, 1.0f);
  b.putF32(part + kSize, 1.0f);
  b.putU32(part + kColourRange, colour);
  b.putU32(part + kColourRange + 4, colour);
  b.data()[part + kRibbonHistory] = kRicochetRibbonPoints;
  b.data()[part + kRibbonSteps] = kRicochetRibbonSteps;
  b.putU32(part + kRibbonCodes, kAxisPlusY | 6u << 8);  // facing 6: the emitter's turn kept
  b.putF32(part + kRibbonSplit, 0.5f);
  b.putF32(part + kRibbonWidth, kRicochetRibbonWidth);
  b.putU32(part + PF::kOption, kKeyPerPrimitive);
  const u32 fade = b.addBlock(16);
  b.putU16(fade + 4, s.hold);
  b.putU16(fade + 8, s.fadeOut);
  const u32 motion = writeMotion(b, s);
  b.setEntry(entry, EflBuilder::typed(gen, 2), EflBuilder::typed(part, 15), EflBuilder::typed(fade, 1),
             EflBuilder::typed(motion, 1));
}

// Particle block fields of the light (particle type 10): the ranges, the
// light's attribute word, group and diffuse factor.
constexpr u32 kRangeA = 80, kRangeB = 96, kLightAttr = 112, kLightGroup = 116, kLightDiffuse = 120,
              kLightBlockSize = 432;
// The light's attributes: its spherical-harmonic share (what the stage's
// surfaces take), per-pixel, and its range tested first.
constexpr u32 kLightSH = 0x02, kLightPerPixel = 0x08, kLightBounded = 0x40, kStageLightGroup = 3;

// A point light on the emitter for as long as its particle lives.
void writeLightEntry(EflBuilder& b, const FlashLight& l, u32 entry) {
  BurstList s;
  s.joint = l.joint;
  s.hold = l.steps, s.fadeOut = 1;
  const u32 gen = writeGenerator(b, s);
  b.putU32(gen + GF::kModeWord, kPlaceOnly << 4);
  const u32 part = b.addBlock(kLightBlockSize);
  b.data()[part + PF::kPassBits] = 1;
  b.data()[part + PF::kAxisCode] = 6;
  b.putF32(part + kValueA, 1.0f);
  b.putF32(part + kSize, 1.0f);
  b.putU32(part + kColourRange, l.colour);
  b.putU32(part + kColourRange + 4, l.colour);
  b.putF32(part + kRangeA, l.innerRange);
  b.putF32(part + kRangeB, l.range);
  b.putU32(part + kLightAttr, kLightSH | kLightPerPixel | kLightBounded);
  b.putU32(part + kLightGroup, kStageLightGroup);
  b.putF32(part + kLightDiffuse, 1.0f);
  const u32 fade = b.addBlock(16);
  b.putU16(fade + 4, l.steps);
  b.putU16(fade + 8, 1);
  const u32 motion = writeMotion(b, s);
  b.setEntry(entry, EflBuilder::typed(gen, 2), EflBuilder::typed(part, 10), EflBuilder::typed(fade, 1),
             EflBuilder::typed(motion, 1));
}

// Particle block fields of the shape band (particle type 6): the draw
// flags (bit 19 the soft border), the shape word (form in bits 0-3, the
// band's axis in 4-7, 8-15 the particle matrix's codes, bits 28-31 the
// view-angle fade), the segment and step counts, ranges and the textured
// forms' repeats, the scale and angle pairs, the four shape values' (base,
// range) pairs and their speeds (sizes A and B, offsets A and B), and the
// view-angle fade's angles and easing.
constexpr u32 kDrawFlags = 4, kShapeWord = 368, kSegCount = 384, kURepeat = 386, kSegLast = 390, kStepCount = 392,
              kVRepeat = 394, kStepLast = 398, kShapeScale = 400, kShapeAngles = 448, kFadeFull = 560, kFadeZero = 564,
              kFadeEase = 568, kShapeBlockSize = 608;
constexpr u32 kShapeValue[4] = {496, 504, 528, 536}, kShapeSpeed[4] = {512, 520, 544, 552};
constexpr u32 kSoftBorder = 0x80000, kViewAngleFade = 1;
// The particle matrix's facing code (bits 12-15): none, the band keeps its
// emitter's turn (else its X axis would be turned onto its flight).
constexpr u32 kKeepsTurn = 6;

// One shape band a shot: its form and counts, its four shape values and
// what each adds a step, its colour (128 is full) and its life.
struct ShapeEntry {
  s32 joint = -1;
  bool rides = false;
  u32 form = 0, axis = 1;
  const char* texture = nullptr;  // the textured forms' (odd) sheet
  u16 segments = 1, steps = 1, uRepeat = 0, vRepeat = 0;
  bool softBorder = false, additive = true;
  u32 colour = 0;
  f32 shape[4] = {0, 0, 0, 0};  // size A, size B, offset A, offset B
  f32 speed[4] = {0, 0, 0, 0};
  f32 angles[3] = {0, 0, 0};
  // The view-angle fade: whole up to `fadeFull` from the surface's normal,
  // gone from `fadeZero` on; both 0, none.
  f32 fadeFull = 0.0f, fadeZero = 0.0f;
  u16 fadeIn = 0, hold = 1, fadeOut = 1;
};

void writeShapeEntry(EflBuilder& b, const ShapeEntry& e, u32 entry) {
  BurstList s;
  s.joint = e.joint, s.rides = e.rides;
  s.fadeIn = e.fadeIn, s.hold = e.hold, s.fadeOut = e.fadeOut;
  const u32 gen = writeGenerator(b, s);
  const u32 part = b.addBlock(kShapeBlockSize);
  const bool fades = e.fadeZero > 0.0f;
  b.data()[part + PF::kPassBits] = 1;
  b.data()[part + PF::kAxisCode] = 6;
  if (e.softBorder) b.putU32(part + kDrawFlags, kSoftBorder);
  b.putU32(part + kDrawWord, e.additive ? kDrawAdded : kDrawBlended);
  b.putF32(part + kValueA, 1.0f);
  b.putF32(part + kSize, 1.0f);
  b.putU32(part + kColourRange, e.colour);
  b.putU32(part + kColourRange + 4, e.colour);
  if (e.texture) {
    b.putPath(part + LF::kPartTex0, e.texture);
    b.putPath(part + LF::kPartAnim, kDemoCellAnim);
  }
  b.putU32(part + kShapeWord, e.form | e.axis << 4 | kKeepsTurn << 12 | (fades ? kViewAngleFade << 28 : 0u));
  b.putU16(part + kSegCount, e.segments);
  b.putU16(part + kURepeat, e.uRepeat);
  b.putU16(part + kSegLast, u16(e.segments - 1));
  b.putU16(part + kStepCount, e.steps);
  b.putU16(part + kVRepeat, e.vRepeat);
  b.putU16(part + kStepLast, u16(e.steps - 1));
  for (u32 a = 0; a < 3; ++a) b.putF32(part + kShapeScale + 8 * a, 1.0f);
  for (u32 a = 0; a < 3; ++a) b.putF32(part + kShapeAngles + 8 * a, e.angles[a]);
  for (u32 i = 0; i < 4; ++i) {
    b.putF32(part + kShapeValue[i], e.shape[i]);
    b.putF32(part + kShapeSpeed[i], e.speed[i]);
  }
  if (fades) {
    b.putF32(part + kFadeFull, e.fadeFull);
    b.putF32(part + kFadeZero, e.fadeZero);
    b.putF32(part + kFadeEase + 4, 1.0f);
  }
  const u32 fade = b.addBlock(16);
  b.putU16(fade + 0, e.fadeIn);
  b.putU16(fade + 4, e.hold);
  b.putU16(fade + 8, e.fadeOut);
  const u32 motion = writeMotion(b, s);
  b.setEntry(entry, EflBuilder::typed(gen, 2), EflBuilder::typed(part, 6), EflBuilder::typed(fade, 1),
             EflBuilder::typed(motion, 1));
}

constexpr u32 kFormRing = 0, kFormRingTex = 1, kFormSphere = 2, kFormSphereTex = 3, kFormFlat = 4, kFormFlatTex = 5;
constexpr u32 kAxisX = 0, kAxisY = 1, kAxisZ = 2;

// The dust's ring: one flat annulus a shot about the emitter's +Y (the
// struck surface's normal, where the spawn turned it), just off the
// surface, its inner edge growing behind the outer. Added pale grey: it
// lightens what it lies on. Seen within 0.9 of the normal it is whole; it
// is gone from 1.45 on (edge-on it would be a line).
ShapeEntry dustRing() {
  ShapeEntry e;
  e.form = kFormRing, e.axis = kAxisY;
  e.hold = 8, e.fadeOut = 16;
  const f32 steps = f32(e.hold + e.fadeOut);
  e.colour = 0xC0605C54u;
  e.segments = kDustRingSegments;
  // Size A the inner radius, B the outer; the outer reaches its end as the
  // fade does.
  e.shape[0] = 0.5f * kDustRingStart, e.shape[1] = kDustRingStart, e.shape[2] = e.shape[3] = 0.5f;
  e.speed[0] = 0.7f * (kDustRingEnd - kDustRingStart) / steps, e.speed[1] = (kDustRingEnd - kDustRingStart) / steps;
  e.fadeFull = 0.9f, e.fadeZero = 1.45f;
  return e;
}

// The sparks' bubble: one sphere a shot on the hit, white, added, growing
// from radius 3 by 0.8 a step while it fades in a few frames (size A and
// offset A the radius, offset B 0: centred on the particle).
ShapeEntry sparkBubble() {
  ShapeEntry e;
  e.form = kFormSphere, e.axis = kAxisY;
  e.hold = 2, e.fadeOut = 6;
  e.colour = 0xA0808080u;
  e.segments = kSparkBubbleSegments, e.steps = kSparkBubbleSteps;
  e.shape[0] = e.shape[2] = 3.0f;
  e.speed[0] = e.speed[2] = 0.8f;
  return e;
}

// The muzzle's shape bands, in the muzzle's frame (the barrel down its -x,
// +y the top), riding it, out within the flash's frames (three steps).
// The cone: a ring band from radius 1 at the muzzle to 5 ten units out,
// the flame cell on each of its segments (from the muzzle down to its
// tip), its rims soft.
ShapeEntry muzzleCone() {
  ShapeEntry e;
  e.joint = kMuzzleJoint, e.rides = true;
  e.form = kFormRingTex, e.axis = kAxisX;
  e.texture = kFlameTexture;
  e.segments = kMuzzleConeSegments, e.steps = kMuzzleConeSteps, e.vRepeat = kMuzzleConeSteps - 1;
  e.softBorder = true;
  e.colour = 0xFF807870u;
  e.shape[0] = 1.0f, e.shape[1] = 5.0f, e.shape[2] = 0.0f, e.shape[3] = -kMuzzleConeLength;
  e.speed[1] = 1.0f, e.speed[3] = -2.0f;
  e.hold = 1, e.fadeOut = 2;
  return e;
}

// A side flame: a flat band along the barrel, from 4 wide at the muzzle to
// 12 wide 20 out (past the cone's tip), the flame cell stretched once over
// its 4 segments; turned by `roll` about the barrel (the two cross).
ShapeEntry sideFlame(f32 roll) {
  ShapeEntry e = muzzleCone();
  e.form = kFormFlatTex, e.axis = kAxisX;
  e.segments = kSideFlameSegments, e.steps = 1, e.uRepeat = kSideFlameSegments - 1, e.vRepeat = 0;
  e.softBorder = false;
  e.colour = 0xE0807060u;
  e.shape[0] = 4.0f, e.shape[1] = 12.0f, e.shape[2] = -0.5f, e.shape[3] = -kSideFlameLength;
  e.speed[1] = 1.5f, e.speed[3] = -3.0f;
  e.angles[0] = roll;
  return e;
}

// The shock: a brief pale plane of 4 x 1 across the muzzle, 12 square,
// soft from its one edge toward the other, lit for one step.
ShapeEntry muzzleShock() {
  ShapeEntry e = muzzleCone();
  e.form = kFormFlat, e.axis = kAxisZ;
  e.texture = nullptr;
  e.segments = 4, e.steps = 1, e.vRepeat = 0;
  e.colour = 0x60807868u;
  e.shape[0] = e.shape[1] = 12.0f, e.shape[2] = -6.0f, e.shape[3] = 6.0f;
  e.speed[1] = e.speed[3] = 0.0f;
  e.fadeOut = 1;
  return e;
}

// The smoke's first puff: a sphere band of the smoke cell (two segments
// and three steps to a cell) 6 ahead of the muzzle, growing from radius 3,
// blended grey; it shows from its second step on, after the flash.
ShapeEntry smokePuff() {
  ShapeEntry e;
  e.joint = kMuzzleJoint, e.rides = true;
  e.form = kFormSphereTex, e.axis = kAxisX;
  e.texture = "effect\\tex\\wp\\smoke";
  e.segments = kSmokePuffSegments, e.steps = kSmokePuffSteps, e.uRepeat = 1, e.vRepeat = 2;
  e.additive = false;
  e.colour = 0x70606060u;
  e.shape[0] = e.shape[2] = 3.0f, e.shape[3] = -6.0f;
  e.speed[0] = e.speed[2] = 0.8f, e.speed[3] = -0.5f;
  e.fadeIn = 1, e.hold = 2, e.fadeOut = 6;
  return e;
}

// Particle block fields of the model particle (particle type 5): the
// material word (the light groups its model takes), the model's path, the
// scale, angle and spin pairs (base, range) about X, Y and Z, and the
// packed word (rotation order in bits 0-3, the aim code in 4-7, the part
// number's base in 12-21 and its spread in 22-31).
constexpr u32 kMaterialWord = 8, kModelScale = 144, kModelAngles = 192, kModelSpins = 216, kModelPacked = 240;
constexpr u32 kModelLightGroups = 3, kModelNoAim = 6;

// The chips a shot knocks off the wall: `kShotChipNum` model particles
// thrown out of the half sphere about the struck surface's normal, each a
// part of the chip model picked at random, turned at random and tumbling
// about all three axes as it falls; a bounce, and the next surface ends it.
void writeChipEntry(EflBuilder& b, u32 entry) {
  BurstList s;
  s.count = kShotChipNum;
  s.shape = 8, s.radius = 1.0f, s.directionMode = 1;
  s.speed = 1.5f, s.speedRange = 1.5f, s.gravity = 0.12f;
  s.collides = true, s.bounces = 1, s.restitution = 0.3f, s.hitMode = 0;
  s.hold = 50, s.holdRange = 10, s.fadeOut = 10;
  const u32 gen = writeGenerator(b, s);
  const u32 part = b.addBlock(PF::kMinSize);
  b.putPath(part + LF::kPartModel, kShotChipModel);
  b.data()[part + PF::kPassBits] = 1;
  b.data()[part + PF::kAxisCode] = 6;
  b.putU32(part + kMaterialWord, kModelLightGroups);
  b.putU32(part + kDrawWord, kDrawBlended);
  b.putF32(part + kValueA, 1.4f);  // the model's colours brightened: the struck side is often in shade
  b.putF32(part + kSize, 1.0f);
  b.putU32(part + kColourRange, 0xFFFFFFFFu);
  b.putU32(part + kColourRange + 4, 0xFFFFFFFFu);
  for (u32 a = 0; a < 3; ++a) {
    b.putF32(part + kModelScale + 8 * a, 1.0f);
    b.putF32(part + kModelAngles + 8 * a + 4, kFullTurn);
    b.putF32(part + kModelSpins + 8 * a, -kShotChipSpin);
    b.putF32(part + kModelSpins + 8 * a + 4, 2.0f * kShotChipSpin);
  }
  b.putU32(part + kModelPacked, kModelNoAim << 4 | (kWallChipParts - 1) << 22);
  const u32 fade = b.addBlock(16);
  b.putU16(fade + 4, s.hold);
  b.putU16(fade + 6, s.holdRange);
  b.putU16(fade + 8, s.fadeOut);
  const u32 motion = writeMotion(b, s);
  b.setEntry(entry, EflBuilder::typed(gen, 2), EflBuilder::typed(part, 5), EflBuilder::typed(fade, 1),
             EflBuilder::typed(motion, 1));
}

// Particle block fields of the radial blur (particle type 9): the flags
// word (0x2 the alpha fades), the request's priority, the blur's start and
// width, the fade's near and far distances from the camera, the blend
// factors, operation and samples, the bright pass's threshold, the colour
// (four floats) and the mode (1: about a world point, the particle's).
constexpr u32 kBlurFlags = 66, kBlurPriority = 68, kBlurStart = 72, kBlurWidth = 76, kBlurNear = 80, kBlurFar = 84,
              kBlurFactors = 104, kBlurOp = 106, kBlurSamples = 107, kBlurThreshold = 108, kBlurColour = 112,
              kBlurMode = 128;
constexpr u16 kBlurAlphaFades = 0x2;
// Added: source alpha, destination one (the filter's factor codes 5 and 2,
// operation 1).
constexpr u8 kBlurSrcAlpha = 5, kBlurOne = 2, kBlurAdd = 1, kBlurAtWorldPoint = 1;

// The flash's radial blur: one particle on the muzzle for as long as the
// flash's light, whose request smears the picture's brightest parts (the
// flash itself) outward from the muzzle, warm, fading over its last step.
void writeBlurEntry(EflBuilder& b, u32 entry) {
  BurstList s;
  s.joint = kMuzzleJoint;
  s.hold = 2, s.fadeOut = 2;
  const u32 gen = writeGenerator(b, s);
  b.putU32(gen + GF::kModeWord, kPlaceOnly << 4);
  const u32 part = b.addBlock(PF::kMinSize);
  b.data()[part + PF::kPassBits] = 1;
  b.data()[part + PF::kAxisCode] = 6;
  b.putF32(part + kValueA, 1.0f);
  b.putF32(part + kSize, 1.0f);
  b.putU16(part + kBlurFlags, kBlurAlphaFades);
  b.putU32(part + kBlurPriority, 1);
  b.putF32(part + kBlurStart, 0.0f);
  b.putF32(part + kBlurWidth, kMuzzleBlurWidth);
  b.putF32(part + kBlurNear, 400.0f);
  b.putF32(part + kBlurFar, 1500.0f);
  b.data()[part + kBlurFactors] = kBlurSrcAlpha;
  b.data()[part + kBlurFactors + 1] = kBlurOne;
  b.data()[part + kBlurOp] = kBlurAdd;
  b.data()[part + kBlurSamples] = kMuzzleBlurSamples;
  // The bright pass takes its threshold off twice (the copy, then each
  // tap): only the near-white gathers, the flash and not the sky.
  b.putF32(part + kBlurThreshold, 0.45f);
  // Summed over the samples: a tap's share of the flash's brightness.
  const f32 colour[4] = {0.9f, 0.75f, 0.5f, 1.0f};
  for (u32 c = 0; c < 4; ++c) b.putF32(part + kBlurColour + 4 * c, colour[c]);
  b.data()[part + kBlurMode] = kBlurAtWorldPoint;
  const u32 fade = b.addBlock(16);
  b.putU16(fade + 4, s.hold);
  b.putU16(fade + 8, s.fadeOut);
  const u32 motion = writeMotion(b, s);
  b.setEntry(entry, EflBuilder::typed(gen, 2), EflBuilder::typed(part, 9), EflBuilder::typed(fade, 1),
             EflBuilder::typed(motion, 1));
}

}  // namespace

std::vector<u8> shotSparkList() {
  EflBuilder b(kSparkEntries);
  writeBurstEntry(b, shotSparks(), 0);
  writeShapeEntry(b, sparkBubble(), 1);
  writeChipEntry(b, kShotChipEntry);
  return b.build();
}

std::vector<u8> shotDustList() {
  EflBuilder b(2);
  writeBurstEntry(b, shotDust(), 0);
  writeShapeEntry(b, dustRing(), 1);
  return b.build();
}

std::vector<u8> muzzleSmokeList() {
  EflBuilder b(kSmokeEntries);
  writeBurstEntry(b, muzzleSmoke(), 0);
  writeShapeEntry(b, smokePuff(), kSmokePuffEntry);
  return b.build();
}

FlashLight muzzleLight() {
  FlashLight l;
  l.joint = kMuzzleJoint;
  l.colour = 0xFFFFB060u;
  l.innerRange = 50.0f, l.range = 300.0f;
  l.steps = 2;
  return l;
}

StarQuad muzzleStar() {
  StarQuad q;
  q.joint = kMuzzleJoint;
  q.texture = "effect\\tex\\wp\\flash";
  q.colour = 0xFFFFE8B0u;
  q.halfSize = 14.0f;
  q.hold = 2, q.fadeOut = 2;
  return q;
}

std::vector<u8> muzzleFlashList() {
  EflBuilder b(kFlashEntries);
  writeBurstEntry(b, muzzleFlash(), 0);
  writeStarEntry(b, muzzleStar(), 1);
  writeLightEntry(b, muzzleLight(), 2);
  writeShapeEntry(b, muzzleCone(), kMuzzleConeEntry);
  writeShapeEntry(b, sideFlame(0.0f), kSideFlameEntry);
  writeShapeEntry(b, sideFlame(kQuarterTurn), kSideFlameEntry + 1);
  writeShapeEntry(b, muzzleShock(), kMuzzleShockEntry);
  writeFlareEntry(b, muzzleStar(), kMuzzleFlareEntry);
  writeBlurEntry(b, kMuzzleBlurEntry);
  return b.build();
}

std::vector<u8> burstList(const BurstList& s) {
  EflBuilder b(s.wisp ? 2 : 1);
  writeBurstEntry(b, s);
  return b.build();
}

std::vector<u8> ricochetList() {
  EflBuilder b(kRicochetEntries);
  writeBurstEntry(b, ricochetTrail());
  writeRibbonEntry(b, 0xC0FFC060u, kRicochetRibbonEntry);
  // The generator of the children: two at once off the hit, each thrown
  // out of the half sphere about the normal, bouncing once and ending on
  // the next surface it meets.
  BurstList thrown;
  thrown.count = kRicochetChildren;
  thrown.shape = 8, thrown.radius = 1.0f, thrown.directionMode = 1;
  thrown.speed = kRicochetSpeed, thrown.speedRange = 0.0f, thrown.gravity = kRicochetGravity;
  thrown.collides = true, thrown.bounces = 1, thrown.restitution = 0.4f, thrown.hitMode = 0;
  const u32 gen = writeGenerator(b, thrown);
  // Axis type 6: each child keeps its generator's rotation.
  b.putU32(gen + GF::kModeWord, 6u << 16);
  const u32 motion = writeMotion(b, thrown);
  b.mUnitGeneratorType = EflBuilder::typed(gen, 2);
  b.mUnitMoveType = EflBuilder::typed(motion, 1);
  return b.build();
}

std::vector<u8> cellAnim() {
  AnimRecord cell;
  cell.columns = 1;
  cell.gridFrames = 1;
  cell.cellWidth = cell.cellHeight = 64;
  // Left 0, top 0, width 64, height 64.
  cell.frames.push_back({0, 0, 0, 0, 64, 0, 64, 0});
  return buildAnim(buildAnimRecords({cell}), 0);
}

BurstList muzzleFlash() {
  BurstList s;
  s.joint = kMuzzleJoint;
  s.texture = "effect\\tex\\wp\\flash";
  // One billboard from a single generator at thirty steps a second: lit a
  // step, out in the next, so the unit ends by itself within ten frames.
  s.baseFps = 30.0f;
  s.single = true;
  s.shape = 7;
  s.radius = 1.0f;
  s.size = 0.4f, s.sizeRange = 0.1f;
  s.colour = 0xFFFFF0C0u;
  s.additive = true;
  s.hold = 1, s.fadeOut = 1;
  return s;
}

BurstList muzzleSmoke() {
  BurstList s;
  s.joint = kMuzzleJoint;
  s.texture = "effect\\tex\\wp\\smoke";
  // Fifteen steps a second, a step every fourth frame at sixty: the puffs
  // ride on the muzzle's movement in the frames between, so the smoke
  // stays on the muzzle while the gun turns.
  s.baseFps = 15.0f;
  s.rides = true;
  s.count = 1, s.steps = 4;
  s.shape = 7;
  s.radius = 2.0f;
  // A second's rise and growth in a quarter of the steps.
  s.gravity = -0.07f;
  s.size = 0.3f, s.sizeRange = 0.1f, s.growth = 0.04f;
  s.colour = 0xC0A0A0A0u;
  s.fadeIn = 1, s.hold = 4, s.holdRange = 2, s.fadeOut = 10;
  s.wisp = true;
  return s;
}

BurstList shotSparks() {
  BurstList s;
  s.texture = "effect\\tex\\wp\\spark";
  s.count = 12;
  s.shape = 8;
  s.radius = 1.0f;
  s.directionMode = 1;
  s.speed = 3.0f, s.speedRange = 3.0f;
  s.gravity = 0.15f;
  s.collides = true, s.bounces = 1, s.restitution = 0.4f, s.hitMode = 0;
  s.size = 0.25f, s.sizeRange = 0.05f;
  // Thin bright lines that follow each spark: its last four places.
  s.streakPoints = 4, s.streakWidth = 2.5f;
  s.colour = 0xFFFFFFFFu;
  // Long enough to fall from a hit at head height and bounce off the ground.
  s.hold = 45, s.holdRange = 10, s.fadeOut = 15;
  // The metal ring of the handgun's set, where the shot struck.
  s.soundSet = "sound\\se\\wp\\se_wp02";
  s.soundNo = 27;
  s.soundAtPlace = true;
  return s;
}

BurstList shotDust() {
  BurstList s;
  s.texture = "effect\\tex\\wp\\dust";
  s.count = 6;
  s.shape = 8;
  s.radius = 3.0f;
  s.directionMode = 1;
  s.speed = 0.2f, s.speedRange = 0.3f;
  s.gravity = -0.002f;
  s.size = 0.4f, s.sizeRange = 0.2f, s.growth = 0.006f;
  s.colour = 0xD0FFFFFFu;
  s.fadeIn = 3, s.hold = 10, s.holdRange = 10, s.fadeOut = 30;
  return s;
}

BurstList cameraRain() {
  // Round the camera, above it, all the time: a dozen new drops a step,
  // each falling faster and faster (across the view in half a second).
  BurstList s;
  // The smoke's soft puff, lit pale blue: soft-edged lines.
  s.texture = "effect\\tex\\wp\\smoke";
  s.repeats = true;
  s.count = 12, s.steps = 1, s.capacity = 400;
  // Above and ahead of the camera (its frame looks along +z).
  s.at[1] = 150.0f, s.at[2] = 150.0f;
  s.shape = 7, s.radius = 200.0f;
  s.gravity = 1.2f;
  s.size = 0.2f;
  s.streakPoints = 4, s.streakWidth = 3.0f;
  s.colour = 0xFFB0C8FFu;
  s.fadeIn = 2, s.hold = 22, s.holdRange = 6, s.fadeOut = 4;
  return s;
}

BurstList playerRain() {
  // Round the player, from above his head to the ground, all the time: the
  // camera rain's streaks, closer and brighter, so that they show at his side;
  // thin and not quite opaque, as the aiming camera comes in among them.
  BurstList s = cameraRain();
  s.count = 6, s.capacity = 200;
  s.at[0] = 0.0f, s.at[1] = 260.0f, s.at[2] = 0.0f;
  s.radius = 120.0f;
  s.streakWidth = 2.5f;
  s.colour = 0xC0D8E4FFu;
  return s;
}

BurstList humanoidBlood() {
  BurstList s;
  s.texture = "effect\\tex\\em\\blood";
  s.count = 10;
  s.shape = 7;
  s.radius = 4.0f;
  s.directionMode = 1;
  s.speed = 2.0f, s.speedRange = 2.0f;
  s.gravity = 0.2f;
  s.collides = true, s.hitMode = 0;
  s.hitList = kBloodSplatList;
  s.size = 0.12f, s.sizeRange = 0.06f;
  s.colour = 0xFFFFFFFFu;
  s.hold = 30, s.holdRange = 10, s.fadeOut = 10;
  return s;
}

BurstList bloodSplat() {
  BurstList s;
  s.texture = "effect\\tex\\em\\blood";
  s.colour = 0xFF901010u;  // the pale drop sprite darkened to dried red
  s.hold = 240, s.fadeOut = 60;  // five seconds at sixty steps, the last one fading
  return s;
}

// Particle block fields of the decal (particle type 18, an oriented quad's
// block and more): the projector's codes (axis in bits 0-3, rotation order
// 4-7, facing 8-11), its mode (0: one decal over every surface in its box),
// the box's near distance and depth along the projection.
constexpr u32 kDecalCodes = 416, kDecalMode = 480, kDecalNear = 488, kDecalDepth = 492, kDecalBlockSize = 512;
// Projected along -Y: a splat lies on what is under it.
constexpr u32 kDecalAxisPlusY = 2, kDecalNoFacing = 6;
constexpr f32 kSplatNear = -10.0f, kSplatDepth = 30.0f;

std::vector<u8> bloodSplatList() {
  const BurstList s = bloodSplat();
  EflBuilder b(1);
  const u32 gen = writeGenerator(b, s);
  b.putU32(gen + GF::kModeWord, kPlaceOnly << 4);
  const u32 part = b.addBlock(kDecalBlockSize);
  b.data()[part + PF::kPassBits] = 1;
  b.data()[part + PF::kAxisCode] = 6;
  b.putU32(part + kDrawWord, kDrawBlended);
  b.putF32(part + kValueA, 1.0f);
  b.putF32(part + kSize, 1.0f);  // the box's scale across the projection
  b.putU32(part + kColourRange, s.colour);
  b.putU32(part + kColourRange + 4, s.colour);
  b.putPath(part + LF::kPartTex0, s.texture);
  b.putPath(part + LF::kPartAnim, kDemoCellAnim);
  b.putU32(part + kDecalCodes, kDecalAxisPlusY | kDecalNoFacing << 8);
  b.putF32(part + kHalfWidth, kBloodSplatHalfSize);
  b.putF32(part + kHalfHeight, kBloodSplatHalfSize);
  for (u32 i = 0; i < 4; ++i) b.putF32(part + kCornerScales + 4 * i, 1.0f);
  b.data()[part + kDecalMode] = 0;
  b.putF32(part + kDecalNear, kSplatNear);
  b.putF32(part + kDecalDepth, kSplatDepth);
  const u32 fade = b.addBlock(16);
  b.putU16(fade + 4, s.hold);
  b.putU16(fade + 8, s.fadeOut);
  const u32 motion = writeMotion(b, s);
  b.setEntry(0, EflBuilder::typed(gen, 2), EflBuilder::typed(part, 18), EflBuilder::typed(fade, 1),
             EflBuilder::typed(motion, 1));
  return b.build();
}

BurstList doorSplinters(u16 pieces, f32 radius) {
  // Thrown off as a shot's sparks are, heavier and slower; they stop where
  // they fall and lie a moment.
  BurstList s = shotSparks();
  s.soundSet = nullptr;
  s.streakPoints = 0;
  s.texture = "effect\\tex\\om\\splinter";
  s.count = pieces, s.radius = radius;
  s.speed = 2.5f, s.speedRange = 2.5f, s.gravity = 0.2f;
  s.restitution = 0.3f, s.hitMode = 1;
  s.size = 0.3f, s.sizeRange = 0.12f;
  s.colour = 0xFFD0B090u;  // dims the pale wood toward the leaf's brown
  s.hold = 50, s.holdRange = 15, s.fadeOut = 20;
  return s;
}

BurstList windowShards(u16 pieces, f32 radius) {
  // Thrown as the doors' splinters are, quicker and glinting: glass lies a
  // moment where it falls.
  BurstList s = doorSplinters(pieces, radius);
  s.speed = 3.5f, s.speedRange = 3.0f;
  s.size = 0.22f, s.sizeRange = 0.1f;
  s.colour = 0xFF60A0FFu;  // turns the pale wood sprite to a grey-blue glint
  return s;
}

BurstList padlockSparks() {
  // A shot's sparks, fewer and smaller, out all round and glowing: gone
  // before they reach the ground.
  BurstList s = shotSparks();
  s.soundSet = nullptr;
  s.streakPoints = 0;
  s.texture = "effect\\tex\\om\\spark";
  s.count = 10, s.shape = 7, s.radius = 2.0f;
  s.speed = 1.5f, s.speedRange = 1.5f, s.gravity = 0.1f;
  s.collides = false;
  s.size = 0.15f, s.sizeRange = 0.05f;
  s.colour = 0xFFFFE0A0u, s.additive = true;
  s.hold = 10, s.holdRange = 4, s.fadeOut = 8;
  return s;
}

BurstList hourglassSand() {
  BurstList s;
  s.texture = "effect\\tex\\om\\om0100_sand";
  // A grain every step for a few minutes: no glass waits longer unpunched
  // in a timed run.
  s.count = 1, s.steps = 6000, s.capacity = 64;
  // Drawn in the half sphere over the glass's foot, so none start underground.
  s.shape = 8;
  s.radius = 40.0f;
  s.gravity = -0.01f;
  s.size = 0.2f, s.sizeRange = 0.08f;
  s.colour = 0xE0FFD060u;
  s.additive = true;
  s.fadeIn = 8, s.hold = 24, s.holdRange = 12, s.fadeOut = 16;
  return s;
}

BurstList switchLamp() {
  BurstList s;
  s.texture = "effect\\tex\\om\\om08bc_lamp";
  // A glow a step that lives twelve, so a dozen overlap: a steady light.
  s.count = 1, s.steps = 60, s.capacity = 16;
  s.repeats = true;
  s.size = 0.3f;
  // A quarter of the green a glow, so that the dozen add up to green, not
  // to white.
  s.colour = 0x4010FF30u;
  s.additive = true;
  s.fadeIn = 4, s.hold = 4, s.fadeOut = 4;
  return s;
}

BurstList hourglassBurst() {
  BurstList s;
  s.texture = "effect\\tex\\om\\om0100_burst";
  s.count = 28;
  s.shape = 7;
  s.radius = 12.0f;
  s.directionMode = 1;
  s.speed = 4.0f, s.speedRange = 4.0f;
  s.gravity = 0.08f;
  s.size = 0.35f, s.sizeRange = 0.15f;
  s.colour = 0xFFFFC840u;
  s.additive = true;
  s.hold = 12, s.holdRange = 8, s.fadeOut = 14;
  return s;
}

BurstList blastFire() {
  BurstList s;
  s.texture = "effect\\tex\\wp\\flash";
  s.count = 14, s.steps = 6;
  s.shape = 7;
  s.radius = 60.0f;
  s.directionMode = 1;
  s.speed = 1.5f, s.speedRange = 1.5f;
  s.gravity = -0.05f;
  s.size = 2.2f, s.sizeRange = 0.8f, s.growth = 0.03f;
  s.colour = 0xFFFF8C20u;
  s.additive = true;
  s.hold = 12, s.holdRange = 8, s.fadeOut = 16;
  return s;
}

BurstList blastSmoke() {
  BurstList s;
  s.texture = "effect\\tex\\wp\\smoke";
  s.count = 3, s.steps = 30;
  s.shape = 7;
  s.radius = 50.0f;
  s.directionMode = 1;
  s.speed = 0.4f, s.speedRange = 0.3f;
  s.gravity = -0.04f;
  s.size = 2.0f, s.sizeRange = 0.6f, s.growth = 0.02f;
  s.colour = 0xB0302824u;
  s.fadeIn = 4, s.hold = 40, s.holdRange = 20, s.fadeOut = 40;
  return s;
}

BurstList blastSparks() {
  BurstList s;
  s.texture = "effect\\tex\\wp\\spark";
  s.count = 40;
  s.shape = 7;
  s.radius = 20.0f;
  s.directionMode = 1;
  s.speed = 8.0f, s.speedRange = 6.0f;
  s.gravity = 0.15f;
  s.size = 0.25f, s.sizeRange = 0.1f;
  s.colour = 0xFFFFD070u;
  s.additive = true;
  s.hold = 20, s.holdRange = 10, s.fadeOut = 10;
  return s;
}

BurstList ricochetTrail() {
  // A small hot spark left every step where the child flies, gone in a
  // quarter second: the trail of its arc.
  BurstList s;
  s.texture = "effect\\tex\\wp\\spark";
  s.count = 1, s.steps = 600, s.capacity = 24;
  s.size = 0.12f, s.sizeRange = 0.04f;
  s.colour = 0xFFFFE0A0u;
  s.additive = true;
  s.hold = 6, s.holdRange = 2, s.fadeOut = 8;
  return s;
}

BurstList cornerMotes(const f32 at[3]) {
  // A couple of new motes a step at thirty steps a second, each drifting
  // slowly up and out for three to five seconds: about 200 alive.
  BurstList s;
  s.texture = "effect\\tex\\wp\\spark";
  s.gpu = true;
  s.baseFps = 30.0f;
  s.count = 2, s.steps = 65535, s.capacity = kCornerMoteNum;
  s.repeats = true;
  for (u32 a = 0; a < 3; ++a) s.at[a] = at[a];
  s.shape = 7, s.radius = 100.0f, s.directionMode = 1;
  s.speed = 0.05f, s.speedRange = 0.1f, s.gravity = -0.002f;
  s.size = 0.1f, s.sizeRange = 0.04f;
  s.colour = 0xE0FFE8B0u;
  s.additive = true;
  s.fadeIn = 15, s.hold = 60, s.holdRange = 30, s.fadeOut = 15;
  return s;
}

BurstList laserBeam() {
  BurstList s;
  s.texture = "effect\\tex\\wp\\spark";
  // Every step a fresh row of dots on the line, each living three steps:
  // about 150 alive at once, a dot every 2/3 of the strip's length unit
  // before its scale, so a leg of up to 1,000 reads as one strip.
  s.count = 48, s.steps = kLaserStreamSteps, s.capacity = 200;
  s.line = 100.0f;
  s.size = 0.13f, s.sizeRange = 0.02f;
  // Blended over what is behind, not added to it: a strip added onto the
  // sunlit paving reads pale pink, and overlapping added dots turn white.
  s.colour = 0xFFFF1808u;
  s.hold = 3, s.fadeOut = 1;
  s.rides = true;
  return s;
}

BurstList laserMark() {
  BurstList s = padlockSparks();
  s.texture = "effect\\tex\\wp\\spark";
  s.count = 2, s.steps = kLaserStreamSteps, s.capacity = 48;
  s.speed = 1.0f, s.speedRange = 1.0f;
  s.colour = 0xFFFF2000u;
  s.hold = 8, s.holdRange = 4, s.fadeOut = 6;
  return s;
}

BurstList laserGlow() {
  BurstList s;
  s.texture = "effect\\tex\\wp\\spark";
  // One large halo a step, fading in and out over half a second: the
  // overlapping ones pulse.
  s.count = 1, s.steps = kLaserStreamSteps, s.capacity = 40;
  s.size = 1.1f, s.sizeRange = 0.3f;
  s.colour = 0x60FF0000u, s.additive = true;
  s.fadeIn = 12, s.hold = 2, s.fadeOut = 16;
  s.rides = true;
  return s;
}

BurstList laserDust() {
  BurstList s = shotDust();
  s.count = 1, s.steps = kLaserStreamSteps, s.capacity = 64;
  s.colour = 0xB0C0C0C0u;
  return s;
}

BurstList laserFlash() {
  BurstList s;
  s.texture = "effect\\tex\\wp\\flash";
  s.count = 4;
  s.shape = 7;
  s.radius = 6.0f;
  s.size = 0.9f, s.sizeRange = 0.3f;
  s.colour = 0xFFFFFFFFu, s.additive = true;
  s.hold = 3, s.fadeOut = 10;
  return s;
}

std::vector<u8> chainSeedList() {
  using AF = uEffectVFR::ArcRecordField;
  using BendF = uEffectVFR::ChainBendField;
  EflBuilder b(3);
  BurstList s;
  s.count = 2, s.steps = 3;
  const u32 gen = writeGenerator(b, s);
  const u32 motion = writeMotion(b, s);
  // The arc: its fields, then the strand descriptor at 496.
  const u32 arc = b.addBlock(AF::kStrand + SDF::kSize);
  b.putF32(arc + kSize, 1.0f);
  b.putPath(arc + LF::kPartAnim, kDemoCellAnim);
  b.putU32(arc + AF::kAxisCode, 2);
  b.data()[arc + AF::kAnchorNum] = 4;
  b.data()[arc + AF::kPointNum] = 3;
  b.data()[arc + AF::kPhaseFlags] = 0x3;
  b.data()[arc + AF::kPhaseDivisions] = 1;
  b.putF32(arc + AF::kAnchorBase, 0.1f);
  b.putF32(arc + AF::kAnchorAmplitude, 0.5f);
  b.putF32(arc + AF::kPointBase, 0.2f);
  b.putF32(arc + AF::kPointAmplitude, 0.3f);
  b.putF32(arc + AF::kHeight, 1.0f);
  b.putF32(arc + AF::kHeight + 4, 0.5f);
  b.putF32(arc + 480, 2.0f);  // the width: the arc's half length
  const u32 strand = arc + AF::kStrand;
  b.putU32(strand + SDF::kFlags, SDF::kDrift);
  b.putU16(strand + SDF::kCodes, 5);
  b.putU16(strand + SDF::kIterations, 4);
  b.putF32(strand + SDF::kLength, 6.0f);
  b.putF32(strand + SDF::kWeight, 0.2f);
  b.putF32(strand + SDF::kDamping, 0.7f);
  b.putF32(strand + SDF::kStiffness, 0.5f);
  b.putF32(strand + SDF::kDriftStrength, 1.0f);
  b.putF32(strand + SDF::kDriftTaper, 0.5f);
  // The rope: chain word at 368 (5 points, kind 0, release and span), its
  // segment record at 432.
  const u32 rope = b.addBlock(kChainParams + BendF::kSize);
  b.putF32(rope + kSize, 1.0f);
  b.putPath(rope + LF::kPartAnim, kDemoCellAnim);
  b.data()[rope + kChainWord + CF::kPointNum] = 5;
  b.data()[rope + kChainWord + CF::kVariant] = 0;
  b.data()[rope + kChainWord + CF::kArgument] = 0x5;
  const u32 bend = rope + kChainParams;
  b.data()[bend + BendF::kFlags] = BendF::kWind;
  b.putU16(bend + BendF::kCodes, u16(3 | (2 << 8)));
  b.putU16(bend + BendF::kWarmUp, 4);
  b.putF32(bend + BendF::kForceScale, 0.1f);
  b.putF32(bend + BendF::kDamping, 0.8f);
  b.putF32(bend + BendF::kStiffness, 0.5f);
  b.putF32(bend + BendF::kWindFactor, 1.0f);
  b.putU16(bend + BendF::kRelease, 3);
  b.putU16(bend + BendF::kRelease + 2, 2);
  b.putU16(bend + BendF::kSegments, 2);
  b.putF32(bend + BendF::kExtraLength, 1.0f);
  for (u32 a = 0; a < 3; ++a) b.putF32(bend + BendF::kVolume + 8 * a, 4.0f);
  b.putU32(bend + BendF::kVolumeKind, 1);
  b.putU32(bend + BendF::kSerialCount, 4);
  // The billboards on the group chain: a motion record of kind 4 whose
  // byte 120 is the chain's point count and whose 128 its descriptor.
  const u32 dot = b.addBlock(372);
  b.putF32(dot + kSize, 1.0f);
  b.putPath(dot + LF::kPartAnim, kDemoCellAnim);
  const u32 path = b.addBlock(uEffectVFR::kGroupStrandDescriptor + SDF::kSize);
  b.data()[path + uEffectVFR::kGroupStrandCount] = 4;
  const u32 chain = path + uEffectVFR::kGroupStrandDescriptor;
  b.putU16(chain + SDF::kCodes, 3);
  b.putU16(chain + SDF::kIterations, 2);
  b.putF32(chain + SDF::kLength, 8.0f);
  b.putF32(chain + SDF::kDamping, 0.5f);
  b.putF32(chain + SDF::kStiffness, 0.5f);
  b.setEntry(0, EflBuilder::typed(gen, 2), EflBuilder::typed(arc, 17), 0, EflBuilder::typed(motion, 1));
  b.setEntry(1, EflBuilder::typed(gen, 2), EflBuilder::typed(rope, 12), 0, EflBuilder::typed(motion, 1));
  b.setEntry(2, EflBuilder::typed(gen, 2), EflBuilder::typed(dot, 0), 0, EflBuilder::typed(path, 4));
  return b.build();
}

std::vector<u8> tumblingLeaves(const char* texture, const f32 at[3], const f32 half[3]) {
  // A leaf a step (while there is room) from anywhere in the box, falling
  // half a unit or more a step and turning about all three axes as it
  // goes, for five seconds: from the box's top it stops short of 240 down.
  BurstList s;
  s.count = 1, s.steps = 65535, s.capacity = kTumblingLeafNum;
  s.repeats = true;
  for (u32 a = 0; a < 3; ++a) s.at[a] = at[a];
  s.speed = -0.5f, s.speedRange = -0.3f;
  s.fadeIn = 10, s.hold = 280, s.holdRange = 40, s.fadeOut = 20;
  EflBuilder b(1);
  b.mBaseFps = 60.0f;
  const u32 gen = writeGenerator(b, s);
  // A box (shape 1) of the half sizes given, in place of the radii.
  b.data()[gen + SF::kShapeType] = 1;
  for (u32 a = 0; a < 3; ++a) {
    b.putF32(gen + SF::kShapeSize + 8 * a, half[a]);
    b.putF32(gen + SF::kShapeSize + 8 * a + 4, 0.0f);
  }
  const u32 part = b.addBlock(kQuadBlockSize);
  b.data()[part + PF::kPassBits] = 1;
  b.data()[part + PF::kAxisCode] = 6;
  b.putU32(part + kDrawWord, kDrawBlended);
  b.putF32(part + kValueA, 1.0f);
  b.putF32(part + kSize, 1.0f);
  b.putU32(part + kColourRange, 0xFFFFFFFFu);
  b.putU32(part + kColourRange + 4, 0xFFFFFFFFu);
  b.putPath(part + LF::kPartTex0, texture);
  b.putPath(part + LF::kPartAnim, kDemoCellAnim);
  // In the quad's own plane, turned by its angles alone (no camera facing).
  b.putU32(part + kQuadWord, kQuadInXYPlane | kQuadNoAim << 8);
  for (u32 a = 0; a < 3; ++a) {
    b.putF32(part + kAngleX + 8 * a + 4, kFullTurn);
    b.putF32(part + kAngularSpeedX + 8 * a, -0.03f);
    b.putF32(part + kAngularSpeedX + 8 * a + 4, 0.06f);
  }
  b.putF32(part + kHalfWidth, kTumblingLeafHalf);
  b.putF32(part + kHalfHeight, kTumblingLeafHalf);
  for (u32 i = 0; i < 4; ++i) b.putF32(part + kCornerScales + 4 * i, 1.0f);
  const u32 fade = b.addBlock(16);
  b.putU16(fade + 0, s.fadeIn);
  b.putU16(fade + 4, s.hold);
  b.putU16(fade + 6, s.holdRange);
  b.putU16(fade + 8, s.fadeOut);
  const u32 motion = writeMotion(b, s);
  b.setEntry(0, EflBuilder::typed(gen, 2), EflBuilder::typed(part, 2), EflBuilder::typed(fade, 1),
             EflBuilder::typed(motion, 1));
  return b.build();
}

}  // namespace effectkit
