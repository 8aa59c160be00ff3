// The flying parasite's actions: the family base (straight on cAction: each
// action sets the enemy's state word and switches the flight model itself),
// hovering, flying, turning, stepping, the attack sequence, the two damage
// reactions by hit quarter, the four deaths, the erase and the emergence from
// a host. The seize of a player is in cEm0cActCatch.*.
#pragma once

#include "game/enemy/humanoid/em0c/uEm0c.h"
#include "game/pawn/work/cAction.h"
#include "game/pawn/work/uPawn.h"

namespace em0c {
const uPawn::ActionRow* getActionRows();
// The state word the start of an action class sets (one table for the
// family); 0 for a class outside it.
u32 getStartStateWord(const ZeDTI* action);
}  // namespace em0c

class cEm0cAction : public cAction {
  ZE_DTI_DECLARE(cEm0cAction)
public:
  static constexpr s32 kNoEffect = -1;
  cEm0cAction() = default;

  // Clears the spare bytes, takes the owner as a 0c and forgets the effect.
  // An owner of another family is refused with one diagnostic; the action
  // then does nothing more (see hasEm0c).
  void start() override;
  // Object push-out on, the stage push-out offsets back to flying, the
  // action's effect ended.
  void end() override;
  // Effect n of the 0c's bank on the enemy (3, 4, 5, 7, 12, 13, 34), or 14
  // at the enemy's position with the floor's attribute; others nothing.
  void spawnEffect(s32 n);
  // Effect n of the bank (3, 0, 12, n) on a unit at a joint; its handle.
  static s32 startBankEffect(cUnit* unit, s32 n, s32 joint);

  // The owner taken again as a 0c: an action ended while its owner is
  // being taken down (its table is cleared from the base destructor) finds
  // no 0c and does nothing.
  bool hasEm0c() {
    cUnit* owner = getOwner();
    mpEm0c = owner ? owner->castTo<uEm0c>() : nullptr;
    return mpEm0c != nullptr;
  }
  u8& step() { return mStep[0]; }
  // The family's start (above), then the class's state word and the flight
  // model on or off (off clears its motion); false for a foreign owner.
  bool begin(bool fly);
  // Sets the start state word of the action's class.
  void setStateWord();
  // Plays motion 0:m on layer 0 with the blend frames and attribute.
  void play(s32 m, f32 blend, u32 attr);
  bool isCurrentMotion(s32 m) const;
  bool isDone() const;
  bool isFinished() const;
  bool isEventRaised(u32 bit) const;
  // Puts the enemy at its own joint 0 when it rides a carrier, then drops the carrier.
  void dropCarrier();
  void finish();
  // The lean decays while hovering in place: x 0.98 a frame, reset once small.
  void decayLean();
  // Object and stage push-out on or off together.
  void setPushOut(bool on);
  void setHitSleep(bool on);
  // The common set-up of the falling deaths: push-out entry, hit set asleep,
  // low stage push-out offsets, the push-out mode 2.
  void setUpFall();

  uEm0c* mpEm0c = nullptr;
  s32 mpEffect = kNoEffect;
};

#define GW_EM0C_SIMPLE_ACTION(Class)  \
  class Class : public cEm0cAction {  \
    ZE_DTI_DECLARE(Class)             \
  public:                             \
    Class() = default;                \
    void start() override;            \
    void move() override;             \
  };
GW_EM0C_SIMPLE_ACTION(cEm0cActWait)
GW_EM0C_SIMPLE_ACTION(cEm0cActMove)
GW_EM0C_SIMPLE_ACTION(cEm0cActHover)
GW_EM0C_SIMPLE_ACTION(cEm0cActReadyBgn)
GW_EM0C_SIMPLE_ACTION(cEm0cActReady)
GW_EM0C_SIMPLE_ACTION(cEm0cActReadyEnd)
GW_EM0C_SIMPLE_ACTION(cEm0cActAttack)
GW_EM0C_SIMPLE_ACTION(cEm0cActDmgBack)
#undef GW_EM0C_SIMPLE_ACTION

class cEm0cActTurn : public cEm0cAction {
  ZE_DTI_DECLARE(cEm0cActTurn)
public:
  static constexpr f32 kMinDuration = 10.0f, kStepsPerHalfTurn = 50.0f;
  cEm0cActTurn() = default;
  void start() override;
  void move() override;
  f32 mDuration = 0;  // frame steps
  f32 mRate = 0;      // radians per frame step
};

class cEm0cActStep : public cEm0cAction {
  ZE_DTI_DECLARE(cEm0cActStep)
public:
  cEm0cActStep() = default;
  void start() override;
  void move() override;
  void end() override;
};

class cEm0cActDmgBlow : public cEm0cAction {
  ZE_DTI_DECLARE(cEm0cActDmgBlow)
public:
  cEm0cActDmgBlow() = default;
  void start() override;
  void move() override;
  void end() override;
};

// The deaths and the erase and emergence keep a timer (seconds, or frame
// steps for the emergence's wait).
#define GW_EM0C_TIMED_ACTION(Class)  \
  class Class : public cEm0cAction { \
    ZE_DTI_DECLARE(Class)            \
  public:                            \
    Class() = default;               \
    void start() override;           \
    void move() override;            \
    void end() override;             \
    f32 mTimer = 0;                  \
  };
GW_EM0C_TIMED_ACTION(cEm0cActDieBlow)
GW_EM0C_TIMED_ACTION(cEm0cActDieBlowFreeze)
GW_EM0C_TIMED_ACTION(cEm0cActDieFlash)
GW_EM0C_TIMED_ACTION(cEm0cActDieExplosion)
GW_EM0C_TIMED_ACTION(cEm0cActErase)
GW_EM0C_TIMED_ACTION(cEm0cActAppear)
#undef GW_EM0C_TIMED_ACTION
