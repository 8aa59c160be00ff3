// Every piece of the laser puzzle is a laser piece: the beam marks the piece
// it ends on in each hit pass, and the piece turns those marks into a lit
// state with a short delay (about half a second of unbroken beam), calls its
// "on" and "off" operations when the state changes and answers the
// activated query with it. It takes damage from attacks of other units.
// The two targets only play their sounds; the stage area polls the lit state.
#pragma once

#include "game/object/uObjModel.h"

class uOmLaserSub : public uObjModel {
  ZE_DTI_DECLARE(uOmLaserSub)
public:
  // The timer a beam has to fill before the piece lights (seconds below 0).
  static constexpr f32 kDarkTimer = -0.5f;

  uOmLaserSub();
  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void setMoveEnable(bool on) override;
  void setDrawEnable(bool on) override;
  void update() override;
  void moveObject() override;
  bool getOmFlag() const override { return isLit(); }

  bool isLit() const { return mTimer > 0.0f; }
  virtual void onLightOn() {}
  virtual void onLightOff() {}
  // The lit timer from this step's mark (every object step).
  void updateLitTimer();
  // Damage from another unit's attack once invincibility has run out; true
  // when damage was taken.
  bool checkDamage();
  // The frame's seconds times the unit's time factor.
  f32 getLitStep() const { return getObjectStep(); }

  // The lit timer: lit while above 0. It hides the object base's countdown
  // timer, which must not run it down.
  f32 mTimer = 0.0f;
  // Set by the beam's trace when the beam ended here in the last hit pass.
  bool mIsHit = false;
  bool mbWasLit = false;
};

// Target pieces: sounds only.
class uOm0945 : public uOmLaserSub {
  ZE_DTI_DECLARE(uOm0945)
public:
  // Stage 303's request that hums while the target is lit.
  static constexpr s32 kStageHum = 13, kStageHumFade = 3;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override;
  void onLightOn() override;
  void onLightOff() override;
};

class uOm0947 : public uOmLaserSub {
  ZE_DTI_DECLARE(uOm0947)
public:
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override;
  void onLightOn() override;
  void onLightOff() override;
};
