// The game's effect unit: plays one effect list where it stands, or on the
// joint it is bound to. Effects the effect system spawns are listed there
// under a handle, by which game code finds and kills them later.
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnitHandle.h"
#include "effect/uEffectVFR.h"

class uNoxEffect : public uEffectVFR {
  ZE_DTI_DECLARE(uNoxEffect)
public:
  // Bit of the effect flag word that a pawn's restart switches on.
  static constexpr u32 kEffectFlagRestart = 0x10;

  uNoxEffect() = default;
  // Leaves the effect system's list (when the system is still there).
  ~uNoxEffect() override;

  virtual void setRestart(bool on) {
    mEffectFlags = on ? (mEffectFlags | kEffectFlagRestart) : (mEffectFlags & ~kEffectFlagRestart);
  }

  uNoxEffect* mpNext = nullptr;  // link in the effect system's list
  s32 mHandle = -1;              // -1 while not listed
  u32 mEffectFlags = 0;
  cUnitHandle mpCharacter;  // the character a pawn's common effect belongs to
  // Where and how it was spawned: the entry's key words, the owner, the
  // position, the placement kind and the placement's joints and scale.
  u32 mKey[4] = {};
  cUnitHandle mpOwner;
  ZeVector3 mSpawnPos{0, 0, 0};
  u32 mPlaceKind = 0;
  s32 mPlaceJoint[2] = {-1, -1};
  f32 mPlaceScale = 1.0f;
  // Spawned from an effect list: its direction, spawn flags, group and
  // owner handle; the light byte when its light follows the owner; the end
  // byte once it was told to finish.
  ZeVector3 mDirection{0, 0, 0};
  u32 mSpawnFlags = 0;
  u32 mGroup = 0;
  s32 mOwnerHandle = -1;
  u8 mbLight = 0;
  u8 mbEnding = 0;
  // Survives the event mode's clearing of line 19 (auto effects set it).
  u8 mbKeepInEvent = 0;
};

// An effect spawned on a unit's joint that survives the event mode, and
// knows the pawn it was spawned on.
class uAutoEffect : public uNoxEffect {
  ZE_DTI_DECLARE(uAutoEffect)
public:
  uAutoEffect() { mbKeepInEvent = 1; }
  cUnitHandle mpOwnerPawn;
};
