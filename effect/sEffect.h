// The game's effect system: the effect control system with the effect
// volume setting (spawning by owner and path joins it with the effect units).
#pragma once

#include "effect/system/sEffectVFR.h"

class rEffectSetDataList;
class uCoord;
class uEffectEdit;
class uEffectGenerator;
struct ZeVector3;

class sEffect : public sEffectVFR {
  ZE_DTI_DECLARE(sEffect)
public:
  sEffect();
  ~sEffect() override;
  static sEffect* get() { return spInstance; }

  // One key of an element's key array: the value its drawing reads, the
  // control byte (duration in bits 0-4, begin marker 0x20 acted on walking
  // backward, end marker 0x40 acted on walking forward, stop 0x80) and the
  // keys a marker without the stop bit jumps.
  struct KeyEntry {
    static constexpr u8 kDurationMask = 0x1F, kBeginMarker = 0x20, kEndMarker = 0x40, kStop = 0x80;
    u16 mValue = 0;
    u8 mControl = 0;
    u8 mJump = 0;
  };
  // An element's place in its key array. The first five fields are the
  // element record's; the array's bounds are kept beside them so that key
  // data breaking its markers stops the cursor at the array's ends instead
  // of walking off them.
  struct KeyCursor {
    static constexpr u8 kFlagRunning = 0x80, kFlagEnded = 0x40, kFlagBackward = 0x01;
    const KeyEntry* mpKey = nullptr;
    u8 mSequence = 0;
    u8 mStartKey = 0;
    u8 mFlags = 0;
    u8 mCounter = 0;
    const KeyEntry* mpKeys = nullptr;
    u32 mKeyNum = 0;
    // The owner's set-up at emission: key `index` of the array (first key of
    // the sequence + start key), the counter at its duration plus one (8-bit).
    // An index outside the array leaves the cursor ended on no key.
    void start(const KeyEntry* keys, u32 keyNum, u32 index, u8 sequence, u8 startKey, u8 flags);
    bool isRunning() const { return mFlags & kFlagRunning; }
    bool isEnded() const { return mFlags & kFlagEnded; }
  };
  // One step of an element's key cursor: false only at the call that stops
  // the sequence at its end (running cleared, ended set); true otherwise,
  // also when the cursor is not running.
  static bool stepElementDelay(KeyCursor& cursor);
  // True when keys [first, first + count) of the array form a sequence that
  // the cursor can walk in the given direction without leaving it: every
  // move, a marker's jump as well, lands inside the sequence (so a forward
  // walk ends with an end marker and a backward one begins with a begin
  // marker). The effect data's loader refuses a sequence that fails.
  static bool validateKeySequence(const KeyEntry* keys, u32 keyNum, u32 first, u32 count, bool backward);

  static constexpr u32 kEmitterNum = 8;
  // The move line given to new effects (8).
  u32 getDefaultMoveLine() const { return getUnitMoveLine(11); }
  // Emitters an actor model carries.
  virtual u32 getEmitterNum() const { return kEmitterNum; }
  // A plain effect instance started for the list at `pos` (at the parent's
  // joint `joint` when a parent is given), not yet on a move line; null when
  // out of memory. The zero arguments are kept for the callers' sake.
  virtual uEffectEdit* createEffect(rEffectSetDataList* list, const ZeVector3& pos, const ZeVector3& dir,
                                    uCoord* parent, u8 joint, u32 zero, s32 group, s32 material, s32 minusOne,
                                    u32 zero2);
  // The same for a generator.
  virtual uEffectGenerator* createGenerator(rEffectSetDataList* list, const ZeVector3& pos, const ZeVector3& dir,
                                            uCoord* parent, u8 joint, u32 zero, s32 group, s32 material,
                                            u32 zero2);
  s32 mEffectVolume = 2;

private:
  static sEffect* spInstance;
};
