// The now-loading screen unit: the picture shown while the game loads, with
// the control byte its owner writes and the status byte it answers. This form
// carries what the main system's now-loading switch uses; its drawing is not
// here yet.
#pragma once

#include "game/interface/base/uIdBase.h"

class uIdNowLoading00 : public uIdBase {
  ZE_DTI_DECLARE(uIdNowLoading00)
public:
  explicit uIdNowLoading00(f32 speed = 1.0f) : mSpeed(speed) {}
  f32 getSpeed() const { return mSpeed; }
  void setPictureNo(u32 no) { mPictureNo = no; }
  u32 getPictureNo() const { return mPictureNo; }

  u8 mControl = 0;
  u8 mStatus = 0;

private:
  f32 mSpeed;
  u32 mPictureNo = 0;
};
