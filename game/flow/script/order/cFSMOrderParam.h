// The parameter objects of the order sets' orders: the result flag that most
// orders report through, the scalar, vector and placement parameters several
// orders share, those of the flow, unit, sound, message, camera, item and
// player orders, and those of the pawn, character and object kinds' own
// orders. A machine creates them by class name ("cFSMOrder::FuncParam...",
// "cFSMOrderDoor::FuncParamDoorSet", ...) and fills them through their
// registered properties, whose names are the vocabulary of the scripted-event
// data; a property a file leaves out keeps the default written here.
#pragma once

#include "core/math/ZeMatrix.h"
#include "core/object/ZeArray.h"
#include "game/ai/fsm/cAIFSMFunc.h"
#include "game/enemy/humanoid/cFSMOrderEm10.h"
#include "game/flow/script/order/cFSMOrder.h"
#include "game/flow/script/order/cFSMOrderItem.h"
#include "game/flow/script/order/cFSMOrderKinds.h"
#include "game/flow/script/order/cFSMOrderPlayer.h"
#include "game/flow/script/scenario/cLinkUnit.h"
#include "game/flow/script/scenario/cScenarioArg.h"

class cActionButton;
class cScenario;

// A prompt kept by an order: the request and the stamp it had when made. A
// request the prompt system has destroyed, or made anew for another prompt,
// reads as null, so an order never removes someone else's prompt.
class cFSMButtonRef {
public:
  void set(cActionButton* button);
  cActionButton* get() const;
  // Takes the prompt back from the prompt system when it is still this one.
  void remove();

private:
  cActionButton* mpButton = nullptr;
  u32 mStamp = 0;
};

// Shared by the records' registrations and copies.
namespace orderparam {
// A group or page of the editor's view, opened with attribute 6 and closed
// with attribute 2.
void openGroup(ZePropertyList* list, ZeObject* owner, const char* caption);
void closeGroup(ZePropertyList* list, ZeObject* owner);
void openPage(ZePropertyList* list, ZeObject* owner, const char* caption);
void closePage(ZePropertyList* list, ZeObject* owner);
// From a record of the same class, every registered value but the name
// (which the base copy shares): embedded unit lists target by target, the
// placement matrix itself; run-time fields stay.
void copyRegistered(cAIFSMFuncParam* to, const cAIFSMFuncParam* from);
}  // namespace orderparam

// The result flag: which flag of which space reports the outcome, and the
// value that reports it. Derived classes register its three properties
// inside a group of their own.
class cFSMOrder::FuncParamFlag : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamFlag)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  // The three result-flag properties, for a derived class's group.
  void registerFlagProperties(ZePropertyList* list);

  u32 mFlagType = kSpaceLocal;
  u32 mFlagNo = 0;
  bool mFlagBool = true;
};

class cFSMOrder::FuncParamBool : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamBool)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  bool mBool = false;
};

class cFSMOrder::FuncParamS32 : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamS32)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  s32 mS32 = 0;
};

class cFSMOrder::FuncParamF32 : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamF32)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  f32 mF32 = 0.0f;
};

// The player slot of "GameOver", registered as "Type" in place of "mS32".
class cFSMOrder::FuncParamGameOver : public cFSMOrder::FuncParamS32 {
  ZE_DTI_DECLARE(FuncParamGameOver)
public:
  void registerProperties(ZePropertyList* list) override;
};

class cFSMOrder::FuncParamVector3 : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamVector3)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  ZeVector3 mVec{0, 0, 0};
};

// Three angles in radians.
class cFSMOrder::FuncParamAngle : public cFSMOrder::FuncParamVector3 {
  ZE_DTI_DECLARE(FuncParamAngle)
};

// A placement matrix reached as a position and three angles: "Angle" sets
// Rz x Rx x Ry and keeps each row's length, so a scaled matrix keeps its scale.
class cFSMOrder::FuncParamPosAngle : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamPosAngle)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;

  ZeVector3 getPos() const { return posOf(mMat); }
  void setPos(const ZeVector3& pos) { setPosOf(mMat, pos); }
  ZeVector3 getAngle() const { return ZeMatrix::toEulerXMiddle(mMat); }
  void setAngle(const ZeVector3& angles) { setAngleOf(mMat, angles); }
  // The same accessors on any placement matrix ("Event" has its own).
  static ZeVector3 posOf(const ZeMatrix& m) { return ZeVector3(m[3].x, m[3].y, m[3].z); }
  static void setPosOf(ZeMatrix& m, const ZeVector3& pos) { m[3] = ZeVector4(pos.x, pos.y, pos.z, 1.0f); }
  static void setAngleOf(ZeMatrix& m, const ZeVector3& angles);
  // "Pos", "Angle" and "mMat", for a derived class that lists its own.
  void registerPlacement(ZePropertyList* list);

  ZeMatrix mMat;
};

class cFSMOrder::FuncParamFreeS : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamFreeS)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u32 mSetType = 0;  // 0 set, 1 add
  u32 mSetTarget = 0;
  s32 mX = 0;
};

class cFSMOrder::FuncParamFreeF : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamFreeF)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u32 mSetType = 0;  // 0 set, 1 add
  u32 mSetTarget = kRealNoBase;
  f32 mX = 0.0f;
};

class cFSMOrder::FuncParamSetFlag : public cFSMOrder::FuncParamFlag {
  ZE_DTI_DECLARE(FuncParamSetFlag)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  bool mSetOnce = true;  // on entry only; false: every frame
};

class cFSMOrder::FuncParamTimer : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamTimer)
public:
  enum Type : u8 { kStart, kStop, kClear };
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u8 mSetType = kStart;
  u32 mFreeRealNo = kRealNoBase;
};

class cFSMOrder::FuncParamJumpArea : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamJumpArea)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u32 mJumpStageNo = 0;
  u32 mJumpStagePosNo = 0;
  bool mDoSetSceNo = false;
  u32 mSceNo = 0;
};

class cFSMOrder::FuncParamEvent : public cFSMOrder::FuncParamFlag {
  ZE_DTI_DECLARE(FuncParamEvent)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  ZeVector3 getPos() const { return FuncParamPosAngle::posOf(mMat); }
  void setPos(const ZeVector3& pos) { FuncParamPosAngle::setPosOf(mMat, pos); }
  ZeVector3 getAngle() const { return ZeMatrix::toEulerXMiddle(mMat); }
  void setAngle(const ZeVector3& angles) { FuncParamPosAngle::setAngleOf(mMat, angles); }

  s32 mStageNo = 100;
  s32 mEventNo = 0;
  u32 mSceNo = 0;  // plays only while the progress number is below it
  u8 mSetPosType = 2;
  u32 mStartPosNo = 0;
  bool mSetPos = true;
  bool mSetAngle = true;
  ZeMatrix mMat;
};

class cFSMOrder::FuncParamChapter : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamChapter)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  s32 mStageNo = 100;
  s32 mStartPosNo = 0;
};

class cFSMOrder::FuncParamEventTask : public cFSMOrder::FuncParamFlag {
  ZE_DTI_DECLARE(FuncParamEventTask)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  s32 mParamS0 = 0;
  s32 mParamS1 = 0;
  f32 mParamF0 = 0.0f;
  f32 mParamF1 = 0.0f;
};

class cFSMOrder::FuncParamFade : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamFade)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u8 mFadeType = 0;
  f32 mFadeSec = 0.25f;
  f32 mWaitSec = 0.0f;
};

class cFSMOrder::FuncParamSimpleEv : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamSimpleEv)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  bool mStop = true;
};

class cFSMOrder::FuncParamPersonalEv : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamPersonalEv)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  s8 mPlayerId = 0;
  bool mStop = true;
};

// ---- Unit, sound, message, camera, item and player orders

// Names one scenario trigger: area-hit list number and entry.
class cFSMOrder::ScenarioAreaHit : public ZeObject {
  ZE_DTI_DECLARE(ScenarioAreaHit)
public:
  void registerProperties(ZePropertyList* list) override;
  // The entry; null when the list or the entry does not exist.
  cScenario* getTrigger() const;

  u32 mTaskType = 0;
  u32 mNo = 0;
};

// The scenario task that removes a pushed prompt two scenario steps later:
// the first step marks it, the second removes the prompt and finishes.
class cFSMOrder::cScenarioArg_eraseActBtn : public cScenarioArg {
  ZE_DTI_DECLARE(cScenarioArg_eraseActBtn)
public:
  static s32 step(cScenarioArg* arg);

  cFSMButtonRef mButton;
  u8 mState = 0;
};

// One effect an order started, kept in the stage's effect log so that a later
// order stops it by the same key bytes. The effect is held by its handle, so
// an effect that is gone is never touched.
class EffectLog : public ZeObject {
  ZE_DTI_DECLARE(EffectLog)
public:
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;
  bool hasKey(u8 kind, u8 sub, u16 no, u8 type) const {
    return mKeyKind == kind && mKeySub == sub && mKeyNo == no && mKeyType == type;
  }

  s32 mEffectHandle = -1;
  u8 mKeyKind = 0;  // 0 common effects by number, 1 the stage's, 2 a pawn's
  u8 mKeySub = 0;
  u16 mKeyNo = 0;
  u8 mKeyType = 0;
};

// The prompt at a trigger: which player, text, push kind and button; the push reports.
class cFSMOrder::FuncParamActBtn : public cFSMOrder::FuncParamFlag {
  ZE_DTI_DECLARE(FuncParamActBtn)
public:
  FuncParamActBtn() = default;
  ~FuncParamActBtn() override;
  FuncParamActBtn(const FuncParamActBtn&) = delete;
  FuncParamActBtn& operator=(const FuncParamActBtn&) = delete;
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  // The prompt the order made, removed with the record (run-time).
  cFSMButtonRef mButton;
  // The prompt kind every order's prompt has.
  static constexpr s32 kKindNo = 35;
  u32 mMode = 1;  // 1: the prompt of the trigger named under "Relative AreaHit"
  u32 mPlayerId = 0;
  u32 mMessageType = 0;
  u32 mPushType = 1;
  u32 mBtnType = 1;
  u32 mGachaMass = 20;
  u32 mAHSType = 0;
  u32 mAHSNo = 0;
  u32 mAHSPlCheckType = 1;
};

class cFSMOrder::FuncParamActBtnHide : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamActBtnHide)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u32 mMessageType = 0;
  bool mbHide = true;
};

class cFSMOrder::FuncParamSetEnemy : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamSetEnemy)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u32 mActType = 1;  // 1 spawn, 2 spawn held, 3 reset, 4 release
  cLinkUnitEnemy mSetList;
};

class cFSMOrder::FuncParamAddEnemy : public cFSMOrder::FuncParamFlag {
  ZE_DTI_DECLARE(FuncParamAddEnemy)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  // Run-time: progress (0 start, 1 running, 2 done), the enemies still to
  // come and the wait before the next one.
  u8 mState = 0;
  cLinkUnitEnemy mWorkList;
  f32 mWait = 0.0f;
  u32 mActType = 1;  // 1 keep, 2 minimum, 3 refill when empty
  u32 mCheckType = 0;
  bool mIsRandom = true;
  f32 mWaitTimer = 0.0f;
  f32 mWaitRandom = 0.0f;
  u32 mKeepEmNum = 5;
  u32 mAddEmNum = 2;
  u32 mMinEmNum = 3;
  cLinkUnitEnemy mCheckList;
  cLinkUnitEnemy mStockList;
  u32 mRemainEmNum = 0;
};

class cFSMOrder::FuncParamRandomEnemy : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamRandomEnemy)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  cLinkUnitEnemy mWorkList;  // run-time
  u32 mSetNum = 2;
  cLinkUnitEnemy mSetList;
};

class cFSMOrder::FuncParamKillEnemy : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamKillEnemy)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u8 mKillType = 0;  // 0 kill all, 1 release all, 2 kill owner, 3 release owner
  u8 mGroupType = 0;
  s8 mGroupNo = 0;
};

class cFSMOrder::FuncParamCheckEnemy : public cFSMOrder::FuncParamFlag {
  ZE_DTI_DECLARE(FuncParamCheckEnemy)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u32 mCheckFlag = 1;  // the per-enemy test
  u32 mCheckType = 0;  // 0 all, 1 any
  s32 mArg0 = 0;
  s32 mArg1 = 0;
  cLinkUnitEnemy mCheckList;
  u32 mResultNum = 0;
};

class cFSMOrder::FuncParamCheckObjModel : public cFSMOrder::FuncParamFlag {
  ZE_DTI_DECLARE(FuncParamCheckObjModel)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u32 mCheckFlag = 1;
  u32 mCheckType = 0;
  cLinkUnitObjModel mCheckList;
  u32 mResultNum = 0;
};

class cFSMOrder::FuncParamUnitOnOff : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamUnitOnOff)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  bool mEnable = false;
  cLinkUnit mUnitList;
};

class cFSMOrder::FuncParamUnitKill : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamUnitKill)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  cLinkUnit mUnitList;
};

class cFSMOrder::FuncParamOmEnd : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamOmEnd)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  cLinkUnitObjModel mUnitList;
};

class cFSMOrder::FuncParamNpcIgnoreUnit : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamNpcIgnoreUnit)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  bool mEnable = false;
  cLinkUnit mUnitList;
};

class cFSMOrder::FuncParamCollision : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamCollision)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u32 mType = 0;
  u32 mNo = 0;
  bool mFlag = true;
};

// Link units (state-machine links are applied) owned by the record.
class cFSMOrder::FuncParamApplyFSM : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamApplyFSM)
public:
  FuncParamApplyFSM() { mTargetList.mAutoDelete = true; }
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  ZeArray mTargetList;
};

class cFSMOrder::FuncParamApplyPos : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamApplyPos)
public:
  FuncParamApplyPos() { mTargetList.mAutoDelete = true; }
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  ZeMatrix mMat;  // carried, never registered
  ZeArray mTargetList;
};

class cFSMOrder::FuncParamAreaHit : public cFSMOrder::FuncParamFlag {
  ZE_DTI_DECLARE(FuncParamAreaHit)
public:
  FuncParamAreaHit() { mpAreaHit = new ScenarioAreaHit; }
  ~FuncParamAreaHit() override;
  FuncParamAreaHit(const FuncParamAreaHit&) = delete;
  FuncParamAreaHit& operator=(const FuncParamAreaHit&) = delete;
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u32 mAct = 3;
  ScenarioAreaHit* mpAreaHit = nullptr;  // owned
  u32 mTargetCheckType = 0;              // 0 all inside, 1 any inside
  cLinkUnit mTarget;
};

class cFSMOrder::FuncParamApplySound : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamApplySound)
public:
  FuncParamApplySound() = default;
  ~FuncParamApplySound() override;
  FuncParamApplySound(const FuncParamApplySound&) = delete;
  FuncParamApplySound& operator=(const FuncParamApplySound&) = delete;
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  cResource* getRes() const { return mpRes; }
  // Holds a reference on the table, giving back the one it held.
  void setRes(cResource* resource);
  cResource* mpRes = nullptr;
  u8 mPosType = 0;    // 0 at mPos, 1 no position, 2 on the joint
  u8 mSoundType = 0;  // 0 the stage's table, 1 the pawn's, 2 mpRes
  u32 mActType = 0;
  u32 mId = 0;
  ZeVector3 mPos{0, 0, 0};
  cLinkUnitOne mTarget;
  s32 mJointNo = -1;
};

class cFSMOrder::FuncParamApplyEffect : public cFSMOrder::FuncParamPosAngle {
  ZE_DTI_DECLARE(FuncParamApplyEffect)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u8 mPosType = 0;
  u32 mActType = 0;  // 0 start, 1 kill, 2 end
  u8 mGroup = 0;
  u16 mId = 0;
  u8 mType = 0;
  cLinkUnitOne mTarget;
  s32 mJointNo = -1;
};

// A message line: window, table and line, how long, for which players.
class cFSMOrder::FuncParamMessage : public cFSMOrder::FuncParamFlag {
  ZE_DTI_DECLARE(FuncParamMessage)
public:
  FuncParamMessage() { mFlagType = kNoReport; }
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  // The default flag kind writes nowhere: a message reports only when asked.
  static constexpr u32 kNoReport = 100;
  f32 mMarginLeft = 0.0f;  // run-time
  u8 mType = 0;
  u8 mListNo = 0;
  u16 mMesTab = 0;
  u16 mMesId = 0;
  u16 mMesId_Pl2 = 60000;
  f32 mDispSec = 5.0f;
  f32 mMarginSec = 0.1f;
  u32 mPlFlag = 3;
  bool mCancelInCam = false;
  u32 mAttr_ = 0;
};

// The partner's line: its own name for the line number.
class cFSMOrder::FuncParamMessageNPC : public cFSMOrder::FuncParamMessage {
  ZE_DTI_DECLARE(FuncParamMessageNPC)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
};

class cFSMOrder::FuncParamMessageSce : public cFSMOrder::FuncParamMessage {
  ZE_DTI_DECLARE(FuncParamMessageSce)
public:
  FuncParamMessageSce() { mPlFlag = 1; }
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  // Run-time: the trigger the order made, read only while the scenario
  // system still holds it.
  cScenario* mpTrigger = nullptr;
  s32 mCameraId = -1;
  bool mbDispPl = false;
  u8 mSePlayType = 0;
  u8 mSeResType = 0;
  u16 mSeNo = 0;
  ZeVector3 mSePos{0, 0, 0};
};

class cFSMOrder::FuncParamMessageClr : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamMessageClr)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u32 mPlFlag = 0xFFFFFFFFu;
};

class cFSMOrder::FuncParamCamera : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamCamera)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u8 mType = 0;
  s32 mCamId = 0;
  u8 mTarget = 10;
  u32 mSceNo = 0;
  bool mDispSelf = false;
  bool mClearMes = true;
};

class cFSMOrder::FuncParamCameraArea : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamCameraArea)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  s32 mCamId = 0;
  u8 mAct = 0;
};

class cFSMOrder::FuncParamCameraQuake : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamCameraQuake)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u8 mAct = 1;
};

class cFSMOrder::FuncParamBenchCamera : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamBenchCamera)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  // The benchmark camera's view: field of view in degrees, eye, target,
  // roll, joint and player.
  struct SearchDat {
    f32 fov = 45.0f;
    ZeVector3 cam{0, 0, 0};
    ZeVector3 tgt{0, 0, 0};
    f32 rol = 0.0f;
    s32 joint = -1;
    u32 pl_no = 0;
  } mSearchDat;
  u8 mType = 0;
  s32 mCamId = 0;
};

class cFSMOrder::FuncParamKeyItem : public cFSMOrder::FuncParamFlag {
  ZE_DTI_DECLARE(FuncParamKeyItem)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u8 mKeyID = 1;
  u8 mActType = 0;
};

class cFSMOrder::FuncParamEtcItem : public cFSMOrder::FuncParamFlag {
  ZE_DTI_DECLARE(FuncParamEtcItem)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u8 mEtcID = 1;
  u8 mActType = 0;
};

class cFSMOrder::FuncParamBGM : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamBGM)
public:
  FuncParamBGM() = default;
  ~FuncParamBGM() override;
  FuncParamBGM(const FuncParamBGM&) = delete;
  FuncParamBGM& operator=(const FuncParamBGM&) = delete;
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  cResource* getRes() const { return mpRes; }
  void setRes(cResource* resource);
  cResource* mpRes = nullptr;  // the music or stream table, one reference held
  s32 mNo = 0;
};

class cFSMOrder::FuncParamBattleBGM : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamBattleBGM)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u8 mType = 0;
};

class cFSMOrder::FuncParamMap : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamMap)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u8 mTarget = 4;
  u8 mActType = 0;
  bool mEnable = true;
};

class cFSMOrder::FuncParamBossMark : public cFSMOrder::FuncParamFlag {
  ZE_DTI_DECLARE(FuncParamBossMark)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u8 mState = 0;  // run-time: 1 once marked
  cLinkUnitOne mTarget;
  u8 mSetType = 0;
};

class cFSMOrder::FuncParamTutorial : public cFSMOrder::FuncParamFlag {
  ZE_DTI_DECLARE(FuncParamTutorial)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u8 mPosed = 0;  // run-time: 1 once the player took the tutorial pose
  u8 mTutoType = 0;
  s8 mPlType = 10;
  bool mActType = false;
  s16 mCamNo = -1;
};

class cFSMOrder::FuncParamPlayerPoint : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamPlayerPoint)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u8 mSetType = 0;
  s32 mPlNo = 0;
  s32 mAddPoint = 0;
  s8 mRankMax = 10;
  s8 mRankMin = 0;
};

class cFSMOrder::FuncParamPlayerCheck : public cFSMOrder::FuncParamFlag {
  ZE_DTI_DECLARE(FuncParamPlayerCheck)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u8 mCheckType = 0;
  s8 mPlNo = 0;
  f32 mNear = 100.0f;
  f32 mFront = 90.0f;
  f32 mOffSet = 0.0f;
};

// ---- The kinds' own orders

class cFSMOrderPawn::FuncParamMotion : public cFSMOrder::FuncParamFlag {
  ZE_DTI_DECLARE(FuncParamMotion)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u32 mBankNo = 15;
  u32 mNo = 0;
  f32 mHokan = 10.0f;
  f32 mFrame = 0.0f;
  f32 mSpeed = 1.0f;
  u32 mAttr = 4;
  u32 mAttrEx = 0;
  // Working values, never stored: the order's progress, and what the motion
  // action saved of its pawn to put back at its end.
  u8 mProgress = 0;
  u8 mSavedScrHit = 0;
  u8 mSavedObjAdj = 0;
  u8 mSavedSkip = 0;
  s32 mSavedNeckType = 0;
};

class cFSMOrderPawn::FuncParamEventAct : public cFSMOrder::FuncParamFlag {
  ZE_DTI_DECLARE(FuncParamEventAct)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u32 mEvActNo = 0;
  u32 mEvActParam = 0;
};

class cFSMOrderPawn::FuncParamPosition : public cFSMOrder::FuncParamPosAngle {
  ZE_DTI_DECLARE(FuncParamPosition)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u8 mSetType = 0;
  bool mSetPos = true;
  bool mSetAngle = true;
  u32 mStartPosNo = 0;
};

class cFSMOrderPawn::FuncParamSound : public cFSMOrder::FuncParamApplySound {
  ZE_DTI_DECLARE(FuncParamSound)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
};

class cFSMOrderPawn::FuncParamEffect : public cFSMOrder::FuncParamApplyEffect {
  ZE_DTI_DECLARE(FuncParamEffect)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
};

class cFSMOrderPawn::FuncParamDamage : public cFSMOrder::FuncParamFlag {
  ZE_DTI_DECLARE(FuncParamDamage)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u8 mActType = 0;
  u8 mCheckType = 1;
  u32 mAttacker = 3;
};

// The action number of a kind's "SetAction"; its flag block is never in files.
class cFSMOrderPawn::FuncParamSetAction : public cFSMOrder::FuncParamFlag {
  ZE_DTI_DECLARE(FuncParamSetAction)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u32 mActionNo = 0;
};

class cFSMOrderPawn::FuncParamObjAdj : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamObjAdj)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u8 mType = 0;
  // Working values, never stored: the node skip byte and the inverted
  // push-out switch before the first change, 255 while nothing is saved.
  u8 mSavedSkip = 255;
  u8 mSavedSwitch = 255;
};

class cFSMOrderCharacter::FuncParamGoto : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamGoto)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u8 mGoType = 0;
  ZeVector3 mGotoPos{0, 0, 0};
  ZeVector3 mGotoAngle{0, 0, 0};  // degrees
  bool mNoAttack = false;
  bool mNoAutoEnd = false;
  u32 mMotBankNo = 15;
  u32 mMotNo = 0;
  f32 mMotHokan = 30.0f;
  f32 mMotFrame = 0.0f;
  f32 mMotSpeed = 1.0f;
};

class cFSMOrderCharacter::FuncParamKeepArea : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamKeepArea)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  s32 mKeepAreaNo = -1;
};

class cFSMOrderEnemy::FuncParamSetEmAttr : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamSetEmAttr)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u8 mType = 0;
  bool mEnable = true;
};

class cFSMOrderEm10::FuncParamSetAction_Em10 : public cFSMOrderPawn::FuncParamSetAction {
  ZE_DTI_DECLARE(FuncParamSetAction_Em10)
};

class cFSMOrderEm10::FuncParamAttr_Em10 : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamAttr_Em10)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  bool mEnable = true;
  u32 mAttr = 0;
};

class cFSMOrderEm30::FuncParamSetAction_Em30 : public cFSMOrderPawn::FuncParamSetAction {
  ZE_DTI_DECLARE(FuncParamSetAction_Em30)
};

// The start kind, registered as "ActType" in place of "mS32".
class cFSMOrderEm34::FuncParamEm34Start : public cFSMOrder::FuncParamS32 {
  ZE_DTI_DECLARE(FuncParamEm34Start)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
};

class cFSMOrderEm42::FuncParamSetAction_Em42 : public cFSMOrderPawn::FuncParamSetAction {
  ZE_DTI_DECLARE(FuncParamSetAction_Em42)
};

class cFSMOrderPlayer::FuncParamAreaHitPl : public cFSMOrder::FuncParamFlag {
  ZE_DTI_DECLARE(FuncParamAreaHitPl)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u8 mTarget = 1;
  u8 mCheck = 1;
  u32 mAreaHitNo = 0;
};

class cFSMOrderPlayer::FuncParamOrderFSM : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamOrderFSM)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  s32 mOrderFSMNo = 0;
};

class cFSMOrderPlayer::FuncParamVoice : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamVoice)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u32 mVoiceNo = 0;
};

class cFSMOrderPlayer::FuncParamWeaponTrans : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamWeaponTrans)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  bool mbTrans = true;
};

class cFSMOrderPlayer::FuncParamMuteki : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamMuteki)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  bool mbMuteki = false;
};

// Names only the record.
class cFSMOrderCoopGate::FuncParamCoopGateSetActionClosed : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamCoopGateSetActionClosed)
};

class cFSMOrderDead::FuncParamDeadSet : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamDeadSet)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u8 mActType = 1;
  u32 mFixFlag = 0;
  u32 mCounter = 0;  // working value: requests made since the order's entry
};

// A door's set-up. "mSide" stands in the valve page and in the bolt page: both
// entries are one byte.
class cFSMOrderDoor::FuncParamDoorSet : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamDoorSet)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u32 mState = 0;
  u32 mLockSide = 1;
  ZeVector3 mLockOfs{135, 75, 10};
  bool mIsSleep = true;
  s8 mRustLv = 4;
  u8 mSide = 0;
};

class cFSMOrderDoor::FuncParamDoorCheck : public cFSMOrder::FuncParamFlag {
  ZE_DTI_DECLARE(FuncParamDoorCheck)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u32 mState = 0;
};

class cFSMOrderElevator::FuncParamElevatorSet : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamElevatorSet)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u8 mActType = 0;
  u32 mGoType = 0;
  u32 mStageNo = 0;
  s32 mPosNo = 0;
  bool mbSetSceNo = false;
  s32 mSceNo = 0;
  s32 mScrDoorNo = -1;
  s32 mEffDoorNo = -1;
  f32 mDelayTime = 0.0f;
};

class cFSMOrderElevator::FuncParamElevatorCamera : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(FuncParamElevatorCamera)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u8 mCamType = 255;
  s8 mCamNo = 0;
  ZeVector3 mCamPos{0, 200, 200};
  ZeVector3 mCamTar{0, 0, 0};
  f32 mCamFov = 45.0f;
};

class cFSMOrderItem::FuncParamItemCheck : public cFSMOrder::FuncParamFlag {
  ZE_DTI_DECLARE(FuncParamItemCheck)
public:
  void registerProperties(ZePropertyList* list) override;
  void copyFrom(const cAIFSMFuncParam* other) override;
  u32 mState = 0;
};
