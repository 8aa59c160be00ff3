// The common humanoid enemy's actions: the family base with the rules many
// classes share (finishing at motion end, the follow-up window, the ends as
// one table) and one class per row of the unit's action table, in row order
// (action number = row). Classes with a move or end of their own are
// declared in their group's header (cEm10ActMove.h, cEm10ActAtk.h,
// cEm10ActAtkGun.h, cEm10ActDmg.h, cEm10ActDead.h, cEm10ActCatch.h,
// cEm10ActClimb.h, cEm10ActRise.h, cEm10ActAtkSkarn.h, cEm10ActAtkThrow.h,
// cEm10ActAtkSpear.h);
// the others come from the table below.
#pragma once

#include "game/enemy/humanoid/cEmAction.h"
#include "game/pawn/work/uPawn.h"

class uEm10;
class uPlayer;
class uWeapon;

class cEm10Action : public cEmAction {
  ZE_DTI_DECLARE(cEm10Action)
public:
  cEm10Action() = default;
  // The family start: the common start, then the owner as a common
  // humanoid, the stage push-out mask back to the default, not flying, no
  // attack sound played yet.
  void start() override;
  // The family's standard end of the class's row (see em10::getEndFlags).
  void end() override;
  // The follow-up prompt of the classes that offer one; nothing here.
  virtual void openPrompt() {}
  virtual void closePrompt() {}
  // The row of the action table the class stands for; -1 for the base.
  virtual s32 getActionNo() const { return -1; }

  // ---- What the moves read of the owner's model (layer 0).
  // Motion state bit 4: the current motion reached its end.
  bool isMotionEnd() const;
  f32 getMotionFrame() const;
  // Bits of the current motion's event word now raised.
  bool isMotionEvent(u32 bits) const;
  // Event bit 24: the frame where the weapon fires or the hand lets go.
  bool isActionKey() const { return isMotionEvent(kEventActionKey); }
  static constexpr u32 kEventFollowUp = 0x400, kEventActionKey = 0x1000000;

  // ---- Shared steps.
  void finish();
  // Finish at motion end.
  void finishAtMotionEnd();
  // Motion-speed factor times the frame's seconds.
  f32 getElapsed() const;
  // The held weapon when it is a weapon unit.
  uWeapon* getHeldWeapon() const;
  // The target when it is a player.
  uPlayer* getTargetPlayer() const;
  // The follow-up window on sub-step byte 1: opened while the motion raises
  // event bit 10, closed once it drops; each at most once per start.
  void updateFollowUpWindow();
  // A weapon action on the held weapon; nothing without one.
  void requestWeaponAction(s32 no);
  void setNodeAttributes(u32 attribute);
  // Damage node group 10 of a kind-2 parasite head on or off.
  void enableParasiteDamageNodes(bool on);

  // One frame of a close attack: the turn toward the target player, the
  // attack node live while the motion's attack window is open, the
  // hit-landed test on the striking pawn until it succeeds, and at the end
  // of the attack's last motion the finish, with the avoided-attack rank
  // event for the target when nothing landed. A target that is no longer a
  // player finishes the action at once, without an event; then false.
  struct MeleeStep {
    uPawn* mpHitter = nullptr;  // owner, held weapon or parasite
    u32 mNode = 0;
    s32 mHitParam = 0;
    u32 mValue = 15;
    s32 mSe = 0;
    f32 mTurnRate = 0;  // degrees per second, already scaled by the caller
    s32 mJitter = 0;
    bool mbLastMotion = true;  // the motion playing is the attack's last
  };
  bool moveMelee(const MeleeStep& step);
  u8 mbMeleeDone = 0;  // the last motion ended: the event is given once
  static constexpr s32 kRankAvoided = 6;

  uEm10* mpEm10 = nullptr;  // the owner as a common humanoid; not owned
  u8 mbSePlayed = 0;
  s32 mEffectHandle = -1;  // the action's effect, ended by the standard end
};

// One class of the table: its record and its row number.
#define GW_EM10_ACTION_BODY(No, Class) \
  ZE_DTI_DECLARE(Class) \
public: \
  static constexpr s32 kActionNo = No; \
  s32 getActionNo() const override { return kActionNo; }

// X(number, class, P: declared here from the table / G: in its group header)
#define GW_EM10_ACTION_TABLE(X) \
  X(0, cEm10ActWait, G) \
  X(1, cEm10ActWaitSearch, G) \
  X(2, cEm10ActWalk, G) \
  X(3, cEm10ActWalkSearch, G) \
  X(4, cEm10ActWalkGuard, G) \
  X(5, cEm10ActWalkNoMotion, G) \
  X(6, cEm10ActRun, G) \
  X(7, cEm10ActBack, G) \
  X(8, cEm10ActTurn, G) \
  X(9, cEm10ActRotate, G) \
  X(10, cEm10ActPara_L, G) \
  X(11, cEm10ActPara_R, G) \
  X(12, cEm10ActSideStep_L, G) \
  X(13, cEm10ActSideStep_R, G) \
  X(14, cEm10ActRoll, G) \
  X(15, cEm10ActDownRoll_L, G) \
  X(16, cEm10ActDownRoll_R, G) \
  X(17, cEm10ActBackStep, G) \
  X(18, cEm10ActIndiJump, G) \
  X(19, cEm10ActBobDown, G) \
  X(20, cEm10ActFind, G) \
  X(21, cEm10ActDemoGatling, G) \
  X(22, cEm10ActFall, G) \
  X(23, cEm10ActLanding, G) \
  X(24, cEm10ActJump, G) \
  X(25, cEm10ActJumpDown, G) \
  X(26, cEm10ActSideJump, G) \
  X(27, cEm10ActOverWindow, G) \
  X(28, cEm10ActHangWall, G) \
  X(29, cEm10ActHangWall2, G) \
  X(30, cEm10ActHighJump, G) \
  X(31, cEm10ActOpenDoor, G) \
  X(32, cEm10ActSitDown, G) \
  X(33, cEm10ActSitWait, G) \
  X(34, cEm10ActSitStand, G) \
  X(35, cEm10ActWallHydeL, G) \
  X(36, cEm10ActWallWaitL, G) \
  X(37, cEm10ActWallAimL, G) \
  X(38, cEm10ActWallHydeR, G) \
  X(39, cEm10ActWallWaitR, G) \
  X(40, cEm10ActWallAimR, G) \
  X(41, cEm10ActTakeWeapon, G) \
  X(42, cEm10ActIgniteWeapon, G) \
  X(43, cEm10ActAtkKick, G) \
  X(44, cEm10ActAtkKick16, G) \
  X(45, cEm10ActAtkIndiPunch, G) \
  X(46, cEm10ActAtkFatHandPunch, G) \
  X(47, cEm10ActAtkFatHandSwing, G) \
  X(48, cEm10ActAtkOneHand, G) \
  X(49, cEm10ActAtkDashOneHand, G) \
  X(50, cEm10ActAtkStunRod, G) \
  X(51, cEm10ActAtkDashStunRod, G) \
  X(52, cEm10ActAtkChain, G) \
  X(53, cEm10ActAtkChainLong, G) \
  X(54, cEm10ActAtkBothHand, G) \
  X(55, cEm10ActAtkDashBothHand, G) \
  X(56, cEm10ActAtkBowgun, G) \
  X(57, cEm10ActAtkBow, G) \
  X(58, cEm10ActAtkBowReload, G) \
  X(59, cEm10ActAtkGunEmpRide, G) \
  X(60, cEm10ActAtkGunEmpRideOff, G) \
  X(61, cEm10ActAtkGunEmpWait, G) \
  X(62, cEm10ActAtkGunEmpShot, G) \
  X(63, cEm10ActAtkGunAimStartMG, G) \
  X(64, cEm10ActAtkGunAim, G) \
  X(65, cEm10ActAtkGunShot, G) \
  X(66, cEm10ActAtkGunShotSG, G) \
  X(67, cEm10ActAtkGunShotGG, G) \
  X(68, cEm10ActAtkGunShotRR, G) \
  X(69, cEm10ActAtkGunReload, G) \
  X(70, cEm10ActAtkGunWarnShot, G) \
  X(71, cEm10ActAtkGunWarnShotL, G) \
  X(72, cEm10ActAtkGunWarnShotR, G) \
  X(73, cEm10ActAtkGunPeep, G) \
  X(74, cEm10ActAtkGunPeepL, G) \
  X(75, cEm10ActAtkGunPeepR, G) \
  X(76, cEm10ActAtkSitGunAim, G) \
  X(77, cEm10ActAtkSitGunShot, G) \
  X(78, cEm10ActAtkSitGunReload, G) \
  X(79, cEm10ActAtkGunBlow, G) \
  X(80, cEm10ActAtkGunBomb, G) \
  X(81, cEm10ActAtkGunBombSit, G) \
  X(82, cEm10ActAtkGunBombPeepL, G) \
  X(83, cEm10ActAtkGunBombPeepR, G) \
  X(84, cEm10ActAtkThrow, G) \
  X(85, cEm10ActAtkThrowTrack, G) \
  X(86, cEm10ActAtkDashBomb, G) \
  X(87, cEm10ActAtkSpearBig, G) \
  X(88, cEm10ActAtkSpearBigStart, G) \
  X(89, cEm10ActAtkSpearHML, G) \
  X(90, cEm10ActAtkSpearJump, G) \
  X(91, cEm10ActAtkShieldTackle, G) \
  X(92, cEm10ActAtkShieldSpear, G) \
  X(93, cEm10ActAtkTorchFire, G) \
  X(94, cEm10ActAtkTorchDash, G) \
  X(95, cEm10ActAtkTorchRanda, G) \
  X(96, cEm10ActAtkSkarnV, G) \
  X(97, cEm10ActAtkSkarnH, G) \
  X(98, cEm10ActAtkSkarnRand, G) \
  X(99, cEm10ActAtkSkarnSmash, G) \
  X(100, cEm10ActAtkSkarnEat, G) \
  X(101, cEm10ActAtkSkarnEatStart, G) \
  X(102, cEm10ActAtkSkarnEatBackStart, G) \
  X(103, cEm10ActAtkSkarnHead, G) \
  X(104, cEm10ActAtkSkarnHeadBack, G) \
  X(105, cEm10ActAtkSkarnHeadDash, G) \
  X(106, cEm10ActRiseFaceUp, G) \
  X(107, cEm10ActRiseFaceDown, G) \
  X(108, cEm10ActDmgBody, G) \
  X(109, cEm10ActDmgHead, G) \
  X(110, cEm10ActDmgArm, G) \
  X(111, cEm10ActDmgArmWeapon, G) \
  X(112, cEm10ActDmgLeg, G) \
  X(113, cEm10ActDmgKnee, G) \
  X(114, cEm10ActDmg1m, G) \
  X(115, cEm10ActDmgFlyoff, G) \
  X(116, cEm10ActDmgLadder, G) \
  X(117, cEm10ActDmgFall_F, G) \
  X(118, cEm10ActDmgFall_B, G) \
  X(119, cEm10ActDmgFat, G) \
  X(120, cEm10ActDmgGG, G) \
  X(121, cEm10ActDmgGG2, G) \
  X(122, cEm10ActDmgGGHead, G) \
  X(123, cEm10ActDmgGGLeg, G) \
  X(124, cEm10ActDmgYoroke, G) \
  X(125, cEm10ActDmgYoro_F, G) \
  X(126, cEm10ActDmgYoro_B, G) \
  X(127, cEm10ActDmgGuard, G) \
  X(128, cEm10ActDmgUpper, G) \
  X(129, cEm10ActDmgShieldBack, G) \
  X(130, cEm10ActDmgAtFaceUp, G) \
  X(131, cEm10ActDmgAtFaceDown, G) \
  X(132, cEm10ActDmgAppearSkarn, G) \
  X(133, cEm10ActDmgAppearSkarnB, G) \
  X(134, cEm10ActDmgFire, G) \
  X(135, cEm10ActDmgIce, G) \
  X(136, cEm10ActDmgSulfate, G) \
  X(137, cEm10ActDmgFlash, G) \
  X(138, cEm10ActDmgCounterSkarnB, G) \
  X(139, cEm10ActDeadNormal, G) \
  X(140, cEm10ActDeadNormal2, G) \
  X(141, cEm10ActDeadFaceUp, G) \
  X(142, cEm10ActDeadFaceDown, G) \
  X(143, cEm10ActDeadSkarnB, G) \
  X(144, cEm10ActDeadNormalPF, G) \
  X(145, cEm10ActDeadFaceUpPF, G) \
  X(146, cEm10ActDeadFaceDownPF, G) \
  X(147, cEm10ActDeadArmyBomb, G) \
  X(148, cEm10ActDeadArmyBurn, G) \
  X(149, cEm10ActDeadHeadExplosion, G) \
  X(150, cEm10ActDeadErase, G) \
  X(151, cEm10ActCatch, G) \
  X(152, cEm10ActDashCatch, G) \
  X(153, cEm10ActNeckHang, G) \
  X(154, cEm10ActNeckHangDmg, G) \
  X(155, cEm10ActBackHold, G) \
  X(156, cEm10ActBackHoldDmg, G)

#define GW_EM10_ACTION_DECLARE_P(No, Class) \
  class Class : public cEm10Action { \
    GW_EM10_ACTION_BODY(No, Class) \
  };
#define GW_EM10_ACTION_DECLARE_G(No, Class)
#define GW_EM10_ACTION_DECLARE(No, Class, Where) GW_EM10_ACTION_DECLARE_##Where(No, Class)
GW_EM10_ACTION_TABLE(GW_EM10_ACTION_DECLARE)
#undef GW_EM10_ACTION_DECLARE

namespace em10 {
// A target player's bit in attack value words: 1, 2, 4, 8 for slots 0-3,
// else every player (15).
constexpr u32 getPlayerBit(s32 slot) { return slot >= 0 && slot < 4 ? 1u << slot : 15u; }
constexpr u32 kActionNum = 157;
// The unit's action rows: one class per row, in row order.
const uPawn::ActionRow* getActionRows();

// What a class's end does, by row: one bit per standard step.
enum EndFlag : u32 {
  kEndFootAdjust = 0x1,       // "mFootAdjust" = 1
  kEndClose = 0x2,            // closePrompt
  kEndParasiteOff = 0x4,      // the parasite's damage nodes off (kind 2)
  kEndEffect = 0x8,           // end the action's effect
  kEndVoice330 = 0x10,        // voice 330
  kEndLife0 = 0x20,           // life 0
  kEndPushOutOn = 0x40,       // the push-out set enabled
  kEndScrAdjHeight = 0x80,    // the stage push-out height word cleared
  kEndAimHold = 0x100,        // the aim-hold byte cleared
  kEndSit = 0x200,            // the sit byte cleared
  kEndNodeAttr7 = 0x400,      // every push-out node attribute 7
  kEndScrAdjFlag0 = 0x800,    // the stage push-out first flag byte 0
  kEndNeck0 = 0x1000,         // neck type 0
  kEndMask = 0x2000,          // push-out mask 0x3fffff00
  kEndWindowFlag = 0x4000,    // action flag bit 0x40000 cleared
  kEndEm13Height = 0x8000,    // a uEm13 clears its stage push-out height word
  kEndSkipOff = 0x10000,      // the push-out nodes' skip flags cleared
  kEndHitWake = 0x20000,      // hit-set "mSleep" 0
  kEndSpearMotion = 0x40000,  // the spear's motion (list 0, 10 left-handed else 0, mode 4)
  // The model's flag word, which the turning and approach steps raise on
  // motion layer 0: bits 0, 3 and 12 (turning) or 0 and 12 cleared.
  kEndCtrlTurn = 0x80000,
  kEndCtrlApproach = 0x100000,
  kEndBowgunRest = 0x200000,  // the held weapon back to its rest motion (3 from frame 190)
};
// The stage push-out height word is its contact-mode word.
u32 getEndFlags(s32 actionNo);
// The parasite head's damage nodes that the reactions switch (kind 2 only).
constexpr u32 kParasiteNodeGroup = 10, kParasiteNodeMask = 16;
}  // namespace em10
