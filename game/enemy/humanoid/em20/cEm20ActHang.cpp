// The heavy enemy 20's hanging grab: the hold of a caught player with its
// escape button, partner buttons, damage over time and final blow; the
// enemy's side of an escape; the follow-ups' release of the lying player;
// and the two player event actions of the exchange.
#include <cmath>

#include "game/enemy/humanoid/em20/cEm20Action.h"
#include "game/enemy/humanoid/em20/uEm20.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sEnemy.h"
#include "game/interface/sActionButton.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/pawn/player/uPlayer.h"
#include "render/model/uModel.h"
#include "resource/rMotionList.h"

// Plays the hanging grab as two linked state machines, one on the enemy and one on the player as
// an event action. The enemy's hold starts cEm20ActAtkHanging_PL and waits until that sets
// mbPartnerLinked; then it glides to the player, opens the escape button and deals damage by
// frame. If the enemy leaves action 24 early, the player's side switches to
// cEm20ActAtkHangingEscape_PL; otherwise the player ends up lying in action 155. The follow-ups 26
// and 27 keep that player in mpHangTarget, offer a last escape, and make the player get up again.
ZE_DTI_DEFINE(cEm20ActAtkHanging, cEm20ButtonAction, 0, 0)
ZE_DTI_DEFINE(cEm20ActAtkHangingEscape, cEm20Action, 0, 0)
ZE_DTI_DEFINE(cEm20ActAtkHangingAfter, cEm20ButtonAction, 0, 0)
ZE_DTI_DEFINE(cEm20ActAtkHangingTate, cEm20ActAtkHangingAfter, 0, 0)
ZE_DTI_DEFINE(cEm20ActAtkHangingSkewer, cEm20ActAtkHangingAfter, 0, 0)
ZE_DTI_DEFINE(cEm20ActAtkHanging_PL, cEventAct, 0, 0)
ZE_DTI_DEFINE(cEm20ActAtkHangingEscape_PL, cEventAct, 0, 0)

namespace em20_hang {
constexpr s32 kActHold = 24, kActEscape = 25, kActTate = 26, kActSkewer = 27;
constexpr s32 kPlayerLie = 155, kPlayerGetUpFront = 151, kPlayerGetUpBack = 152, kPlayerLeaveLie = 167;
constexpr u32 kFlagHold = 0x400, kFlagPose = 0x2000;
constexpr f32 kApproachRate = 0.16666667f;
constexpr s32 kEscapeKind = 3, kEscapeMode = 0, kEscapeCheck = 1556, kEscapeArt = 28;
constexpr f32 kEscapeBase = 55.0f;
// The windows are frames of the enemy's hold motion: damage over time strictly between 90 and 350,
// escape closed from 350, final blow at 375. Closing must stay ahead of the blow, or the player
// could escape while it lands.
constexpr f32 kDotFirst = 90.0f, kDotLast = 350.0f, kEscapeGone = 350.0f, kBlowFrame = 375.0f;
constexpr s32 kDotStep = 10, kBlowPoints = 300;
constexpr u32 kHeldStatus = 0x100;
constexpr f32 kHeldStatusTime = 5.0f;
constexpr f32 kPi = 3.14159265f;
// These count the player's own motion, not the enemy's.
constexpr f32 kPlayerEnd = 420.0f, kPlayerHeldEnd = 350.0f, kLateEscape = 360.0f;
constexpr f32 kFallBack = 20.0f;
constexpr s32 kVictimKind = 11, kVictimMode = 0, kVictimArt = 24;
constexpr s32 kOptionLevel = 4, kOptionDifficulty = 3;
constexpr f32 kSkewerRayFrame = 90.0f, kSkewerAhead = 100.0f, kSkewerReach = 100.0f, kSkewerPitchReach = 200.0f;
constexpr s32 kEffectSkewer = 9;
constexpr f32 kSkewerEffectRise = 10.0f;
constexpr f32 kPlayerRaise = 376.0f, kBloodFrame = 374.0f;
constexpr u32 kPlayerRaiseStatus = 0x10;
constexpr s32 kEffectBlood = 10, kEffectHangBlood = 11, kEffectEscape = 12;
// The thanks voice and its countdown; how long a freed player thanks.
constexpr s32 kVoiceThanks = 0, kVoiceThanksTime = 3;
constexpr f32 kThanksTime = 5.0f;

uPlayer* livePlayer(cUnit* unit) { return uEnemy::asPlayerIfAlive(unit); }
s32 playerAction(const uPlayer* p) { return p ? p->mActionNo : -1; }

// An event action's player (owner) and enemy (partner, a uEm20); false when
// it is aborted or either is missing. The event start runs in between.
bool bindPair(cEventAct& act, cUnitRef<uPlayer>& player, cUnitRef<uEm20>& enemy, uPlayer** p, uEm20** e) {
  cUnit* owner = act.getOwner();
  *p = owner ? owner->castTo<uPlayer>() : nullptr;
  // Stored before the checks, so that even when the pair is incomplete eventMove can still find
  // the player and send it back to action 0.
  player = *p;
  // Named with its class on purpose: the callers are themselves start() overrides, and a virtual
  // call would come straight back here. It may also abort the event, so mState is read only
  // afterwards.
  act.cEventAct::start();
  cUnit* partner = act.getPartner();
  *e = partner ? partner->castTo<uEm20>() : nullptr;
  enemy = *e;
  return act.mState != cEventAct::kStateAborted && *p && *e;
}

// An effect of the enemy's list on a unit.
void spawnOn(uEm20* e, s32 entry, cUnit* unit) {
  if (sNoxEffect* effects = sNoxEffect::get())
    effects->spawnOnUnit(cEm20Action::getListKey(e, entry), unit);
}

// The player lying in action 155 gets up: 151, or 152 with a target link.
void getUp(uPlayer* p) {
  // A player in any other action is left alone, which lets several paths ask for the release
  // without disturbing one who is already up.
  if (!p || p->mActionNo != kPlayerLie) return;
  p->requestAction(p->mpTargetUnit.get() ? kPlayerGetUpBack : kPlayerGetUpFront, 0, nullptr, -1, 0);
}
}  // namespace em20_hang

// ---- Action 24: the hold

s32 cEm20ActAtkHanging::getEscapeAmount(bool variant, bool levelKnown, s32 level) {
  // A variant gives 55 x 1.2 = 66 whatever the level. Otherwise a known level up to 3 gives 44, 4
  // to 6 gives 55, and above that 66. With an unknown level the amount stays 55.
  f32 f = 1.0f;
  if (variant)
    f = 1.2f;
  else if (levelKnown)
    f = level <= 3 ? 0.8f : level <= 6 ? 1.0f : 1.2f;
  return s32(f * em20_hang::kEscapeBase);
}

s32 cEm20ActAtkHanging::getHoldDamage(f32& timer, f32 dt, s32 life) {
  using namespace em20_hang;
  // The timer is kept by the caller and refilled in whole seconds, so the overshoot is not lost.
  // From 0.01 with dt 0.03 it goes to -0.02, is refilled once to 0.98, and the result is 20. From
  // 1.0 with dt 2.5 it is refilled twice to 0.5, for 30. With 15 life left the result is cut to
  // 14.
  timer -= dt;
  if (timer > 0.0f) return 0;
  s32 n = kDotStep;
  while (timer <= 0.0f) {
    timer += 1.0f;
    n += kDotStep;
  }
  // Never the last point: a player at 1 life or less takes nothing.
  const s32 most = life - 1 > 0 ? life - 1 : 0;
  return n < most ? n : most;
}

void cEm20ActAtkHanging::start() {
  using namespace em20_hang;
  cEm20Action::start();
  if (!hasEm20()) return;
  uEm20* e = mpEm20;
  uPlayer* p = livePlayer(e->getTarget());
  if (!p) {
    finish();
    return;
  }
  // Stage and object push-out would work against the glide that brings the enemy onto the player's
  // position.
  e->mScrAdj.mbSleep = true;
  e->mObjAdj.setAllSkip(true);
  // Has to be cleared before the player's event starts, because the start of that event sets it.
  // Clearing it afterwards could wipe the answer and leave move() waiting in step 0.
  e->mbPartnerLinked = 0;
  p->startEventAction(&cEm20ActAtkHanging_PL::DTI, e, 0, 0);
  mpEscapeButton = nullptr;
  mbRunning = 0;
  openPartnerButtons(p, 1);
  mDamageTimer = 1.0f;
  e->mActFlag |= kFlagHold;
}

void cEm20ActAtkHanging::closeEscape() {
  // The pointer is cleared after removal, so the repeated calls from frame 350 on and the one in
  // end() do nothing more.
  if (!mpEscapeButton) return;
  if (sActionButton* buttons = sActionButton::get()) buttons->remove(mpEscapeButton);
  mpEscapeButton = nullptr;
}

void cEm20ActAtkHanging::endHold() {
  finish();
  mpEm20->sendOwnerChange();
}

void cEm20ActAtkHanging::move() {
  using namespace em20_hang;
  if (!hasEm20()) return;
  uEm20* e = mpEm20;
  uPlayer* p = livePlayer(e->getTarget());
  // Also the way out after a successful escape: the button carries cEm20ActAtkHangingEscape_PL,
  // and once the player runs that event the hold no longer applies.
  if (!p || !p->isEventActionOf(&cEm20ActAtkHanging_PL::DTI)) {
    endHold();
    return;
  }
  if (step() == 0) {
    // Wait for the player's side to have its motion and facing set. If the event never links, the
    // test above ends the wait when the player drops out of it.
    if (!e->mbPartnerLinked) return;
    play(43, 40.0f);
    e->mActFlag |= kFlagPose;
    const ZeVector3 pos = e->mPos, ang = e->getAngle(), goal = p->mPos;
    // Only the position is interpolated: start and goal use the same angle, since the player has
    // been turned to suit the enemy's yaw.
    mHokan.setup(&pos, &ang, &goal, &ang, kApproachRate, true);
    mbRunning = 1;
    if (sActionButton* buttons = sActionButton::get()) {
      const s32 amount = getEscapeAmount(isVariant(), isPlayerKindUnit(p), getPlayerLevel(p));
      mpEscapeButton = buttons->entry(p, 1, s32(p->mPlayerNo), kEscapeKind, kEscapeMode, kEscapeCheck, kEscapeArt,
                                      f32(amount), nullptr, &cEm20ActAtkHangingEscape_PL::DTI, 0, e, kActEscape,
                                      nullptr, 0, 0, 0.0f, nullptr, 0);
    }
    step() = 1;
    return;
  }
  if (step() == 1) {
    ZeVector3 pos = e->mPos, ang = e->getAngle();
    const bool running = mHokan.step(getDt(), &pos, &ang);
    // An interpolated position outside the valid range is dropped, and the enemy keeps its last
    // good one.
    if (uCoord::isPosInRange(pos)) e->mPos = pos;
    if (!running) {
      mbRunning = 0;
      step() = 2;
    }
  }
  if (isFinished()) {
    e->mScrAdj.mbSleep = false;
    e->mObjAdj.setAllSkip(false);
    e->mHit.mSleep = false;
    endHold();
    return;
  }
  const f32 f = getFrame();
  if (crossed(kBlowFrame)) {
    // The killer is named before the damage is dealt, so that it is already known if the points
    // kill. The same order is used for the damage over time below.
    p->setKiller(e);
    p->damage(kBlowPoints, 0.0f);
  }
  if (f >= kEscapeGone) closeEscape();
  if (f > kDotFirst && f < kDotLast) {
    // The timer runs only inside this window, so the first tick comes a second after frame 90 and
    // not a second after the grab.
    const s32 n = getHoldDamage(mDamageTimer, getDt(), p->mLife);
    if (n > 0) {
      p->setKiller(e);
      p->damage(n, p->mMutekiTimer);
    }
  }
  // The damage just dealt may have thrown the player out of its event; the hold is then given up
  // in the same frame.
  if (p->mActionNo != uPawn::kEventAction) endHold();
}

void cEm20ActAtkHanging::end() {
  using namespace em20_hang;
  if (!hasEm20()) return;
  closeEscape();
  cEm20ButtonAction::end();
  const s32 next = mpEm20->mActionNo;  // the pawn has switched when it ends us
  // The escape and the two follow-ups look after the player themselves. For any other next action,
  // a stagger or a death for instance, a player left lying must be told to get up here.
  if (next == kActEscape || next == kActTate || next == kActSkewer) return;
  getUp(livePlayer(mpEm20->getTarget()));
}

// ---- Action 25: the enemy's side of an escape

void cEm20ActAtkHangingEscape::start() {
  cEm20Action::start();
  if (!hasEm20()) return;
  play(50, 10.0f);
  mpEm20->sendOwnerChange();
}

void cEm20ActAtkHangingEscape::move() {
  if (hasEm20() && isFinished()) finish();
}

// ---- Follow-ups on the lying player

void cEm20ActAtkHangingAfter::start() {
  cEm20Action::start();
  if (!hasEm20()) return;
  uPlayer* p = em20_hang::livePlayer(mpEm20->getTarget());
  if (!p) {
    // The derived starts run on after this return, so they test mbActEnd before they play a motion
    // or open a button.
    finish();
    return;
  }
  // Kept on the enemy, not in the action, because pressEscape is static and reaches the player
  // through the enemy. It also holds the victim fixed if the enemy's target changes during the
  // follow-up.
  mpEm20->mpHangTarget = p;
  mpEm20->mbHangEscaped = 0;
  mbBlood = mbEscapeWindow = 0;
  mPitch = 0.0f;
  mpVictimButton = mpVictimButton2 = nullptr;
  openPartnerButtons(p, 0);
}

void cEm20ActAtkHangingAfter::pressEscape(cUnit*, s32 slot, s32 enemySerial, s32, f32) {
  const sEnemy* enemies = sEnemy::get();
  // The button hands back a serial number, not a pointer, so a press after the enemy is gone finds
  // nothing and is ignored. Zero and negative values are refused before the unsigned cast.
  uEnemy* enemy = enemies && enemySerial > 0 ? enemies->findBySerial(u32(enemySerial)) : nullptr;
  uEm20* e = enemy ? enemy->castTo<uEm20>() : nullptr;
  uPlayer* p = e ? e->mpHangTarget.get() : nullptr;
  // One press is enough: mbHangEscaped blocks a second one, and move() stops enabling the button
  // once it is set.
  if (!p || e->mbHangEscaped) return;
  p->catchByEnemyChecked(slot, e, e->mPos);
  e->mbHangEscaped = 1;
}

// The victim's button (11, 0, its pad's prompt, 24), enabled only while the
// motion offers the escape.
void cEm20ActAtkHangingAfter::openVictimButton(s32 kind) {
  using namespace em20_hang;
  uEm20* e = mpEm20;
  uPlayer* p = e->mpHangTarget.get();
  sActionButton* buttons = sActionButton::get();
  if (!p || !buttons) return;
  const s32 prompt = buttons->getButtonForPawn(kind, p);
  const s32 serial = s32(e->mSpawnSerial);
  mpVictimButton = buttons->entry(p, 0, s32(p->mPlayerNo), kVictimKind, kVictimMode, prompt, kVictimArt, 0.0f, mpZone,
                                  nullptr, 0, nullptr, 0, &pressEscape, serial, 0, 0.0f, nullptr, 0);
  if (!mpVictimButton) return;
  sInfoMan* info = sInfoMan::get();
  // The option is set for everyone at difficulty 3. Below that it needs a pad player of level 4 or
  // more against an enemy that is no variant: level 4 gets it, level 3 does not.
  const bool hard = info && info->getLiveGameInfo().mProgress.mDifficulty == kOptionDifficulty;
  const bool padHeavy = p->mControlKind == uPlayer::kControlPad && !isVariant() && getPlayerLevel(p) >= kOptionLevel;
  if (padHeavy || hard) mpVictimButton->mOption = 1;
}

// The partner who struck last is credited with the rescue; the lying victim
// gets up.
void cEm20ActAtkHangingAfter::releaseVictim() {
  uPlayer* p = mpEm20->mpHangTarget.get();
  if (!p) return;
  const s32 rescuer = mpEm20->mLastAttacker;
  // A negative number means no attacker, and the victim's own strike earns no rescue. The player
  // gets up in either case.
  if (rescuer >= 0 && rescuer != s32(p->mPlayerNo))
    if (aGame* game = aGame::get()) game->recordPartnerRescue(s32(p->mPlayerNo), rescuer);
  em20_hang::getUp(p);
}

void cEm20ActAtkHangingAfter::move() {
  using namespace em20_hang;
  if (!hasEm20()) return;
  uPlayer* p = mpEm20->mpHangTarget.get();
  const bool lying = p && p->mActionNo == kPlayerLie;
  // Event bit 0 opens the victim's escape, bit 1 the partners' buttons, bit 2 lets the victim go.
  // The last two also require the player to be still lying, since an escape may have come first.
  if (p && isEvent(1u << 0) && !mpEm20->mbHangEscaped) {
    if (mpVictimButton) mpVictimButton->mEnable = 1;
    mbEscapeWindow = 1;
  }
  if (isEvent(1u << 1) && lying) enableButtons();
  // Blood once where the weapon met the victim: the centre of the weapon's
  // node that touched it.
  uPawn* weapon = mpEm20->mpWeapon.get();
  if (p && !mbBlood && weapon && weapon->mHit.getVictim() == p) {
    mbBlood = 1;
    const s32 node = weapon->mHit.indexOfNode(weapon->mHit.getHittingNode());
    // Without a known hitting node the weapon's own position is used.
    const ZeVector3 at = node >= 0 ? weapon->hitNodeCentre(u32(node)) : weapon->mPos;
    if (sNoxEffect* effects = sNoxEffect::get())
      effects->spawnById(getListKey(mpEm20, kEffectBlood), at);
  }
  if (isEvent(1u << 2) && lying) releaseVictim();
  if (isFinished()) finish();
}

void cEm20ActAtkHangingAfter::end() {
  using namespace em20_hang;
  if (!hasEm20()) return;
  // The entry refers to this action's zone and to the enemy's serial, so it must not outlast the
  // action.
  if (mpVictimButton)
    if (sActionButton* buttons = sActionButton::get()) buttons->remove(mpVictimButton);
  mpVictimButton = nullptr;
  cEm20ButtonAction::end();
  uPlayer* p = mpEm20->mpHangTarget.get();
  if (!p) return;
  p->mStatus2 &= ~kHeldStatus;
  // Catches an action that was cut short before its release event, which would otherwise leave the
  // player on the ground.
  if (p->mActionNo == kPlayerLie) releaseVictim();
}

void cEm20ActAtkHangingTate::start() {
  cEm20ActAtkHangingAfter::start();
  if (!hasEm20() || mpEm20->mbActEnd) return;
  startOverheadSwing(mPitch);
  openVictimButton(1);
}

void cEm20ActAtkHangingTate::move() {
  if (!hasEm20() || !mpEm20->mpHangTarget.get()) return;
  stepOverheadSwing(mPitch);
  // The shared follow-up step comes last, so its finish test sees the motion as the swing step
  // left it.
  cEm20ActAtkHangingAfter::move();
}

void cEm20ActAtkHangingSkewer::start() {
  cEm20ActAtkHangingAfter::start();
  if (!hasEm20() || mpEm20->mbActEnd) return;
  play3(44, 46, 45, 20.0f, uEnemy::kMotAttrLayer, 1.0f);
  mPitch = 0.0f;
  openVictimButton(2);
}

void cEm20ActAtkHangingSkewer::move() {
  using namespace em20_hang;
  if (!hasEm20() || !mpEm20->mpHangTarget.get()) return;
  uEm20* e = mpEm20;
  turnToTargetYaw(e, 20.0f, 0);
  if (isEvent(kEventAttack)) weaponGroup(kGroupSkewer, 3);
  const f32 yaw = e->getAngleY();
  // A point 100 units in front of the enemy on its yaw: at yaw 0 that is 100 along +z. Both
  // vertical rays below pass through it.
  const ZeVector3 ahead = e->mPos + ZeVector3(std::sin(yaw), 0, std::cos(yaw)) * kSkewerAhead;
  sNoxCollision* collision = sNoxCollision::get();
  ZeVector3 at;
  ZePlane plane;
  sNoxCollision::HitPolygon polygon;
  // Cast once, at frame 90, from 100 above the point to 100 below. The effect appears 10 above the
  // ground that was hit and is chosen by the floor's attribute; if the ray misses there is none.
  if (crossed(kSkewerRayFrame) && collision &&
      collision->checkLine(ZeSegment(ahead + ZeVector3(0, kSkewerReach, 0), ahead - ZeVector3(0, kSkewerReach, 0)), &at,
                           &plane, &polygon, 0xffffffffu, 0xffffffffu, 0)) {
    if (sNoxEffect* effects = sNoxEffect::get()) {
      effects->spawnById(getListKey(e, kEffectSkewer), at + ZeVector3(0, kSkewerEffectRise, 0), ZeVector3(0, 0, 0), 4,
                         sNoxEffect::maskB(collision->getFloorAttr(at)));
    }
  }
  if (isEventNew(1u << 5)) playWeaponSe(3);
  checkWeaponTouch();
  if (isFinished()) finish();
  // A second, longer ray runs every frame to fit the thrust to the slope. The height passed on is
  // relative to the enemy, so ground 30 above its feet gives 30. hit goes along with it because a
  // miss leaves no ground point in at.
  const bool hit = collision && collision->checkLine(ZeSegment(ahead + ZeVector3(0, kSkewerPitchReach, 0),
                                                               ahead - ZeVector3(0, kSkewerPitchReach, 0)),
                                                     &at, &plane, &polygon, 0xffffffffu, 0xffffffffu, 0) != 0;
  mPitch = stepSwingPitch(mPitch, hit, at.y - e->mPos.y);
  e->mAimPitch = mPitch / 30.0f;
  cEm20ActAtkHangingAfter::move();
}

// ---- The held player's event action

void cEm20ActAtkHanging_PL::start() {
  using namespace em20_hang;
  uPlayer* p = nullptr;
  uEm20* e = nullptr;
  if (!em20_hang::bindPair(*this, mpPlayer, mpEm20, &p, &e)) return;
  p->stopForGrab();
  // The hang motions come from the enemy's list, so it has to be installed on the player before
  // playMotion can name one of them.
  if (rMotionList* list = e->mpMotionList[0]) p->setMotionList(list, kMotionList);
  const s32 motion = p->mSex == 1 ? kMotionHangType1 : kMotionHang;
  p->playMotion(uEnemy::packMotion(s32(kMotionList), motion), 0.0f, 0.0f, 1.0f, 4);
  p->setWeaponDraw(0, 1, 1);
  p->mObjAdj.setAllSkip(true);
  // Releases the enemy from step 0 of its hold.
  e->mbPartnerLinked = 1;
  // Turns the player to face the enemy and wraps the angle at pi: an enemy yaw of 1.0 gives 4.14,
  // stored as -2.14, while -1.0 gives 2.14 unchanged.
  f32 yaw = e->getAngleY() + kPi;
  if (yaw > kPi) yaw -= 2.0f * kPi;
  p->setAngleY(yaw);
  p->setStatusFlags(kHeldStatus, kHeldStatusTime);
}

s32 cEm20ActAtkHanging_PL::eventMove() {
  using namespace em20_hang;
  uPlayer* p = mpPlayer.get();
  uEm20* e = mpEm20.get();
  if (mState == kStateAborted || !p || !e) {
    if (p) p->requestAction(0, 0, nullptr, -1, 0);
    return kStateAborted;
  }
  p->updateEscapeRate();
  const f32 f = p->mMotion[0].mFrame;
  // Tested before the enemy's action, so a hold that ran its full length ends lying down and is
  // not taken for an escape when the enemy moves on. Action 155 is the one the follow-ups expect;
  // an inactive player goes to 167.
  if (f >= kPlayerEnd) {
    p->setWeaponDraw(1, 1, 1);
    p->mHit.mSleep = false;
    p->requestAction(p->isInactive() ? kPlayerLeaveLie : kPlayerLie, 0, nullptr, -1, 0);
    return kStateFinished;
  }
  if (f >= kPlayerHeldEnd) p->mStatus2 &= ~kHeldStatus;
  // The enemy left the hold early, by the button or because it was struck. The player changes over
  // to the escape event, and thanks if another player was the last attacker.
  if (e->mActionNo != kActHold) {
    p->startEventAction(&cEm20ActAtkHangingEscape_PL::DTI, e, 0, 1);
    if (e->mLastAttacker >= 0 && e->mLastAttacker != s32(p->mPlayerNo))
      p->setVoiceCue(kVoiceThanks, kVoiceThanksTime);
    return kStateFinished;
  }
  if (f >= kPlayerRaise) {
    p->mStatus |= kPlayerRaiseStatus;
    p->raiseStateFlag();
  }
  // Compares the enemy's old and new frame, so a step from 373.2 to 374.7 spawns the blood exactly
  // once even though 374 itself was never shown.
  if (e->mMotFrameOld < kBloodFrame && e->mMotion[0].mFrame >= kBloodFrame)
    spawnOn(e, kEffectHangBlood, p);
  return kStateRunning;
}

void cEm20ActAtkHanging_PL::end() {
  if (uPlayer* p = mpPlayer.get()) {
    p->updateEscapeRate();
    // Needed for every exit before frame 350, where eventMove has not yet cleared the bit.
    p->mStatus2 &= ~em20_hang::kHeldStatus;
    p->mObjAdj.setAllSkip(false);
  }
  cEventAct::end();
}

// ---- The escaping player's event action

void cEm20ActAtkHangingEscape_PL::start() {
  using namespace em20_hang;
  // Reset before the pair is bound, so the early return below leaves no values from a previous
  // escape.
  mbSkip = mbLate = 0;
  uPlayer* p = nullptr;
  uEm20* e = nullptr;
  if (!em20_hang::bindPair(*this, mpPlayer, mpEm20, &p, &e)) return;
  p->stopForEvent(1, 0, 1);
  p->mHit.enableAllDamageNodes(true, 0, 0xffffffffu);
  const uModel::Motion& m = p->mMotion[0];
  const u32 hang = uEnemy::packMotion(s32(cEm20ActAtkHanging_PL::kMotionList), cEm20ActAtkHanging_PL::kMotionHang);
  const u32 hang1 =
      uEnemy::packMotion(s32(cEm20ActAtkHanging_PL::kMotionList), cEm20ActAtkHanging_PL::kMotionHangType1);
  if (m.mMotionNo == hang || m.mMotionNo == hang1) {
    if (rMotionList* list = e->mpMotionList[0]) p->setMotionList(list, cEm20ActAtkHanging_PL::kMotionList);
    // From frame 360 on the hang motion simply continues from where it was, and mbLate makes the
    // player get up from the ground afterwards. Earlier, at frame 200 for example, the player is
    // set 20 units back against its facing and plays the fall.
    if (m.mFrame >= kLateEscape) {
      p->playMotion(m.mMotionNo, 0.0f, m.mFrame, 1.0f, 4);
      mbLate = 1;
    } else {
      spawnOn(e, kEffectEscape, p);
      const f32 yaw = p->getAngleY();
      const ZeVector3 back = p->mPos - ZeVector3(std::sin(yaw), 0, std::cos(yaw)) * kFallBack;
      if (uCoord::isPosInRange(back)) p->mPos = back;
      p->playMotion(uEnemy::packMotion(s32(cEm20ActAtkHanging_PL::kMotionList), cEm20ActAtkHanging_PL::kMotionFall),
                    0.0f, 0.0f, 1.0f, 4);
    }
    p->setWeaponDraw(0, 1, 1);
    p->mHit.mSleep = true;
  } else {
    // The player was not in a hang motion, so there is nothing to play out, and eventMove finishes
    // on its first call.
    mbSkip = 1;
  }
  // A partner's strike freed the player: it thanks the partner once it is up.
  if ((e->mActFlag & 1) && e->mLastAttacker >= 0 && e->mLastAttacker != s32(p->mPlayerNo)) {
    p->mThanksTimer = kThanksTime;
    if (aGame* game = aGame::get()) game->recordPartnerRescue(s32(p->mPlayerNo), e->mLastAttacker);
  }
}

s32 cEm20ActAtkHangingEscape_PL::eventMove() {
  using namespace em20_hang;
  uPlayer* p = mpPlayer.get();
  if (mState == kStateAborted || !p || !mpEm20.get()) {
    if (p) p->requestAction(0, 0, nullptr, -1, 0);
    return kStateAborted;
  }
  // Waits for the motion's end flag. The weapon and the hit set, switched off in start(), are
  // restored only after it.
  if (!mbSkip && !(p->mMotion[0].mState & uModel::Motion::kStateReachedEnd)) return kStateRunning;
  p->setWeaponDraw(1, 1, 1);
  p->mHit.mSleep = false;
  // Being inactive takes priority and leads to 167. A late escape gets up through 151, and a
  // normal one returns to action 0.
  const s32 next = p->isInactive() ? kPlayerLeaveLie : mbLate ? kPlayerGetUpFront : 0;
  p->requestAction(next, 0, nullptr, -1, 0);
  if (p->isThanksPending()) p->setVoiceCue(kVoiceThanks, kVoiceThanksTime);
  return kStateFinished;
}
