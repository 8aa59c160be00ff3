// The collapse escape director's actions: the wait for both players, the
// opening cut, the three run legs along the rail, the button prompts, the
// success and failure cuts and the goal; and what they share (events for
// every player, scenery motions, stage effects, the event camera).
#include <cmath>

#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/resource/rPos.h"
#include "game/flow/stage/aStageScript.h"
#include "game/flow/stage/cStartPosTable.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sTransition.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/object/collapse/uOma004_Collapse.h"
#include "game/object/elevator/ElevatorActions.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/effect/uNoxEffect.h"
#include "game/view/sound/sNoxSound.h"
#include "effect/particle/rEffectList.h"
#include "resource/sResource.h"

// Drives the escape as a chain of numbered actions on one director. An onStart hands the players
// an event and sets up camera, effects and scenery; onMove then waits for what the events leave on
// the director (mbReady, mDone, the judged and pass bits) or for the director to reach a zone.
// After the wait, the host alone requests the next number, while a member runs the same code until
// that request comes. A run leg leads to a prompt, a prompt to a success cut or a failure, and the
// last success cut to the goal.
ZE_DTI_DEFINE(uOma004_Collapse::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOma004_Collapse::cActStart, uOma004_Collapse::cActBase, 0, 0)
ZE_DTI_DEFINE(uOma004_Collapse::cActWait, uOma004_Collapse::cActBase, 0, 0)
ZE_DTI_DEFINE(uOma004_Collapse::cActRun, uOma004_Collapse::cActBase, 0, 0)
ZE_DTI_DEFINE(uOma004_Collapse::cActActBtn, uOma004_Collapse::cActBase, 0, 0)
ZE_DTI_DEFINE(uOma004_Collapse::cActSuccess, uOma004_Collapse::cActBase, 0, 0)
ZE_DTI_DEFINE(uOma004_Collapse::cActFailed, uOma004_Collapse::cActBase, 0, 0)
ZE_DTI_DEFINE(uOma004_Collapse::cActGoal, uOma004_Collapse::cActBase, 0, 0)

using Collapse = uOma004_Collapse;

namespace {

// Row n is action n, and the second value repeats n so that a class serving several actions can
// tell them apart by mArg. Runs and prompts go on to mArg + 1, so 3 leads to 4 and 4 to 5. Moving
// a row means changing the literal numbers here and in the player events.
const uPawn::ActionRow kCollapseRows[Collapse::kActNum] = {
    {&Collapse::cActWait::DTI, 0},     {&Collapse::cActStart::DTI, 1},    {&Collapse::cActStart::DTI, 2},
    {&Collapse::cActRun::DTI, 3},      {&Collapse::cActActBtn::DTI, 4},   {&Collapse::cActSuccess::DTI, 5},
    {&Collapse::cActRun::DTI, 6},      {&Collapse::cActActBtn::DTI, 7},   {&Collapse::cActSuccess::DTI, 8},
    {&Collapse::cActRun::DTI, 9},      {&Collapse::cActActBtn::DTI, 10},  {&Collapse::cActSuccess::DTI, 11},
    {&Collapse::cActActBtn::DTI, 12},  {&Collapse::cActSuccess::DTI, 13}, {&Collapse::cActSuccess::DTI, 14},
    {&Collapse::cActGoal::DTI, 15},    {&Collapse::cActFailed::DTI, 16},  {&Collapse::cActFailed::DTI, 17},
    {&Collapse::cActFailed::DTI, 18},  {&Collapse::cActFailed::DTI, 19},  {&Collapse::cActFailed::DTI, 20},
    {&Collapse::cActFailed::DTI, 21},
};

// The three legs start at records 32, 33 and 34; record 64 is the centre the rail turns about in
// the curve.
constexpr s32 kLegStartRecord = 32, kCurveRecord = 64;
constexpr f32 kPi = 3.14159265358979f;
constexpr f32 kWeaponRingHoldOff = 0.3f;
constexpr f32 kGoalBlack = 0.25f, kFadeValue = 32.0f;
constexpr s32 kGoalStartGroup = 3, kGoalStartArea = 1, kGoalStartRow = 1;
constexpr u32 kGoalMotion = 0x500;
// The run effects: the units of effect line 19 ("FxPawn") made from these
// core lists ("cr0000" and "cr001f").
constexpr u32 kRunEffectLine = 19;
constexpr u32 kRunEffectLists[2] = {0x00, 0x1f};

uPlayer* playerOf(s32 n) {
  sPlayer* players = sPlayer::get();
  return players && n >= 0 && n < Collapse::kPlayerNum ? players->getPlayer(n) : nullptr;
}

// The frame step in seconds, as the director's timers count it.
f32 seconds(const Collapse& d) { return d.getObjectStep(); }

// A member's call does nothing, so every machine can run the same onMove while one request decides
// the step.
void requestNext(Collapse& d, s32 no) {
  if (Collapse::isHost()) d.requestAction(no, 0, nullptr, -1, 0);
}

}  // namespace

// ---- What the actions share

const uPawn::ActionRow* Collapse::getActionTable() { return kCollapseRows; }

bool Collapse::isHost() { return omelevatoract::isHost(); }

// The director goes along as the event's partner and mActionNo as its argument, from which the
// event picks its record and motion. An onStart calling this relies on mActionNo already being its
// own number.
void Collapse::giveEvents(ZeDTI* record) {
  for (s32 n = 0; n < kPlayerNum; ++n)
    if (uPlayer* p = playerOf(n)) p->startEventAction(record, this, mActionNo, 0);
}

// kSceneryGroup packs two indices as first * 20 + second, so 47 would give 2 and 7. The motion
// number counts within mpMotionList[0]; entries 1 and 2 are the players' lists.
void Collapse::playSceneryMotion(s32 u, u32 m) {
  uNoxModel* unit = aStageScript::findObject(kSceneryGroup / 20, kSceneryGroup % 20, u);
  uModel* model = unit ? unit->castTo<uModel>() : nullptr;
  if (!model) return;
  model->setMotionList(mpMotionList[0], 0);
  model->setMotionLayer0(m, 0.0f, 0.0f, 1.0f, 4);
}

void Collapse::spawnEffect(s32 e) {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return;
  sNoxEffect::EffectKey key;
  key.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindStage;
  key.mWord[sNoxEffect::EffectKey::kIdLow] = u32(kStage);
  key.mWord[sNoxEffect::EffectKey::kNo] = u32(e);
  effects->spawnById(key, ZeVector3(0, 0, 0));
}

void Collapse::killRunEffects() {
  sNoxEffect* effects = sNoxEffect::get();
  sResource* resources = sResource::get();
  if (!effects || !resources) return;
  for (u32 id : kRunEffectLists) {
    sNoxEffect::EffectKey key;
    key.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindCore;
    key.mWord[sNoxEffect::EffectKey::kNo] = id;
    char path[sNoxEffect::kEffectPathMax];
    sNoxEffect::makeEffectPath(path, key);
    // A list nobody holds has no live unit.
    cResource* list = resources->getResource(&rEffectList::DTI, path, sResource::kFindOnly);
    if (!list) continue;
    s32 handles[sNoxEffect::kListMax];
    u32 count = 0;
    // Handles are gathered first and ended afterwards, so that ending a unit cannot disturb the
    // walk along mpNext. Line and list must both match, which spares other effects on the same
    // line.
    for (uNoxEffect* e = effects->getEffectTop(); e && count < sNoxEffect::kListMax; e = e->mpNext)
      if (e->getMoveLine() == kRunEffectLine && static_cast<const cResource*>(e->getList()) == list) handles[count++] = e->mHandle;
    for (u32 i = 0; i < count; ++i) effects->endOwnerEffect(handles[i]);
    list->release();
  }
}

// On pushes a view state and off pops one, so the two must pair up. The number matters for off as
// well: without a player n who has a camera, the call returns before the pop.
void Collapse::setEventCamera(bool on, s32 n) {
  uPlayer* p = playerOf(n);
  uCameraCtrl* camera = p ? p->getCameraCtrl() : nullptr;
  sNoxCamera* cameras = sNoxCamera::get();
  if (!camera || !cameras) return;
  if (!on) {
    cameras->popViewState();
    return;
  }
  cameras->pushViewState();
  if (cGameSys* sys = sInfoMan::env().mpGameSys) sys->setSceneState(7, true);
  cameras->updateViewLayout();
  cameras->updateViewLayout();
  cameras->setCameraForAllViews(camera);
}

void Collapse::setEventStatus(bool on) {
  cNoxMainState* main = cNoxMainState::get();
  if (!main) return;
  if (on) main->setStatusFlag(kStatusEvent);
  else main->clearStatusFlag(kStatusEvent);
}

// Negative numbers are refused before the cast, which would turn -1 into 4294967295.
const cPos* Collapse::getRecord(s32 n) const {
  const auto* records = mPosResource.getAs<rPos>();
  return records && n >= 0 ? records->getPos(u32(n)) : nullptr;
}

bool Collapse::placeAt(uCoord& unit, s32 record) const {
  const cPos* at = getRecord(record);
  if (!at) return false;
  unit.setPosChecked(at->mPos);
  unit.setAngle(at->mAngle);
  return true;
}

// Judged set and pass clear is the pair that cActActBtn::onMove reads as a failure. The bits go
// through the object manager when there is one and straight into mPlayerMask otherwise.
void Collapse::judgeFailed(s32 n) {
  if (sObjModel* objects = sObjModel::get()) {
    objects->setUnitFlag(this, judgedBit(n));
    objects->clearUnitFlag(this, passBit(n));
  } else {
    mPlayerMask = u8((mPlayerMask | judgedBit(n)) & ~passBit(n));
  }
  sendObjType4(n, false);
}

void Collapse::moveObject() {
  uObjModel::moveObject();
  if (mActionNo == 0 || mActionNo == kActGoal) return;
  // Written again on each move, so the lock cannot run out during a long cut or leg; actions 0 and
  // 15 leave it alone.
  if (uPlayer* p = playerOf(0); p && p->mpOpeWepSlot) p->mpOpeWepSlot->mLockTime = kWeaponRingHoldOff;
}

namespace {
void setMask(Collapse& d, u8 bits, bool on) {
  if (sObjModel* objects = sObjModel::get()) {
    if (on) objects->setUnitFlag(&d, bits);
    else objects->clearUnitFlag(&d, bits);
  } else {
    d.mPlayerMask = on ? u8(d.mPlayerMask | bits) : u8(d.mPlayerMask & ~bits);
  }
}
}  // namespace

// ---- The base

Collapse* Collapse::cActBase::getDirector() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<Collapse>() : nullptr;
}

// mStep[0] is the action's own progress, while mStep[1] belongs to killRunEffectsOnce and must not
// be used by a subclass. Both are cleared before onStart, so an action that comes round again
// begins afresh.
void Collapse::cActBase::start() {
  mStep[0] = mStep[1] = 0;
  if (Collapse* d = getDirector()) onStart(*d);
}

void Collapse::cActBase::move() {
  if (Collapse* d = getDirector()) onMove(*d);
}

void Collapse::cActBase::end() {
  if (Collapse* d = getDirector()) onEnd(*d);
}

// The first call only marks that it ran and the second does the killing, so the effects outlast
// the action's first move. Later calls do nothing.
void Collapse::cActBase::killRunEffectsOnce(Collapse& d) {
  if (mStep[1] == 0) {
    mStep[1] = 1;
  } else if (mStep[1] == 1) {
    d.killRunEffects();
    mStep[1] = 2;
  }
}

// ---- 0: the wait

void Collapse::cActWait::onStart(Collapse& d) {
  setMask(d, 0xff, true);
  d.cueStream(1000);
}

// Step 0 watches the start zone, step 1 signs in the local players and step 2 is finished. Step 10
// parks the action when the progress has already reached kProgressDone or a player is inactive. No
// branch handles 2 or 10, so nothing more happens until another action is requested.
void Collapse::cActWait::onMove(Collapse& d) {
  aGame* game = aGame::get();
  if (mStep[0] == 0) {
    bool idle = sInfoMan::getLiveProgress() >= kProgressDone;
    for (s32 n = 0; n < kPlayerNum && !idle; ++n)
      if (const uPlayer* p = playerOf(n)) idle = p->isInactive();
    if (idle) {
      mStep[0] = 10;
      return;
    }
    cAreaHit* zone = d.getZone(kZoneStart);
    bool entered = false;
    for (s32 n = 0; n < kPlayerNum && zone && !entered; ++n)
      if (uPlayer* p = playerOf(n); p && !p->isNetworkControlled()) entered = zone->isUnitInside(p);
    if (entered) {
      for (s32 n = 0; n < kPlayerNum; ++n)
        if (uPlayer* p = playerOf(n)) p->startEventAction(&cOmEventPL_ActPre::DTI, &d, 0, 0);
      if (game) game->setGameFlagSync(kFlagEntered, true);
    }
    // The shared flag moves the step on, not the local result, so a machine whose own player is
    // still outside follows along.
    if (aStageScript::gameFlag(kFlagEntered)) mStep[0] = 1;
    return;
  }
  if (mStep[0] != 1) return;
  for (s32 n = 0; n < kPlayerNum; ++n) {
    uPlayer* p = playerOf(n);
    if (!p || p->isNetworkControlled() || aStageScript::gameFlag(kFlagPlayerIn + u32(n))) continue;
    p->startEventAction(&cOmEventPL_ActPre::DTI, &d, 0, 0);
    if (game) game->setGameFlagSync(kFlagPlayerIn + u32(n), true);
    // With the flag set here too, the test at the head of the loop skips this player from the next
    // move on and his event is not restarted.
    aStageScript::setGameFlag(kFlagPlayerIn + u32(n), true);
  }
  // Both players must be signed in before the host raises the progress. Each machine then sees the
  // new value and starts action 1 for itself, which is why that request is local.
  if (isHost() && game && aStageScript::gameFlag(kFlagPlayerIn) && aStageScript::gameFlag(kFlagPlayerIn + 1))
    game->raiseProgressNo(kProgressEntered);
  if (sInfoMan::getLiveProgress() == kProgressEntered) {
    if (d.mActionNo != 1) d.requestAction(1, kNetFlagLocal, nullptr, -1, 0);
    mStep[0] = 2;
  }
}

// ---- 1, 2: the opening cut

void Collapse::cActStart::onStart(Collapse& d) {
  if (sPlayer* players = sPlayer::get()) players->raiseLifeOneToTwo();
  d.giveEvents(&cActPlSuccess::DTI);
  if (mArg == 1) {
    d.spawnEffect(23);
    d.playSceneryMotion(68, 16);
    d.cueStream(40);
  }
  d.mbReady = 0;
  if (mArg == 1) {
    // One view state spans both opening actions: pushed in action 1, popped when action 2 ends.
    // The event status lasts longer, until cActGoal clears it.
    d.setEventCamera(true, 0);
    setEventStatus(true);
  }
}

void Collapse::cActStart::onMove(Collapse& d) {
  // cActPlSuccess raises mbReady when a player's motion reaches its end, and the first player to
  // finish is enough. onStart lowers it, or a leftover from an earlier cut would end this one at
  // once.
  if (mStep[0] != 0 || !d.mbReady) return;
  mStep[0] = 1;
  requestNext(d, mArg == 1 ? 2 : 3);
}

void Collapse::cActStart::onEnd(Collapse& d) {
  if (mArg == 2) d.setEventCamera(false, 0);
}

// ---- 3, 6, 9: the run legs

namespace {
s32 legOf(s32 action) { return action == 6 ? 1 : action == 9 ? 2 : 0; }

// The player whose camera view 0 shows; player 0 when none.
s32 playerInView0() {
  const sNoxCamera* cameras = sNoxCamera::get();
  const uCamera* shown = cameras ? cameras->getViewportCamera(0) : nullptr;
  for (s32 n = 0; n < Collapse::kPlayerNum && shown; ++n)
    if (const uPlayer* p = playerOf(n); p && static_cast<const uCamera*>(p->getCameraCtrl()) == shown) return n;
  return 0;
}

bool allLocalPads() {
  const sPlayer* players = sPlayer::get();
  return !players || players->getPlayKind() == 1;
}
}  // namespace

void Collapse::cActRun::onStart(Collapse& d) {
  if (!allLocalPads()) d.setEventCamera(true, playerInView0());
  d.giveEvents(&cActPlRun::DTI);
  if (const cPos* at = d.getRecord(kLegStartRecord + legOf(mArg))) {
    d.setPosChecked(at->mPos);
    d.setAngle(at->mAngle);
  }
  if (sNoxSound* sound = sNoxSound::get(); sound && d.mSoundResource.get()) sound->playSe(d.mSoundResource.get(), 0, &d);
  d.mBobNow = d.mBobBefore = 0.0f;
  // The reset comes before the sum is read, so mHighest starts from the fresh count and not from
  // the last leg's.
  for (s32 n = 0; n < kPlayerNum; ++n) {
    d.resetPlayerRun(n);
    d.mHighest[n] = d.getRunSum(n);
  }
  d.mRunTimer = 0.0f;
  d.mPressFrame = 0;
  d.mbRailStopped = 0;
  setMask(d, 0xff, false);
}

void Collapse::cActRun::onEnd(Collapse& d) {
  if (!allLocalPads()) d.setEventCamera(false, playerInView0());
  if (sNoxSound* sound = sNoxSound::get(); sound && d.mSoundResource.get()) sound->playSe(d.mSoundResource.get(), 2, &d);
}

void Collapse::cActRun::onMove(Collapse& d) {
  const s32 leg = legOf(mArg);
  if (!d.mbRailStopped) {
    const cPos* centre = d.getRecord(kCurveRecord);
    // In the curve the heading is the direction to the centre less a quarter turn, which is the
    // tangent. With the centre straight along +z, toward is 0 and the yaw becomes -90 degrees, so
    // the rail moves along -x and circles the centre.
    if (cAreaHit* curve = d.getZone(kZoneCurve); curve && centre && curve->isUnitInside(&d)) {
      const f32 toward = std::atan2(centre->mPos.x - d.mPos.x, centre->mPos.z - d.mPos.z);
      d.setAngle(ZeVector3(0.0f, toward - kPi / 2.0f, 0.0f));
    }
    // mRailSpeed is a distance per thirtieth of a second: a step of 1/60 s covers half of it, so
    // the pace does not depend on the frame rate.
    const f32 step = d.mRailSpeed * d.getObjectStep() * 30.0f;
    const f32 yaw = d.getAngleY();
    d.setPosChecked(d.mPos + ZeVector3(step * std::sin(yaw), 0.0f, step * std::cos(yaw)));
  }
  if (uPlayer* p0 = playerOf(0)) {
    d.mBobBefore = d.mBobNow;
    d.mBobNow = p0->getJointMatrix(1).m[3].y;
    // Zero stands for no earlier sample. Copying the new height makes the first difference zero
    // instead of a jump.
    if (d.mBobBefore == 0.0f) d.mBobBefore = d.mBobNow;
  }
  if (mStep[0] == 0) mStep[0] = 1;
  killRunEffectsOnce(d);
  d.testRunRates(leg);
  if (isHost()) {
    // The value is the failure's action number, negative when there is none. It is tested before
    // the end zone, so a failure wins when both fall on the same move.
    const s32 failure = d.getRunFailure();
    if (failure >= 0) {
      d.requestAction(failure, 0, nullptr, -1, 0);
      return;
    }
  }
  cAreaHit* end = d.getZone(1 + leg);
  if (!end || !end->isUnitInside(&d)) return;
  // A member cannot go on by himself, so he stops the rail at the end zone until the host's
  // request arrives, instead of sliding past it.
  if (isHost()) d.requestAction(mArg + 1, 0, nullptr, -1, 0);
  else d.mbRailStopped = 1;
}

// ---- 4, 7, 10, 12: the prompts

void Collapse::cActActBtn::onStart(Collapse& d) {
  d.setEventCamera(true, 0);
  d.giveEvents(&cActPlActBtn::DTI);
  switch (mArg) {
    case 4: d.cueStream(43), d.spawnEffect(44), d.playSceneryMotion(65, 0); break;
    case 7: d.cueStream(47), d.spawnEffect(45), d.playSceneryMotion(67, 0); break;
    case 10: d.cueStream(51), d.spawnEffect(26), d.playSceneryMotion(66, 3); break;
    case 12:
      if (d.isBehind(0)) d.spawnEffect(28), d.spawnEffect(41), d.cueStream(54);
      else d.spawnEffect(29), d.spawnEffect(42), d.cueStream(56);
      d.playSceneryMotion(66, 6);
      break;
    default: break;
  }
  // Old judged and pass bits must go, or onMove could take an earlier result for this prompt's.
  setMask(d, 0xff, false);
}

void Collapse::cActActBtn::onEnd(Collapse& d) { d.setEventCamera(false, 0); }

// Waits until each player present has mDone set and, unless the computer plays him, a judged bit.
// If both failed, the later index stands: failed ends as 1, so action 4 leads to 19. At the last
// prompt it does not matter who missed, since a failure gives 20 when player 0 is behind and 21
// otherwise.
void Collapse::cActActBtn::onMove(Collapse& d) {
  if (!isHost()) return;
  killRunEffectsOnce(d);
  s32 failed = -1;
  for (s32 n = 0; n < kPlayerNum; ++n) {
    const uPlayer* p = playerOf(n);
    if (!p) continue;
    if (!d.mDone[n]) return;
    if (p->isComputerControlled()) continue;
    if (!d.isJudged(n)) return;
    if (!d.isPassed(n)) failed = n;
  }
  s32 result;
  if (mArg == 12) {
    result = failed == 0 || failed == 1 ? (d.isBehind(0) ? 20 : 21) : 13;
  } else {
    // Every leg's prompt shares the two failures.
    result = failed == 0 ? 18 : failed == 1 ? 19 : mArg + 1;
  }
  d.requestAction(result, 0, nullptr, -1, 0);
}

// ---- 5, 8, 11, 13, 14: the success cuts

void Collapse::cActSuccess::onStart(Collapse& d) {
  d.setEventCamera(true, 0);
  d.giveEvents(&cActPlSuccess::DTI);
  switch (mArg) {
    case 5: d.spawnEffect(24), d.playSceneryMotion(65, 1); break;
    case 8: d.spawnEffect(25), d.playSceneryMotion(67, 1); break;
    case 11: d.spawnEffect(27), d.playSceneryMotion(66, 4); break;
    case 13: d.spawnEffect(d.isBehind(0) ? 30 : 31); break;
    case 14: d.spawnEffect(43), d.spawnEffect(6), d.cueStream(65), d.playSceneryMotion(80, 17); break;
    default: break;
  }
  d.mbReady = 0;
}

void Collapse::cActSuccess::onEnd(Collapse& d) {
  d.mbReady = 0;
  d.setEventCamera(false, 0);
}

void Collapse::cActSuccess::onMove(Collapse& d) {
  killRunEffectsOnce(d);
  if (!d.mbReady || mStep[0]) return;
  mStep[0] = 1;
  // 5 and 8 go on to the next run leg, but 11 leads straight to the last prompt, 12, with no run
  // between. 13 and 14 are two cuts in a row before the goal.
  const s32 next = mArg == 5 ? 6 : mArg == 8 ? 9 : mArg == 11 ? 12 : mArg == 13 ? 14 : kActGoal;
  requestNext(d, next);
}

// ---- 16-21: the failures

void Collapse::cActFailed::onStart(Collapse& d) {
  d.giveEvents(&cActPlFailed::DTI);
  switch (mArg) {
    case 16: d.cueStream(45); break;
    case 17: d.cueStream(46); break;
    case 18: d.spawnEffect(38), d.cueStream(49); break;
    case 19: d.cueStream(50), d.spawnEffect(39); break;
    case 20: d.cueStream(57), d.spawnEffect(35); break;
    case 21: d.cueStream(59), d.spawnEffect(36); break;
    default: break;
  }
  // Even failures show player 0 and odd ones player 1: 18 looks at player 0, 19 at player 1.
  d.setEventCamera(true, mArg % 2 == 0 ? 0 : 1);
  d.mbReady = 0;
}

void Collapse::cActFailed::onEnd(Collapse& d) {
  d.setEventCamera(false, 0);
  d.mbReady = 0;
}

void Collapse::cActFailed::onMove(Collapse& d) { killRunEffectsOnce(d); }

// ---- 15: the goal

void Collapse::cActGoal::onStart(Collapse& d) {
  if (sInfoMan* info = sInfoMan::get()) info->setProgressNo(kProgressDone, true);
  if (sTransition* transition = sTransition::get()) transition->setFadeAlpha(0, kFadeValue);
  const cStartPosTable* table = cStartPosTable::get();
  const cStartPosTable::Record* start = table ? table->getRecord(kGoalStartGroup, kGoalStartArea, kGoalStartRow) : nullptr;
  for (s32 n = 0; n < kPlayerNum; ++n) {
    uPlayer* p = playerOf(n);
    if (!p) continue;
    p->playMotion(kGoalMotion, 0.0f, 0.0f, 1.0f, 1);
    // Both places come from the one start record. Without it the players stay where they are but
    // still change motion.
    if (start) {
      const bool partner = n == 1;
      p->setPosChecked(partner ? start->partnerPos() : ZeVector3(start->mPos.x, start->mPos.y, start->mPos.z));
      p->setAngleY(partner ? start->partnerYaw() : start->mAngle.y);
    }
    p->syncScrAdj();
  }
  mTimer = kGoalBlack;
}

// Counts the wait down, starts the fade, then on the next move frees the players. With steps of
// 1/60 s the 0.25 s wait takes about 15 moves. The return to action 0 is a local request because
// each machine runs this step itself.
void Collapse::cActGoal::onMove(Collapse& d) {
  if (mStep[0] == 0) {
    mTimer -= seconds(d);
    if (mTimer > 0.0f) return;
    if (sTransition* transition = sTransition::get()) transition->startFadeSeconds(kGoalBlack, s32(kFadeValue));
    mStep[0] = 1;
    return;
  }
  if (mStep[0] != 1) return;
  for (s32 n = 0; n < kPlayerNum; ++n)
    if (uPlayer* p = playerOf(n)) p->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
  setEventStatus(false);
  d.killRunEffects();
  mStep[0] = 2;
}
