// The laser emitter: a laser piece that holds the root beam and traces it
// every hit pass from its position along its facing. Scripts may turn it;
// it turns back to the facing it had at init in its next update.
#pragma once

#include "game/object/laser/cLaser.h"
#include "game/object/laser/uOmLaserSub.h"

class uOmLaserIllume : public uOmLaserSub {
  ZE_DTI_DECLARE(uOmLaserIllume)
public:
  uOmLaserIllume();
  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void setMoveEnable(bool on) override;
  void setDrawEnable(bool on) override;
  void update() override;
  // The beam's effects go with the piece: they are nobody else's.
  void kill() override;
  void moveObject() override;
  void moveAfter() override;
  // The hit pass's trace along (sin a, 0, cos a) of the current yaw a.
  void emit();

  cLaser mLaser;
  f32 mFacingYaw = 0.0f;
};

// The emitter with a model.
class uOm0946 : public uOmLaserIllume {
  ZE_DTI_DECLARE(uOm0946)
public:
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override;
};

// An emitter without any resource: the beam alone.
class uOmLaserIllume_Ins : public uOmLaserIllume {
  ZE_DTI_DECLARE(uOmLaserIllume_Ins)
public:
  u32 getResourceCount() override { return 0; }
};
