// Stage hiding by camera area: while a player's camera is inside one of the
// resource's hide areas, the area's list of scenery is hidden from that
// player's view, in unit mode by the scenery models' per-view flags, in
// view-mask mode by the view bit of every unit of a stage scheduler. A stage
// owns two hiders and drives them once a frame.
#pragma once

#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"
#include "resource/cResourceRef.h"

class ScrHideList;
class aStageBase;
class cResource;
class rScrHiding;

class cScrHiding : public ZeObject {
  ZE_DTI_DECLARE(cScrHiding)
public:
  static constexpr u32 kViewNum = 4;
  static constexpr s32 kSchedulerNum = 16;
  // World units per unit of an entry's centre and radius.
  static constexpr f32 kEntryScale = 100.0f;
  enum Mode : s32 { kModeUnit = 0, kModeViewMask = 1 };

  cScrHiding() = default;
  // The stage whose schedulers the lists name (the stage that owns the hider).
  explicit cScrHiding(aStageBase* stage) : mpStage(stage) {}
  void registerProperties(ZePropertyList* list) override;
  // The frame's step: each active view's camera against the areas.
  virtual void update();

  // Holds the resource (giving back the one before); every view forgets its area.
  void setResource(rScrHiding* resource);
  rScrHiding* getResource() const;
  // Forgets the areas and drops the resource.
  void reset();
  // Forgets the areas and clears the view flags of every scenery model of move line 3.
  void resetAll();
  // One view's camera position against the areas (what update does per view).
  void updateView(u32 view, const ZeVector3& camera);
  // Hides (on) or shows area a's list for view v; true when something was switched.
  bool switchArea(s32 area, u32 view, bool on);

  s32 getHitAreaNo(u32 view) const { return view < kViewNum ? HitAreaNo[view] : -1; }

  bool Enable = false;
  s32 mMode = kModeUnit;
  s32 HitAreaNo[kViewNum] = {-1, -1, -1, -1};

private:
  bool switchViewMask(aStageBase& stage, const ScrHideList& list, u32 view, bool on);
  bool switchUnits(aStageBase& stage, const ScrHideList& list, u32 view, bool on);
  cResource* getResourceProperty() const { return Resource.get(); }
  void setResourceProperty(cResource* resource);
  void forgetAreas();

  aStageBase* mpStage = nullptr;
  cResourceRef Resource;
};
