// The spike trap: a plate whose spikes come out a set time after a player
// steps into one of its zones, stay out while the plate slowly sinks, then go
// back; the trap re-arms (placement parameter 10) or stays finished. Only the
// session host tests the zones; its spring travels to the peers as the
// trap's action change, and every member times the rest on its own.
#pragma once

#include <vector>

#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"
#include "game/object/uObjModel.h"
#include "game/pawn/work/cAction.h"
#include "geometry/ZeGeomCapsule.h"
#include "geometry/collision/sCollisionNode.h"

class uOmSpileTrap : public uObjModel {
  ZE_DTI_DECLARE(uOmSpileTrap)
public:
  enum Act : s32 { kActWait = 0, kActBoot = 1, kActDown = 2, kActDone = 3 };
  static constexpr u32 kZoneAngleBit = 0x200000;
  static constexpr u32 kZoneFlagDefault = 0x30;
  static constexpr u32 kHitTarget = 31, kHitGroup = 32;
  // The blocking capsule: its base this far behind the origin against the
  // facing, its height and radius.
  static constexpr f32 kCapsuleBack = 15.0f, kCapsuleHeight = 150.0f, kCapsuleRadius = 150.0f;
  // The spikes' attack nodes and their value words.
  static constexpr u32 kSpikeNodeValue[2] = {15, 48};
  static constexpr s32 kSpikeEntryNear = 0x1e001b, kSpikeEntryFar = 0x1e001c;
  static constexpr s32 kSpikeEntryScoreAttack = 0x1e001d, kSpikeEntryVariant1 = 0x1e001f;
  static constexpr s32 kSeStab = 2;
  static constexpr f32 kNavRadius = 100.0f;
  static constexpr f32 kSinkDepth = 135.0f, kSinkSpeed = 4.0f;  // units, units a second
  static constexpr s32 kRearmParam = 10;
  // Stages where the spikes start no effect, block nobody, or play the
  // score-attack hits (the stage number's hundreds).
  static constexpr s32 kStageNoEffect = 200, kStageNoBlock = 402, kScoreAttackHundreds = 4;
  // The lot whose sets 4 and 7 carry no blocking capsule.
  static constexpr s32 kFreeLot = 61, kFreeSet[2] = {4, 7};

  uOmSpileTrap() { setHitMasks(kHitTarget, kHitGroup); }
  ~uOmSpileTrap() override;
  uOmSpileTrap(const uOmSpileTrap&) = delete;
  uOmSpileTrap& operator=(const uOmSpileTrap&) = delete;

  void init() override;
  void preDelete() override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 4; }
  bool getOmFlag() const override { return mbRaised != 0; }

  // One zone from a placement shape: the zone flag word, with the angle bit
  // when the shape checks its angle. Nothing for a null shape.
  void addAreaShape(AreaHitShape* shape);
  // Two collision numbers the family does not read, then the waits, the
  // camera entry and the flag that ends the spikes-out time.
  void setTrapValues(s32 scrColNo, s32 effColNo, f32 upWait, f32 downWait, s32 camNo, s32 rsFlagNo) {
    mScrColNo = scrColNo;
    mEffColNo = effColNo;
    mUpWaitSec = upWait;
    mDownWaitSec = downWait;
    mCamNo = camNo;
    mRSFlagNo = rsFlagNo;
  }
  // Some zone has a player inside; player n (0-3) is inside some zone.
  bool isAnyAreaHit() const;
  bool isPlayerInArea(s32 player) const;
  // The spikes' hit parameter entry of node n (0 or 1) on the stage.
  s32 spikeEntry(u32 n, s32 stage) const;
  // Whether the spikes block the way with their capsule on the stage.
  bool blocksWay(s32 stage) const;
  // The capsule from the position and yaw.
  void placeCapsule();
  // The trap's step seconds, zero while the game is halted.
  f32 runningStep() const;
  // Effect n of the trap's own list, on it at joint 0.
  void startTrapEffect(s32 n);
  void setHeight(f32 y);

  u32 mAreaTarget = kZoneFlagDefault;
  std::vector<cAreaHit*> mZones;
  s32 mScrColNo = -1, mEffColNo = -1;
  f32 mUpWaitSec = 0.0f;
  f32 mDownWaitSec = 0.0f;
  u8 mbRaised = 0;
  s32 mCamNo = -1;
  s32 mRSFlagNo = -1;
  // Nothing writes the gate: the trigger's camera cut stays off.
  s32 mCamGate = -1;
  u8 mCamStep = 0, mbCamRequest = 0;
  s32 mTriggerPlayer = -1;
  f32 mStartHeight = 0.0f;
  ZeGeomCapsule mCapsule;
  sCollision::Node mCollNode;
};

class uOmSpileTrap_cActBase : public cAction {
  ZE_DTI_DECLARE(uOmSpileTrap_cActBase)
public:
  void start() override {
    for (u8& b : mStep) b = 0;
  }
  uOmSpileTrap* getTrap() const;
  f32 mTimer = 0.0f;
};
class uOmSpileTrap_cActWait : public uOmSpileTrap_cActBase {
  ZE_DTI_DECLARE(uOmSpileTrap_cActWait)
public:
  void start() override;
  void move() override;
};
class uOmSpileTrap_cActBoot : public uOmSpileTrap_cActBase {
  ZE_DTI_DECLARE(uOmSpileTrap_cActBoot)
public:
  void start() override;
  void move() override;
};
class uOmSpileTrap_cActDown : public uOmSpileTrap_cActBase {
  ZE_DTI_DECLARE(uOmSpileTrap_cActDown)
public:
  void start() override;
  void move() override;
  void end() override;
  ZeMatrix mMarkMat;  // where the navigation marks went
};

#define GW_SPILE_TRAP_CLASS(name)                   \
  class name : public uOmSpileTrap {                \
    ZE_DTI_DECLARE(name)                            \
  public:                                           \
    const ResourceRow* getResourceTable() override; \
    u32 getResourceCount() override;                \
  };
GW_SPILE_TRAP_CLASS(uOm08c6)
GW_SPILE_TRAP_CLASS(uOm0968)
#undef GW_SPILE_TRAP_CLASS
