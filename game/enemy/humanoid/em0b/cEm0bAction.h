// The 0b parasite's actions: the family base with the model reads and the
// shared steps, the damage base with the freeze a freezing hit causes, and
// one class per kind of row of the unit's action table (uEm0b::Action names
// the rows). Moves and damage are in cEm0bActMove.cpp and cEm0bActDmg.cpp,
// the grab exchange with the player in cEm0bActCatch.cpp.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/enemy/humanoid/cEmAction.h"
#include "game/pawn/sub/cPosHokan.h"
#include "game/pawn/work/cEventAct.h"
#include "game/pawn/work/uPawn.h"

class cActionButton;
class cAreaHit;
class uEm0b;
class uPlayer;

class cEm0bAction : public cEmAction {
  ZE_DTI_DECLARE(cEm0bAction)
public:
  static constexpr u32 kSlotNum = 4;
  // Motion event bits of layer 0 the actions read.
  static constexpr u32 kEventLanding = 1u << 26;
  static constexpr u32 kStageMask = 0x3fffff00;
  // The 0b's effect bank: effect record (3, 0, 11, n).
  static constexpr u32 kEffectGroup = 11;

  cEm0bAction() = default;
  // The common start, the owner as a 0b (an owner of another family is
  // refused with one diagnostic and every later step does nothing), not
  // flying, the hit set asleep under the no-damage option, the handles clear.
  void start() override;
  // Push-out node 0 (the body) on, node 1 (the leap body) off, and the
  // rescue buttons and zone removed.
  void end() override;
  // To the enemy's own joint 1 (when finite), the grab effect ended.
  void dropFromGrab();
  // The rescue zone on the grabbed player and a button for each other slot.
  void openRescue(uPlayer* grabbed);
  void closeRescue();

  bool hasEm0b() const { return mpEm0b != nullptr; }
  // ---- Layer 0 of the owner's model.
  bool isFinished() const;
  bool isFinishedOrLooped() const;
  f32 getFrame() const;
  bool isEvent(u32 bit) const;
  bool isLandingEvent() const;
  bool isMotion(s32 index) const;
  bool hasGroundContact() const;
  // Motion-speed factor times the frame's seconds; the per-frame step.
  f32 getDt() const;
  f32 getFrameStep() const;
  // ---- Shared steps.
  void finish();
  void requestOwn(s32 action);
  void playMotion(s32 index, f32 blend);
  void changeMotion(s32 index, f32 blend);
  void setLeapBody(bool on);
  // Effect n of the bank on the enemy (its handle), or at its feet with the
  // floor attribute (turned like the enemy when asked).
  s32 spawnEffect(s32 n);
  void spawnGroundEffect(s32 n, bool withAngles = false);

  uEm0b* mpEm0b = nullptr;
  cActionButton* mpButton[kSlotNum] = {};
  cAreaHit* mpAreaHit[kSlotNum] = {};
};

// The damage actions' base: the freeze of a freezing hit.
class cEm0bDmgAction : public cEm0bAction {
  ZE_DTI_DECLARE(cEm0bDmgAction)
public:
  enum FreezeState : s32 { kFreezeArmed = 0, kFreezeFrozen = 1, kFreezeThawing = 2, kFreezeNone = 3 };
  static constexpr f32 kEffectThawEnd = 36;
  static constexpr s32 kSysSeFreeze = 505;
  static constexpr u16 kLayerPause = 0x10;

  cEm0bDmgAction() { resetFreeze(); }
  // The frozen bit cleared, the freeze reset, then the family end.
  void end() override;
  // Arms the freeze when the intel asked for it (damage-option bit 0).
  void armFreeze(f32 frame, f32 timer, f32 thawTime, bool pauseLayers);
  void stepFreeze();
  void resetFreeze();
  // Every damage move: the frozen bit goes once the freeze is over.
  void clearFrozenWhenDone();
  // The flight of the knocked-away actions, after the freeze step: step 0
  // waits for event bit 0, step 1 for the motion's end (then the falling
  // loop), and `landing` (asked in steps 1 and 2) lands it in step 3.
  template <class Landing>
  void stepFlight(s32 fallMotion, Landing landing) {
    stepFreeze();
    clearFrozenWhenDone();
    if (step() == 0 && isEvent(1u << 0)) step() = 1;
    if (step() == 1 && isFinishedOrLooped()) {
      step() = 2;
      changeMotion(fallMotion, 10.0f);
    }
    if ((step() == 1 || step() == 2) && landing()) land();
  }
  // Step 3: the landing motion, on the ground, the landing effect.
  void land();

  s32 mFreezeState = kFreezeNone;
  u8 mbPauseLayers = 1;
  u8 mbLayersPaused = 0;
  u8 mbFrozenLook = 0;
  s32 mFreezePhase = 0;
  f32 mFreezeFrame = 0;
  f32 mFreezeTimer = 10.0f;
  f32 mThawTime = 8.0f;
};

#define GW_EM0B_ACTION_CLASS(Class, Base, Body) \
  class Class : public Base {                   \
    ZE_DTI_DECLARE(Class)                       \
  public:                                       \
    Class() = default;                          \
    void start() override;                      \
    void move() override;                       \
    Body                                        \
  };

GW_EM0B_ACTION_CLASS(cEm0bActWait, cEm0bAction, )
GW_EM0B_ACTION_CLASS(cEm0bActWalk, cEm0bAction, )
GW_EM0B_ACTION_CLASS(cEm0bActStep, cEm0bAction, )
GW_EM0B_ACTION_CLASS(cEm0bActTurn, cEm0bAction, )
GW_EM0B_ACTION_CLASS(cEm0bActJumpDown, cEm0bAction, void end() override; cPosHokan mHokan;)
GW_EM0B_ACTION_CLASS(cEm0bActJumpOver, cEm0bAction, void end() override; cPosHokan mHokan;)
GW_EM0B_ACTION_CLASS(cEm0bActGetup, cEm0bAction, )
GW_EM0B_ACTION_CLASS(cEm0bActDmgS, cEm0bDmgAction, )
GW_EM0B_ACTION_CLASS(cEm0bActDmgBlown, cEm0bDmgAction, f32 mBlownTimer = 0;)
GW_EM0B_ACTION_CLASS(cEm0bActDie, cEm0bAction, f32 mTimer = 0;)
GW_EM0B_ACTION_CLASS(cEm0bActDieBomb, cEm0bAction, f32 mTimer = 0;)
GW_EM0B_ACTION_CLASS(cEm0bActDieFreeze, cEm0bAction, f32 mTimer = 0;)
GW_EM0B_ACTION_CLASS(cEm0bActDieInvalid, cEm0bAction, f32 mTimer = 0;)
GW_EM0B_ACTION_CLASS(cEm0bActAppear, cEm0bAction, f32 mTimer = 0;)
// The grab exchange (cEm0bActCatch.cpp).
GW_EM0B_ACTION_CLASS(cEm0bActAtkCatch, cEm0bAction, )
GW_EM0B_ACTION_CLASS(cEm0bActAtkCatchHit, cEm0bAction, cUnitRef<uPawn> mpGrabbed;)
GW_EM0B_ACTION_CLASS(cEm0bActAtkCatchLoop, cEm0bAction,
                     cUnitRef<uPawn> mpGrabbed; f32 mLoopTimer = 0; s32 mDrainAcc = 0; s32 mDrainTotal = 0;)
GW_EM0B_ACTION_CLASS(cEm0bActAtkCatchEnd, cEm0bDmgAction, )
GW_EM0B_ACTION_CLASS(cEm0bActDieCatchBomb, cEm0bAction, f32 mTimer = 0;)
#undef GW_EM0B_ACTION_CLASS

// The event action the latch pushes onto the grabbed player: it plays the
// grabbed motion from the enemy's motion file, then hands the player to its
// struggle (player action 130); it lets go (131) when the enemy is gone.
class cEm0bActAtkCatchHit_PL : public cEventAct {
  ZE_DTI_DECLARE(cEm0bActAtkCatchHit_PL)
public:
  static constexpr s32 kMotionBase = 0xc8, kMotionBaseType1 = 0xd2;
  static constexpr u32 kMotionList = 15;
  cEm0bActAtkCatchHit_PL() = default;
  void start() override;
  s32 eventMove() override;

  cUnitRef<uPlayer> mpPlayer;
  cUnitRef<uEm0b> mpEm0b;
};

namespace em0b {
// The unit's 29 action rows.
const uPawn::ActionRow* getActionRows();
// The drain of one frame step in 16.16 points and the cap of one drain.
constexpr s32 kDrainPerStep = 19660;
constexpr s32 kDrainCap = 2949000;
s32 getDrainStep(f32 frameStep, s32 total);
}  // namespace em0b
