// Enemy bodies placed as objects: a corpse lies in its placed pose until the
// scenario's "DeadSet" makes it go limp; then its bodies are built from a
// collision resource on the current pose and drive the model (a ragdoll),
// some of them pinned by the fix mask. Shots and blasts push the bodies,
// heavy ones capped in length and dropped for a while after one applied.
#pragma once

#include "resource/cResourceRef.h"
#include "game/flow/physics/cHavok.h"
#include "game/object/uObjModel.h"
#include "game/pawn/work/cAction.h"

class rHkCollision;
class rModelMontage;

class uOmDead : public uObjModel {
  ZE_DTI_DECLARE(uOmDead)
public:
  enum Act : s32 { kActWait = 0, kActRagdoll = 1, kActFixed = 2 };
  static constexpr u32 kActionNum = 7;
  // The weapons' drop parameter words that scale or cap their push.
  static constexpr u32 kDropLight = 0x10, kDropFaint = 0x80, kDropHeavy = 0x400;
  static constexpr f32 kScaleLight = 0.3f, kScaleFaint = 0.05f;
  static constexpr f32 kCapCoolSeconds = 0.5f;
  // The settling sounds of the fixed variant, by the squared distance its
  // joint moved over a frame, sampled once a second.
  static constexpr s32 kSeSettleHeavy = 25, kSeSettleLight = 26;
  static constexpr f32 kSettleHeavy = 3.0f, kSettleLight = 0.3f, kSettleSeconds = 1.0f;
  // The largest capped impulse in hundredths, one value for every corpse.
  static f32 sImpulseMax;

  uOmDead() = default;
  ~uOmDead() override;
  uOmDead(const uOmDead&) = delete;
  uOmDead& operator=(const uOmDead&) = delete;

  cFSMOrder* createFsmOrder() override;  // a cFSMOrderDead bound to it
  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void preDelete() override;
  bool setResource(cResource* resource, s32 index) override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActionNum; }
  void moveObject() override;
  void onHavokImpulse(phys::Handle body, const ZeVector3& impulse, const ZeVector3& point, cUnit* source,
                      bool atPoint) override;

  // The pose number kept within the body's montage set (in signed 32-bit
  // arithmetic: the hundreds kept, the rest below the set's count; below -1
  // gives -1), then applied to the model; -1 stays -1. Without a montage
  // (count 0) it is stored as it is.
  void setMontageNo(s32 n);
  s32 getMontageNo() const { return mMontageNo; }
  rModelMontage* getMontage() const;
  void setMontage(rModelMontage* montage);
  // The impulse after the source's scale, and whether the source is capped.
  static ZeVector3 scaleImpulse(const ZeVector3& impulse, const cUnit* source, bool* capped);
  // The body set built from the collision on the current pose, the fix
  // mask's bodies pinned; false when the holder is empty.
  bool startBodies(rHkCollision* collision);
  rHkCollision* getFirstCollision() const;
  rHkCollision* getSecondCollision() const;
  u32 getMontageCount() const;

  s32 mMontageNo = -1;
  s32 mMontageSetNum = 0;  // the entry count when no montage resource is held
  cResourceRef mpMontage;
  cHavok mHavok;
  cResourceRef mpCollision[2];
  u32 mFixFlag = 0;  // bit i: body i is fixed when the bodies are built
  u32 mImpulseCount = 0;
  u8 mbCappedImpulse = 0;
  f32 mImpulseCool = 0.0f;
  // What the last "DeadSet" did: -1 entered, 1 to 4 by its kind, 5 while the
  // body is not active yet.
  s32 mSetAction = 0;
};

class cOmDeadAction_wait : public cAction {
  ZE_DTI_DECLARE(cOmDeadAction_wait)
};
class cOmDeadAction_ragdoll : public cAction {
  ZE_DTI_DECLARE(cOmDeadAction_ragdoll)
public:
  void start() override;
  void move() override;
  uOmDead* getBody() const;
};
class cOmDeadAction_fixed : public cOmDeadAction_ragdoll {
  ZE_DTI_DECLARE(cOmDeadAction_fixed)
public:
  void start() override;
  void move() override;
  s32 mJointNo = 0;
  ZeVector3 mLastPos{0, 0, 0};
  f32 mTimer = 0.0f;
  s32 mLastSettle = -1;  // the last settling sound played (for tests and the journal)
};
class cOmDeadAction_dummy : public cAction {
  ZE_DTI_DECLARE(cOmDeadAction_dummy)
};

#define GW_DEAD_CLASS(name)                         \
  class name : public uOmDead {                     \
    ZE_DTI_DECLARE(name)                            \
  public:                                           \
    const ResourceRow* getResourceTable() override; \
    u32 getResourceCount() override;                \
  };
GW_DEAD_CLASS(uOmde94)
GW_DEAD_CLASS(uOmde99)
GW_DEAD_CLASS(uOmde9a)
GW_DEAD_CLASS(uOmde8a)
#undef GW_DEAD_CLASS
