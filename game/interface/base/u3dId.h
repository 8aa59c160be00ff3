// The 3D interface model unit: a model the interface screens show (a key
// item turning in a notice, say), played by its own scheduler under two
// lights of its own, optionally rendering into a render target it holds as
// its sub-resource. This is its teardown, its accessors and the montage
// number it hands its model unit; the units that make and play it grow it.
#pragma once

#include "core/unit/cUnit.h"
#include "render/model/uModel.h"

class cResource;
class rModel;
class rModelMontage;
class rScheduler;
class uHemiSphereLight;
class uInfiniteLight;
class uScheduler;

// The model unit of a u3dId: the montage number it is shown with.
class u3dIdModel : public uModel {
  ZE_DTI_DECLARE(u3dIdModel)
public:
  u3dIdModel() = default;
  u32 mMontageNo = 0;
};

class u3dId : public cUnit {
  ZE_DTI_DECLARE(u3dId)
public:
  u3dId() = default;
  // Gives back the three resources, deletes the scheduler unit, the model
  // unit and the two lights, then gives back the sub-resource.
  ~u3dId() override;
  u3dId(const u3dId&) = delete;
  u3dId& operator=(const u3dId&) = delete;

  rScheduler* getSchedulerResource() const { return mpSchedulerResource; }
  rModel* getModelResource() const { return mpModelResource; }
  rModelMontage* getMontageResource() const { return mpMontageResource; }
  u32 getMontageNo() const { return mMontageNo; }
  // Stores the number and hands it to the model unit when there is one.
  void setMontageNo(u32 number);
  // Gives back the held sub-resource and holds the new one (null: none).
  void setSubResource(cResource* resource);
  cResource* getSubResource() const { return mpSubResource; }

  // Each pointer holds one reference (resources) or owns its unit.
  rScheduler* mpSchedulerResource = nullptr;
  uScheduler* mpScheduler = nullptr;
  rModel* mpModelResource = nullptr;
  rModelMontage* mpMontageResource = nullptr;
  u32 mMontageNo = 0;
  u3dIdModel* mpModel = nullptr;
  uHemiSphereLight* mpHemiLight = nullptr;
  uInfiniteLight* mpInfiniteLight = nullptr;

private:
  cResource* mpSubResource = nullptr;
};
