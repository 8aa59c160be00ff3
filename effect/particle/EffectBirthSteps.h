// The birth steps every move type shares (particle/uEffectVFRBirth.cpp), for
// the births kept in files of their own: each value a pick in a range pair
// of the move-type record, or a curve at a random key the particle keeps;
// the draws come in the order the steps are called.
#pragma once

#include "effect/particle/uEffectVFR.h"

class rEffectAnim;

namespace effectbirth {

// The curve a record reference names (u16 or s32), when its keys lie inside.
const u8* curveOf(const uEffectVFR::Group& group, s64 offset, u32 keySize);
bool birthOnly(const u8* curve);
// One draw: base + range x the unit's next random float.
f32 pairAt(uEffectVFR& unit, const u8* r, u32 field);
const rEffectAnim* patternTable(const uEffectVFR::Group& group);
// How the animation number is picked: a draw whatever its spread (types 0,
// 1, 3 and 16), or the base alone (type 8).
enum class AnimPick { kDraw, kBase };
// The texture animation's start: the counter, the frame key, the
// particle's flag 0x20 when a curve drives it.
void initFrameBlock(uEffectVFR& unit, uEffectVFR::Group& group, u8* record, uEffectVFR::FrameCounter* counter,
                    f32* frameKey, u32 counterFlags, AnimPick pick);
// Parameter A: a range pick, or the curve clamped to [0, 127] (flag 0x4).
f32 drawValueA(uEffectVFR& unit, uEffectVFR::Group& group, u8* record, f32* key);
// The colour before the fade: the colour curve (flag 0x8), or the range.
u32 drawColour(uEffectVFR& unit, uEffectVFR::Group& group, u8* record, f32* key);
// The second colour when `inUse`: its curve (flag 0x10 unless birth-only,
// the key kept) or its range by the first colour's channels; else `first`.
u32 drawSecondColour(uEffectVFR& unit, uEffectVFR::Group& group, uEffectVFR::ParticleRecord& particle, bool inUse,
                     s64 curveRef, u32 rangeAt, u32 first, f32* key);
// A value and its speed from the range pairs at `range` and `speed` (the
// particle's `growsFlag` when the speed is not 0), or the curve a record
// reference at `curveRef` names (`curveFlag`, the key kept in the speed's
// place); never below 0 from the curve.
f32 drawScalar(uEffectVFR& unit, uEffectVFR::Group& group, u8* record, u32 range, u32 speed, s64 curveRef,
               u16 growsFlag, u16 curveFlag, f32* speedOrKey);
// The size and its speed (flag 0x1), or the size curve (flag 0x40, the key
// kept in the speed's place).
f32 drawSize(uEffectVFR& unit, uEffectVFR::Group& group, u8* record, f32* speedOrKey);
void packRecordDrawState(const uEffectVFR::Group& group, u32 counterFlags, u32 pair[2]);
// The direction block from the record's direction entry and the emitter.
void initRecordDirection(uEffectVFR::Group& group, u8* record);
// The vector rule: per axis a value and its speed from their range pairs
// (values at `values`, speeds at `speeds`, 8 bytes an axis), or the vector
// curve at its three random keys, which the particle keeps in the speeds'
// place; a curve that is not birth-only marks the particle with `curveBit`.
void drawVector(uEffectVFR& unit, uEffectVFR::Group& group, uEffectVFR::ParticleRecord& particle, const u8* record,
                u32 values, u32 speeds, s32 curveRef, u32 curveBit, f32 out[2][3], f32 speedOut[3]);

// The group flag that adds the aim angles to the drawn ones.
constexpr u32 kGroupAims = 0x200000;
// Under group flag 0x200000, the angles that aim the particle (`order` its
// rotation order, `aim` its aim axis code) along the spawn direction, added
// to both keys' angles.
void addAimAngles(uEffectVFR& unit, uEffectVFR::Group& group, const ZeVector3& direction, u32 flags, u32 order,
                  u32 aim, f32 angles[2][3]);

}  // namespace effectbirth
