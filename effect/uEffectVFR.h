// Base of the effect units: a unit that plays one effect list, either free or
// bound to a joint of another unit, and that can be forced to update while
// it is not seen.
#pragma once

#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"

class cResource;

class uEffectVFR : public cUnit {
  ZE_DTI_DECLARE(uEffectVFR)
public:
  uEffectVFR() = default;
  ~uEffectVFR() override;

  // Keeps one reference to the list (null drops the held one).
  void setEffectList(cResource* list);
  cResource* getEffectList() const { return mpEffectList; }
  // Binds the effect to joint `joint` of `parent` and sets its list. The
  // parent is held weakly: once it is deleted the effect stands free.
  void setupOnJoint(cResource* list, cUnit* parent, s32 joint);
  cUnit* getParent() const { return mParent.get(); }
  s32 getJoint() const { return mJoint; }
  // On: the effect updates every frame even where no view sees it.
  void setForceUpdate(bool on) { mbForceUpdate = on; }
  bool isForceUpdate() const { return mbForceUpdate; }

private:
  cResource* mpEffectList = nullptr;
  cUnitHandle mParent;
  s32 mJoint = -1;
  bool mbForceUpdate = false;
};
