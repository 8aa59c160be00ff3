// A player's scope overlay: while the player looks through a scope, the
// scope frame, the cinema bars, the button hints and the marks of the weapon
// in hand, from the layout in slot 75 + player number. The player's set-up
// gives it the player number, the HUD style (its hand type) and the owner,
// and turns the unit's draw bit on and off with the scope view; the slot
// draws while the unit is drawable.
#pragma once

#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"

class cSprite;
class uPlayer;

class uIdScope00 : public cUnit {
  ZE_DTI_DECLARE(uIdScope00)
public:
  static constexpr s32 kSlotBase = 75;
  static constexpr u32 kRootPri = 256;
  static constexpr const char* kLayoutPath = "id\\scope\\cp_scope_360";
  static constexpr u32 kWeaponCharge = 308;
  // The night-scope picture: a scheduler of stage 506 alone, on its own
  // move line, whose units move and draw while the player's night vision is on.
  static constexpr s32 kNightScopeStage = 506;
  static constexpr const char* kNightScopePath = "id\\jpn\\night_scope\\cp_night_scope_360";
  static constexpr u32 kNightScopeLine = 26;
  static constexpr u32 kNightScopeUnitBits = cUnit::kFlagMove | cUnit::kFlagTrans;

  uIdScope00() { setTransMode(1); }
  ~uIdScope00() override;

  // Joins the unit manager's interface line; null when the unit heap is full.
  static uIdScope00* create(s32 playerNo, u8 handType, cUnit* owner, bool draw);

  void init() override;
  void move() override;
  void kill() override;
  // Shows every node of a list (null-ended) the slot's layout has.
  void showList(const char* const* names);
  // Sets the frame of every node of a list.
  void setListFrame(const char* const* names, f32 frame);
  cSprite* findNode(const char* name) const;
  uPlayer* getPlayer() const;

  s32 mPlayerNo = -1;
  u8 mHandType = 0;  // the HUD style: 1 puts the button hints on the right
  cUnitHandle mpOwner;
  s32 mSlot = kSlotBase;
  u8 mShown = 0;
  // Seconds, wrapping at 2, 10 and 2.
  f32 mClock[3] = {};
  // The night-scope scheduler (stage 506 only); forgotten once it is no
  // longer running.
  cUnitHandle mpNightScope;

private:
  void loadLayout();
  bool canShow();
  void update();
  void placeNode(const char* name, f32 x, f32 y, f32 scale);
  void startNightScope();
  void killNightScope();
  // Sets or clears the move and draw bits of the night scope's units; they
  // take the scope's view mask.
  void setNightScopeUnits(bool on);
  cSprite* mpRoot = nullptr;
};
