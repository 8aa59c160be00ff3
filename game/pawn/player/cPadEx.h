// A player's control state: whoever drives the player (the local command
// step, the partner AI) writes it once a frame, and the per-action handlers
// and the player's actions read it. Its centre is the request bank: entry k
// of mOn asks, this frame, for player action k; mOld keeps last frame's
// bank. Beside it: the sticks as vectors, the walk, waist and aim values,
// the vehicle rates, recoil and sway, and the ring and emotion requests.
// Sources: cPadEx.cpp (construction, set-up and the shared operations),
// cPadExLocal.cpp (the local command step and its request rules),
// cPadExAim.cpp (walk values, aim update, aim start and the camera stick).
#pragma once

#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"
#include "game/pawn/player/cPad.h"

class uPlayer;

class cPadEx : public ZeObject {
  ZE_DTI_DECLARE(cPadEx)
public:
  static constexpr u32 kBankNum = 512;
  static constexpr u32 kNoRingChoice = 13;
  static constexpr s32 kNoEmotion = -1, kEmotionMax = 8;
  // Stick sector codes.
  enum Sector : u32 {
    kSectorNone = 0,
    kSectorForward = 1,
    kSectorBack = 2,
    kSectorLeft = 4,
    kSectorRight = 8
  };
  static constexpr f32 kStickDeadZone = 0.1f, kStickSaturation = 0.95f;
  static constexpr u32 kAimHoldMask = 0x400;
  static constexpr f32 kAimHoldTime = 0.05f;
  static constexpr f32 kFireLockTime = 0.2f;

  cPadEx();
  ~cPadEx() override;
  void registerProperties(ZePropertyList* list) override;

  // ---- The request bank (entries 512 and above are never touched).
  void setRequest(u32 k, bool on = true) {
    if (k < kBankNum) mOn[k] = on;
  }
  bool isRequest(u32 k) const { return k < kBankNum && mOn[k]; }
  bool wasRequest(u32 k) const { return k < kBankNum && mOld[k]; }
  bool isNewRequest(u32 k) const { return isRequest(k) && !wasRequest(k); }

  // ---- Operations of the drivers.
  void setup(uPlayer* player);
  void beginFrame();
  const ZeVector3& setFrameVector(const ZeVector3& v) {
    mFrameVector = v;
    return v;
  }
  void setNeutral(uPlayer* player);
  bool checkPartnerGone(uPlayer* player);
  void resetAim(uPlayer* player);
  static ZeVector3 deadZone(const ZeVector3& v);
  static void combineStick(f32& outDir, f32& outPow, f32 dir, f32 pow, f32 addDir, f32 addPow);
  u8 getPadOptionFlag(const uPlayer* player) const;
  // Sector codes (Sector bits) of the left and right sticks; power 0.3 or
  // less gives none. The left stick also tells whether it is straight back.
  static u32 sectorLeft(f32 dir, f32 pow, bool* straightBack = nullptr);
  static u32 sectorRight(f32 dir, f32 pow);
  // Remap row and pad option flag for the player's slot.
  void updatePadOption(uPlayer* player);

  // The local command step (cPadExLocal.cpp). mStepTrace gets bit n for
  // each of its steps 1-21 that ran.
  void stepLocal(uPlayer* player);
  // Aim and walk control (cPadExAim.cpp).
  void updateWalk(uPlayer* player, u32 a, f32 dL, f32 pL, f32 dR, f32 pR, f32 yawDiff);
  void updateAim(uPlayer* player, f32 dL, f32 pL, f32 dR, f32 pR);
  void stickToCamera(uPlayer* player, const ZeVector3& aimPoint, f32& dL, f32& pL, f32& dR, f32& pR);
  void startAim(uPlayer* player, bool knife);

  bool mOn[kBankNum] = {};
  bool mOld[kBankNum] = {};
  bool mbPadStop = false;
  f32 mCamAng[2] = {};
  ZeVector3 mStickVecL{0, 0, 0}, mStickVecR{0, 0, 0};
  u32 RequestEquipSlotNo = kNoRingChoice;
  u32 mRequestUseSlotNo = kNoRingChoice;
  u32 mRequestGiveSlotNo = kNoRingChoice;
  u32 mRequestDropSlotNo = kNoRingChoice;
  s32 EmotionNoRequest = kNoEmotion;
  f32 mWalkAngleY = 0;
  f32 mWalkSideRate = 0;
  f32 mWalkSpeedFactor = 1.0f;
  f32 mWaistAngleY = 0;
  f32 mAimAngleY = 0;
  f32 mAimRateX = 0;
  f32 mAimRateZoom = 0;
  f32 mZoomSpeed = 0;
  s32 mZoomKeyDir = 0;
  f32 mZoomKeyTimer = 0;
  f32 mAccelRate = 0, mBreakRate = 0, mSteeringRate = 0;
  bool mbFrameFlag = false;
  ZeVector3 mFrameVector{0, 0, 0};
  ZeVector3 mBulrCnt{0, 0, 0}, mAimAngleBlur{0, 0, 0};
  f32 mStickTurboCnt = 0;
  f32 mWaistAngleYOrg = 0, mAimRateXOrg = 0;
  f32 mRecoilAng = 0, mSwingAng = 0;
  f32 mRecoilCorrectAng = 0, mSwingCorrectAng = 0;
  bool mbRecoilApplied = false;
  bool mbAimKeep = false;
  u8 mPadOptionFlag = 0;
  f32 mScopeMousePowRateX = 0.0002f, mScopeMousePowRateY = 0.0003f;
  f32 mPointingAimSpd = 5.0f;
  f32 mPartnerValue = 0;
  f32 mStickRamp = 1.0f;
  bool mbStickRamp = false;
  cPad mPad;
  u8 mPartnerByte = 0;
  u32 mAimHoldMask = kAimHoldMask;
  f32 mAimHoldTime = 0;
  bool mbAimHold = false;
  bool mbKnifeKey = false;
  bool mbAutoTarget = false;
  f32 mFireLockTimer = 0;
  u32 mStepTrace = 0;
  // What the back-step and turn commands copy to the player.
  f32 mBackStepValue = 0, mTurnValue = 0;
  // The fire target the fire command copies to the player: the byte set
  // means the shot goes at the point (nothing in the control state sets
  // them yet).
  bool mbFireTarget = false;
  ZeVector3 mFireTargetPos{0, 0, 0};

private:
  bool isStopped(const uPlayer* player) const;
  void stepRing(uPlayer* player);
  void stepEmotion(uPlayer* player);
  void stepRequests(uPlayer* player, u32 on, u32 trg, u32 a, u32 r, bool straightBack);
  void stepVehicle(uPlayer* player, f32 tL, f32 tR, bool keyboard);
  void stepCoverTurn(uPlayer* player);
};
