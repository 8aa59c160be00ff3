// The crank: a stage object a player winds by pressing a button again and
// again, faster presses winding it faster. Stage scripts and the partner AI
// read how far it is wound; let go before the end, it runs back by itself
// with growing speed unless it stays wound or locks when full. While it
// winds a camera can follow a point that moves with the wound amount, and
// the AI partner can be ordered to wind it.
// Sources: uOmCrank.cpp (members, prompts, co-op routing, the classes),
// uOmCrankActions.cpp (the three object actions), uOmCrankPlayer.cpp (the
// player's winding and leaving).
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnitHandle.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/sub/cPosHokan.h"
#include "game/pawn/work/cAction.h"
#include "game/pawn/work/cEventAct.h"
#include "game/view/camera/uCameraCallback.h"

class uPlayer;

class uOmCrank : public uObjModel {
  ZE_DTI_DECLARE(uOmCrank)
public:
  enum Action : s32 { kActWait, kActWind, kActRewind, kActionNum };
  static constexpr s32 kActWinding = kActWind;
  // What a request asks the host for.
  enum What : s32 { kWhatWind = 0, kWhatLeave = 1, kWhatFull = 2, kWhatStageEnd = 3 };
  // "mAttr" bits.
  static constexpr u32 kAttrLocked = 0x1, kAttrStayWound = 0x2, kAttrLockFull = 0x4, kAttrLeaving = 0x1000;
  // Sound kinds.
  enum Se : s32 { kSeRatchet, kSeRunBack, kSeWindStart, kSeStop, kSeFull, kSeKindNum };
  enum Phase : u8 { kPhaseWait, kPhaseWind, kPhaseRewind };
  static constexpr u8 kNoUser = 4;
  static constexpr s32 kSlotNum = 4;
  static constexpr f32 kTick = 1.0f / 30.0f;
  static constexpr f32 kOrderWaitSec = 1.5f;
  static constexpr s32 kButtonWind = 50, kButtonTurn = 5, kButtonLeave = 2;
  static constexpr s32 kModeWait = 3, kModeWinding = 2;
  static constexpr s32 kPromptWind = 0x101, kPromptOrder = 0x104, kPromptOrder201 = 0x101, kPromptTurn = 0x71c,
                       kPromptLeave = 0x101;
  static constexpr s32 kArtWind = 41, kArtOrder = 114, kArtOrder201 = 0, kArtTurn = 41, kArtLeave = 147;
  static constexpr s32 kPartnerCallKind = 5;
  static constexpr u32 kCameraPriority = 8;
  // Player motions of list 15 (+20 for the second body).
  static constexpr u32 kPlGrab = 0xf00, kPlWind = 0xf01, kPlLeave = 0xf02, kPlBodyOffset = 20;
  static constexpr u32 kPlMotionList = 15;
  static constexpr f32 kPlaceSeconds = 0.1f;
  // The player's activity bit while winding, and the pawn flag bit the
  // player's crank events hold.
  static constexpr u32 kActivityWinding = 0x40000;
  static constexpr u8 kPawnFlagCrank = 0x4;
  static constexpr u32 kZoneFlags = 0xb000010, kZoneFlagsFirst = 0xb200010, kZoneFlagsSecond = 0x400000;

  // ---- Object actions
  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    uOmCrank* getCrank() const;
    uPlayer* getPlayer() const;
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void start() override;
    void move() override;
    void end() override;
    cOmPromptRef mOrder;
    cOmPromptRef mWind;
  };
  class cActWind : public cActBase {
    ZE_DTI_DECLARE(cActWind)
  public:
    void start() override;
    void move() override;
    void end() override;
    u8 mbFirst = 1;
    u8 mbWorking = 0;
    u8 mbTick = 0;
    u8 mbWinding = 0;
    u8 mbWindStarted = 0;
    f32 mSoundTimer = 0.0f;
  };
  class cActRewind : public cActBase {
    ZE_DTI_DECLARE(cActRewind)
  public:
    void start() override;
    void move() override;
    void finish();
    u8 mbFirst = 1;
    u8 mbRunning = 0;
    u8 mbQuiet = 0;
    f32 mSpeed = 0.0f;
    f32 mRemain = 0.0f;
  };

  // ---- Player events
  class cActPlBase : public cEventAct {
    ZE_DTI_DECLARE(cActPlBase)
  public:
    void start() override;
    void end() override;
    uOmCrank* getCrank() const;
    uPlayer* getPlayer() const;
    // 1 running while owner and crank are valid, else 4.
    s32 checkUnits() const;
    u8 mbUsable = 0;
  };
  class cActPlWind : public cActPlBase {
    ZE_DTI_DECLARE(cActPlWind)
  public:
    s32 eventMove() override;
    void end() override;
    cPosHokan mHokan;
    u8 mbPlaced = 0;
    f32 mTimer = 0.0f;
    cOmPromptRef mTurn;
    cOmPromptRef mLeave;
    uCameraCallback::Handle mCamera = 0;
    u8 mbOnce = 0;
    u32 mBodyOffset = 0;
  };
  class cActPlLeave : public cActPlBase {
    ZE_DTI_DECLARE(cActPlLeave)
  public:
    s32 eventMove() override;
  };

  uOmCrank();
  ~uOmCrank() override;
  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void preDelete() override;
  void update() override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActionNum; }
  void cancelAction() override { requestAction(kActWait, 0, nullptr, -1, 0); }
  void onRequest(s32 playerNo, s32 what, s32 arg) override;
  void onNetEvent(s32 playerNo, s32 what, s32 arg) override;
  bool getOmFlag() const override { return isDone(); }
  f32 getOmVol() const override { return getProgressPercent(); }
  f32 getProgressValue() override { return getProgressPercent(); }

  // ---- What stage code, scripts and the partner AI call
  f32 getProgressPercent() const { return mVol / mMaxVol * 100.0f; }
  void setProgressPercent(f32 p) { mVol = p * mMaxVol / 100.0f; }
  bool isDone() const { return mbDone != 0 || mVol >= mMaxVol; }
  f32 getWindNum() const { return mWindNum; }
  void setWindNum(f32 n);
  // The wound amount: the property write keeps at least 1.
  f32 getMaxVol() const { return mMaxVol; }
  void setMaxVol(f32 v) { mMaxVol = v > 1.0f ? v : 1.0f; }
  void addVol(f32 x);
  f32 getWindSpeed();
  f32 getRate() const;
  void syncPose();
  f32 getVolDisp() const { return mVolDisp; }
  void setVolDisp(f32 x) { mVolDisp = x; }
  void setUseCamera() { mbUseCamera = mbCameraCut = 1; }
  void resetVol();
  void clearHistory();
  void setHistory(u32 i, u8 v) {
    if (mHistory && i < mHistoryLen) mHistory[i] = v;
  }
  u32 countPressedTicks() const;
  virtual f32 getVol() const { return mVol; }
  virtual ZeVector3 getCrankVector() const { return ZeVector3(0, 0, 0); }
  virtual f32 getCrankValue() const { return 0.0f; }
  // The entry of the sound request table a kind plays (-1 none).
  s32 getSoundEntry(s32 kind) const;
  void playSound(s32 kind);
  // The slot of the winding player (kNoUser when none).
  u8 getUser() const { return mUser; }
  void setUser(u8 slot) { mUser = slot; }
  uPlayer* getWinder() const { return playerOf(mUser); }
  // Where a winding player stands and the way it faces.
  void getStandPoint(s32 slot, ZeVector3& point, ZeVector3& angle);
  // The winder's zone (init's step 2) from shape 0 of the area-hit
  // resource; nothing without one.
  void createZone();
  // The shared words as the crank reads them: the first carries "mVol",
  // the second the wind speed.
  f32 getSharedVol() const;
  void setSharedVol(f32 v);
  f32 getSharedSpeed() const;
  void setSharedSpeed(f32 v);
  // Joint 0 turned about z by `angle` (variants 2 and 3).
  void turnWheel(f32 angle);
  // The frame count of object motion 0, 0 without it.
  u32 getMotion0Frames() const;
  bool isWheel() const { return getVariant() == 2 || getVariant() == 3; }
  void leaveSteps(uPlayer& player);
  void giveStageHints(uPlayer& presser);
  static uPlayer* playerOf(s32 slot);
  static s32 liveStageNo() { return uOmSwitch::liveStageNo(); }
  static s32 cameraCallback(void* data, uCameraCallback::Request* request);

  // ---- Prompt callbacks and tests
  static s32 canWind(cUnit* owner, s32 slot, s32);
  static void onPressWind(cUnit* owner, s32 slot, s32, s32, f32);
  static s32 canOrderPartner(cUnit* owner, s32 slot, s32);
  static void onOrderPartner(cUnit* owner, s32 slot, s32, s32, f32);
  static void onPressTurn(cUnit* owner, s32 slot, s32, s32, f32);
  static s32 canTurn(cUnit* owner, s32 slot, s32);
  static void onPressLeave(cUnit* owner, s32 slot, s32, s32, f32);
  static s32 canLeave(cUnit* owner, s32 slot, s32);

  f32 mVol = 0.0f;
  f32 mMaxVol = 1.0f;
  cOmZoneRef mpAreaHit;
  f32 mVolDisp = 0.0f;
  f32 mRewindAccel = 0.5f;
  u32 mHistoryLen = 32;
  u8* mHistory = nullptr;
  u8 mHistoryPos = 0;
  f32 mTickTime = 0.0f;
  u8 mbPressed = 0;
  u8 mbNoUse = 0;
  f32 mWindRate = 1.0f;
  f32 mWindNum = 6.0f;
  u8 mPhase = kPhaseWait;
  u32 mAttr = 0;
  ZeVector3 mStandPos[kSlotNum] = {};
  f32 mStandAngle = 0.0f;
  u8 mbHintGiven = 0;
  u8 mbDone = 0;
  f32 mOrderWait = 0.0f;
  u8 mbUseCamera = 0;
  cUnitRef<uObjModel> mpTargetModel;
  cUnitRef<uObjModel> mpCameraModel;
  s32 mTargetJointNo = -1;
  s32 mCameraJointNo = -1;
  ZeVector3 mTargetOffset[2] = {};
  ZeVector3 mCameraOffset[2] = {};
  f32 mFov = 40.0f;
  u8 mbCameraCut = 0;
  u8 mUser = kNoUser;

private:
  ZeObject* getTargetModelObject() const;
  void setTargetModelObject(ZeObject* object);
  ZeObject* getCameraModelObject() const;
  void setCameraModelObject(ZeObject* object);
  void freeHistory();
};

#define GW_CRANK_CLASS(name)                        \
  class name : public uOmCrank {                    \
    ZE_DTI_DECLARE(name)                            \
  public:                                           \
    name();                                         \
    const ResourceRow* getResourceTable() override; \
    u32 getResourceCount() override;                \
  };
GW_CRANK_CLASS(uOm0872)
GW_CRANK_CLASS(uOm08a6)
GW_CRANK_CLASS(uOm08eb)
GW_CRANK_CLASS(uOm08df)
#undef GW_CRANK_CLASS
