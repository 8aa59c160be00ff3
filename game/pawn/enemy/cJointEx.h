// The joint helper of a model unit: after the frame's joint world matrices are
// built it lets joints take a share of another joint's twist (faded out as a
// third joint bends) and blends joints' rotations between two others, from
// the records of an rJointEx resource; it also links mirror joints and
// switches the joint-extension flag of the model's motion layers.
#pragma once

#include "core/object/ZeObject.h"
#include "core/unit/cUnitHandle.h"

class cResource;
class rJointEx;
class uModel;

class cJointEx : public ZeObject {
  ZE_DTI_DECLARE(cJointEx)
public:
  // The motion layer flag that the model's motion evaluation reads.
  static constexpr u16 kLayerFlag = 0x100;

  cJointEx() = default;
  explicit cJointEx(uModel* model);
  ~cJointEx() override;
  cJointEx(const cJointEx&) = delete;
  cJointEx& operator=(const cJointEx&) = delete;

  void registerProperties(ZePropertyList* list) override;
  // The per-frame step: the twist pass, then the combination pass, while Active.
  virtual void update();

  // A different model is stored and makes the helper active.
  void setModel(uModel* model);
  uModel* getModel() const { return mpModel.get(); }
  // Replaces the records; links the mirror pairs of a model already attached
  // and starts a zeroed twist memory. The same resource again changes nothing.
  void setResource(rJointEx* resource);
  rJointEx* getResource() const { return mpResource; }
  // Twist memory back to 0, so the next twist is measured afresh.
  void clearWork();
  // The tuning an owner puts in before a reset: two values, two mode words
  // and a word it clears; the reset starts the twist afresh.
  void reset() { clearWork(); }
  f32 mTuning[2] = {0.0f, 0.0f};
  u32 mModeWord[2] = {0, 0};
  u32 mTuningWord = 0;
  // Bit 0x100 of every motion layer's flags: set when mLayerFlagOn is 1, else cleared.
  void applyLayerFlag();

  // The twist memory: the last principal twist angle of each twist record.
  u32 getWorkNum() const { return mWorkNum; }
  const f32* getWork() const { return mpTwistWork; }

  bool Sleep = false;
  bool SleepTwist = false;
  bool SleepCombination = false;
  bool Active = false;
  bool newCalc = false;  // a switch of the property list; neither pass reads it
  u8 mLayerFlagOn = 0;

private:
  void updateTwist(uModel& model);
  void updateCombination(uModel& model);
  void linkSymmetry();
  void freeWork();
  cResource* getResourceProperty() const;
  void setResourceProperty(cResource* resource);

  rJointEx* mpResource = nullptr;  // one reference held
  f32* mpTwistWork = nullptr;
  u32 mWorkNum = 0;
  cUnitRef<uModel> mpModel;
};
