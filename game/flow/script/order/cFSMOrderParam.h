// The parameter objects of the order set's orders: the result flag that most
// orders report through, the scalar, vector and placement parameters several
// orders share, and those of the flow, flag and progress orders. A machine
// creates them by class name ("cFSMOrder::FuncParam...") and fills them
// through their registered properties, whose names are the vocabulary of the
// scripted-event data.
#pragma once

#include "core/math/ZeMatrix.h"
#include "game/ai/fsm/cAIFSMFunc.h"
#include "game/flow/script/order/cFSMOrder.h"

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
