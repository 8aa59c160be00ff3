// The held player's side of the common humanoid enemy's grabs and of two
// attacks that hold the player: event actions run on the player with the
// enemy as partner. They pose the player from the enemy's own motion files,
// raise the enemy's grab-ready byte once he is in place, and watch the
// enemy's action to learn when it let go (escape, rescue or the end).
#include "game/enemy/em10/cEm10ActAtkSkarn.h"
#include "game/enemy/em10/cEm10ActCatch.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/pawn/player/action/cPlAction.h"
#include "game/pawn/player/cPad.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"

ZE_DTI_DEFINE(cEm10ActNeckHang_PL, cEventAct, 0, 0)
ZE_DTI_DEFINE(cEm10ActNeckHangEscape_PL, cEventAct, 0, 0)
ZE_DTI_DEFINE(cEm10ActBackHold_PL, cEventAct, 0, 0)
ZE_DTI_DEFINE(cEm10ActBackHoldEscape_PL, cEventAct, 0, 0)
ZE_DTI_DEFINE(cEm10ActAtkSkarnEat_PL, cEventAct, 0, 0)
ZE_DTI_DEFINE(cEm10ActAtkSpearBig_PL, cEventAct, 0, 0)

namespace em10_grab_pl {
namespace {
// The player's list slot that takes the enemy's grab motions, and the
// enemy's lists it takes them from.
constexpr u32 kPlayerGrabList = 15;
constexpr s32 kEnemyGrabList = 6, kSpearList = 7, kEatList = 8;
// Player requests.
constexpr s32 kActWait = 0, kActRelease = 131, kActFallFront = 151, kActFallBack = 152;
// Player status bits: 0x100 held (with its timer), 0x10 finished off.
constexpr u32 kStatusHeldTimed = 0x100, kStatusFinished = 0x10;
constexpr s32 kPostureHeld = 4, kPostureEscape = 3, kPostureDanger = 6;
// The held player's push-out: every node attribute 11 (8 when let go);
// node 0 radius 60, third value 10000.
constexpr u32 kHeldNodeAttr = 11, kFreeNodeAttr = 8;
constexpr f32 kHeldNodeRadius = 60.0f, kHeldScrRadius = 60.0f;
constexpr u32 kHeldNodeValue = 10000;
constexpr f32 kHalfTurn = 3.14159265f;
// The mash button (pad bit 3), its sounds by view and option, the escape's vibration.
constexpr u32 kMashBit = 1u << 3;
// The mash sound by view: a local human in view 0, any other player, a local
// human in another view.
constexpr s32 kMashSeA = 62, kMashSeB = 19, kMashSeC = 62;
constexpr u32 kMashSeOption = 7;
constexpr s32 kMashVibration = 21;
// The spear: the player's blood on the ground (character effect 0x17) from frame 112.
constexpr s32 kSpearGroundEffect = 0x17;
constexpr f32 kSpearGroundReach = 50.0f;
constexpr u32 kStageMask = 0x3fffff00, kStageKind = 2;

bool isMashPressed(const uPlayer* p) {
  const cPad* pad = p->getIntelPad();
  return pad && (pad->Trg & kMashBit);
}

void showWeapon(uPlayer* p, bool on) { p->setWeaponDraw(on ? 1 : 0, 1, 1); }

// Skip flags of every push-out node, with the push-out beside them.
void setPushOutSkip(uPlayer* p, bool on) {
  p->mObjAdj.setAllSkip(on);
  p->mObjAdj.mbSleep = on;
}

s32 currentActionOf(const uEm10* e) { return e ? e->mActionNo : -1; }

// Past the point of no escape: the player is marked finished off and let go
// of by whatever held him.
void finishOff(uPlayer* p) {
  p->setStatusFlags(kStatusFinished, 0.0f);
  p->setReleaseFlag();
}
// The player on his own again: weapon shown, push-out back.
void freePlayer(uPlayer* p) {
  showWeapon(p, true);
  setPushOutSkip(p, false);
}
}  // namespace
}  // namespace em10_grab_pl

using namespace em10_grab_pl;

// ---- The shared steps

uEm10* cEm10GrabEventAct::getGrabEnemy() const {
  cUnit* partner = isPartnerValid() ? getPartner() : nullptr;
  return partner ? partner->castTo<uEm10>() : nullptr;
}

bool cEm10GrabEventAct::startOnPlayer() {
  cEventAct::start();
  cUnit* owner = getOwner();
  mpPlayer = owner ? owner->castTo<uPlayer>() : nullptr;
  mGrabMotOffset = em10::getGrabMotOffset(getPlayer());
  cUnit* partner = getPartner();
  return getPlayer() && mState != kStateAborted && partner && partner->castTo<uPawn>();
}

bool cEm10GrabEventAct::abortWith(s32 request) {
  uPlayer* p = getPlayer();
  cUnit* partner = isPartnerValid() ? getPartner() : nullptr;
  if (p && mState != kStateAborted && partner && partner->castTo<uPawn>()) return false;
  if (p) p->requestAction(request, 1, nullptr, -1);
  return true;
}

void cEm10GrabEventAct::playGrabMotion(s32 enemyList, s32 index, f32 blend, u32 attr, bool neverMirror) {
  uPlayer* p = getPlayer();
  if (uEm10* e = getGrabEnemy()) p->setMotionList(e->mpMotionList[enemyList], kPlayerGrabList);
  const u32 no = kPlayerGrabList << 8 | u32(index);
  if (neverMirror)
    p->playMotionOpt1(no, blend, 0.0f, 1.0f, attr);
  else
    p->playMotion(no, blend, 0.0f, 1.0f, attr);
}

bool cEm10GrabEventAct::isMotionEnd() const {
  const uPlayer* p = getPlayer();
  return p && (p->mMotion[0].mState & uModel::Motion::kStateReachedEnd) != 0;
}

f32 cEm10GrabEventAct::getMotionFrame() const {
  const uPlayer* p = getPlayer();
  return p ? p->mMotion[0].mFrame : 0.0f;
}

void cEm10GrabEventAct::setGrabNodes() {
  cObjAdj& set = getPlayer()->mObjAdj;
  for (u32 i = 0; i < set.getNum(); ++i)
    if (cObjAdj::Node* node = set.getNode(i)) node->mAttr1 = kHeldNodeAttr;
  if (cObjAdj::Node* node = set.getNode(0)) {
    mSavedNodeRadius = node->mRadius;
    node->mRadius = kHeldNodeRadius;
    node->mAttr2 = 0;
    mSavedNodeValue = node->mAttr3;
    node->mAttr3 = kHeldNodeValue;
  }
}

void cEm10GrabEventAct::restorePushOut() {
  uPlayer* p = getPlayer();
  setPushOutSkip(p, false);
  cObjAdj& set = p->mObjAdj;
  for (u32 i = 0; i < set.getNum(); ++i)
    if (cObjAdj::Node* node = set.getNode(i)) node->mAttr1 = kFreeNodeAttr;
  if (cObjAdj::Node* node = set.getNode(0)) {
    node->mRadius = mSavedNodeRadius;
    node->mAttr2 = 0;
  }
}

void cEm10GrabEventAct::recordRescue(const uEm10* enemy) {
  uPlayer* p = getPlayer();
  if (!enemy || enemy->mLastAttacker == -1 || enemy->mLastAttacker == s32(p->mPlayerNo)) return;
  constexpr s32 kRescueVoiceTime = 3;
  p->setVoiceCue(0, kRescueVoiceTime);
  if (aGame* game = aGame::get()) game->recordPartnerRescue(p->mPlayerNo, enemy->mLastAttacker);
}

bool cEm10GrabEventAct::isDying() const {
  const uPlayer* p = getPlayer();
  return p->isDead() || (p->mLife == 1 && p->mDownTimer <= 0.0f);
}

void cEm10GrabEventAct::dieOrFall(s32 fall) {
  uPlayer* p = getPlayer();
  if (!isDying()) {
    p->requestAction(fall, 1, nullptr, -1);
    return;
  }
  p->setStatusFlags(kStatusFinished, 0.0f);
  p->dieInstantly();
}

namespace {
// The end of the two holds: the player's nodes and node 0 as they were.
void restoreHeldNodes(uPlayer* p, f32 radius, u32 value) {
  cObjAdj& set = p->mObjAdj;
  for (u32 i = 0; i < set.getNum(); ++i)
    if (cObjAdj::Node* node = set.getNode(i)) node->mAttr1 = kFreeNodeAttr;
  if (cObjAdj::Node* node = set.getNode(0)) {
    node->mRadius = radius;
    node->mAttr2 = 0;
    node->mAttr3 = value;
  }
}
}  // namespace

// ---- The choke

void cEm10ActNeckHang_PL::start() {
  if (!startOnPlayer()) return;
  uPlayer* p = getPlayer();
  p->stopForGrab();
  p->setStatusFlags(kStatusHeldTimed, 0.0f);
  p->setHitEnable(0, 0);
  p->setWaitPosture(kPostureHeld);
  playGrabMotion(kEnemyGrabList, 113 + mGrabMotOffset, 20.0f, 4);
  showWeapon(p, false);
  setGrabNodes();
  mSavedScrRadius = p->mScrAdj.mRadius;
  p->mScrAdj.mRadius = kHeldScrRadius;
  uPawn* enemy = getPartner()->castTo<uPawn>();
  p->setAngleY(enemy->getAngleY() + kHalfTurn);
  if (uEnemy* e = enemy->castTo<uEnemy>()) e->mbGrabReady = 1;
}

s32 cEm10ActNeckHang_PL::eventMove() {
  if (abortWith(kActWait)) return kStateAborted;
  uPlayer* p = getPlayer();
  uEm10* e = getGrabEnemy();
  p->updateEscapeRate();
  const f32 frame = getMotionFrame();
  switch (mStep[0]) {
    case 0:
      if (isMotionEnd() || frame > 120.0f) {
        playGrabMotion(kEnemyGrabList, 100 + mGrabMotOffset, 20.0f, 4);
        mStep[0] = 1;
      }
      break;
    case 1:
      if (isMotionEnd() || frame > 90.0f) {
        playGrabMotion(kEnemyGrabList, 114 + mGrabMotOffset, 20.0f, 4);
        mStep[0] = 2;
      }
      break;
    case 2:
      if (frame > 190.0f) {
        p->mStatus &= ~kStatusHeldTimed;
        if (p->getWaitPosture() != kPostureDanger) p->setWaitPosture(kPostureDanger);
      }
      if (frame > 195.0f) restorePushOut();
      if (isMotionEnd()) {
        showWeapon(p, true);
        restorePushOut();
        p->mScrAdj.mRadius = mSavedScrRadius;
        dieOrFall(kActFallFront);
        return kStateFinished;
      }
      break;
  }
  p->updateEscapeRate();
  if (mStep[0] == 2) {
    if (frame >= 268.0f) finishOff(p);
    // Past the blow the player plays his fall out whatever the enemy does.
    if (frame >= 186.0f) return kStateRunning;
  }
  if (currentActionOf(e) == cEm10ActNeckHang::kActionNo) return kStateRunning;
  p->requestAction(kActRelease, 1, nullptr, -1);
  recordRescue(e);
  return kStateFinished;
}

void cEm10ActNeckHang_PL::end() {
  uPlayer* p = getPlayer();
  if (!p) return;
  restoreHeldNodes(p, mSavedNodeRadius, mSavedNodeValue);
  p->mScrAdj.mRadius = mSavedScrRadius;
}

void cEm10ActNeckHangEscape_PL::start() {
  if (!startOnPlayer()) return;
  uPlayer* p = getPlayer();
  p->stopForEvent(1, 0, 1);
  p->setWaitPosture(kPostureEscape);
  playGrabMotion(kEnemyGrabList, 111 + mGrabMotOffset, 20.0f, 4);
  showWeapon(p, false);
  setPushOutSkip(p, true);
}

s32 cEm10ActNeckHangEscape_PL::eventMove() {
  if (abortWith(kActWait)) return kStateAborted;
  uPlayer* p = getPlayer();
  p->updateEscapeRate();
  if (getMotionFrame() > 80.0f) setPushOutSkip(p, false);
  if (isMotionEnd()) {
    freePlayer(p);
    p->requestAction(kActWait, 1, nullptr, -1);
    return kStateFinished;
  }
  uEm10* e = getGrabEnemy();
  if (currentActionOf(e) == cEm10ActNeckHangDmg::kActionNo) return kStateRunning;
  p->requestAction(kActWait, 1, nullptr, -1);
  recordRescue(e);
  return kStateFinished;
}

// ---- The hold from behind

void cEm10ActBackHold_PL::start() {
  if (!startOnPlayer()) return;
  uPlayer* p = getPlayer();
  p->stopForEvent(1, 1, 1);
  p->setHitEnable(1, 1);
  p->setWaitPosture(kPostureHeld);
  p->setStatusFlags(kStatusHeldTimed, 0.0f);
  playGrabMotion(kEnemyGrabList, 107 + mGrabMotOffset, 0.0f, 4);
  showWeapon(p, false);
  setGrabNodes();
  // The enemy stands behind: both face the same way.
  uPawn* enemy = getPartner()->castTo<uPawn>();
  p->setAngleY(enemy->getAngleY());
  if (uEnemy* e = enemy->castTo<uEnemy>()) e->mbGrabReady = 1;
}

s32 cEm10ActBackHold_PL::eventMove() {
  if (abortWith(kActWait)) return kStateAborted;
  uPlayer* p = getPlayer();
  switch (mStep[0]) {
    case 0:
      if (isMotionEnd()) {
        playGrabMotion(kEnemyGrabList, 106 + mGrabMotOffset, 0.0f, 0);
        mStep[0] = 1;
      }
      break;
    case 1:
      if (isMotionEnd()) mStep[0] = 2;
      break;
    case 2:
      if (isMotionEnd()) {
        playGrabMotion(kEnemyGrabList, 104 + mGrabMotOffset, 0.0f, 4);
        p->mStatus &= ~kStatusHeldTimed;
        p->updateEscapeRate();
        mStep[0] = 3;
      }
      break;
    case 3:
      p->updateEscapeRate();
      if (getMotionFrame() >= 55.0f) restorePushOut();
      if (isMotionEnd()) {
        showWeapon(p, true);
        restorePushOut();
        p->requestAction(kActWait, 1, nullptr, -1);
        return kStateFinished;
      }
      if (isMashPressed(p)) p->playSeByView(kMashSeA, kMashSeB, kMashSeC, p, -1, kMashSeOption);
      break;
  }
  uEm10* e = getGrabEnemy();
  if (currentActionOf(e) == cEm10ActBackHold::kActionNo) return kStateRunning;
  p->requestAction(kActRelease, 1, nullptr, -1);
  p->updateEscapeRate();
  recordRescue(e);
  return kStateFinished;
}

void cEm10ActBackHold_PL::end() {
  if (uPlayer* p = getPlayer()) restoreHeldNodes(p, mSavedNodeRadius, mSavedNodeValue);
}

void cEm10ActBackHoldEscape_PL::start() {
  if (!startOnPlayer()) return;
  uPlayer* p = getPlayer();
  p->stopForEvent(1, 0, 1);
  p->setWaitPosture(kPostureEscape);
  playGrabMotion(kEnemyGrabList, 104 + mGrabMotOffset, 0.0f, 4);
  showWeapon(p, false);
  cPlAction::playCharacterEffect(p, p->mbAltGrabMotion ? 12 : 13);
  setPushOutSkip(p, true);
}

s32 cEm10ActBackHoldEscape_PL::eventMove() {
  if (abortWith(kActWait)) return kStateAborted;
  uPlayer* p = getPlayer();
  p->updateEscapeRate();
  if (getMotionFrame() >= 55.0f) setPushOutSkip(p, false);
  if (isMotionEnd()) {
    showWeapon(p, true);
    p->requestAction(kActWait, 1, nullptr, -1);
    return kStateFinished;
  }
  if (isMashPressed(p)) {
    p->playSeByView(kMashSeA, kMashSeB, kMashSeC, p, -1, kMashSeOption);
    p->requestVibration(kMashVibration, 1);
  }
  uEm10* e = getGrabEnemy();
  if (currentActionOf(e) == cEm10ActBackHoldDmg::kActionNo) return kStateRunning;
  p->requestAction(kActRelease, 1, nullptr, -1);
  recordRescue(e);
  return kStateFinished;
}

// ---- The parasite's bite and the big spear

namespace {
// The held player faces the enemy and tells it he is in place.
void faceAndReady(uPlayer* p, cUnit* partner) {
  uPawn* enemy = partner->castTo<uPawn>();
  p->setAngleY(enemy->getAngleY() + kHalfTurn);
  if (uEnemy* e = enemy->castTo<uEnemy>()) e->mbGrabReady = 1;
}
}  // namespace

void cEm10ActAtkSkarnEat_PL::start() {
  if (!startOnPlayer()) return;
  uPlayer* p = getPlayer();
  // The stop clears the second status word; the fatal-hold bit that the
  // bite's start set there must outlive it, or the bite could never kill.
  const u32 fatal = p->mStatus2 & uPlayer::kStatus2FatalHold;
  p->stopForGrab();
  p->mStatus2 |= fatal;
  p->setHitEnable(0, 0);
  // The gentler bite motions unless the region plays the full ones at the last life point.
  const cNoxMainState* main = cNoxMainState::get();
  const cGameSys* gs = sInfoMan::env().mpGameSys;
  const bool versus = gs && gs->mPlayMode == cGameSys::kModeVersus;
  const bool alt = p->mbAltGrabMotion != 0;
  s32 index = 0;
  if (!main || main->getRegion() == 0 || versus || p->mLife != 1)
    index = alt ? 139 : 129;
  else
    index = alt ? 134 : 124;
  playGrabMotion(kEatList, index, 0.0f, 4, true);
  showWeapon(p, false);
  setPushOutSkip(p, true);
  faceAndReady(p, getPartner());
}

s32 cEm10ActAtkSkarnEat_PL::eventMove() {
  if (abortWith(kActWait)) return kStateAborted;
  uPlayer* p = getPlayer();
  if (getMotionFrame() >= 150.0f) finishOff(p);
  p->updateEscapeRate();
  if (mStep[0] == 0 && isMotionEnd()) {
    freePlayer(p);
    if (isDying() || (p->mStatus2 & uPlayer::kStatus2FatalHold))
      p->dieInstantly();
    else
      p->requestAction(kActFallBack, 1, nullptr, -1);
    mStep[0] = 1;
  }
  if (currentActionOf(getGrabEnemy()) == cEm10ActAtkSkarnEat::kActionNo) return kStateRunning;
  p->requestAction(kActWait, 1, nullptr, -1);
  p->updateEscapeRate();
  return kStateFinished;
}

void cEm10ActAtkSpearBig_PL::start() {
  if (!startOnPlayer()) return;
  uPlayer* p = getPlayer();
  p->stopForGrab();
  p->setHitEnable(0, 0);
  playGrabMotion(kSpearList, p->mbAltGrabMotion ? 191 : 190, 0.0f, 4, true);
  showWeapon(p, false);
  setPushOutSkip(p, true);
  faceAndReady(p, getPartner());
}

s32 cEm10ActAtkSpearBig_PL::eventMove() {
  if (abortWith(kActRelease)) return kStateAborted;
  uPlayer* p = getPlayer();
  p->updateEscapeRate();
  const f32 frame = getMotionFrame();
  if (frame >= 105.0f) finishOff(p);
  switch (mStep[0]) {
    case 0: {
      if (frame < 112.0f) break;
      // The blood reaches the ground under the impaled player.
      sNoxCollision* stage = sNoxCollision::get();
      ZeVector3 point;
      ZePlane plane;
      sNoxCollision::HitPolygon polygon;
      const ZeSegment down(p->mPos + ZeVector3(0, kSpearGroundReach, 0), p->mPos - ZeVector3(0, kSpearGroundReach, 0));
      if (!stage || !stage->checkLine(down, &point, &plane, &polygon, kStageKind, kStageMask, 0)) break;
      if (sNoxEffect* effects = sNoxEffect::get()) {
        sNoxEffect::EffectKey key;
        key.mWord[0] = 2, key.mWord[2] = p->getCharacterId(), key.mWord[3] = kSpearGroundEffect;
        effects->spawnById(key, point);
      }
      mStep[0] = 1;
      break;
    }
    case 1:
      if (!isMotionEnd()) break;
      freePlayer(p);
      dieOrFall(kActFallBack);
      return kStateFinished;
  }
  if (currentActionOf(getGrabEnemy()) == cEm10ActAtkSpearBig::kActionNo) return kStateRunning;
  p->requestAction(frame >= 110.0f ? kActFallBack : kActRelease, 1, nullptr, -1);
  return kStateFinished;
}
