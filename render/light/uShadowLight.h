// The shadow-light base: a darkening volume that lights nothing. It adds
// itself to the light registry's shadow-light table; at a point it answers an
// intensity, and the registry dims every light sharing one of its group bits
// by the largest intensity among that light's groups. The kinds (sphere,
// cone, capsule, box) give the volume its shape; the base has none.
#pragma once

#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"
#include "core/unit/uCoord.h"
#include "geometry/ZeGeomRecords.h"

class uShadowLight : public cUnit {
  ZE_DTI_DECLARE(uShadowLight)
public:
  enum Kind : u8 { kKindNone = 0, kKindPoint = 1, kKindSpot = 2, kKindCapsule = 3, kKindCuboid = 4 };

  uShadowLight();
  ~uShadowLight() override;
  void registerProperties(ZePropertyList* list) override;
  // The parent rule: an ending parent is dropped before it is read.
  void move() override;

  // Slot 13: the darkening at the point, 0 to mIntensity.
  virtual f32 getIntensityAt(const ZeVector3& point);
  // Slots 14 and 15: coarse volume tests.
  virtual bool intersectsBox(const ZeAABB& box);
  virtual bool containsPoint(const ZeSphere& sphere);

  // "mGroup" is stored in 16 bits.
  u32 getGroup() const { return mGroup; }
  void setGroup(u32 value) { mGroup = u16(value); }
  uCoord* getParent() const { return mpParent.get(); }
  void setParent(uCoord* parent) { mpParent = parent; }

  u8 mLightKind = kKindNone;
  u16 mGroup = 3;  // the group mask, and the shadow channels it raises
  f32 mIntensity = 1.0f;
  cUnitRef<uCoord> mpParent;  // not owned
  s32 mParentNo = -1;
};
