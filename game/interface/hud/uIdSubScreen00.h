// A player's map sub-screen controller: it binds the map layout to the
// player's map slot (49 + player number), keeps it hidden and undrawn by the
// slot's own unit (the in-game map draws from the slot) and decides every
// frame whether the player holds the sub-screen button and may see it. The
// player's set-up makes it and gives it the player number and the owner;
// the owner is cleared before the player kills it.
#pragma once

#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"

class uPlayer;

class uIdSubScreen00 : public cUnit {
  ZE_DTI_DECLARE(uIdSubScreen00)
public:
  static constexpr s32 kSlotBase = 49;
  static constexpr u32 kRootPri = 128;
  static constexpr u32 kButton = 0x200;
  static constexpr const char* kLayoutPath = "id\\cockpit\\cp_map_360";

  uIdSubScreen00() { setTransMode(1); }
  ~uIdSubScreen00() override;

  static uIdSubScreen00* create(s32 playerNo, cUnit* owner);

  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void move() override;
  bool canShow();
  void updateShown();
  // Sets every sprite of the slot's layout shown or hidden.
  static void hideLayout(bool shown, s32 slot);
  uPlayer* getPlayer() const;

  s32 mPlayerNo = -1;
  cUnitHandle mpOwner;
  // The player holds the sub-screen button and may see it.
  u8 mShown = 0;
  s32 mSlot = kSlotBase;
  s32 mViewIndex = 0;
  s32 mViewNo = 0;
  u8 mScreenType = 0;
  u8 mMapDataNo = 0;
  // The map display's texture size and size (width, height) and its scale:
  // set through the property list.
  s32 mMapDispTexSize[2] = {};
  s32 mMapDispSize[2] = {};
  f32 mMapDispScale[2] = {};

private:
  void loadLayout();
  u8 mBound = 0;
};
