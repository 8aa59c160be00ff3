// The physics object base: a stage object that owns a body set built from its
// collision resource, knows which class broke it and how far the camera keeps
// from it.
#pragma once

#include "game/flow/physics/cHavok.h"
#include "game/object/uObjModel.h"

class cResource;

class uOmHavok : public uObjModel {
  ZE_DTI_DECLARE(uOmHavok)
public:
  // Placement parameter: 0 makes every body dynamic, 1 fixed, others keep the build.
  enum Placement : u32 { kPlaceDynamic = 0, kPlaceFixed = 1 };

  uOmHavok() = default;

  void registerProperties(ZePropertyList* list) override;
  // The physics part of the objects' common start: the placement parameter's motion.
  virtual void startObject();
  // Makes the body dynamic and pushes it at the point (metres) or, without
  // atPoint, at its centre of mass.
  void onHavokImpulse(phys::Handle body, const ZeVector3& impulse, const ZeVector3& point, cUnit* source,
                      bool atPoint) override;
  // Builds the body set when the resource is a collision resource; false otherwise.
  virtual bool setHavokResource(cResource* resource);

  cHavok mHavok;
  s32 mBreakerClassId = -1;
  u32 mPlacement = kPlaceDynamic;
};
