// The heavy enemy 20's fighting half: the overhead, side and back swings, the
// combos and the combo extension, the instant attack, the catch, the rows of
// the hanging grab, the staggers with their follow-up buttons and the deaths.
#include <cmath>

#include "game/enemy/humanoid/em20/cEm20Action.h"
#include "game/enemy/humanoid/em20/uEm20.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/view/sound/sNoxSound.h"
#include "game/pawn/hit/cHit.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/model/uChainEx.h"
#include "render/model/uModel.h"

// Runs the enemy's swings, staggers and deaths as start, move and end steps. A start usually plays
// a motion and opens effects, move reads motion events and crossed frames to open weapon groups,
// time sounds and decide when to leave, and end puts the push-out back where a swing had grown it.
// Longer actions keep their phase in step(). Actions also depend on each other: cEm20ActAtkCombo2
// shortens its opening after a spin stagger, and the damage bit the staggers set in mActFlag is
// read later by the hang's escape. The deaths report completion through mbDeathEnd, except
// cEm20ActDie in story mode, which only finishes.
ZE_DTI_DEFINE(cEm20ActAtkTate, cEm20Action, 0, 0)
ZE_DTI_DEFINE(cEm20ActAtkYoko, cEm20Action, 0, 0)
ZE_DTI_DEFINE(cEm20ActAtkBack, cEm20ActAtkYoko, 0, 0)
ZE_DTI_DEFINE(cEm20ActAtkCombo2, cEm20Action, 0, 0)
ZE_DTI_DEFINE(cEm20ActAtkCombo4, cEm20ActAtkCombo2, 0, 0)
ZE_DTI_DEFINE(cEm20ActAtkComboExtStart, cEm20Action, 0, 0)
ZE_DTI_DEFINE(cEm20ActAtkComboExtLoop, cEm20ActAtkCombo2, 0, 0)
ZE_DTI_DEFINE(cEm20ActAtkComboExtTate, cEm20ActAtkTate, 0, 0)
ZE_DTI_DEFINE(cEm20ActAtkComboExtEnd, cEm20Action, 0, 0)
ZE_DTI_DEFINE(cEm20ActAtkInst, cEm20Action, 0, 0)
ZE_DTI_DEFINE(cEm20ActAtkCatch, cEm20Action, 0, 0)
ZE_DTI_DEFINE(cEm20ActDmgKneelDown, cEm20ButtonAction, 0, 0)
ZE_DTI_DEFINE(cEm20ActDmg, cEm20ButtonAction, 0, 0)
ZE_DTI_DEFINE(cEm20ActDmgCombo, cEm20ButtonAction, 0, 0)
ZE_DTI_DEFINE(cEm20ActDmgSpin, cEm20Action, 0, 0)
ZE_DTI_DEFINE(cEm20ActDie, cEm20Action, 0, 0)
ZE_DTI_DEFINE(cEm20ActDieBomb, cEm20Action, 0, 0)
ZE_DTI_DEFINE(cEm20ActDieIce, cEm20Action, 0, 0)

namespace em20_atk {
// Turn rates in degrees per second. kSnapTurn is so large that one call covers any angle: at 30
// frames a second it allows over 3000 degrees in a frame, so the staggers that use it face the
// target at once.
constexpr f32 kTurnExt = 60.0f, kTurnCatch = 180.0f, kSnapTurn = 100000.0f;
// Side and back swings turn at rate 1 of the degrees-per-second turn.
constexpr f32 kTurnSide = 1.0f;
const ZeVector3 kComboOffset{32, 0, 191};
// Frames of motion 33 at which cEm20ActAtkCombo4 asks whether a player was hit, and the frame at
// which motion 35 takes over from the late check.
constexpr f32 kComboEarlyFrame = 150.0f, kComboLateFrame = 220.0f, kComboLateStart = 210.0f;
constexpr s32 kArtKneel = 11, kArtStrike = 73;
constexpr s32 kPlayerComboUpper = 63, kPlayerStraight = 50;
// Bits of mActFlag. kFlagDamage tells cEm20ActAtkHangingEscape_PL that a stagger, not the player's
// own button, broke the hold. kFlagStrike has the same value as the hang's kFlagPose, so a change
// to either bit touches both uses.
constexpr u32 kFlagDamage = 1, kFlagKneel = 0x200, kFlagStrike = 0x2000, kFlagDying = 2, kFlagDeathFx = 0x800000;
constexpr f32 kDeathTime = 3.0f;
constexpr s32 kDeathAttackNode = 14, kDeathAttackId = 0x1001b, kDeathAttackValue = 31;
constexpr s32 kSysSeIce = 506;

// Accepts null. A unit that is no player, or a player that is no longer alive, does not count as
// touched, so a blow on it does not steer the combo.
bool playerTouched(cUnit* unit) {
  uPlayer* player = unit ? unit->castTo<uPlayer>() : nullptr;
  return player && uEnemy::asPlayerIfAlive(player) != nullptr;
}
// Without a cGameSys the answer is story mode, so cEm20ActDie then takes its short path and leaves
// the body.
s32 gameMode() {
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  return sys ? sys->mPlayMode : cGameSys::kModeStory;
}
void dropItem(uEnemy* e) {
  if (sItem* items = sItem::get()) items->dropItem(e, true, false, true);
}
}  // namespace em20_atk

// ---- Overhead, side and back swings

void cEm20ActAtkTate::start() {
  cEm20Action::start();
  if (!hasEm20()) return;
  mPitch = 0.0f;
  startOverheadSwing(mTimer);
}

void cEm20ActAtkTate::move() {
  if (hasEm20()) stepOverheadSwing(mPitch);
}

void cEm20ActAtkComboExtTate::start() { cEm20ActAtkTate::start(); }
void cEm20ActAtkComboExtTate::move() { cEm20ActAtkTate::move(); }

void cEm20ActAtkYoko::start() {
  cEm20Action::start();
  if (!hasEm20()) return;
  // cEm20ActAtkBack forwards its start and move here, so the object's own DTI is what tells the
  // two swings apart. Another class derived from this one would get the side swing's motion,
  // effect and weapon group.
  const bool back = getDTI() == &cEm20ActAtkBack::DTI;
  play(back ? 38 : 36, back ? 10.0f : 30.0f, getAttackSpeed());
  mpEffect = spawnListEffect(back ? 6 : 5);
  mRadius = kPushRadius;
}

void cEm20ActAtkYoko::move() {
  if (!hasEm20()) return;
  const bool back = getDTI() == &cEm20ActAtkBack::DTI;
  turnToTargetYaw(mpEm20, em20_atk::kTurnSide, 0);
  if (isEvent(kEventAttack)) weaponGroup(back ? kGroupBack : kGroupSide);
  if (crossed(90)) playWeaponSe(4);
  if (back && crossed(150)) playWeaponSe(3);
  if (crossed(220)) playWeaponSe(0);
  checkWeaponTouch();
  if (isEvent(kEventAttack)) spawnSparks();
  // The radius starts at kPushRadius, is handed on from frame to frame in mRadius, and end()
  // resets the push-out, so an interrupted swing does not keep the grown size.
  growPushOut(mRadius);
  if (isFinished()) finish();
}

void cEm20ActAtkYoko::end() {
  if (!hasEm20()) return;
  cEm20Action::end();
  resetPushOut();
}

void cEm20ActAtkBack::start() { cEm20ActAtkYoko::start(); }
void cEm20ActAtkBack::move() { cEm20ActAtkYoko::move(); }

// ---- Combos

void cEm20ActAtkCombo2::start() {
  using namespace em20_atk;
  cEm20Action::start();
  if (!hasEm20()) return;
  mRadius = kPushRadius;
  // Cleared before anything is spawned: end() passes mpEffect2 to endEffect even when the action
  // is cut short in step 0, and an old handle must not be ended there.
  mpEffect2 = 0;
  const f32 v = getAttackSpeed();
  // After a spin stagger the opening motion 32 is skipped: motion 39 starts directly with a longer
  // blend of 30, its effect is spawned here, and step 1 is entered, just as case 0 of move would
  // do later.
  if (mpEm20->mActionPrev == kActDmgSpin) {
    play(39, 30.0f, v);
    mpEffect2 = spawnListEffectAt(3, kComboOffset);
    step() = 1;
  } else {
    play(32, 10.0f, v);
    step() = 0;
  }
}

void cEm20ActAtkCombo2::move() {
  using namespace em20_atk;
  if (!hasEm20()) return;
  const f32 v = getAttackSpeed();
  // Step 0 waits out the opening, step 1 is the swing with its weapon group and sounds, and step 2
  // is the recovery motion 34. A new motion and its step number have to change together, since
  // isFinished() is judged against the motion being played.
  switch (step()) {
    case 0:
      if (isFinished()) {
        play(39, 10.0f, v);
        mpEffect2 = spawnListEffectAt(3, kComboOffset);
        step() = 1;
      }
      break;
    case 1:
      if (isEvent(kEventAttack)) weaponGroup(kGroupComboStart);
      if (crossed(11) || crossed(80)) playWeaponSe(4);
      checkWeaponTouch();
      if (isFinished()) {
        play(34, 10.0f, v);
        step() = 2;
      }
      break;
    default:
      if (isFinished()) finish();
      break;
  }
  growPushOut(mRadius);
  if (isEvent(kEventAttack)) spawnSparks();
}

void cEm20ActAtkCombo2::end() {
  if (!hasEm20()) return;
  cEm20Action::end();
  endEffect(mpEffect2);
  resetPushOut();
}

void cEm20ActAtkCombo4::start() {
  cEm20Action::start();
  if (!hasEm20()) return;
  play(32, 10.0f, getAttackSpeed());
  mRadius = kPushRadius;
  mpEffect2 = 0;
  // Must start at 0, or a touch from an earlier combo would cut this one short at frame 150.
  mbHitPlayer = 0;
}

void cEm20ActAtkCombo4::move() {
  using namespace em20_atk;
  if (!hasEm20()) return;
  const f32 v = getAttackSpeed();
  // Step 0 is the opening. Steps 1 to 3 all play motion 33 and differ only in which hit check is
  // still due: step 1 waits for frame 150, step 2 for frame 220, step 3 has none left. Step 4 is
  // the recovery.
  if (step() == 0) {
    if (isFinished()) {
      play(33, 10.0f, v);
      mpEffect2 = spawnListEffect(1);
      step() = 1;
    }
  } else if (step() <= 3) {
    if (isEvent(kEventAttack)) weaponGroup(kGroupCombo);
    if (isEvent(kEventAttack2)) weaponGroup(kGroupComboEnd);
    if (isEvent(kEventImpact)) spawnListEffectAt(2, kComboOffset);
    if (isEvent(kEventAttack | kEventAttack2)) spawnSparks();
    if (crossed(11) || crossed(80) || crossed(285)) playWeaponSe(4);
    if (crossed(210)) playWeaponSe(3);
    checkWeaponTouch();
    // The end of the motion is tested before the frame checks, so the recovery also starts when a
    // long frame jumps past them.
    if (isFinished()) {
      play(34, 10.0f, v);
      step() = 4;
    } else if (step() == 1 && getFrame() >= kComboEarlyFrame) {
      // Each check is made once. A touch noted by frame 150 goes to recovery motion 34. One at
      // frame 180 finds step 2 and waits until frame 220, where motion 35 takes over from frame
      // 210 without a blend. One at frame 230 finds step 3, and motion 33 plays to its end.
      if (mbHitPlayer) {
        play(34, 10.0f, v);
        step() = 4;
      } else {
        step() = 2;
      }
    } else if (step() == 2 && getFrame() >= kComboLateFrame) {
      if (mbHitPlayer) {
        mpEm20->changeLayerMotion(0, 35, 0.0f, kComboLateStart, v, 0);
        step() = 4;
      } else {
        step() = 3;
      }
    }
  } else if (isFinished()) {
    finish();
  }
  growPushOut(mRadius);
  // Taken after the frame's checks: a touch counts from the next frame on.
  uPawn* weapon = mpEm20->mpWeapon.get();
  if (weapon && playerTouched(weapon->mHit.getVictim())) mbHitPlayer = 1;
}

void cEm20ActAtkComboExtStart::start() {
  cEm20Action::start();
  if (hasEm20()) play(32, 10.0f, getAttackSpeed());
}

void cEm20ActAtkComboExtStart::move() {
  if (!hasEm20()) return;
  turnToTargetYaw(mpEm20, em20_atk::kTurnExt, 0);
  if (isFinished()) finish();
}

void cEm20ActAtkComboExtLoop::start() {
  cEm20Action::start();
  if (!hasEm20()) return;
  play(39, 10.0f, getAttackSpeed());
  mRadius = kPushRadius;
  // Ended by the end() of cEm20ActAtkCombo2, the base class, which also resets the push-out.
  mpEffect2 = spawnListEffectAt(3, em20_atk::kComboOffset);
}

void cEm20ActAtkComboExtLoop::move() {
  if (!hasEm20()) return;
  if (isEvent(kEventAttack)) weaponGroup(kGroupExtLoop);
  if (crossed(11) || crossed(80)) playWeaponSe(4);
  checkWeaponTouch();
  turnToTargetYaw(mpEm20, em20_atk::kTurnExt, 0);
  if (isFinished()) finish();
  if (isEvent(kEventAttack)) spawnSparks();
  growPushOut(mRadius);
}

void cEm20ActAtkComboExtEnd::start() {
  cEm20Action::start();
  if (hasEm20()) play(34, 10.0f, getAttackSpeed());
}

void cEm20ActAtkComboExtEnd::move() {
  if (hasEm20() && isFinished()) finish();
}

void cEm20ActAtkInst::start() {
  cEm20Action::start();
  if (hasEm20()) play(37, 10.0f, 1.0f);
}

void cEm20ActAtkInst::move() {
  if (hasEm20() && isFinished()) finish();
}

// ---- The catch

s32 cEm20Action::getCatchGroup(cUnit* target) {
  uPlayer* player = uEnemy::asPlayerIfAlive(target);
  if (!player) return -1;
  // Gives each player slot its own hit group: number 2 yields kGroupCatch + 2, while 0 and numbers
  // outside 1 to 3 share kGroupCatch. The result is -1 without a living player, which callers must
  // test before using it as a group.
  const s32 slot = s32(player->mPlayerNo);
  return kGroupCatch + (slot >= 1 && slot <= 3 ? slot : 0);
}

void cEm20ActAtkCatch::start() {
  cEm20Action::start();
  if (hasEm20()) play(42, 40.0f, 1.0f);
}

void cEm20ActAtkCatch::move() {
  if (!hasEm20()) return;
  uEm20* e = mpEm20;
  turnToTargetYaw(e, em20_atk::kTurnCatch, 0);
  const s32 group = getCatchGroup(e->getTarget());
  // The target is looked up every frame, so the group belongs to whoever is the target when the
  // attack event comes. Without a living one no group is opened and the motion simply plays out.
  if (isEvent(kEventAttack) && group >= 0) {
    e->setAttackSet(group, 0, 0);
    e->setSubPartState(group, 0, 0);
  }
  if (isFinished()) {
    finish();
    e->sendOwnerChange();
  }
}

// ---- Staggers

void cEm20ActDmgKneelDown::start() {
  using namespace em20_atk;
  cEm20Action::start();
  if (!hasEm20()) return;
  // Motion 44 is the skewer's. Coming from it the kneel starts without a blend, otherwise it
  // blends over 4; cEm20ActDie chooses in the same way.
  play(49, isMotion(44) ? 0.0f : 4.0f, getDamageSpeed());
  openButtons(kArtKneel, kPlayerComboUpper, false);
  mpEffect = spawnListEffect(8);
  mpEm20->mActFlag |= kFlagDamage | kFlagKneel;
}

void cEm20ActDmgKneelDown::move() {
  if (!hasEm20()) return;
  enableButtons();
  if (isFinished()) finish();
}

void cEm20ActDmg::start() {
  using namespace em20_atk;
  cEm20Action::start();
  if (!hasEm20()) return;
  // Argument 30 selects motion 51 with effect 15, and any other value motion 50 with effect 14.
  // Only argument 31 opens the follow-up buttons, so move() must enable them for 31 alone.
  play(mArg == 30 ? 51 : 50, 10.0f, getDamageSpeed());
  mpEm20->mActFlag |= kFlagDamage;
  mpEffect = spawnListEffect(mArg == 30 ? 15 : 14);
  if (mArg == 31) {
    openButtons(kArtStrike, kPlayerStraight, true);
    mpEm20->mActFlag |= kFlagStrike;
  }
}

void cEm20ActDmg::move() {
  if (!hasEm20()) return;
  if (mArg == 31) enableButtons();
  if (isFinished()) finish();
}

void cEm20ActDmgCombo::start() {
  using namespace em20_atk;
  cEm20Action::start();
  if (!hasEm20()) return;
  play(50, 10.0f, getDamageSpeed());
  openButtons(kArtStrike, kPlayerStraight, true);
  mpEffect = spawnListEffect(14);
  // The same flags and buttons as cEm20ActDmg with argument 31, but the enemy is also snapped
  // round to its target.
  mpEm20->mActFlag |= kFlagDamage | kFlagStrike;
  turnToTargetYaw(mpEm20, kSnapTurn, 0);
}

void cEm20ActDmgCombo::move() {
  if (!hasEm20()) return;
  enableButtons();
  if (isFinished()) finish();
}

void cEm20ActDmgSpin::start() {
  using namespace em20_atk;
  cEm20Action::start();
  if (!hasEm20()) return;
  // The action that cEm20ActAtkCombo2 looks for in mActionPrev to skip its opening.
  play(52, 10.0f, getDamageSpeed());
  mpEm20->mActFlag |= kFlagDamage;
  mpEffect = spawnListEffect(14);
  turnToTargetYaw(mpEm20, kSnapTurn, 0);
}

void cEm20ActDmgSpin::move() {
  if (hasEm20() && isFinished()) finish();
}

// ---- Deaths

void cEm20ActDie::start() {
  using namespace em20_atk;
  cEm20Action::start();
  if (!hasEm20()) return;
  uEm20* e = mpEm20;
  play(48, isMotion(44) ? 0.0f : 4.0f);
  mpEffect = spawnListEffect(7);
  endVariantWeaponEffect();
  e->mActFlag |= kFlagDying;
  mpDeathEffect = 0;
  mTimer = kDeathTime;
  // Story mode needs only the fall. Other modes add the layer 1 motion, the effect and sounds that
  // lead to the blast in move(), and keep the hit set awake because the blast is dealt through it.
  if (gameMode() == cGameSys::kModeStory) return;
  e->stopUpperLayers();
  e->changeLayerMotion(1, 142, 0.0f, 0.0f, 1.0f, 0);
  mpDeathEffect = spawnListEffect(38, 0);
  e->playSe(26);
  e->playSe(330);
  e->mHit.mSleep = false;
  e->mActFlag |= kFlagDeathFx;
}

void cEm20ActDie::move() {
  using namespace em20_atk;
  if (!hasEm20()) return;
  uEm20* e = mpEm20;
  switch (step()) {
    case 0:
      if (getFrame() > 80.0f) e->mFootAdjust = false;
      if (isFinished()) {
        // Dropped on the step change, so the item appears once although later steps keep running.
        dropItem(e);
        step() = 1;
      }
      break;
    case 1:
      if (gameMode() == cGameSys::kModeStory) {
        finish();  // the body stays
        break;
      }
      spawnListEffect(37);
      // The blast's attack node is live for one step only: the next move() enters case 2 and puts
      // the whole hit set to sleep.
      e->mHit.enableAttackNode(u32(kDeathAttackNode), true, u32(kDeathAttackValue), kDeathAttackId);
      e->playSe(27);
      e->playSe(25);
      e->mActFlag &= ~kFlagDeathFx;
      step() = 2;
      break;
    case 2:
      e->mHit.mSleep = true;
      e->setDrawEnable(false);
      endEffect(mpDeathEffect);
      mTimer = kDeathTime;
      step() = 3;
      break;
    default:
      mTimer -= getDt();
      // The hidden body waits 3 seconds, counted from the moment it vanished because case 2 set
      // the timer again, and then reports its end.
      if (mTimer <= 0.0f) e->mbDeathEnd = 1;
      break;
  }
}

void cEm20ActDieBomb::start() {
  cEm20Action::start();
  if (!hasEm20()) return;
  uEm20* e = mpEm20;
  e->mMotion[0].mSpeed = 0.0f;
  mTimer = em20_atk::kDeathTime;
  e->setDrawEnable(false);
  e->mHit.mSleep = true;
  spawnListEffect(19);
  e->playSe(25);
  endVariantWeaponEffect();
}

void cEm20ActDieBomb::move() {
  if (!hasEm20()) return;
  if (step() == 0) {
    // The body is already hidden and its hit set asleep. After 3 seconds the item drops, and
    // mbDeathEnd follows on the next call, so the drop is made while the enemy still exists.
    mTimer -= getDt();
    if (mTimer > 0.0f) return;
    step() = 1;
    em20_atk::dropItem(mpEm20);
    return;
  }
  mpEm20->mbDeathEnd = 1;
}

void cEm20ActDieIce::start() {
  cEm20Action::start();
  if (!hasEm20()) return;
  play(50, 10.0f);
  mpEm20->setFrozenLook();
  if (uChainEx* chain = mpEm20->getChain()) chain->stop();
  mTimer = 0.5f;
  endVariantWeaponEffect();
}

void cEm20ActDieIce::move() {
  if (!hasEm20()) return;
  uEm20* e = mpEm20;
  // Tested before the timer, which the last case leaves expired. The whole run takes about 2
  // seconds: 0.5 moving in the frozen look, 0.5 with the motion stopped, 1.0 after the shattering,
  // then the item and the end.
  if (step() >= 3) {
    e->mbDeathEnd = 1;
    return;
  }
  mTimer -= getDt();
  if (mTimer > 0.0f) return;
  switch (step()) {
    case 0:
      e->mMotion[0].mSpeed = 0.0f;
      mTimer = 0.5f;
      step() = 1;
      break;
    case 1: {
      mTimer = 1.0f;
      e->setDrawEnable(false);
      e->mHit.mSleep = true;
      spawnListEffect(34);
      if (sNoxSound* sound = sNoxSound::get()) {
        const f32 at[3] = {e->mPos.x, e->mPos.y, e->mPos.z};
        sound->playSystemSeAt(em20_atk::kSysSeIce, at);
      }
      step() = 2;
      break;
    }
    default:
      em20_atk::dropItem(e);
      step() = 3;
      break;
  }
}
