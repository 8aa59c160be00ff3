// The model placement record: a placed model object whose light group,
// transparency mode and model resource the record may override. It is also
// the base of several object records.
#pragma once

#include "game/flow/script/scenario/cSetInfo.h"

class rModel;

class cSetInfoInsModel : public cSetInfoPawn {
  ZE_DTI_DECLARE(cSetInfoInsModel)
public:
  static constexpr u32 kDefaultLightGroup = 0x8020;
  cSetInfoInsModel() = default;
  ~cSetInfoInsModel() override;
  cSetInfoInsModel(const cSetInfoInsModel&) = delete;
  cSetInfoInsModel& operator=(const cSetInfoInsModel&) = delete;

  void registerProperties(ZePropertyList* list) override;
  void registerEditProperties(ZePropertyList* list) override;
  // False only when the coordinate step fails; a unit that is no model
  // object still answers true.
  bool applyToUnit(cUnit* unit) override;
  // Slot 11: takes over the caller's reference (no count of its own).
  virtual void setModel(rModel* model);
  rModel* getModel() const { return mpModel; }

  u32 mLightGroup = kDefaultLightGroup;
  bool mOverwriteLightGroup = false;
  u32 mTransMode = 0;
  bool mOverwriteTransMode = false;

private:
  rModel* mpModel = nullptr;  // one reference, released with the record; never saved
};
