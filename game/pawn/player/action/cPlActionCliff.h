// The cliff edge (123-128): a player who walks off an edge catches it and
// hangs, pressing its button fast enough to keep its grip; it climbs up alone
// after enough presses, is pulled up by a partner who takes the rescue button
// offered beside it (126 on the hanging player, 127 on the rescuer, started
// together through the pairing), or falls to its death. Also the co-op jump
// shells (113-118): the two-player jump objects move and animate both players
// with their own event actions, so these carry no behaviour of their own.
#pragma once

#include "game/pawn/player/action/cPlAction.h"

class cActionButton;
class cAreaHit;

namespace plcliff {
constexpr u32 kMotionCatch = 0x16E, kMotionHang = 0x170, kMotionClimb = 0x174;
constexpr u32 kMotionPulled = 0x171, kMotionPulling = 0x172, kMotionFall = 0x173;
constexpr f32 kBlend = 10.0f;
constexpr u32 kAttr = 4, kAttrLoop = 0;
// Press windows: by each hang time (passed strictly) the presses needed.
struct Window {
  f32 mTime;
  s32 mPresses;
};
constexpr Window kWindows[] = {{8.0f, 50}, {18.0f, 90}, {30.0f, 180}};
constexpr s32 kWindowNum = 3;
constexpr s32 kClimbPresses = 180;  // more than this: the player climbs up alone
// A dying or dead player falls once it has hung this long.
constexpr f32 kDyingFallTime = 2.0f;
// Two hanging partners this close (twice the partner-near radius of 40) cannot
// rescue each other.
constexpr f32 kPartnerNear = 80.0f, kPartnerNearHeight = 100000.0f;
// The hanging player's own press button and, per other player, the rescue
// zone and button.
constexpr s32 kPressKind = 1, kPressMode = 0, kPressCheck = 0x516, kPressMessage = 7;
constexpr s32 kZoneKind = 3;
constexpr u32 kZoneFlags = 0xB000010;
constexpr f32 kZoneSize = 300.0f, kZoneHeight = 100.0f;
constexpr s32 kRescueKind = 43, kRescueMode = 1, kRescueCheck = 0x104, kRescueMessage = 68;
constexpr s32 kSlotNum = 4;
// Status and state bits.
constexpr u32 kStatusClimb = 0x10, kStatusTimed = 0x100, kStatusCliff = 0x200000, kStatusCancel = 0x20000000;
constexpr f32 kTimedStatusTime = 2.0f;
constexpr u32 kStateHanging = 0x10000;
constexpr s32 kPostureCliff = 6;
constexpr f32 kPartnerViewTime = 1.5f;
// The pulled-up end point from the edge point, turned by the edge's yaw + pi:
// by mSex 0, else.
constexpr f32 kPulledOffset[2][3] = {{5.94f, 0.0f, 25.37f}, {-13.45f, 0.0f, 37.56f}};
constexpr u32 kMainPairedView = 0x200;
constexpr u8 kThanksCue = 0;
constexpr s32 kThanksCueTime = 3;
// The fall: dead from frame 100; stage 508 adds its effect.
constexpr f32 kFallDeathFrame = 100.0f;
constexpr s32 kFallEffectStage = 508;
constexpr u32 kFallEffectKey[4] = {3, 0, 0x82, 0x4D};
}  // namespace plcliff

// A prompt and zone the hang made for one player slot. The prompt and area
// systems may drop theirs first (a stage's clean-up) and make a dropped
// record anew for someone else, so each is used only while it is still
// listed, owned by the hanging player, with the stamp or id it was made with.
struct cPlCliffOffer {
  cActionButton* mpButton = nullptr;
  u32 mButtonStamp = 0;
  cAreaHit* mpZone = nullptr;
  u16 mZoneId = 0;

  void setButton(cActionButton* button);
  void setZone(cAreaHit* zone);
  cActionButton* getButton(const cUnit* owner) const;
  cAreaHit* getZone(const cUnit* owner) const;
  // Removes what is still ours and forgets both.
  void remove(const cUnit* owner);
};

// What 123 to 128 share: the start (event stop, push-out asleep, weapon
// hidden, the view fade mode pushed), the escape rate every move and the end
// that pops the fade mode.
class cPlActCliffBase : public cPlAction {
  ZE_DTI_DECLARE(cPlActCliffBase)
public:
  cPlActCliffBase() = default;
  void start() override;
  void move() override;
  void end() override;

protected:
  virtual void startCliff(uPlayer* player) = 0;
  virtual void moveCliff(uPlayer* player) = 0;
  // 128 closes the messages instead of the event stop and keeps its escape rate.
  virtual bool isFall() const { return false; }
  // Plays through the weapon-layer copy without the hand-side mirroring.
  static void playOpt1(uPlayer* player, u32 motion, f32 blend);
  static void play(uPlayer* player, u32 motion, u32 attr);
};

class cPlAction_pl_act_grasp_cliff_first : public cPlActCliffBase {
  ZE_DTI_DECLARE(cPlAction_pl_act_grasp_cliff_first)
public:
  cPlAction_pl_act_grasp_cliff_first() = default;

protected:
  void startCliff(uPlayer* player) override;
  void moveCliff(uPlayer* player) override;
};

class cPlAction_pl_act_grasp_cliff_second : public cPlActCliffBase {
  ZE_DTI_DECLARE(cPlAction_pl_act_grasp_cliff_second)
public:
  cPlAction_pl_act_grasp_cliff_second() = default;
  void end() override;

  enum Outcome : s32 { kHang, kFall, kClimb };
  cPlCliffOffer mOffer[plcliff::kSlotNum];
  f32 mHangTimer = 0.0f;
  s32 mPressCount = 0;
  s32 mOwnSlot = -1;

protected:
  void startCliff(uPlayer* player) override;
  void moveCliff(uPlayer* player) override;

private:
  // The own press button and, for every other player, its zone and rescue button.
  void offerButtons(uPlayer* player);
  // One frame of the hang: what the presses, the windows, the life and the
  // partner decide.
  Outcome decide(uPlayer* player);
  void switchOffButtons();
  void removeButtons();
};

class cPlAction_pl_act_climb_cliff : public cPlActCliffBase {
  ZE_DTI_DECLARE(cPlAction_pl_act_climb_cliff)
public:
  cPlAction_pl_act_climb_cliff() = default;

protected:
  void startCliff(uPlayer* player) override;
  void moveCliff(uPlayer* player) override;
};

// The hanging player's half of the rescue: pulled onto the edge's end point.
class cPlAction_pl_act_coop_climb_cliff : public cPlActCliffBase {
  ZE_DTI_DECLARE(cPlAction_pl_act_coop_climb_cliff)
public:
  cPlAction_pl_act_coop_climb_cliff() = default;
  void end() override;

  ZeVector3 mStartPos{0, 0, 0};
  ZeVector3 mEndPos{0, 0, 0};

protected:
  void startCliff(uPlayer* player) override;
  void moveCliff(uPlayer* player) override;
};

// The rescuer's half.
class cPlAction_pl_act_coop_climb_cliff_rescue : public cPlActCliffBase {
  ZE_DTI_DECLARE(cPlAction_pl_act_coop_climb_cliff_rescue)
public:
  cPlAction_pl_act_coop_climb_cliff_rescue() = default;

  ZeVector3 mRescuePos{0, 0, 0};

protected:
  void startCliff(uPlayer* player) override;
  void moveCliff(uPlayer* player) override;
};

class cPlAction_pl_act_die_fall_cliff : public cPlActCliffBase {
  ZE_DTI_DECLARE(cPlAction_pl_act_die_fall_cliff)
public:
  cPlAction_pl_act_die_fall_cliff() = default;
  void end() override;

protected:
  void startCliff(uPlayer* player) override;
  void moveCliff(uPlayer* player) override;
  bool isFall() const override { return true; }
};

// The co-op jump shells: start, move and end do nothing (115 and 118 end as
// the base does); the jump objects drive the players meanwhile.
class cPlActCoopJumpShell : public cPlAction {
  ZE_DTI_DECLARE(cPlActCoopJumpShell)
public:
  cPlActCoopJumpShell() = default;
  // Takes the player only (for the end of 115 and 118).
  void start() override;
  void move() override {}
  void end() override {}
};

class cPlActCoopJumpShellEnd : public cPlActCoopJumpShell {
  ZE_DTI_DECLARE(cPlActCoopJumpShellEnd)
public:
  cPlActCoopJumpShellEnd() = default;
  void end() override { cPlAction::end(); }
};

#define GW_PL_COOP_JUMP_CLASS(Class, Parent) \
  class Class : public Parent {              \
    ZE_DTI_DECLARE(Class)                    \
  public:                                    \
    Class() = default;                       \
  };
GW_PL_COOP_JUMP_CLASS(cPlAction_pl_act_coop_jump_broad_6m_first, cPlActCoopJumpShell)
GW_PL_COOP_JUMP_CLASS(cPlAction_pl_act_coop_jump_broad_6m_second, cPlActCoopJumpShell)
GW_PL_COOP_JUMP_CLASS(cPlAction_pl_act_coop_jump_broad_6m_jump, cPlActCoopJumpShellEnd)
GW_PL_COOP_JUMP_CLASS(cPlAction_pl_act_coop_jump_up_4m_first, cPlActCoopJumpShell)
GW_PL_COOP_JUMP_CLASS(cPlAction_pl_act_coop_jump_up_4m_second, cPlActCoopJumpShell)
GW_PL_COOP_JUMP_CLASS(cPlAction_pl_act_coop_jump_up_4m_jump, cPlActCoopJumpShellEnd)
#undef GW_PL_COOP_JUMP_CLASS
