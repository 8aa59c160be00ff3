// Helpers shared by the group set-up, the particle births and the particle
// update: curve inputs and decoding, world vectors and direction blocks, the
// flip mode and over-bright colours, path and strand layouts, blends.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "effect/particle/uEffectVFR.h"
#include "effect/resource/rEffectStrip.h"
#include "effect/system/sEffectVFR.h"
#include "effect/twod/EffectCurve.h"

// Fixes the layout at build time: 48 bytes, with the two world vectors at 16 and 32. A changed
// member or padding stops the build here.
static_assert(sizeof(uEffectVFR::DirectionBlock) == 48);
static_assert(offsetof(uEffectVFR::DirectionBlock, mWorld0) == 16 &&
              offsetof(uEffectVFR::DirectionBlock, mWorld1) == 32);

namespace {

constexpr f32 kNormalizeEpsilon = 1.1920929e-7f;

// Bits 24-26 say what drives a curve; a header of 0x03000000 gives driver 3.
u32 driverOf(u32 header) { return (header >> 24) & 0x7; }

// v x rows 0-2 of m.
ZeVector3 byRows(const ZeVector3& v, const ZeMatrix& m) {
  return ZeVector3(m.m[0].x * v.x + m.m[1].x * v.y + m.m[2].x * v.z, m.m[0].y * v.x + m.m[1].y * v.y + m.m[2].y * v.z,
                   m.m[0].z * v.x + m.m[1].z * v.y + m.m[2].z * v.z);
}

EffectCurve::Header headerOf(const void* curve) {
  EffectCurve::Header h;
  std::memcpy(&h.mWord, curve, 4);
  return h;
}

// A curve block is one header word with its keys right behind it.
const u8* keysOf(const void* curve) { return static_cast<const u8*>(curve) + 4; }

}  // namespace

// Chooses the clock a curve runs on: the effect's timer, the parent effect's timer (the effect's
// own if there is no parent), the system's frame count, or the group's age. The one-frame step
// back of driver 1 is not made here; updateGroupMatrix makes it for its own curves.
u32 uEffectVFR::getCurveFrameForGroup(u32 header, const Group& group) const {
  switch (driverOf(header)) {
    case 2:
      return mTimer;
    case 3: {
      const uEffectVFR* parent = mpParentEffect.get();
      return parent ? parent->mTimer : mTimer;
    }
    case 4: {
      const sEffectVFR* effects = sEffectVFR::get();
      return effects ? effects->getFrameCount() : 0;
    }
    default:  // 0, 1 and 5-7
      return group.mAge;
  }
}

u32 uEffectVFR::getCurveFrameForParticle(u32 header, const Group& group, const ParticleHeader& particle) const {
  const u32 driver = driverOf(header);
  // Drivers 0 and 5-7 mean the owner's own age, which here is the particle's. Driver 1 goes on to
  // the group and so yields the group's age even for a particle.
  if (driver == 0 || driver >= 5) return particle.mAge;
  return getCurveFrameForGroup(header, group);
}

f32 uEffectVFR::evalCurveFloat(const void* curve, u32 input, f32 seed) { return EffectCurve::evalFloatBlock(curve, input, seed); }

void uEffectVFR::evalCurveVector(const void* curve, u8 out[4], u32 input, f32 seed) {
  EffectCurve::evalVectorBlock(curve, input, seed, out);
}

ZeVector3* uEffectVFR::evalCurveVectorSeeded(const void* curve, const f32 seeds[3], ZeVector3* out, u32 input,
                                             u32* segment) {
  const EffectCurve::Header h = headerOf(curve);
  return EffectCurve::evalRandomVector(seeds, keysOf(curve), out, h.getKeyNum(), h.isLoop(), h.getKind(), input,
                                       segment);
}

u32 uEffectVFR::evalCurveU16(const void* curve, u32 input, u32 random) {
  // Only the low 16 bits are kept, so 0x12345 comes out as 0x2345.
  return EffectCurve::evalIntBlock(curve, input, random) & 0xFFFF;
}

bool uEffectVFR::spawnKindDispatch(Group& group, bool firstUse, u32 serial, ZeVector3* point, ZeVector3* direction,
                                   void* record) {
  if (!group.mpGenerator) return false;
  const u32 kind = group.mpGenerator[GeneratorField::kSpawnKind] & 0xFF;
  // Kinds 0-4 are known to the spawn code; a larger byte in the entry spawns nothing.
  if (kind > 4) return false;
  return spawnModelPoint(kind, group, firstUse, serial, point, direction, record);
}

ZeVector3* uEffectVFR::evalCurveVectorSeededInt(const void* curve, const u32 seeds[3], ZeVector3* out, u32 input) {
  const EffectCurve::Header h = headerOf(curve);
  return EffectCurve::evalRotation(keysOf(curve), input, seeds, out, h.getKeyNum(), h.isLoop(), h.getKind());
}

// An entry is 16 bytes: a word, then three angles. Bits 12-15 and 8-11 of the word go to
// rotateAxisByAngles, so 0x2100 passes 2 as the first argument and 1 as the last.
ZeVector3* uEffectVFR::readDirectionEntry(const u8* entry, ZeVector3* out) {
  u32 word;
  f32 angles[3];
  std::memcpy(&word, entry, 4);
  std::memcpy(angles, entry + 4, 12);
  return rotateAxisByAngles((word >> 12) & 0xF, ZeVector3(angles[0], angles[1], angles[2]), out, (word >> 8) & 0xF);
}

void uEffectVFR::initGroupWorldVector(const u8* entry, Group& group) {
  ZeVector3 v;
  readDirectionEntry(entry, &v);
  const ZeVector3 w = byRows(v, group.mMatrix);
  // Both slots start with the same vector, so whichever is read first holds a valid value before
  // any update has run.
  group.mWorldVector[0] = w;
  group.mWorldVector[1] = w;
  group.mLocalVector = v;
  group.mFlags |= Group::kWorldVectorSet;
}

ZeVector3* uEffectVFR::updateGroupWorldVector(Group& group) {
  // Only the slot named by the flag is rewritten; the other keeps its earlier vector. The flag is
  // not switched here, that is up to the caller.
  ZeVector3& slot = group.mWorldVector[(group.mFlags & Group::kWorldVectorSlot) ? 1 : 0];
  slot = byRows(group.mLocalVector, group.mMatrix);
  return &slot;
}

void uEffectVFR::initDirectionBlock(const u8* entry, DirectionBlock* block, const ZeMatrix& rows) {
  readDirectionEntry(entry, &block->mLocal);
  block->mWorld0 = byRows(block->mLocal, rows);
  // Both slots are filled for the same reason as in initGroupWorldVector; updateDirectionSlot
  // later renews one at a time from mLocal.
  block->mWorld1 = block->mWorld0;
}

ZeVector3* uEffectVFR::updateDirectionSlot(const ZeMatrix& rows, DirectionBlock* block, u32 slot) {
  ZeVector3& world = block->world(slot);
  world = byRows(block->mLocal, rows);
  return &world;
}

ZeVector3* uEffectVFR::getGroupOrigin(const Group& group, ZeVector3* out) {
  *out = ZeVector3(group.mMatrix.m[3].x, group.mMatrix.m[3].y, group.mMatrix.m[3].z);
  return out;
}

ZeVector3* uEffectVFR::transformByHoldMatrix(ZeVector3* out, const Group& group, const ZeVector3& local) {
  const ZeMatrix& m = group.mBaseMatrix;
  *out = byRows(local, m) + ZeVector3(m.m[3].x, m.m[3].y, m.m[3].z);
  return out;
}

void uEffectVFR::setFlipMode(u32 flags, u8 mode[2]) {
  const bool u = flags & 0x100, v = flags & 0x200;
  const u8 extra = (flags & 0x1000) ? 1 : 0;
  // Flags 0x1100 give 5 here and 0xFF below. With both axes flipped, 0x300, the result is 6 and 0,
  // since two mirrorings cancel out.
  mode[0] = u8((u ? 4 : 0) + (v ? 2 : 0) + extra);
  // One flipped axis turns the winding over.
  mode[1] = u != v ? 0xFF : 0;
}

ZeVector4* uEffectVFR::normalizeHdrColor(ZeVector4* out, const ZeVector4& in, u32 flags, u32 colour, f32 strength) {
  if (!(flags & (0x1000 | 0x2000))) {
    *out = in;
    return out;
  }
  // The peak is never below 1, so a colour within range is not brightened by its own peak.
  const f32 e = std::max({1.0f, in.x, in.y, in.z});
  const f32 s = (flags & 0x2000) ? strength : e;
  ZeVector4 c;
  if (flags & 0x1000) {
    const u32 w = colour;
    c = ZeVector4(f32((w >> 16) & 0xFF) / 255.0f, f32((w >> 8) & 0xFF) / 255.0f, f32(w & 0xFF) / 255.0f,
                  f32(w >> 24) / 255.0f);
  } else if (e > 1.0f) {
    // Divided by its peak, the colour keeps its hue and s alone sets the brightness. An input of
    // (2, 1, 0.5) with flag 0x2000 and strength 3 becomes (1, 0.5, 0.25) and then (3, 1.5, 0.75).
    // Alpha is not scaled.
    c = ZeVector4(in.x / e, in.y / e, in.z / e, in.w);
  } else {
    c = in;
  }
  *out = ZeVector4(c.x * s, c.y * s, c.z * s, c.w);
  return out;
}

u32 uEffectVFR::getPathSampleCount(const rEffectStrip* paths, u32 pathWord, u32 perSegment) {
  const u32 points = paths ? paths->getPointNum(pathWord >> 16) : 0;
  if (points == 0) return 0;
  // A closed path has one more segment, from the last point back to the first. Five points at 4
  // samples per segment give 16 open and 20 closed; a single open point gives 0.
  const u64 segments = (pathWord & 0x800) ? points : points - 1;
  // Saturated: a table that large is refused by whoever sizes it.
  return u32(std::min<u64>(segments * perSegment, 0xFFFFFFFFu));
}

size_t uEffectVFR::getPathTableSize(u32 sampleCount) {
  const size_t bytes = size_t(sampleCount & 0x3FFFFFFFu) * 4;
  // Four bytes per sample, rounded up to a multiple of 16: 5 samples take 20 bytes and get 32.
  return (bytes + 15) & ~size_t(15);
}

uEffectVFR::StrandLayout* uEffectVFR::initStrandLayout(u8* block, size_t size) {
  if (!block || size < sizeof(StrandLayout)) return nullptr;
  auto* layout = reinterpret_cast<StrandLayout*>(block);
  // Both counts are read from the block itself, so the caller must have written them before this
  // call.
  const u64 n = layout->mPointNum, k = layout->mStrandNum;
  // Per strand, 32 bytes for each point and 16 more; the two tables follow after the last strand.
  // With n = 4 and k = 3 the stride is 144, the tables start 432 and 444 bytes past the header,
  // and the second ends at 460.
  const u64 stride = 32 * n + 16;
  const u64 first = kStrandHeaderSize + k * stride;
  const u64 second = first + 4 * k;
  if (second + 4 * n > size) return nullptr;
  layout->mStride = u32(stride);
  layout->mTableOffset[0] = u32(first);
  layout->mTableOffset[1] = u32(second);
  // A strand of one point has no step between points.
  layout->mStep = n > 1 ? 1.0f / f32(n - 1) : 0.0f;
  // Only the tables are cleared; the strand data in front of them stays as it was.
  std::memset(block + first, 0, size_t(4 * k));
  std::memset(block + second, 0, size_t(4 * n));
  return layout;
}

ZeVector3* uEffectVFR::lerpPosition3(const ZeVector3& a, const ZeVector3& b, f32 w, ZeVector3* out, u32 n, u32 c) {
  // No steps at all stays at b.
  f32 f = c ? f32(n) / f32(c) : 0.0f;
  f32 e = 1.0f - f;
  if (w < 0.5f) {
    // w bends the straight blend: 0.5 leaves it, 0 holds b throughout and 1 holds a throughout.
    // For n = 1 and c = 4, the share of a is 0.25 at w = 0.5, 0.125 at w = 0.25 and 0.625 at w =
    // 0.75.
    e = (1.0f - 2.0f * w) * f + e;
    f = 1.0f - e;
  } else if (w > 0.5f) {
    f = 2.0f * (w - 0.5f) * e + f;
    e = 1.0f - f;
  }
  *out = b * e + a * f;
  return out;
}

ZeVector3* uEffectVFR::getPairDirection(const PairTable& table, u32 a, u32 b, ZeVector3* out) {
  // Each step of b skips two row lengths. With a row length of 3, a = 2 and b = 1, entries 8 and 9
  // are added. The index is 64 bits wide so that large inputs fail the range test and do not wrap.
  const u64 i = u64(a) + 2 * u64(table.mRowLength) * b;
  if (!table.mpEntries || i + 1 >= table.mEntryNum) {
    *out = ZeVector3(0, 0, 0);
    return out;
  }
  const ZeVector4& p = table.mpEntries[i];
  const ZeVector4& q = table.mpEntries[i + 1];
  ZeVector3 v(p.x + q.x, p.y + q.y, p.z + q.z);
  const f32 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (length >= kNormalizeEpsilon) v = v * (1.0f / length);
  *out = v;
  return out;
}
