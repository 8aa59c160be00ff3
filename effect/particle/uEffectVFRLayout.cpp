// The record layout of a group's particles and what a group takes from its
// entry's particle block: sizes of the record's parts, the draw type, the
// blend kind, the control and draw flags, and the entry's enable test.
#include <cstring>

#include "effect/particle/uEffectVFR.h"

// Works out how big each part of a particle record is, puts the parts one after another and turns
// an entry's type and option bits into a draw type, blend kind and flag words. The sizing
// functions give 0 for a part that the type or options do not call for, and layOutParticle spends
// no space on such a part. The fixed sizes are multiples of 16 and the computed ones are rounded
// up to one, so parts need no padding between them. Results depend on the arguments alone; no
// object state is read or written.
u32 uEffectVFR::getParticleBaseSize(u32 type) {
  switch (type) {
    case 0: case 7: return 176;
    case 1: case 12: return 208;
    case 2: case 17: return 240;
    case 3: case 13: return 176;
    case 4: case 14: return 144;
    case 5: return 272;
    case 6: return 336;
    case 8: case 16: return 144;
    // Type 9's four-float colours do not fit 144 on our header.
    case 9: return 160;
    // Type 10 holds its light by handle.
    case 10: return 176;
    case 11: return 96;
    case 15: return 288;
    // Type 18 holds its decal by handle.
    case 18: return 272;
    default: return 0;
  }
}

// Types 12 to 14 use shape 5 whatever c.mShape says. Shape 5 takes its size from the variant, yet
// a count of 0 still means no block.
u32 uEffectVFR::getPointBlockSize(u32 type, const PointCounts& c) {
  switch (type) {
    case 1: case 3: case 4: case 12: case 13: case 14: {
      const u64 n = c.mCount;
      if (n == 0) return 0;
      const u32 shape = (type >= 12) ? 5 : c.mShape;
      switch (shape) {
        case 1: return u32(32 * n + 80);
        case 2: return u32(48 * n + 32);
        case 3: return u32(64 * n + 128);
        case 4: return u32(32 * n + 48);
        case 5: return c.mVariant == 0 ? 176 : c.mVariant == 1 ? 80 : c.mVariant == 2 ? 144 : 0;
        case 6: return u32(48 * n + 112);
        default: return u32(48 * n);
      }
    }
    // Eight bytes a point, rounded up to 16: 3 points take 24 bytes and get 32.
    case 7: return (u32(c.mCount) * 8 + 15) & ~15u;
    case 10: return ((c.mModeWord >> 8) & 0xF) == 1 ? 112 : 0;
    case 15: return u32(c.mCount & 0xFF) * 32;
    case 16: return (c.mHookSize + 15) & ~15u;
    case 17: {
      // S anchors (the first count) of N points (the second): both keys'
      // points and the strands (64 bytes a point), the 224-byte header, a
      // base and a phase a strand, a phase a point.
      const u32 s = c.mCount & 0xFF, n = c.mCount2 & 0xFF;
      // 239 is the 224-byte header plus 15 for rounding up. With s = 2 and n = 4 the floats number
      // 4 + 2 * 69 = 142, or 568 bytes; with the header that is 792, rounded to 800.
      return ((n + s * (16 * n + 5)) * 4 + 239) & ~15u;
    }
    default: return 0;
  }
}

// Needs both option bits, 0x80 and 0x4; types 7 to 11 get no block whatever the bits say.
u32 uEffectVFR::getDirectionBlockSize(u32 type, u32 optionByte) {
  const bool typed = type <= 6 || (type >= 12 && type <= 18);
  return typed && (optionByte & 0x80) && (optionByte & 0x4) ? 48 : 0;
}

u32 uEffectVFR::getEnvelopeBlockSize(u32 kind, bool hasRecord) { return hasRecord && kind >= 1 && kind <= 4 ? 16 : 0; }

u32 uEffectVFR::getMotionBlockSize(u32 kind) {
  static const u32 kSizes[7] = {64, 96, 80, 128, 96, 128, 112};
  return kind < 7 ? kSizes[kind] : 0;
}

// With base 176, point 112, envelope 16, motion 64 and 20 user bytes, the point block lies at 176,
// the envelope at 288 and the motion at 304; the user bytes round up to 32 and the record is 400
// long.
uEffectVFR::ParticleLayout uEffectVFR::layOutParticle(u32 base, u32 point, u32 direction, u32 envelope, u32 motion,
                                                      u32 userSize) {
  ParticleLayout layout;
  size_t at = base;
  auto place = [&at](u32 size) -> u32 {
    // An absent part gets offset 0, which cannot be mistaken for a real place as long as the base
    // size is not 0.
    if (size == 0) return 0;
    const size_t offset = at;
    at += size;
    return u32(offset);
  };
  layout.mPointOffset = place(point);
  layout.mDirectionOffset = place(direction);
  layout.mEnvelopeOffset = place(envelope);
  // Set even when there is no motion block, because the user bytes then start at this same offset.
  layout.mMotionOffset = u32(at);
  at += motion;
  at += (size_t(userSize) + 15) & ~size_t(15);
  layout.mSize = at;
  return layout;
}

// Gives 0 for a pool above kGroupPoolMax, so a caller must take 0 as no pool. The product is
// formed in size_t, not in 32 bits.
size_t uEffectVFR::getGroupPoolSize(u32 capacity, size_t recordSize) {
  const size_t bytes = (size_t(capacity) * recordSize + 15) & ~size_t(15);
  return bytes <= kGroupPoolMax ? bytes : 0;
}

// Option bit 0x1 moves a type to its fading draw type: type 3 becomes 21 and type 13 becomes 26.
// Types 7 to 11, 16 and 18 ignore the bit.
uEffectVFR::DrawTypeInfo uEffectVFR::getDrawTypeInfo(u32 type, u32 optionByte) {
  const bool fade = optionByte & 0x1;
  DrawTypeInfo info;
  if (type <= 6) {
    info.mDrawType = u8(fade ? 18 + type : type);
    info.mbAxisBirthFlag = type >= 1;
  } else if (type <= 11) {
    info.mDrawType = u8(type);
  } else if (type <= 14) {
    info.mDrawType = u8(fade ? 25 + (type - 12) : type);
    info.mControl = 0x8000;
  } else if (type == 15) {
    info.mDrawType = u8(fade ? 28 : 15);
  } else if (type == 16) {
    info.mDrawType = 30;
  } else if (type == 17) {
    info.mDrawType = u8(fade ? 29 : 16);
    info.mbAxisBirthFlag = true;
  } else if (type == 18) {
    info.mDrawType = 17;
    info.mbAxisBirthFlag = true;
  } else {
    info.mDrawType = 31;
  }
  return info;
}

u8 uEffectVFR::getBlendKind(u32 byte) {
  switch (byte) {
    case 1: return 10;
    case 2: return 9;
    case 3: return 7;
    default: return 8;
  }
}

// Only sets bits in the two words, so whatever the caller put there stays.
void uEffectVFR::applyRecordOptions(const RecordOptions& r, u32* control, u32* draw) {
  if (r.mOption & 0xC00000) *control |= 0x20000;
  if (r.mOption & 0x40000) *control |= 0x10000;
  if (r.mOption & 0x200) *control |= 0x80000;
  if (r.mOption & 0x100000) *control |= 0x100000;
  // Includes the 0x100000 of the line above, so this option implies that one.
  if (r.mOption & 0x200000) *control |= 0x300000;
  if (!r.mbTextureOmit && r.mbTexture) *draw |= 0x80;
  if (!r.mbTextureOmit && r.mbSecondMap) *draw |= 0x10000;
  if (r.mOption & 0x4) *draw |= 0x100;
  if (r.mOption & 0x20) *draw |= 0x2;
  if (r.mOption & 0x80) *draw |= 0x8;
  if (r.mOption & 0x1000) *draw |= 0x1000;
  // Inverted: the draw flag is set when the option bit is missing.
  if (!(r.mOption & 0x2000)) *draw |= 0x40000;
  // Exactly one of these, in this order.
  if (r.mOptionByte & 0x2)
    *draw |= 0x20;
  else if (r.mOption & 0x10)
    *draw |= 0x1;
  else if (r.mOption & 0x4000)
    *draw |= 0x200000;
  else if (r.mPatternBase || r.mPatternCount)
    *draw |= (r.mOption & 0x400) ? 0x800 : (r.mOption & 0x800) ? 0x400 : (r.mOption & 0x8) ? 0x100000 : 0x200;
}

// One shared exclusion bit rejects the entry. Otherwise each of the generator's first two words
// must share a bit with its mask, so a zero word or mask disables the entry. The generator must
// have at least 8 readable bytes.
bool uEffectVFR::isEntryEnabledBy(u32 exclusion, u32 entryTraits, const u32 masks[2], const u8* generator) {
  if (!generator || (exclusion & entryTraits)) return false;
  u32 groupBits, materialBits;
  std::memcpy(&groupBits, generator, 4);
  std::memcpy(&materialBits, generator + 4, 4);
  return (masks[0] & groupBits) && (masks[1] & materialBits);
}
