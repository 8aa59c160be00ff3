// Effect curves: a value over time with a random spread per key. A curve
// block is a u32 header (key count, interpolation kind, loop; see Header)
// followed by its keys, each starting with its u32 frame. The evaluators
// take the keys and their count as the caller checked them; they read only
// keys below that count, and a curve kind that needs more keys than it has
// falls back to the linear blend. Blocks read from files check their key
// count against their own end first (blockSize).
#pragma once

#include "core/ZeTypes.h"
#include "core/math/ZeVector.h"

namespace EffectCurve {

// The header word of a curve block.
struct Header {
  u32 mWord = 0;
  u32 getKeyNum() const { return mWord & 0xFF; }
  u32 getSource() const { return (mWord >> 24) & 0x7; }  // the caller's choice of time value
  u32 getKind() const { return (mWord >> 27) & 0x7; }
  bool isLoop() const { return (mWord >> 30) & 1; }
  bool isOnce() const { return (mWord >> 31) & 1; }  // evaluated once, when the particle is made
};
enum Kind : u32 { kLinear = 0, kHermite = 1, kCubic = 2 };
// Results of findSegment.
enum Segment : u32 { kInSegment = 0, kExactKey = 1, kFirstKey = 2, kLastKey = 3 };
// Key sizes.
constexpr u32 kFloatKeySize = 12;
constexpr u32 kVectorKeySize = 12;
constexpr u32 kFloat2KeySize = 20;
constexpr u32 kIntKeySize = 8;
constexpr u32 kScaledVectorKeySize = 28;  // frame, then base and scale of x, y, z
constexpr u32 kAngleKeySize = 28;         // frame, then s32 base and u32 range of x, y, z
// Angle keys count 1/4096 of a turn.
constexpr f32 kAngleUnit = 0.0015339808f;

// Bytes of a block with `header`'s key count of keys of `keySize`.
inline u32 blockSize(u32 header, u32 keySize) { return 4 + (header & 0xFF) * keySize; }

// The segment of `input` among n keys `stride` bytes apart: kInSegment with
// its first key and the weight in [0, 1), or the single key that applies
// (weight 0). Looping inputs are wrapped into [first, last) first; a looping
// curve whose last frame is not after its first answers key 0.
u32 findSegment(u32 n, u32 input, const void* keys, u32 stride, bool loop, u32* index, f32* weight);

// Float keys: frame, base, range; a key's value is base + range x r.
f32 evalFloat(const void* keys, u32 n, bool loop, u32 kind, u32 input, f32 r);
// Colour keys: frame, colour A, colour B; byte k blends A[k] to B[k] by r.
// The result is truncated per byte and clamped to 0..255; byte order kept.
void evalVector(const void* keys, u32 n, bool loop, u32 kind, u32 input, f32 r, u8 out[4]);
// Two-component keys: frame, base x, range x, base y, range y; x takes
// weights[0] and y weights[1].
void evalFloat2(const void* keys, u32 n, bool loop, u32 kind, u32 input, const f32 weights[2], f32 out[2]);
// Integer keys: frame, u16 base, u16 range; a key's value is
// base + (random mod (range + 1)); interpolated values are truncated.
u32 evalInt(const void* keys, u32 input, u32 n, bool loop, u32 kind, u32 random);

// --- particle curve keys (effect/particle/EffectCurveKeys.cpp) ---
// A colour key (frame, colour A, colour B) blended by x: as floats 0-255 in
// the order red, green, blue, alpha; as a word, each byte truncated.
void colorKeyToFloat(const void* key, f32 x, f32 out[4]);
u32 colorKeyToWord(const void* key, f32 x);
// An angle key's three integers: base + r mod (range + 1), in 64 bits so a
// range of 0xFFFFFFFF takes r whole; base alone for a range of 0.
void pickAngleKey(const void* key, u32 r0, u32 r1, u32 r2, s64 out[3]);
// Scaled vector keys: per axis base + scale x r[axis]. `segment` (may be
// null) receives findSegment's result.
ZeVector3* evalRandomVector(const f32 r[3], const void* keys, ZeVector3* out, u32 n, bool loop, u32 kind,
                            u32 input, u32* segment);
// Angle keys, in radians.
ZeVector3* evalRotation(const void* keys, u32 input, const u32 r[3], ZeVector3* out, u32 n, bool loop, u32 kind);

// The block forms: the header word, then the keys.
f32 evalFloatBlock(const void* block, u32 input, f32 r);
void evalVectorBlock(const void* block, u32 input, f32 r, u8 out[4]);
void evalFloat2Block(const void* block, u32 input, const f32 weights[2], f32 out[2]);
u32 evalIntBlock(const void* block, u32 input, u32 random);

}  // namespace EffectCurve
