// The sweeping laser trap: a projector high in the stage (one of two fixed
// points) whose beam spot sweeps once along the placed path when something
// enters the trigger zone. Beam and spot hurt what they touch, a travel
// effect runs with the spot and scorch marks are left every 120 units; then
// the trap sleeps its placed seconds, 8 longer when it hit a player, and
// waits again. Path, zone and seconds come from the placement record. Only
// the session host decides the transitions.
#pragma once

#include "core/math/ZeVector.h"
#include "core/object/ZeArray.h"
#include "game/object/uObjModel.h"
#include "game/pawn/work/cAction.h"

class uNoxEffect;

class uOma00b_LaserArea : public uObjModel {
  ZE_DTI_DECLARE(uOma00b_LaserArea)
public:
  static constexpr u32 kKindId = 0x06a00b00u;
  static constexpr u32 kZoneAngle = 0x3200010, kZonePlain = 0x3000010;
  enum Action : s32 { kActWait, kActLaser, kActSleep, kActSleepHit, kActionNum };
  enum Phase : s16 { kPhaseIdle = -1, kPhaseDelay = 0, kPhaseNext = 1, kPhaseSweep = 2 };
  enum EffectSlot : u32 { kEffBeam, kEffSpot, kEffTravel, kEffNum };
  static constexpr u32 kAttackWord = 0xFFFF09FFu, kDamageWord = 0;
  static constexpr u32 kEffectStage = 302, kEffectBeam = 32, kEffectSpot = 33, kEffectTravel = 49;
  static constexpr u32 kEffectScorch = 31, kEffectEmber = 48;
  static constexpr f32 kTrailStep = 120.0f, kTravelMinLength = 10.0f, kMinSegmentSec = 0.001f;
  static constexpr f32 kSweepLead = 0.1f, kPlayerSleepExtra = 8.0f, kCapsuleRadius = 20.0f;
  // The two pairs of attack nodes: capsule and sphere each.
  static constexpr u32 kAttackValue[2] = {15, 560};
  static constexpr s32 kHitParam[2] = {0x1E0010, 0x1E0011};
  static constexpr u32 kNodeNum = 4;
  // Sound requests: the beam's hum on the spot, the first segment's end, a
  // hit, the beam's end (and a switch of move or draw, which stops 7).
  static constexpr s32 kSeHum = 0, kSeFirstDone = 1, kSeHit = 5, kSeStopped = 7, kSeEnd = 9;
  static constexpr u32 kSeStopFade = 3;
  // A path longer than the point index can count is cut here.
  static constexpr u32 kPosMax = 255;

  // One path point: the spot's place, its time stamp and its hit radius.
  class Pos : public ZeObject {
    ZE_DTI_DECLARE(Pos)
  public:
    void registerProperties(ZePropertyList* list) override;
    ZeVector3 mPos{0, 0, 0};
    f32 mSec = 0.0f;
    f32 mHitRad = 100.0f;
  };

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    void start() override;
    void end() override;
    void move() override;
    virtual void onStart(uOma00b_LaserArea& trap) {}
    virtual void onEnd(uOma00b_LaserArea& trap) {}
    virtual void onMove(uOma00b_LaserArea& trap) {}
    uOma00b_LaserArea* getTrap() const;
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void onMove(uOma00b_LaserArea& trap) override;
  };
  class cActLaser : public cActBase {
    ZE_DTI_DECLARE(cActLaser)
  public:
    void onStart(uOma00b_LaserArea& trap) override;
    void onMove(uOma00b_LaserArea& trap) override;
    void onEnd(uOma00b_LaserArea& trap) override;
    const Pos* mpStart = nullptr;
    const Pos* mpEnd = nullptr;
    ZeVector3 mTrailPos{0, 0, 0};
    // The segment's run from its start to its end and its direction, made
    // once as it begins (the direction zero on a segment too short to
    // travel).
    ZeVector3 mAlong{0, 0, 0};
    ZeVector3 mAlongDir{0, 0, 0};
    bool mbHitPlayer = false;
  };
  class cActSleep : public cActBase {
    ZE_DTI_DECLARE(cActSleep)
  public:
    void onStart(uOma00b_LaserArea& trap) override;
    void onMove(uOma00b_LaserArea& trap) override;
  };

  uOma00b_LaserArea();
  ~uOma00b_LaserArea() override;
  bool returnFalse(u32 arg) override { return uObjModel::returnFalse(arg); }
  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void move() override { uObjModel::move(); }
  void preDelete() override;
  void setMoveEnable(bool on) override;
  void setDrawEnable(bool on) override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 2; }
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActionNum; }

  // The trigger zone from a rotated box (any other shape ignored).
  void setZoneShape(AreaHitShape* shape);
  // Copies of the list's points (entries of other classes skipped); a list
  // longer than kPosMax is cut there and the cut counted.
  void setPosList(const ZeArray& list);
  u32 getPosCount() const { return mPosList.mLength; }
  const Pos* getPos(u32 n) const;
  // From 0.1 s before the beam appears until the sweep ends.
  bool isSweeping() const;
  // Through the sweep and the sleep after it.
  bool isBusy() const;
  // The live effect of slot 0-2 (beam, spot, travel), null when gone.
  uNoxEffect* getEffect(u32 index) const;
  // The projector point of mProjector.
  ZeVector3 getProjectorPos() const;
  u32 getCutPaths() const { return mCutPaths; }

  cAreaHit* mpZone = nullptr;
  ZeArray mPosList;  // owned copies
  f32 mSleepSec = 0.0f;
  u8 mProjector = 0;
  u8 mPosIndex = 0;
  s16 mPhase = kPhaseIdle;
  s32 mEffect[kEffNum] = {};
  f32 mLaserTimer = 0.0f;
  f32 mDuration = 1.0f;
  // The spot and the travel direction of the last sweep step.
  ZeVector3 mSpot{0, 0, 0};
  ZeVector3 mTravelDir{0, 0, 0};
  bool mbTravelOn = false;
  u32 mCutPaths = 0;

private:
  void spawnEffects();
  void endEffects();
  // The move and draw bits of the three effects follow the trap's own.
  void syncEffectBits();
  void sweepStep(cActLaser& laser);
};
