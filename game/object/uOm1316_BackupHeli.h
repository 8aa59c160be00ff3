// The two backup helicopters of the stage 1316 family: the first covers
// areas (a place to hover, a target, a flag and a shooting angle, each with
// a zone of detection mask 0x20), the second flies to points. They copy the
// elements of their placement lists. A gunner in the door fires a shell at
// a request flag's target.
#pragma once

#include <vector>

#include "core/math/ZeVector.h"
#include "core/object/ZeArray.h"
#include "game/object/uOmBackupHeliBase.h"
#include "game/pawn/work/cAction.h"
#include "game/pawn/work/cEventAct.h"

class uOm1316_BackupHeli : public uOmBackupHeliBase {
  ZE_DTI_DECLARE(uOm1316_BackupHeli)
public:
  static constexpr u32 kZoneMask = 0x20;
  class Area : public ZeObject {
    ZE_DTI_DECLARE(Area)
  public:
    void registerProperties(ZePropertyList* list) override;
    ZeVector3 mHeliPos{0, 0, 0};
    ZeVector3 mTargetPos{0, 0, 0};
    u32 mRSF = 0;
    f32 mShootAngle = 0.0f;
    cAreaHit* mpZone = nullptr;  // made by the helicopter
  };
  uOm1316_BackupHeli() = default;
  ~uOm1316_BackupHeli() override;
  static constexpr u32 kKindId = 0x06131600u;

  // Turning toward a heading, once a frame (not scaled by time): the speed
  // grows by a tenth of a degree a frame up to 1.5 degrees, then shrinks,
  // never below a tenth, until the target is passed.
  void startTurn(f32 yaw);
  bool stepTurn();
  // The same on a given heading (radians).
  void startTurnFrom(f32 heading, f32 yaw);
  bool stepTurnOn(f32* heading);

  // The flight toward the hover point: accelerating at 150 a second
  // squared up to 500 while farther than the braking distance over the
  // brake motion's time `brakeSec`, braking down to 10 after, arrived
  // within 10. Answers whether the braking part is reached.
  static constexpr f32 kNoFlightDist = 100.0f, kArriveDist = 10.0f;
  static constexpr f32 kFlightAccel = 150.0f, kFlightMaxSpeed = 500.0f, kFlightMinSpeed = 10.0f;
  static constexpr f32 kFlightStartSpeed = 50.0f;
  static bool isBeyondBraking(f32 dist, f32 speed, f32 brakeSec) {
    return dist > speed * brakeSec - 0.5f * kFlightAccel * brakeSec * brakeSec;
  }
  // One frame toward `target`: moves by speed x dt (never past it), then
  // speeds up (accelerating) or slows down within the limits.
  static ZeVector3 stepFlight(const ZeVector3& pos, const ZeVector3& target, f32* speed, f32 dt, bool accelerating);
  s8 mTurnSpeed = 0;  // tenths of a degree a frame, -15 to 15
  s8 mTurnDir = 1;
  f32 mTurnTarget = 0.0f;
  u8 mTurnPhase = 2;  // 0 accelerating, 1 braking, 2 done
  // Each element's values by name, and a zone from its "Shape" property.
  void setAreaList(const ZeArray& list);
  ZeArray mAreaList;  // owned Area copies
  // The area at an index, null outside the list.
  Area* getArea(s32 index) const;
  // The first area (in list order) whose request flag is up, -1 none.
  s32 findRequestedArea() const;
  static bool checkRequest(const Area& area);
  static void setRequest(const Area& area, bool on);
  s32 mAreaNo = -1;

  void init() override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 3; }
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 8; }
  static constexpr u32 kRotorMotion = 11;
  static constexpr s32 kActWait = 0, kActMove = 1, kActAttack = 2;

  // The helicopter's actions: each member runs its own copy from its game
  // flags, so their requests carry no network flag.
  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    uOm1316_BackupHeli* getHeli() const;
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void start() override;
    void move() override;
  };
  class cActMove : public cActBase {
    ZE_DTI_DECLARE(cActMove)
  public:
    static constexpr u32 kMotionFly = 4, kMotionBrake = 6, kMotionBrakeLoop = 5, kMotionHover = 3;
    static constexpr u8 kStepDone = 10;
    void start() override;
    void move() override;
    f32 mSpeed = 0.0f;
    u8 mMotionCount = 0;
  };
  // Shared by both kinds: the area's or point's target, flag and the action
  // to go back to.
  class cActAttack : public cActBase {
    ZE_DTI_DECLARE(cActAttack)
  public:
    void start() override;
    void move() override;
    f32 mTimer = 0.0f;
  };

  // The gunner's event actions (both kinds): the gunner is the owner, the
  // helicopter the partner; either gone ends them aborted.
  class cEvActBase : public cEventAct {
    ZE_DTI_DECLARE(cEvActBase)
  public:
    uOmHeli_Opt* getGunner() const;
    uOmBackupHeliBase* getHeli() const;
    bool isMotionOver() const;
  };
  class cEvActOptA_Wait : public cEvActBase {
    ZE_DTI_DECLARE(cEvActOptA_Wait)
  public:
    void start() override;
    s32 eventMove() override;
  };
  class cEvActOptA_Shoot : public cEvActBase {
    ZE_DTI_DECLARE(cEvActOptA_Shoot)
  public:
    static constexpr u32 kMotionAim = 1, kMotionFire = 2, kMotionRecover = 3, kGunMotionReload = 20;
    void start() override;
    s32 eventMove() override;
  };
};

class uOm1316_BackupHeli2 : public uOmBackupHeliBase {
  ZE_DTI_DECLARE(uOm1316_BackupHeli2)
public:
  class Point : public ZeObject {
    ZE_DTI_DECLARE(Point)
  public:
    void registerProperties(ZePropertyList* list) override;
    u8 mPointNo = 0;  // 0-2
    ZeVector3 mTargetPos{0, 0, 0};
    u32 mRSF = 0;
  };
  uOm1316_BackupHeli2() = default;
  static constexpr u32 kKindId = 0x06131601u;
  static constexpr u32 kPointNum = 3;
  // The transition motion from one point to another, -1 for none (the same
  // point, or a number above 2).
  static s32 transitionMotion(s32 oldPoint, s32 target);
  // The target point index: the low byte of shared word 0.
  s32 getTargetIndex() const { return s32(mShared[0] & 0xff); }
  // Points above 2 are not taken.
  bool setTargetPoint(s32 index);
  // The rotor turn in radians a second.
  static constexpr f32 kRotorRate = 26.927938f;
  ~uOm1316_BackupHeli2() override { mPointList.deleteAll(); }
  void setPointList(const ZeArray& list);
  ZeArray mPointList;  // owned Point copies
  // The point at the target index, null past the end of the list.
  Point* getTargetPoint() const;
  Point* getPoint(s32 index) const;
  // On the host (or offline): the first point whose request flag is up
  // becomes the target and the point action is asked for.
  bool checkPointRequest();
  static bool checkRequest(const Point& point);
  static void setRequest(const Point& point, bool on);
  // The idle motion of a point number (0-2), played unless it plays.
  void playIdle(s32 pointNo);

  void init() override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 4; }
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 10; }
  // The rotor spins in code on joints 1 and 2.
  void moveObject() override;
  void stepRotor(f32 dt);
  static constexpr u32 kRotorMotion = 4, kAppearFlag = 20, kAppearMotion = 3;
  static constexpr s32 kActAppear = 0, kActWait = 1, kActPoint = 2, kActAttack = 3;
  f32 mRotorAngle = 0.0f;
  u8 mOldPoint = 0;

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    uOm1316_BackupHeli2* getHeli() const;
  };
  class cActAppear : public cActBase {
    ZE_DTI_DECLARE(cActAppear)
  public:
    void start() override;
    void move() override;
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void start() override;
    void move() override;
    u8 mMotionCount = 0;
  };
  class cActPoint : public cActBase {
    ZE_DTI_DECLARE(cActPoint)
  public:
    static constexpr u8 kStepDone = 10;
    void move() override;
    void end() override;
  };
  class cActAttack : public cActBase {
    ZE_DTI_DECLARE(cActAttack)
  public:
    static constexpr s32 kFireSound = 3;
    void start() override;
    void move() override;
    f32 mTimer = 0.0f;
  };
};
