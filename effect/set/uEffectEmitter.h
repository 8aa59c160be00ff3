// A unit that starts effect units from an effect list and places them,
// driven entirely through its properties (a placement file, a script or an
// editor sets it up). Each raise of its emit flag either fires one effect
// that lives on by itself, or, with control bits set, starts one effect and
// holds it, copying the chosen parameters and re-placing it every frame. An
// effect is placed at a position, on a joint of a parent, on a matrix made
// from the parent's joint, or on a frame that follows a camera. The emitter
// draws nothing.
#pragma once

#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"
#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"

class rEffectList;
class uCamera;
class uCoord;
class uEffectVFR;

class uEffectEmitter : public cUnit {
  ZE_DTI_DECLARE(uEffectEmitter)
public:
  // mControlFlag bits.
  enum : u32 {
    kCtrlEnd = 0x1,
    kCtrlChainReset = 0x2,
    kCtrlTrans = 0x4,
    kCtrlTransMode = 0x8,
    kCtrlParentNo = 0x10,
    kCtrlChildLoop = 0x20,
    kCtrlChildLife = 0x40,
    kCtrlChildWait = 0x80,
    kCtrlPlaySpeed = 0x100,
    kCtrlTimer = 0x200,
    kCtrlParticleScale = 0x400,
    kCtrlGeneratorScale = 0x800,
    kCtrlPlace = 0x1000,
  };
  // mEndType.
  enum : u8 { kEndFinish = 0, kEndKill = 1, kEndStopLoop = 2 };
  static constexpr u8 kAxisQuat = 6;
  static constexpr u32 kLastLine = 31;

  uEffectEmitter();
  ~uEffectEmitter() override;

  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void move() override;
  void kill() override;

  // Ends the held effect by mEndType first when the list changes; one
  // reference held.
  void setEffectList(rEffectList* list);
  rEffectList* getEffectList() const { return mpEffectList; }
  // Kept when past the emitter's own line, else the line after it (31 at
  // most).
  void setEffectMoveLine(u32 line);
  u32 getEffectMoveLine() const { return mEffectMoveLine; }
  // mQuat as Euler angles in mOrder.
  const ZeVector3* getAngle(ZeVector3* out) const;
  void setAngle(const ZeVector3& angles);

  // The held effect ended by mEndType (other values only let go of it).
  void endEffect();
  // mQuat's rotation at mOfs, then the parent's joint n (its world matrix
  // below 0); the identity without a parent.
  ZeMatrix calcParentMatrix(s32 n);
  // mQuat's rotation at mOfs, then the frame that looks from the camera
  // along its view (levelled with mCameraConstType 1), no roll.
  ZeMatrix calcCameraMatrix();

  void setParent(cUnit* parent) { mpParent = parent; }
  uCoord* getParent() const;
  void setCamera(uCamera* camera);
  uEffectVFR* getHeldEffect() const;

  bool mEmitFlag = false;
  bool mEventMode = true;
  bool mSyncUpdateMode = false;
  bool mTimerControlMode = false;
  bool mUGInvalidMode = false;
  bool mEffectTrans = true;
  bool mChainResetFlag = false;
  bool mShowMatrix = false;
  u32 mControlFlag = 0;
  u16 mKillNo = 0;
  u16 mEffectMoveLine;
  u32 mGroupMask = 0xFFFFFFFFu;
  u32 mMaterialMask = 0xFFFFFFFFu;
  // Weak: a deleted parent, camera or held effect reads as none.
  cUnitHandle mpParent;
  cUnitHandle mpCamera;
  cUnitHandle mHeldEffect;
  u8 mParentConstType = 0;
  u8 mCameraConstType = 0;
  u8 mEffectTransMode = 1;
  f32 mShowSize = 20.0f;
  s32 mParentNo = -1;
  u8 mOrder = 4;
  u8 mAxisType = kAxisQuat;
  u8 mRelationType = 0;
  u8 mEndType = kEndFinish;
  u16 mLoopFrame = 1;
  u16 mLifeFrame = 0;
  u16 mWaitFrame = 0;
  u16 mChildLoopFrame = 1;
  u16 mChildLifeFrame = 0;
  u16 mChildWaitFrame = 0;
  f32 mPlaySpeed = 1.0f;
  u32 mTimer = 0;
  f32 mParticleScale = 1.0f;
  ZeVector3 mParticle3DScale{1, 1, 1};
  ZeVector3 mGeneratorScale{1, 1, 1};
  ZeVector3 mPos{0, 0, 0};
  ZeVector3 mOfs{0, 0, 0};
  ZeQuaternion mQuat{0, 0, 0, 1};
  ZeVector3 mDir{0, 0, 1};

protected:
  // A new effect unit; null when none can be made. Tests make their own.
  virtual uEffectVFR* createEffect();

private:
  void applyControl(uEffectVFR& effect);
  void startEffect(uEffectVFR& effect);
  void updatePlacement(uEffectVFR& effect);
  void orient(uEffectVFR& effect);
  uCamera* pickCamera() const;

  // Property accessors of the narrow fields and the references.
  template <auto Member>
  u32 getNarrow() const {
    return this->*Member;
  }
  template <auto Member>
  void setNarrow(u32 v) {
    using T = std::remove_reference_t<decltype(this->*Member)>;
    this->*Member = T(v);
  }
  bool getGroupBit(u32 n) const { return n < 32 && (mGroupMask >> n) & 1; }
  void setGroupBit(bool on, u32 n);
  bool getMaterialBit(u32 n) const { return n < 32 && (mMaterialMask >> n) & 1; }
  void setMaterialBit(bool on, u32 n);
  u32 getMaskBitNum() const { return 32; }
  ZeObject* getEffectListObject() const;
  void setEffectListObject(ZeObject* object);
  ZeObject* getParentObject() const { return mpParent.get(); }
  void setParentObject(ZeObject* object);
  ZeObject* getCameraObject() const { return mpCamera.get(); }
  void setCameraObject(ZeObject* object);
  u32 getEffectMoveLineProperty() const { return mEffectMoveLine; }
  u32 getKillNoProperty() const { return mKillNo; }
  void setKillNoProperty(u32 v) { mKillNo = u16(v); }

  rEffectList* mpEffectList = nullptr;
};
