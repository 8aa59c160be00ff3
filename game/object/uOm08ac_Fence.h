// The falling fence (object 0x08ac): a panel that stands fixed until the
// stage script makes it fall, then drops as physics bodies, blocks the way on
// the navigation mesh and is removed once the placed-object system asks. A
// hit of the one weapon that knocks it (uWp58, with the knock bit) marks it
// knocked: the script reads that as its "OmFlag", enemies 20 look for
// fences not yet knocked.
#pragma once

#include "game/object/uOmHavok.h"
#include "game/pawn/work/cAction.h"

class uOm08ac_Fence : public uOmHavok {
  ZE_DTI_DECLARE(uOm08ac_Fence)
public:
  static constexpr u32 kKindId = 0x0608ac00u;
  enum Act : s32 { kActWait = 0, kActFall = 1 };
  static constexpr u32 kKnockKind = 0x07015800u;  // uWp58, the variant byte aside
  static constexpr u32 kKnockBit = 0x400;
  static constexpr s32 kSeHit = 16, kSeKnocked = 11;
  static constexpr u32 kHitNodeFlag = 0x10000;
  static constexpr u16 kMotionAttr = 64;
  static constexpr s32 kStandJoint = 2, kFallenJoint = 3;
  static constexpr u8 kMotionFixed = 7, kMotionDynamic = 1;
  static constexpr f32 kBodyParam = 1.0f;
  static constexpr u32 kFallFilter = 4;
  static constexpr f32 kNavDrop = -50.0f;
  static constexpr f32 kRemovableSec = 4.0f, kLingerSec = 5.0f;

  uOm08ac_Fence() { setHitMasks(0, 1024); }
  ~uOm08ac_Fence() override;
  uOm08ac_Fence(const uOm08ac_Fence&) = delete;
  uOm08ac_Fence& operator=(const uOm08ac_Fence&) = delete;

  void init() override;
  void preDelete() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 9; }
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 2; }
  void moveObject() override;
  bool getOmFlag() const override { return mbKnocked != 0; }
  virtual bool isFallen() const { return mbKnocked != 0; }

  // Whether a hit by the attacker's kind word with its flags knocks the fence.
  static bool isKnockingHit(u32 attackerKind, u32 flags);
  void setJointScale(s32 joint, f32 s);

  u8 mbKnocked = 0;
  // The placed-object system's two bytes: the fence may be removed now; the
  // system asks it to go.
  u8 mbRemovable = 0;
  u8 mbRemoveRequest = 0;
};

class uOm08ac_Fence_cActBase : public cAction {
  ZE_DTI_DECLARE(uOm08ac_Fence_cActBase)
public:
  void start() override {
    for (u8& b : mStep) b = 0;
  }
  uOm08ac_Fence* getFence() const;
};
class uOm08ac_Fence_cActWait : public uOm08ac_Fence_cActBase {
  ZE_DTI_DECLARE(uOm08ac_Fence_cActWait)
public:
  void start() override;
  void move() override;
  u8 mbNavDone = 0;
};
class uOm08ac_Fence_cActFall : public uOm08ac_Fence_cActBase {
  ZE_DTI_DECLARE(uOm08ac_Fence_cActFall)
public:
  void start() override;
  void move() override;
  u8 mFallStep = 0;
  f32 mTimer = 0.0f;
};
