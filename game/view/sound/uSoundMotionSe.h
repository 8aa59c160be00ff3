// The sound effects a model's motions mark frame by frame: each event bit
// that rises on an enabled motion layer plays the motion sound table's entry
// the motion names for it, at (or on) its joint, or chosen by the ground
// attribute under that joint from the attribute sound table. Pawns carry one
// as a member and move it from their update.
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"
#include "resource/cResourceRef.h"

class rSoundAttributeSe;
class rSoundMotionSe;
class uModel;

class uSoundMotionSe : public cUnit {
  ZE_DTI_DECLARE(uSoundMotionSe)
public:
  static constexpr u32 kLayerNum = 8;
  // "Attribute" bits of a motion sound record.
  static constexpr u32 kAttrAttach = 0x1, kAttrGround = 0x2;
  // The model flag bit that plays the sounds at the mirror joints.
  static constexpr u16 kModelFlagSymmetry = 0x100;

  uSoundMotionSe() = default;
  explicit uSoundMotionSe(cUnit* owner) : mpOwner(owner) {}
  void registerProperties(ZePropertyList* list) override;
  void move() override;  // slot 6
  void draw(cTrans*) override {}

  void setup(cUnit* model, rSoundMotionSe* table, rSoundAttributeSe* attributes);
  void setSeResource(rSoundMotionSe* table);
  void setAttributeSeResource(rSoundAttributeSe* table);
  void setAttributeResource(rSoundAttributeSe* table) { setAttributeSeResource(table); }
  rSoundMotionSe* getSeResource() const;
  rSoundAttributeSe* getAttributeSeResource() const;

  // The watched model (the target), also the owner key of its sounds.
  cUnitHandle mpOwner;
  u32 mMoveCount = 0;
  u8 mLayerMask = 1;
  u32 mEventBits[kLayerNum] = {};
  u32 mPrevEventBits[kLayerNum] = {};
  u32 mEventEdges[kLayerNum] = {};
  s32 mHitAttribute = 0;
  bool mHitFound = false;
  bool mUseRayDir = false;
  ZeVector3 mRayDir{0, 1, 0};

private:
  void updateEventBits(uModel* model);
  void playEvents(uModel* model);
  void playAttributeSe(uModel* model, u32 entry, s32 joint, u32 column);
  cUnit* getTarModel() const { return mpOwner.get(); }
  void setTarModel(cUnit* unit) { mpOwner = unit; }
  cResource* getMotionSeResource() const { return mSeTable.get(); }
  void setMotionSeResource(cResource* table) { mSeTable.set(table); }
  cResource* getAttributeResourceRef() const { return mAttributeTable.get(); }
  void setAttributeResourceRef(cResource* table) { mAttributeTable.set(table); }

  cResourceRef mSeTable;
  cResourceRef mAttributeTable;
};
