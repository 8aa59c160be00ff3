// The damage actions (133-156): what a hit, a grab or a stage object makes a
// player do from the hit until the done bit, after which the control step
// asks for the follow-up (wait, getting up, or the death by cause). Most of
// them are one row of a table (the start's stop and bits, the wait timers of
// versus play, the reaction motion with its sound, effect and vibration);
// the blows, the lying and getting-up actions and the versus freeze add
// their own steps.
#pragma once

#include "core/ZeTypes.h"

// Declared before the action base, whose family headers (the deaths) read
// them while this header is still being read.
namespace pldamage {
constexpr u32 kStatusLying = 0x10, kStatusStopped = 0x20, kStatusNoTimeout = 0x200000;
constexpr u32 kStatusHitMark = 0x2000, kStatusKeepAim = 0x2000000;
constexpr u32 kStateReaction = 0x40000, kStateFrozen = 0x20000;
constexpr u32 kActivityDamage = 0x400;
constexpr f32 kBlend = 10.0f;
constexpr u32 kAttr = 4;
constexpr s32 kHitMarkEffect = 84;
constexpr f32 kHitMarkHeight = 150.0f;
// The blow sequence: the frame from which the lying body stops pushing (the
// probe frame and the deepest landing are tuning values).
constexpr f32 kBlowShapeOffFrame = 16.0f;
constexpr f32 kLieWaitSeconds = 30.0f;
// The versus freeze: pose held from frame 10, the crack effect in the last
// second, the help zone's height and kind (melt time, a pushed frame's bonus
// and the zone's radius are tuning values).
constexpr f32 kIceFreezeFrame = 10.0f, kIceCrackTime = 1.0f;
constexpr f32 kIceZoneHeight = 100.0f;
constexpr u32 kIceZoneFlags = 0x0B000010u;
constexpr s32 kIceZoneKind = 3;
}  // namespace pldamage

#include "game/pawn/player/action/cPlAction.h"

class cActionButton;
class cAreaHit;


// What every damage action shares: the start's common steps and the move's
// escape rate, versus wait timers and plain reaction phases, all read from
// the class's row.
class cPlActDamageBase : public cPlAction {
  ZE_DTI_DECLARE(cPlActDamageBase)
public:
  enum Stop : u8 { kStopGrab, kStopReset };
  // Wait timers stored every frame in versus play: 4/1/4, 6/1/6 (timers 0,
  // 2, 1), or the guard's timer 1 alone.
  enum Waits : u8 { kWaitsNone, kWaits414, kWaits616, kWaitsGuard };
  struct Row {
    Stop mStop = kStopGrab;
    bool mbClearKeepAim = true;
    bool mbReaction = false;  // state bit 0x40000
    bool mbActivity = false;  // attribute bit 0x400
    Waits mWaits = kWaitsNone;
    bool mbTilt = false;       // ground tilt every frame
    bool mbTiltFirst = false;  // ground tilt in the entry frame
    bool mbFaceHit = false;    // turned toward a hit from the front
    s32 mMotion = -1;          // -1: the class chooses
    bool mbOpt1 = false;
    u32 mAttr = pldamage::kAttr;
    s32 mSound[3] = {-1, -1, -1};
    s32 mEffect = -1;
    s32 mVibration = -1;
    // Frames 0 up to this keep the player lying with the ground tilt (0: none).
    f32 mLyingUntil = 0.0f;
  };

  cPlActDamageBase() = default;
  void start() override;
  void move() override;

  // Stores a versus wait-timer set (nothing outside versus play).
  static void storeWaits(uPlayer* player, Waits waits);

protected:
  virtual const Row& row() const = 0;
  // Before the stop (the hit mark), and after the common start steps.
  virtual void startFirst(uPlayer* player) {}
  virtual void startOwn(uPlayer* player) {}
  // The phase steps; the plain form plays the row's reaction and waits for its end.
  virtual void moveOwn(uPlayer* player);
  virtual u32 chooseMotion(uPlayer* player) { return u32(row().mMotion); }
  void movePlain(uPlayer* player);
  // The done bit and the next phase once layer 0's motion has ended.
  void doneAtMotionEnd(uPlayer* player, u8 next);
  static void playReaction(uPlayer* player, u32 motion, bool opt1, u32 attr);
  static void markHitAbove(uPlayer* player);
  static void markHitAt(uPlayer* player);
  static bool isCharacter(const uPlayer* player, u32 character);
};

#define GW_PL_DAMAGE_CLASS(Class, Body)   \
  class Class : public cPlActDamageBase { \
    ZE_DTI_DECLARE(Class)                 \
  public:                                 \
    Class() = default;                    \
                                          \
  protected:                              \
    const Row& row() const override;      \
    Body                                  \
  };

#define GW_PL_DAMAGE_START void startOwn(uPlayer* player) override;
#define GW_PL_DAMAGE_MARK void startFirst(uPlayer* player) override;
#define GW_PL_DAMAGE_MOVE void moveOwn(uPlayer* player) override;

GW_PL_DAMAGE_CLASS(cPlAction_pl_act_damage_common, GW_PL_DAMAGE_MARK u32 chooseMotion(uPlayer* player) override;)
GW_PL_DAMAGE_CLASS(cPlAction_pl_act_damage_knock_down, GW_PL_DAMAGE_START)
GW_PL_DAMAGE_CLASS(cPlAction_pl_act_damage_knock_down_2, GW_PL_DAMAGE_START)
GW_PL_DAMAGE_CLASS(cPlAction_pl_act_damage_chair, )
GW_PL_DAMAGE_CLASS(cPlAction_pl_act_damage_fire, )
GW_PL_DAMAGE_CLASS(cPlAction_pl_act_damage_flash, GW_PL_DAMAGE_START)
GW_PL_DAMAGE_CLASS(cPlAction_pl_act_damage_flash_pl, GW_PL_DAMAGE_START)
GW_PL_DAMAGE_CLASS(cPlAction_pl_act_damage_sulfate, )
GW_PL_DAMAGE_CLASS(cPlAction_pl_act_damage_ice, )
GW_PL_DAMAGE_CLASS(cPlAction_pl_act_damage_stunrod, )
GW_PL_DAMAGE_CLASS(cPlAction_pl_act_damage_get_up_front, GW_PL_DAMAGE_START)
GW_PL_DAMAGE_CLASS(cPlAction_pl_act_damage_get_up_back, GW_PL_DAMAGE_START)
GW_PL_DAMAGE_CLASS(cPlAction_pl_act_damage_guard, )
GW_PL_DAMAGE_CLASS(cPlAction_pl_act_damage_boatair, GW_PL_DAMAGE_START GW_PL_DAMAGE_MOVE)
GW_PL_DAMAGE_CLASS(cPlAction_pl_act_damage_egg, )
GW_PL_DAMAGE_CLASS(cPlAction_pl_act_damage_lie_wait_back, GW_PL_DAMAGE_START GW_PL_DAMAGE_MOVE f32 mWaitTime = 0.0f;)

// The small blows (argument 0-2, the strength): the blow sequence carries them.
class cPlAction_pl_act_damage_blow_s : public cPlActDamageBase {
  ZE_DTI_DECLARE(cPlAction_pl_act_damage_blow_s)
public:
  cPlAction_pl_act_damage_blow_s() = default;
  void move() override;
  void end() override;

protected:
  const Row& row() const override;
  GW_PL_DAMAGE_MARK
  GW_PL_DAMAGE_START
};

// The large blows: argument 1 turns toward the hit first.
class cPlAction_pl_act_damage_blow_l : public cPlActDamageBase {
  ZE_DTI_DECLARE(cPlAction_pl_act_damage_blow_l)
public:
  cPlAction_pl_act_damage_blow_l() = default;
  void end() override;

protected:
  const Row& row() const override;
  GW_PL_DAMAGE_MARK
  GW_PL_DAMAGE_START
  GW_PL_DAMAGE_MOVE
};

// Lying face down; character 00's chain lies with the body.
class cPlAction_pl_act_damage_lie_wait_front : public cPlActDamageBase {
  ZE_DTI_DECLARE(cPlAction_pl_act_damage_lie_wait_front)
public:
  cPlAction_pl_act_damage_lie_wait_front() = default;
  void end() override;
  f32 mWaitTime = 0.0f;  // seconds spent lying

protected:
  const Row& row() const override;
  GW_PL_DAMAGE_START
  GW_PL_DAMAGE_MOVE
};

class cPlAction_pl_act_damage_syokei_lie : public cPlActDamageBase {
  ZE_DTI_DECLARE(cPlAction_pl_act_damage_syokei_lie)
public:
  cPlAction_pl_act_damage_syokei_lie() = default;
  void end() override;

protected:
  const Row& row() const override;
  GW_PL_DAMAGE_START
};

// Freezing in versus play: frozen from frame 10 until the melt time runs out
// (sooner when the player mashes its own prompt); every player of another
// team gets a zone and a prompt to strike the frozen player.
class cPlAction_pl_act_damage_ice_vs : public cPlActDamageBase {
  ZE_DTI_DECLARE(cPlAction_pl_act_damage_ice_vs)
public:
  static constexpr s32 kSlotNum = 4;
  cPlAction_pl_act_damage_ice_vs() = default;
  void end() override;
  // The strike prompt's callback: the answering slot's player strikes the
  // frozen player (the prompt's owner, so a removed player strikes nobody).
  static void strikeFrozen(cUnit* owner, s32 slot, s32 first, s32 second, f32 third);

  // Made for this action and removed by its end (the prompts stay this
  // action's until then, also when the system has stopped listing them).
  cActionButton* mpButton[kSlotNum] = {};
  cAreaHit* mpAreaHit[kSlotNum] = {};
  f32 mMeltTime = 0.0f;
  f32 mSpare = 0.0f;
  u8 mFrozen = 0;
  u8 mCrackShown = 0;
  s32 mOwnSlot = 0;

protected:
  const Row& row() const override;
  GW_PL_DAMAGE_START
  GW_PL_DAMAGE_MOVE

private:
  void freeze(uPlayer* player);
  void offerStrike(uPlayer* player, uPlayer* other, s32 slot);
  void thaw(uPlayer* player);
};

#undef GW_PL_DAMAGE_CLASS
#undef GW_PL_DAMAGE_START
#undef GW_PL_DAMAGE_MARK
#undef GW_PL_DAMAGE_MOVE
