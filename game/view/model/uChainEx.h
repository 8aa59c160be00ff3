// The game's chain unit (hair, cloth strips): a chain made for its target
// model from the target's chain resource and added to a move line. It rests
// while its target pawn is frozen or not moving, resets once on its first
// free move, and lets its owner swap its speed damping and gravity for a
// while and give them back.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "render/chain/uChain.h"

class rChain;
class uNoxModel;

class uChainEx : public uChain {
  ZE_DTI_DECLARE(uChainEx)
public:
  uChainEx() = default;

  // A chain unit for the target, given the chain resource, with its world
  // transform setting, added to the move line; null when either pointer is
  // null, the unit cannot be made or the line cannot take it.
  static uChainEx* createAttached(rChain* chain, uNoxModel* target, u32 line, s32 transApplyWorld);
  // An owned chain (its fix bit set) in place of the one `held` names, which
  // is let go first; `held` names the new one (none when it cannot be made).
  static uChainEx* replaceOwned(cUnitRef<uChainEx>& held, rChain* chain, uNoxModel* target, u32 line, s32 value);
  // Lets an owned chain go: its fix bit cleared, killed; nothing for null.
  static void releaseOwned(uChainEx* chain);

  // A changed target has its matrices brought up to date and the chain is
  // built anew from it.
  void setTargetModel(uModel* model);
  // Negative values are ignored. The first set after a restore keeps the
  // value it replaces; the restore puts that back (nothing when none is kept).
  void setSpeedDump(f32 x);
  void setGravity(f32 x);
  void restoreSpeedDump();
  void restoreGravity();
  // The chain's root on the target: the target's world position, or that of
  // its joint the chain's root joint number names (a number the model has no
  // joint for keeps the model position).
  void syncRootToTarget(uChain* chain) const;
  // True while the target pawn holds the chain: frozen, or not active with
  // its move bit. Any other target, or none, lets it follow.
  bool isHeldByTarget() const;

  // Resets the chain once, on its first move the target does not hold.
  void move() override;
  // The chain's frame, unless the target holds the chain.
  void moveLast() override;
  void moveAfter() override {}
  // The step that settles the chain right after a reset.
  virtual void stepExtended() { ++mStepExCount; }

  f32 mExtValue = 0.0f;  // the first extension value; objects that carry a rider zero it
  u32 mStepExCount = 0;

  u32 mResetDone = 0;
  f32 mSavedSpeedDump = 0.0f;
  u8 mbSpeedDumpSaved = 0;
  f32 mSavedGravity = 0.0f;
  u8 mbGravitySaved = 0;
};
