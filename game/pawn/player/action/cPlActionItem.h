// The item actions (87-102): eight pairs that move items between the stage,
// the inventory and the partner. The first action of a pair plays the reach
// of the motion up to its sync frame, holds the pose and sets the done bit;
// the control step waits for the item answer and requests the second, which
// plays on from two frames past the sync frame, makes the inventory change
// and sets the done bit at the motion's end.
#pragma once

#include "game/flow/param/sParameter.h"
#include "game/pawn/player/action/cPlAction.h"

class cItem;

namespace plitem {
constexpr f32 kBlend = 10.0f, kRefusedBlend = 20.0f;
constexpr u32 kAttr = 4;
constexpr u32 kAttrHold = 0x10;      // layer 0's frame stays where it is
constexpr f32 kRingLock = 0.3f;
constexpr f32 kRingOpenAfterStop = 1.0f;
// Item ids with their own handling (kind in the high byte).
constexpr u32 kIdMine = 0x10A, kIdCharge = 0x121, kIdHand = 0x130, kId134 = 0x134, kIdLauncher = 0x135;
constexpr u32 kIdCloser = 0x136, kIdAmmo = 0x211, kIdRecovery = 0x304;
// mState bits read here.
constexpr u32 kStateRide = 0x10, kStateCrouch = 0x100, kStateWall = 0x400;
// Pick-up heights: 70 or more above the feet is high.
constexpr f32 kHighPickUp = 70.0f;
constexpr u32 kMotionHigh = 0x136, kMotionLow = 0x134, kMotionRide = 0x169;
constexpr u32 kMotionRefusedLow = 0x1D4, kMotionRefusedHigh = 0x1D5;
// The special spot of the charge gun in scenario area 0.
constexpr f32 kSpotX = -9337.0f, kSpotZ = -18062.0f, kSpotYaw = 1.5707964f, kSpotTime = 0.1f;
constexpr f32 kTurnTime = 0.1f, kTurnBackTime = 0.15f;
constexpr s32 kSlotNone = 13, kSlotCarry = 10;
constexpr s32 kPlayerMsgItemTaken = 16;
constexpr u32 kRescueFlag = 0x2;
// Item notices told to the partner think.
enum Notice : s32 { kNoticeTaken = 1, kNoticeReceived = 2, kNoticeGiven = 3 };

// The frame values of the item actions: the parameter system's, or their
// defaults when it is not up.
using Frames = sParameter::ItemFrames;
const Frames& frames();
// The stop of an action start (uPlayer::stopForEvent). A stop of kind 1 leaves
// cover, but an action begun crouched or on a wall keeps the crouch and
// wall-stick bits: its crouched motions and its turn back to the wall read them.
void stopKeepingCover(uPlayer* p, s32 kind, s32 flag, s32 clearQueue);
}  // namespace plitem

#define GW_PL_ITEM_CLASS(Class, Body) \
  class Class : public cPlAction {    \
    ZE_DTI_DECLARE(Class)             \
  public:                             \
    Class() = default;                \
    void start() override;            \
    void move() override;             \
    Body                              \
  };
#define GW_PL_ITEM_END void end() override;

GW_PL_ITEM_CLASS(cPlAction_pl_act_item_get_first, GW_PL_ITEM_END u32 mItemId = 0; f32 mSyncFrame = 0.0f;)
GW_PL_ITEM_CLASS(cPlAction_pl_act_item_get_second, GW_PL_ITEM_END u32 mItemId = 0; cItem* mpTaken = nullptr;
                 f32 mEndFrame = 0.0f; f32 mCutFrame = 0.0f; u8 mbTaken = 0;)
GW_PL_ITEM_CLASS(cPlAction_pl_act_item_get_use_first, GW_PL_ITEM_END f32 mSyncFrame = 0.0f;)
GW_PL_ITEM_CLASS(cPlAction_pl_act_item_get_use_second, GW_PL_ITEM_END)
GW_PL_ITEM_CLASS(cPlAction_pl_act_item_put_first, u32 mItemId = 0; f32 mSyncFrame = 0.0f; u8 mbSpecialSpot = 0;)
GW_PL_ITEM_CLASS(cPlAction_pl_act_item_put_second, u32 mItemId = 0; u8 mbSpecialSpot = 0;)
GW_PL_ITEM_CLASS(cPlAction_pl_act_item_dump_first, u32 mItemId = 0; f32 mSyncFrame = 0.0f;)
GW_PL_ITEM_CLASS(cPlAction_pl_act_item_dump_second, u32 mItemId = 0;)
GW_PL_ITEM_CLASS(cPlAction_pl_act_item_use_my_first, GW_PL_ITEM_END f32 mSyncFrame = 0.0f;)
// The use result stays 2 until the use ran.
GW_PL_ITEM_CLASS(cPlAction_pl_act_item_use_my_second, GW_PL_ITEM_END s32 mUseResult = 2;)
GW_PL_ITEM_CLASS(cPlAction_pl_act_item_use_partner_first, GW_PL_ITEM_END)
GW_PL_ITEM_CLASS(cPlAction_pl_act_item_use_partner_second, GW_PL_ITEM_END s32 mUseResult = 2;)
GW_PL_ITEM_CLASS(cPlAction_pl_act_item_hand_partner_first, GW_PL_ITEM_END)
GW_PL_ITEM_CLASS(cPlAction_pl_act_item_hand_partner_second, GW_PL_ITEM_END)
GW_PL_ITEM_CLASS(cPlAction_pl_act_item_load_first, GW_PL_ITEM_END f32 mSyncFrame = 0.0f; u32 mItemId = 0;)
GW_PL_ITEM_CLASS(cPlAction_pl_act_item_load_second, GW_PL_ITEM_END void finish() override; u32 mItemId = 0;
                 u8 mbLoaded = 0;)
#undef GW_PL_ITEM_CLASS
#undef GW_PL_ITEM_END
