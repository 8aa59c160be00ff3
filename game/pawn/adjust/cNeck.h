// Head and eye look-at of a character: four joints of the spine-neck-head
// chain share one look rotation and the two eyes aim by themselves. The
// update works out the look angles (the target's, the reach, the rate, the
// motion's weights between body and neck); the apply re-runs the model's
// joint pass and turns the six joints as it goes, so children follow.
#pragma once

#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"
#include "core/unit/cUnitHandle.h"
#include "resource/cResourceRef.h"

class uCharacter;

class cNeck : public ZeObject {
  ZE_DTI_DECLARE(cNeck)
public:
  static constexpr u32 kSlotNum = 6;
  static constexpr u32 kChainSlotNum = 4;
  static constexpr u32 kHeadSlot = 3;
  static constexpr u32 kEyeSlot = 4;  // 4 and 5
  // The model joint that turns with slot 0 when the extra-joint switch is set.
  static constexpr s32 kExtraJoint = 15;
  // Action types.
  enum ActionType : s32 { kLook = 0, kRest = 1, kOff = 2, kRestEyes = 3, kEyesOnly = 4, kFollowMotion = 5 };
  // Eye modes.
  enum EyeMode : s32 { kEyeFollowHead = 0, kEyeLook = 1, kEyeRelax = 2 };

  struct Slot {
    s16 mJoint = -1;  // joint number, -1 none
    ZeVector3 mAngle;  // pitch x, yaw y, roll z
    ZeVector3 mLimit;
  };

  cNeck();
  ~cNeck() override = default;
  cNeck(const cNeck&) = delete;
  cNeck& operator=(const cNeck&) = delete;
  void registerProperties(ZePropertyList* list) override;

  // Binds the owner and the joints of slots 0-5 (0-3 the chain from the lower
  // spine up to the head, 4-5 the eyes).
  void setup(uCharacter* owner, s32 j0, s32 j1, s32 j2, s32 j3, s32 j4, s32 j5);
  void setActionType(s32 type);
  s32 getActionType() const { return NECK_ACTION_TYPE; }
  // The frame's look angles; true when apply is to run.
  bool update();
  // The owner's joint pass again, turning the six joints.
  void apply();

  uCharacter* getOwner() const;
  const Slot& getSlot(u32 n) const { return mSlot[n < kSlotNum ? n : 0]; }
  s32 getEyeMode() const { return mEyeMode; }
  bool isWithin() const { return mbWithin; }
  f32 getLastBodyWeight() const { return mLastBodyWeight; }
  f32 getLastSearchWeight() const { return mLastSearchWeight; }

  // The target angles (pitch, yaw, 0) seen from the head; V2, the motion's
  // look angles, is brought into the same frame first.
  ZeVector3 calcTargetAngles(ZeVector3* v2);
  // The look rate by the head's distance to the target.
  f32 calcRate();
  // The look angles shared out over the chain: slots 0 and 1 a quarter times
  // the body weight each, slots 2 and 3 a quarter times (2 - weight).
  void shareOut(f32 bodyWeight);

  // Class-wide: "EyeLimitPct" enters the step of the look angles; "EyeLimit" is for editing only.
  static inline f32 EyeLimit = 0.95f;
  static inline f32 EyeLimitPct = 0.45f;

  bool mbMove = true;
  ZeVector3 TARGET_WORLD_POS;
  ZeVector3 OffsetAngle;
  f32 SearchRateAppend = 1.0f;
  f32 BodyRateAppend = 1.0f;
  bool FORCE_ENABLE = false;
  bool FORCE_ON = true;
  bool mbExtraJoint = false;
  // Eye limits: x the pitch limit, y the yaw limit (the first width with the
  // up record, the second with the bottom one).
  ZeVector3 mEyeLimitUp;
  ZeVector3 mEyeLimitBottom;
  ZeVector3 mReach;  // x pitch, y yaw
  f32 mRangeFar = 300.0f;
  f32 mRangeNear = 100.0f;
  f32 FastRate = 0.8f;
  f32 SlowRate = 0.65f;
  f32 mPitchStep = 15.0f;  // degrees per unit of rate per frame
  bool mbBodySmoothing = false;
  bool mbJointFrame = false;
  bool mbInfiniteSearch = false;
  bool mbWiden = false;
  // The turn limits of chain slots 0-3 (radians) that a character gives its
  // neck, and whether they hold.
  f32 mTurnLimit[kChainSlotNum] = {};
  bool mbTurnLimit = false;
  // How much of the look the owner takes (1 full, 0 none); actions that aim
  // with the whole body set 0 for their run.
  f32 mWeight = 1.0f;
  // The turning speed the player gives its neck, degrees per second (15 at
  // every reset, 7.5 while idling); the look steps do not read it yet.
  f32 mTurnSpeed = 15.0f;

private:
  // The steps that work on the model's joint records (in the source file).
  friend struct cNeckPass;
  void step(ZeVector3 target, f32 rate);

  cUnitRef<uCharacter> mpOwner;
  Slot mSlot[kSlotNum];
  s32 NECK_ACTION_TYPE = kOff;
  s32 mEyeMode = kEyeFollowHead;
  s16 mMotionNo = -1;
  cResourceRef mMotionList;
  bool mbEyeTrack = false;
  bool mbWithin = false;
  f32 mLastBodyWeight = 0.0f;
  f32 mLastSearchWeight = 0.0f;
  // Apply's turn of each chain slot in the owner's frame (O^-1 R O), worked
  // out once per apply.
  ZeMatrix mChainTurn[kChainSlotNum];
  bool mbChainTurned[kChainSlotNum] = {};
};
