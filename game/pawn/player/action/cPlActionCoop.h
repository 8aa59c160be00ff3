// The two-player actions of the co-op treat (112 and the dying partner's
// event action) and of the co-op launcher load (119-122). Each side starts
// its half of a paired motion held on its first frame and raises its
// pair-ready byte; the player system raises its state byte while two are
// raised, and both halves let go of their hold in the same frame.
#pragma once

#include "game/pawn/player/action/cPlAction.h"

class cActionButton;
class cAreaHit;

namespace plcoop {
constexpr u32 kMotionTreatSame = 0x1E8, kMotionTreatOther = 0x1E6, kMotionTreatCrouched = 0x1AA;
constexpr u32 kMotionTreatedSame = 0x1E9, kMotionTreatedOther = 0x1E7;
constexpr u32 kMotionOfferLift = 0x52D, kMotionOfferWait = 0x52E, kMotionLoaded = 0x52B, kMotionLoader = 0x1E0;
constexpr u32 kMotionOfferStop = 0x52F;
constexpr f32 kTreatLockLastFrame = 148.0f;  // the rescuer stays on the partner's spot up to here
constexpr f32 kTreatReviveFrame = 20.0f;
constexpr s32 kTreatReviveLife = 2;
constexpr s32 kStageTreatFlag = 307, kStageParented = 204;
constexpr u32 kTreatGameFlag = 250;
constexpr u32 kStatusPairedView = 0x200;  // main system status: a paired view runs
constexpr u32 kRescueFlag = 0x2;
// The offer's zone and button for each other player.
constexpr s32 kOfferZoneKind = 3;
constexpr u32 kOfferZoneFlags = 0xB000010;
constexpr f32 kOfferZoneSize = 300.0f, kOfferZoneHeight = 100.0f;
constexpr s32 kOfferButtonKind = 44, kOfferButtonMode = 3, kOfferButtonCheck = 0x104, kOfferButtonMessage = 98;
constexpr u32 kOfferStatus = 0x40 | 0x80 | 0x800;
constexpr s32 kCoopWaitLoad = 1;
// The holder before a wall: a quarter turn more.
constexpr f32 kWallProbe = 100.0f, kQuarterTurn = 1.5707964f, kLoadRadius = 90.0f;
constexpr u32 kWallMask = 0x3FFFFF00;
constexpr u32 kIdLauncher = 0x135, kIdAmmo = 0x211;
constexpr s32 kWeaponActLoad = 25;
constexpr u32 kActivityLoaded = 0x10;
constexpr s32 kSlotNum = 4;
}  // namespace plcoop

// 112: the rescuer walks onto the dying partner's spot, plays its half with
// the partner's event action, revives the partner at frame 20.
class cPlAction_pl_act_coop_treat : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_coop_treat)
public:
  cPlAction_pl_act_coop_treat() = default;
  void start() override;
  void move() override;
  void end() override;
  void finish() override;
};

// The dying partner's half of the treat, pushed onto it as its event action
// with the rescuer as the action's partner.
class cPlAction_pl_act_coop_treat_rec : public cEventAct {
  ZE_DTI_DECLARE(cPlAction_pl_act_coop_treat_rec)
public:
  cPlAction_pl_act_coop_treat_rec() = default;
  void start() override;
  void end() override;
  s32 eventMove() override;

  s32 mSavedSlotState = 0;
  // The view was taken for the pair (restored at the end).
  u8 mbViewTaken = 0;
};

// 119: the holder of the empty launcher offers it; one zone and one button
// per other player while the offer runs.
class cPlAction_pl_act_coop_item_load_first : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_coop_item_load_first)
public:
  cPlAction_pl_act_coop_item_load_first() = default;
  void start() override;
  void move() override;
  void end() override;
  // The buttons' condition: the asking player holds loaded ammunition.
  static s32 canLoad(cUnit* owner, s32 slot, s32 argument);

  cActionButton* mpButton[plcoop::kSlotNum] = {};
  cAreaHit* mpZone[plcoop::kSlotNum] = {};

private:
  void removeOffer();
};

// 120: the holder being loaded.
class cPlAction_pl_act_coop_item_load_second : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_coop_item_load_second)
public:
  cPlAction_pl_act_coop_item_load_second() = default;
  void start() override;
  void move() override;
  void end() override;
  void finish() override;

  s32 mSavedSlotState = 0;
  f32 mSavedRadius = 0.0f;
};

// 121: the loader.
class cPlAction_pl_act_coop_item_load_2_second : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_coop_item_load_2_second)
public:
  cPlAction_pl_act_coop_item_load_2_second() = default;
  void start() override;
  void move() override;
  void finish() override;
};

// 122: the holder takes the launcher down unloaded.
class cPlAction_pl_act_coop_item_load_stop : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_coop_item_load_stop)
public:
  cPlAction_pl_act_coop_item_load_stop() = default;
  void start() override;
  void move() override;
};
