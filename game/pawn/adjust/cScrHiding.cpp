// Stage hiding: the per-view area tracking and the two ways of hiding.
#include "game/pawn/adjust/cScrHiding.h"

#include <cstring>

#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/resource/rScrHiding.h"
#include "game/flow/stage/aStageBase.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/model/uScrModel.h"
#include "render/camera/uCamera.h"
#include "resource/uScheduler.h"

// Compares the camera of each active view with the resource's hide areas and hides or shows the
// scenery list of the area it is in. HitAreaNo remembers one applied area per view, and that
// record decides what has to be shown again when the camera leaves. update feeds camera positions
// to updateView, which picks the area and calls switchArea; that looks up the list and passes it
// to the unit or view-mask variant by mMode. Without a resource or a stage nothing is switched.
ZE_DTI_DEFINE(cScrHiding, ZeObject, 0, 0)

namespace {
// The move line of the stage's scenery models.
constexpr u32 kScrHidingSceneryLine = 3;
constexpr u16 kScrHidingReadOnly = ZeProperty::kAttrReadOnly | ZeProperty::kAttrNotStored;
const char* const kScrHidingAreaNames[cScrHiding::kViewNum] = {"HitAreaNo[0]", "HitAreaNo[1]", "HitAreaNo[2]",
                                                               "HitAreaNo[3]"};
}  // namespace

void cScrHiding::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "Enable", ZeProperty::kBool, &Enable, kScrHidingReadOnly);
  list->addCustomAccessor<&cScrHiding::getResourceProperty, &cScrHiding::setResourceProperty>(
      this, "Resource", cResource::kPropertyTypeName);
  for (u32 v = 0; v < kViewNum; ++v)
    list->addMember(this, kScrHidingAreaNames[v], ZeProperty::kS32, &HitAreaNo[v], kScrHidingReadOnly);
}

void cScrHiding::setResourceProperty(cResource* resource) {
  // A resource of another type ends up as null here, which also turns Enable off.
  setResource(resource ? resource->castTo<rScrHiding>() : nullptr);
}

rScrHiding* cScrHiding::getResource() const { return Resource.getAs<rScrHiding>(); }

void cScrHiding::forgetAreas() {
  // -1 stands for no applied area. This drops the record and switches nothing; resetAll pairs it
  // with clearing the models' flags.
  for (s32& area : HitAreaNo) area = -1;
}

void cScrHiding::setResource(rScrHiding* resource) {
  // The recorded numbers index the old resource's areas and would name different ones in the new.
  forgetAreas();
  Resource.set(resource);
  Enable = resource != nullptr;
}

void cScrHiding::reset() {
  forgetAreas();
  Resource.release();
  Enable = false;
}

void cScrHiding::resetAll() {
  forgetAreas();
  sUnit* units = sUnit::get();
  sUnit::MoveLine* line = units ? units->getLine(kScrHidingSceneryLine) : nullptr;
  for (cUnit* unit = line ? line->getTop() : nullptr; unit; unit = unit->mpNext)
    if (uScrModel* model = unit->castTo<uScrModel>()) model->clearViewFlags();
}

void cScrHiding::update() {
  if (!Enable || !getResource()) return;
  sNoxCamera* cameras = sNoxCamera::get();
  if (!cameras) return;
  const u32 active = cameras->countActiveViews();
  for (u32 n = 0; n < active; ++n) {
    // n counts through the active views, while the flags and HitAreaNo go by the view's own
    // number.
    const s32 view = cameras->findActiveView(n);
    if (view < 0 || view >= s32(kViewNum)) continue;
    ZeVector3 position;
    {
      // The lock covers just the camera lookup and the copy of its position; it is released before
      // updateView works on the stage.
      auto guard = cameras->lock();
      const uCamera* camera = cameras->getViewportCamera(u32(view));
      if (!camera) continue;
      position = camera->mCameraPos;
    }
    updateView(u32(view), position);
  }
}

void cScrHiding::updateView(u32 view, const ZeVector3& camera) {
  rScrHiding* resource = getResource();
  if (!resource || view >= kViewNum) return;
  s32& applied = HitAreaNo[view];
  if (applied != -1) {
    // An applied area holds while the camera stays inside it.
    const ScrHideArea* area = resource->getArea(u32(applied));
    if (area && area->getArea() && area->getArea()->isInside(camera)) return;
    // The old list is shown before a new one is hidden. The other way round, scenery on both lists
    // would end up visible.
    switchArea(applied, view, false);
    applied = -1;
  }
  // The lowest-numbered area wins where areas overlap, but just when none is applied: a camera
  // that entered area 3 first keeps it after moving into an overlap with area 1.
  for (u32 a = 0; a < resource->getAreaNum(); ++a) {
    const ScrHideArea* area = resource->getArea(a);
    if (!area || !area->getArea() || !area->getArea()->isInside(camera)) continue;
    // Not recorded when nothing switched, so it is tried again next frame.
    if (switchArea(s32(a), view, true)) applied = s32(a);
    return;
  }
}

// Leaves HitAreaNo alone, so a direct caller has to undo its own switch. A missing area, list or
// stage answers false.
bool cScrHiding::switchArea(s32 areaNo, u32 view, bool on) {
  rScrHiding* resource = getResource();
  aStageBase* stage = mpStage;
  const ScrHideArea* area = resource && areaNo >= 0 ? resource->getArea(u32(areaNo)) : nullptr;
  const ScrHideList* list = area && area->HideListNo >= 0 ? resource->getList(u32(area->HideListNo)) : nullptr;
  if (!list || !stage || view >= kViewNum) return false;
  return mMode == kModeViewMask ? switchViewMask(*stage, *list, view, on) : switchUnits(*stage, *list, view, on);
}

bool cScrHiding::switchViewMask(aStageBase& stage, const ScrHideList& list, u32 view, bool on) {
  for (u32 i = 0; i < list.getHideNum(); ++i) {
    const ScrHideNo* entry = list.getEntry(i);
    // Scheduler slots are 0-15; anything else names none.
    if (!entry || entry->mSdlNo < 0 || entry->mSdlNo >= kSchedulerNum) continue;
    // Hiding clears the view's bit.
    stage.setSchedulerViewport(entry->mSdlNo, view, !on);
  }
  return list.getHideNum() > 0;
}

bool cScrHiding::switchUnits(aStageBase& stage, const ScrHideList& list, u32 view, bool on) {
  bool switched = false;
  for (u32 i = 0; i < list.getHideNum(); ++i) {
    const ScrHideNo* entry = list.getEntry(i);
    if (!entry || entry->mSdlNo < 0 || entry->mSdlNo >= kSchedulerNum) continue;
    const uScheduler* scheduler = stage.getStageSchedulerUnit(entry->mSdlNo);
    if (!scheduler) continue;
    // Entries are in hundreds of world units: a radius of 2.5 becomes 250.
    const ZeVector3 centre = entry->mCenter * kEntryScale;
    const f32 radius = entry->mRadius * kEntryScale;
    const char* name = entry->mName.getText() ? entry->mName.getText() : "";
    for (u32 t = 0; t < scheduler->getTrackNum(); ++t) {
      cUnit* unit = scheduler->getUnit(t);
      uScrModel* model = unit ? unit->castTo<uScrModel>() : nullptr;
      const char* unitName = model ? model->getName() : nullptr;
      // Null names are replaced first because strcmp can't take a null pointer.
      if (!model || std::strcmp(unitName ? unitName : "", name) != 0) continue;
      ZeVector3 position;
      // A radius of 0 matches by name alone. Otherwise the model must lie strictly inside: with
      // radius 250, a distance of 250 is no match.
      if (radius != 0.0f && (!model->getPosition(&position) || (position - centre).lengthSq() >= radius * radius))
        continue;
      model->setViewFlag(s32(view), on ? 1 : 0);
      switched = true;
      // One entry switches at most one model, the first match in track order, so models sharing a
      // name need an entry each.
      break;
    }
  }
  return switched;
}
