// The flight of one thrown, dropped or launched object: launch toward a
// target, gravity, spin, bounces off the stage and off other units, and the
// stop. Items and weapons embed one and pass their push-out set each update.
#pragma once

#include "core/object/ZeObject.h"
#include "core/unit/cUnitHandle.h"
#include "game/view/collision/sNoxCollision.h"

class cObjAdj;

class cParabola : public ZeObject {
  ZE_DTI_DECLARE(cParabola)
public:
  enum Rno : s32 { kRnoStart = 0, kRnoFly = 1, kRnoStop = 2 };
  enum ThrowSet : u32 { kThrowNone = 0, kThrowTarget = 1, kThrowTargetDist = 2, kThrowPosOnly = 3 };
  enum ResultCode : u32 { kResultFly = 0, kResultBounce = 1, kResultStop = 2 };
  // mHitFlag of a unit contact and of a time-out stop.
  static constexpr u32 kHitUnit = 4, kHitTimeOut = 1;
  // A surface of this material ends the flight where the bounce left it.
  static constexpr u32 kMaterialStop = 0x80000;
  static constexpr f32 kGravity = 735.498779296875f;
  static constexpr f32 kTimeOut = 10.0f;
  static constexpr f32 kStartRadius = 10.0f;

  cParabola() = default;
  void registerProperties(ZePropertyList* list) override;

  void setThrowTarget(const ZeVector3& target, f32 angle);
  void setThrowTargetDist(const ZeVector3& target, f32 angle, const ZeVector3& extra);
  void setThrowPos(const ZeVector3& target);
  void start(const ZeVector3& position, const ZeQuaternion& rotation, u32 rotAxisNo);
  // One frame of flight; answers Result (ResultCode).
  u32 update(f32 step, u32 group, cObjAdj* pushOut);

  cUnit* getHitUnit() const { return mpHitUnit.get(); }

  s32 mRno = kRnoStart;
  ZeVector3 mPos;
  ZeVector3 mOldPos;
  ZeQuaternion mQuat;
  ZeVector3 mRollSpd;
  ZeVector3 mMoveSpd;
  f32 mEstTime = 0;
  f32 mRadius = kStartRadius;
  u32 mThrowSet = kThrowNone;
  ZeVector3 mThrowPos;
  f32 mThrowAng = 0;
  ZeVector3 mThrowDist;
  ZeVector3 mAddSpd;
  u32 RotAxisNo = 0;
  f32 mDecay = 0;
  bool mbLanding = false;
  s32 mHitCounter = 0;
  ZeVector3 mHitPos;
  ZeVector3 mHitPlane;
  u32 mHitFlag = 0;
  u32 mScrMaterial = 0;
  u32 RefrectPower = 0;
  sNoxCollision::HitPolygon mScrAttr;
  u8 mbHitScr = 0;
  u8 mbHitScrOld = 0;
  u8 mbHitUnit = 0;
  u8 mbHitUnitOld = 0;
  // Weak: the touched unit may die before the carrier reads it.
  cUnitHandle mpHitUnit;
  u32 Result = kResultFly;
  u8 mbSkipPlayerHit = 0;
  u8 mbForceUnitHit = 0;
  u8 mbUnitHitEnd = 0;
  f32 mFlyTime = 0;
  // Set by a carrier that wants the next push-out undone (it restores the
  // position it had before and clears the byte).
  u8 mbStayInPlace = 0;

private:
  struct Step;
  void beginFlight(cObjAdj* pushOut);
  void takeUnitContact(Step& s, cObjAdj* pushOut);
  bool isIgnoredContact(const cObjAdj* pushOut) const;
  void queryStage(Step& s, u32 group);
  bool bounce(Step& s, const cObjAdj* pushOut);
  void setBouncePower();
  void afterBounce(Step& s, u32 group);
  void checkPath(Step& s, u32 group);
  void integrate(Step& s, f32 step);
  void rotate(f32 step);
  void roll(f32 step);
  void tumble(f32 step);
  void checkTimeOut(Step& s);
};
