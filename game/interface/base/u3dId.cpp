// The 3D interface model unit: teardown and accessors.
#include "game/interface/base/u3dId.h"

#include "render/light/uHemiSphereLight.h"
#include "render/light/uInfiniteLight.h"
#include "render/resource/rModel.h"
#include "render/resource/rModelMontage.h"
#include "resource/rScheduler.h"
#include "resource/uScheduler.h"

// Tears down an interface model unit and keeps its montage number and sub-resource. Resources are
// released and units deleted through two helpers that null the member, so a second call on it does
// nothing.
ZE_DTI_DEFINE(u3dIdModel, uModel, 0, 0)
ZE_DTI_DEFINE(u3dId, cUnit, 0, 0)

namespace {
template <class T>
void giveBack(T*& resource) {
  if (resource) resource->release();
  resource = nullptr;
}
template <class T>
void destroy(T*& unit) {
  delete unit;
  unit = nullptr;
}
}  // namespace

u3dId::~u3dId() {
  giveBack(mpSchedulerResource);
  giveBack(mpModelResource);
  giveBack(mpMontageResource);
  destroy(mpScheduler);
  destroy(mpModel);
  destroy(mpHemiLight);
  destroy(mpInfiniteLight);
  giveBack(mpSubResource);
}

void u3dId::setMontageNo(u32 number) {
  mMontageNo = number;
  // mMontageNo keeps the number when there is no model unit; one made later does not get it from
  // here.
  if (mpModel) mpModel->mMontageNo = number;
}

void u3dId::setSubResource(cResource* resource) {
  giveBack(mpSubResource);
  mpSubResource = resource;
  if (resource) resource->addRef();
}
