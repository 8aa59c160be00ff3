// The common humanoid enemy's actions: the family base and one class per
// row of the unit's action table, in row order (action number = row). Only
// their class records live here yet; each class's own steps come with its
// group.
#pragma once

#include "game/enemy/humanoid/cEmAction.h"

class uEm10;

class cEm10Action : public cEmAction {
  ZE_DTI_DECLARE(cEm10Action)
public:
  cEm10Action() = default;
  // The family start: the common start, then the owner as a common
  // humanoid, the stage push-out mask back to the default, not flying, no
  // attack sound played yet.
  void start() override;

  uEm10* mpEm10 = nullptr;  // the owner as a common humanoid; not owned
  u8 mbSePlayed = 0;
};

// X(number, class)
#define GW_EM10_ACTION_TABLE(X) \
  X(0, cEm10ActWait) \
  X(1, cEm10ActWaitSearch) \
  X(2, cEm10ActWalk) \
  X(3, cEm10ActWalkSearch) \
  X(4, cEm10ActWalkGuard) \
  X(5, cEm10ActWalkNoMotion) \
  X(6, cEm10ActRun) \
  X(7, cEm10ActBack) \
  X(8, cEm10ActTurn) \
  X(9, cEm10ActRotate) \
  X(10, cEm10ActPara_L) \
  X(11, cEm10ActPara_R) \
  X(12, cEm10ActSideStep_L) \
  X(13, cEm10ActSideStep_R) \
  X(14, cEm10ActRoll) \
  X(15, cEm10ActDownRoll_L) \
  X(16, cEm10ActDownRoll_R) \
  X(17, cEm10ActBackStep) \
  X(18, cEm10ActIndiJump) \
  X(19, cEm10ActBobDown) \
  X(20, cEm10ActFind) \
  X(21, cEm10ActDemoGatling) \
  X(22, cEm10ActFall) \
  X(23, cEm10ActLanding) \
  X(24, cEm10ActJump) \
  X(25, cEm10ActJumpDown) \
  X(26, cEm10ActSideJump) \
  X(27, cEm10ActOverWindow) \
  X(28, cEm10ActHangWall) \
  X(29, cEm10ActHangWall2) \
  X(30, cEm10ActHighJump) \
  X(31, cEm10ActOpenDoor) \
  X(32, cEm10ActSitDown) \
  X(33, cEm10ActSitWait) \
  X(34, cEm10ActSitStand) \
  X(35, cEm10ActWallHydeL) \
  X(36, cEm10ActWallWaitL) \
  X(37, cEm10ActWallAimL) \
  X(38, cEm10ActWallHydeR) \
  X(39, cEm10ActWallWaitR) \
  X(40, cEm10ActWallAimR) \
  X(41, cEm10ActTakeWeapon) \
  X(42, cEm10ActIgniteWeapon) \
  X(43, cEm10ActAtkKick) \
  X(44, cEm10ActAtkKick16) \
  X(45, cEm10ActAtkIndiPunch) \
  X(46, cEm10ActAtkFatHandPunch) \
  X(47, cEm10ActAtkFatHandSwing) \
  X(48, cEm10ActAtkOneHand) \
  X(49, cEm10ActAtkDashOneHand) \
  X(50, cEm10ActAtkStunRod) \
  X(51, cEm10ActAtkDashStunRod) \
  X(52, cEm10ActAtkChain) \
  X(53, cEm10ActAtkChainLong) \
  X(54, cEm10ActAtkBothHand) \
  X(55, cEm10ActAtkDashBothHand) \
  X(56, cEm10ActAtkBowgun) \
  X(57, cEm10ActAtkBow) \
  X(58, cEm10ActAtkBowReload) \
  X(59, cEm10ActAtkGunEmpRide) \
  X(60, cEm10ActAtkGunEmpRideOff) \
  X(61, cEm10ActAtkGunEmpWait) \
  X(62, cEm10ActAtkGunEmpShot) \
  X(63, cEm10ActAtkGunAimStartMG) \
  X(64, cEm10ActAtkGunAim) \
  X(65, cEm10ActAtkGunShot) \
  X(66, cEm10ActAtkGunShotSG) \
  X(67, cEm10ActAtkGunShotGG) \
  X(68, cEm10ActAtkGunShotRR) \
  X(69, cEm10ActAtkGunReload) \
  X(70, cEm10ActAtkGunWarnShot) \
  X(71, cEm10ActAtkGunWarnShotL) \
  X(72, cEm10ActAtkGunWarnShotR) \
  X(73, cEm10ActAtkGunPeep) \
  X(74, cEm10ActAtkGunPeepL) \
  X(75, cEm10ActAtkGunPeepR) \
  X(76, cEm10ActAtkSitGunAim) \
  X(77, cEm10ActAtkSitGunShot) \
  X(78, cEm10ActAtkSitGunReload) \
  X(79, cEm10ActAtkGunBlow) \
  X(80, cEm10ActAtkGunBomb) \
  X(81, cEm10ActAtkGunBombSit) \
  X(82, cEm10ActAtkGunBombPeepL) \
  X(83, cEm10ActAtkGunBombPeepR) \
  X(84, cEm10ActAtkThrow) \
  X(85, cEm10ActAtkThrowTrack) \
  X(86, cEm10ActAtkDashBomb) \
  X(87, cEm10ActAtkSpearBig) \
  X(88, cEm10ActAtkSpearBigStart) \
  X(89, cEm10ActAtkSpearHML) \
  X(90, cEm10ActAtkSpearJump) \
  X(91, cEm10ActAtkShieldTackle) \
  X(92, cEm10ActAtkShieldSpear) \
  X(93, cEm10ActAtkTorchFire) \
  X(94, cEm10ActAtkTorchDash) \
  X(95, cEm10ActAtkTorchRanda) \
  X(96, cEm10ActAtkSkarnV) \
  X(97, cEm10ActAtkSkarnH) \
  X(98, cEm10ActAtkSkarnRand) \
  X(99, cEm10ActAtkSkarnSmash) \
  X(100, cEm10ActAtkSkarnEat) \
  X(101, cEm10ActAtkSkarnEatStart) \
  X(102, cEm10ActAtkSkarnEatBackStart) \
  X(103, cEm10ActAtkSkarnHead) \
  X(104, cEm10ActAtkSkarnHeadBack) \
  X(105, cEm10ActAtkSkarnHeadDash) \
  X(106, cEm10ActRiseFaceUp) \
  X(107, cEm10ActRiseFaceDown) \
  X(108, cEm10ActDmgBody) \
  X(109, cEm10ActDmgHead) \
  X(110, cEm10ActDmgArm) \
  X(111, cEm10ActDmgArmWeapon) \
  X(112, cEm10ActDmgLeg) \
  X(113, cEm10ActDmgKnee) \
  X(114, cEm10ActDmg1m) \
  X(115, cEm10ActDmgFlyoff) \
  X(116, cEm10ActDmgLadder) \
  X(117, cEm10ActDmgFall_F) \
  X(118, cEm10ActDmgFall_B) \
  X(119, cEm10ActDmgFat) \
  X(120, cEm10ActDmgGG) \
  X(121, cEm10ActDmgGG2) \
  X(122, cEm10ActDmgGGHead) \
  X(123, cEm10ActDmgGGLeg) \
  X(124, cEm10ActDmgYoroke) \
  X(125, cEm10ActDmgYoro_F) \
  X(126, cEm10ActDmgYoro_B) \
  X(127, cEm10ActDmgGuard) \
  X(128, cEm10ActDmgUpper) \
  X(129, cEm10ActDmgShieldBack) \
  X(130, cEm10ActDmgAtFaceUp) \
  X(131, cEm10ActDmgAtFaceDown) \
  X(132, cEm10ActDmgAppearSkarn) \
  X(133, cEm10ActDmgAppearSkarnB) \
  X(134, cEm10ActDmgFire) \
  X(135, cEm10ActDmgIce) \
  X(136, cEm10ActDmgSulfate) \
  X(137, cEm10ActDmgFlash) \
  X(138, cEm10ActDmgCounterSkarnB) \
  X(139, cEm10ActDeadNormal) \
  X(140, cEm10ActDeadNormal2) \
  X(141, cEm10ActDeadFaceUp) \
  X(142, cEm10ActDeadFaceDown) \
  X(143, cEm10ActDeadSkarnB) \
  X(144, cEm10ActDeadNormalPF) \
  X(145, cEm10ActDeadFaceUpPF) \
  X(146, cEm10ActDeadFaceDownPF) \
  X(147, cEm10ActDeadArmyBomb) \
  X(148, cEm10ActDeadArmyBurn) \
  X(149, cEm10ActDeadHeadExplosion) \
  X(150, cEm10ActDeadErase) \
  X(151, cEm10ActCatch) \
  X(152, cEm10ActDashCatch) \
  X(153, cEm10ActNeckHang) \
  X(154, cEm10ActNeckHangDmg) \
  X(155, cEm10ActBackHold) \
  X(156, cEm10ActBackHoldDmg)

#define GW_EM10_ACTION_DECLARE(No, Class) \
  class Class : public cEm10Action { \
    ZE_DTI_DECLARE(Class) \
  public: \
    static constexpr s32 kActionNo = No; \
    Class() = default; \
  };
GW_EM10_ACTION_TABLE(GW_EM10_ACTION_DECLARE)
#undef GW_EM10_ACTION_DECLARE

namespace em10 {
constexpr u32 kActionNum = 157;
}  // namespace em10
