// The model unit of animated actors: a model with a position offset that
// reaches the matrices only, a montage row that picks the visible parts and
// the scale, 64 constraints pinning joints to the parent unit's joints, and
// the effect system's count of emitters, each spawning an effect at a joint
// and then following, steering or ending it.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "render/model/uModel.h"

class rEffectSetDataList;
class rModelMontage;
class uEffectEdit;

class uActorModel : public uModel {
  ZE_DTI_DECLARE(uActorModel)
public:
  static constexpr u32 kConstraintNum = 64;
  static constexpr u16 kLayerAttr = 0x30;

  // Pins joint mJntNo's world matrix to the parent unit's joint mParentJntNo.
  class Constraint : public uModel::Constraint {
    ZE_DTI_DECLARE(uActorModel::Constraint)
  public:
    void registerProperties(ZePropertyList* list) override;
    void apply(Joint* joint, uModel* model) override;
    // Moves the link from the old number's joint to the new number's.
    void setJntNo(u32 no);
    u32 getJntNo() const { return mJntNo; }

    uActorModel* mpModel = nullptr;
    u32 mParentJntNo = kNoJoint;
    u32 mJntNo = kNoJoint;
  };

  class EffectEmitter : public ZeObject {
    ZE_DTI_DECLARE(uActorModel::EffectEmitter)
  public:
    // "mControlFlag" bits.
    enum Control : u32 {
      kControlStopOnClear = 0x1,
      kControlJoint = 0x2,
      kControlPos = 0x4,
      kControlDir = 0x8,
      kControlLoop = 0x10,
      kControlGenLoop = 0x20,
    };
    EffectEmitter();
    ~EffectEmitter() override;
    EffectEmitter(const EffectEmitter&) = delete;
    EffectEmitter& operator=(const EffectEmitter&) = delete;
    void registerProperties(ZePropertyList* list) override;

    // One frame: spawn, follow or end the effect at the model's joint.
    void update(uActorModel* model);
    // A changed list ends the held effect first; one reference is held.
    void setSetDataList(rEffectSetDataList* list);
    rEffectSetDataList* getSetDataList() const { return mpSetDataList; }
    // False when no effect is held; else the living effect is ended by
    // mEndType (0 finish, 1 kill, others leave it running) and dropped.
    bool stopEffect();
    // The held effect, null once it is deleted.
    uEffectEdit* getEffect() const;
    // A living held effect is killed whatever mEndType says; the list goes.
    void release();

    bool mEmitFlag = false;
    rEffectSetDataList* mpSetDataList = nullptr;
    bool mGeneratorMode = false;
    u32 mMoveLine;
    u32 mControlFlag = 0;
    u32 mPosType = 0;
    u32 mDirType = 0;
    u32 mEndType = 0;
    u32 mJointNo = 0;
    ZeVector3 mJointOfs{0, 0, 0};
    ZeVector3 mDir{0, 0, 1};
    s32 mGroupNo = -1;
    s32 mMaterialNo = -1;
    u32 mLoopFrame = 1;
    u32 mGenLoopFrame = 1;
    cUnitHandle mEffect;  // the controlled effect
    bool mShowAxis = false;
    f32 mAxisLength = 50.0f;

  private:
    ZeObject* getSetDataListObject();
    void setSetDataListObject(ZeObject* object);
    void spawn(uActorModel* model, const ZeVector3& point, const ZeVector3& dir, u8 joint);
    void follow(uEffectEdit* effect, const ZeVector3& point, const ZeVector3& dir, u8 joint) const;
  };

  uActorModel();
  ~uActorModel() override;
  void registerProperties(ZePropertyList* list) override;
  void move() override;
  void kill() override;
  // The move's last step: every emitter's frame.
  void updateEmitters();

  void setMontage(rModelMontage* montage);
  rModelMontage* getMontage() const { return mpMontage; }
  // The effect system's emitter count; 0 without one.
  u32 getEffectEmitterNum() const;
  EffectEmitter* getEffectEmitter(u32 i) const;
  Constraint& getConstraint(u32 i) { return mConstraint[i < kConstraintNum ? i : 0]; }

  Constraint mConstraint[kConstraintNum];
  rModelMontage* mpMontage = nullptr;  // one reference held
  u32 mMontageNo = 0;
  ZeVector3 mOffsetPos{0, 0, 0};

private:
  ZeObject* getMontageObject();
  void setMontageObject(ZeObject* object);
  ZeObject* getEmitterObject(u32 i) { return getEffectEmitter(i); }
  u32 getEmitterCount() { return getEffectEmitterNum(); }
  EffectEmitter* mpEmitter = nullptr;  // the block, null without an effect system
  u32 mEmitterNum = 0;                 // its length, fixed at construction
};
