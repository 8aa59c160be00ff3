// Base of every interface screen: the bytes through which a screen tells the
// controller that runs it how it closed (done, cancel, back-to-top) and the
// link to the unit that owns it. Screens write their choices into the
// session settings before they set the done byte.
#pragma once

#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"

class uIdBase : public cUnit {
  ZE_DTI_DECLARE(uIdBase)
public:
  uIdBase() = default;

  // Runs the screen's script (see uIdScreens): the stand-in screens have no
  // input handling of their own.
  void move() override;

  // The run result a controller reads once the done byte is set: +1 done,
  // -1 done with cancel, -2 done with back-to-top (only for screens that
  // support it; elsewhere the back byte is ignored); 0 while not done.
  s32 getResult(bool backSupported = false) const {
    if (!mDone) return 0;
    if (backSupported && mBackToTop) return -2;
    return mCancel ? -1 : 1;
  }

  u8 mDone = 0;
  u8 mCancel = 0;
  u8 mBackToTop = 0;
  cUnitHandle mOwner;  // the owner link (the top-menu scene for the start-up menus)
};
