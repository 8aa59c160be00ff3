// The boss cut of stage 301: its set-up, the six cuts, the end sequence and
// the cut events of the boss, the players and the pole props.
#include "game/object/collapse/uOma016.h"

#include "game/enemy/uEmKinds.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/stage/aStageScript.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sTransition.h"
#include "game/object/collapse/uOmCollapsePole.h"
#include "game/object/elevator/ElevatorActions.h"
#include "game/object/uOmCoopSwitch.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/effect/sNoxEffect.h"
#include "resource/rMotionList.h"

// Runs the final boss cut as a chain of actions on one director object, with matching events on
// the other units. The director finds the players and the boss, waits for both players in the
// zone, then steps through the cuts. At each cut it starts an event on the boss and the players,
// and the boss event's ready byte tells the running action when to go on. Cut 1 branches on the
// button presses kept as bits in the director's mPlayerMask. The flags mCutA, mCutB and mCutC, set
// along the successful path, open the fade and clean-up sequence in stepActionHook.
ZE_DTI_DEFINE(uOma016, uObjModel, 0, uOma016::kKindId)
ZE_DTI_DEFINE(uOma016::cOma016Action, cAction, 0, 0)
ZE_DTI_DEFINE(cOma016ActWait, uOma016::cOma016Action, 0, 0)
ZE_DTI_DEFINE(cOma016ActCut00, uOma016::cOma016Action, 0, 0)
ZE_DTI_DEFINE(cOma016ActCut01, uOma016::cOma016Action, 0, 0)
ZE_DTI_DEFINE(cOma016ActCut02, uOma016::cOma016Action, 0, 0)
ZE_DTI_DEFINE(cOma016ActCut03, uOma016::cOma016Action, 0, 0)
ZE_DTI_DEFINE(cOma016ActCut04, uOma016::cOma016Action, 0, 0)
ZE_DTI_DEFINE(cOma016ActCut05, uOma016::cOma016Action, 0, 0)
ZE_DTI_DEFINE(cOma016EmEvent, cEventAct, 0, 0)
ZE_DTI_DEFINE(cOma016PlEvent, cEventAct, 0, 0)
ZE_DTI_DEFINE(cOma016OmEvent, cEventAct, 0, 0)

using Cut = uOma016;

namespace {
constexpr f32 kPi = 3.14159265358979f;
// Has to stay defined above the row tables: they copy it while statics are initialised, which
// within one source file happens in order of definition.
const ZeVector3 kFacing(0.0f, kPi, 0.0f);
}  // namespace

const ZeVector3 Cut::kBossStart(592.892f, -1950.78f, 29820.64f);

// Indexed by cut number. The motions run on from 0x82 for cut 0 to 0x87 for cut 5, and row 1 hides
// the boss while its motion still plays, because the end of that motion closes the press window.
const Cut::CutRow Cut::kBossRow[kCutNum] = {
    {1, 0x82, {572.654f, -667.611f, 25809.5f}, kFacing, 43}, {0, 0x83, {594.168f, -516.063f, 25702.9f}, kFacing, -1},
    {1, 0x84, {584.505f, -435.393f, 25194.7f}, kFacing, 44}, {1, 0x85, {570.628f, -217.659f, 23755.5f}, kFacing, 45},
    {1, 0x86, {588.317f, -162.235f, 23645.2f}, kFacing, 47}, {1, 0x87, {586.136f, -324.997f, 24441.9f}, kFacing, 48},
};

// The first index is 1 for character byte 1 and 0 for any other value, the second is the cut. Both
// characters are hidden in cuts 0 and 4 but still get a motion there, since the event ends on it.
const Cut::CutRow Cut::kPlayerRow[2][kCutNum] = {
    {
        {0, 0xF0B, {519.645f, -448.379f, 24941.7f}, kFacing, -1},
        {1, 0xF0B, {519.645f, -448.379f, 24941.7f}, kFacing, -1},
        {1, 0xF0C, {531.368f, -153.608f, 24125.6f}, kFacing, -1},
        {1, 0xF0D, {494.407f, -153.608f, 23486.6f}, kFacing, 69},
        {0, 0x500, {700.091f, -148.632f, 23285.8f}, {0, 0, 0}, -1},
        {1, 0xF0F, {531.368f, -153.608f, 23866.0f}, kFacing, 71},
    },
    {
        {0, 0xF1F, {652.598f, -448.379f, 24859.1f}, kFacing, -1},
        {1, 0xF1F, {652.598f, -448.379f, 24859.1f}, kFacing, -1},
        {1, 0xF20, {629.617f, -153.608f, 24116.1f}, kFacing, -1},
        {1, 0xF21, {632.144f, -153.608f, 23552.7f}, kFacing, 70},
        {0, 0x500, {505.356f, -148.632f, 23285.8f}, {0, 0, 0}, -1},
        {1, 0xF23, {629.617f, -153.608f, 23886.5f}, kFacing, 72},
    },
};

namespace {

// getResourceCount returns a literal 2, so a row added here needs that number raised too.
constexpr uWork::ResourceRow kCutResources[2] = {
    {"pawn\\om\\oma016\\soft\\oma016", &rAreaHitShape::DTI},
    {"pawn\\em\\em44\\motion\\em4401", &rMotionList::DTI},
};

// The position of a row is the number passed to requestAction. Row 0 waits and cut c sits at c +
// 1, so action 3 plays cut 2 and action 6 plays cut 5, the failure cut. Reordering rows would
// break the bare numbers in the requests below.
const uPawn::ActionRow kCutRows[Cut::kActNum] = {
    {&cOma016ActWait::DTI, 0},  {&cOma016ActCut00::DTI, 0}, {&cOma016ActCut01::DTI, 0}, {&cOma016ActCut02::DTI, 0},
    {&cOma016ActCut03::DTI, 0}, {&cOma016ActCut04::DTI, 0}, {&cOma016ActCut05::DTI, 0},
};

constexpr u32 kBossEffectKind = 3, kBossEffectId = 0x44;
constexpr u32 kPlayerEventMotionList = 15;
constexpr u32 kPoleMotion[2][2] = {{101, 102}, {104, 105}};  // [pole 81][first, second]
constexpr u32 kPoleEffect[2] = {64, 65};
constexpr u8 kBossDeadMark = 0x80;
constexpr f32 kFadeSeconds = 0.25f, kFadeValue = 32.0f;

bool isHost() { return omelevatoract::isHost(); }
bool isDemo() { return sPlayer::isDemoPlayRunning(); }
cGameSys* gameSys() { return sInfoMan::env().mpGameSys; }

// A unit's hit set, stage-collision adjuster and push-out set off, or back on.
void skipCollision(uPawn& unit, bool skip) {
  unit.mHit.mSleep = skip;
  // This switch has the opposite sense to the other two: true turns the adjustment on, hence the
  // negation.
  unit.setStageAdjust(!skip);
  unit.mObjAdj.setAllSkip(skip);
}

void place(uCoord& unit, const Cut::CutRow& row) {
  unit.setPosChecked(row.mPos);
  unit.setAngle(row.mAngle);
}

bool motionEnded(const uModel& m) { return (m.mMotion[0].mState & uModel::Motion::kStateReachedEnd) != 0; }

void setEventStatus(bool on) {
  cNoxMainState* main = cNoxMainState::get();
  if (!main) return;
  if (on) main->setStatusFlag(0x200);
  else main->clearStatusFlag(0x200);
}

}  // namespace

// ---- The director

Cut::uOma016() = default;
// A virtual call from a destructor resolves to this class, so this runs Cut::preDelete even if the
// object is destroyed through a base pointer.
Cut::~uOma016() { preDelete(); }

const uWork::ResourceRow* Cut::getResourceTable() { return kCutResources; }
const uPawn::ActionRow* Cut::getActionTable() { return kCutRows; }

void Cut::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  skipCollision(*this, true);
  // Both boss parts stay disabled until setupObject finds a living boss and turns them on.
  if (aStageBase* stage = aStageBase::getCurrent()) {
    stage->setCollisionPartEnable(0, kBossPart, false);
    stage->setCollisionPartEnable(0, kBossPartTop, false);
  }
}

void Cut::preDelete() {
  clearActions();
  removeZone(mpZone);
  // Cleared because preDelete also runs from the destructor, and a second pass must not hand over
  // the old zone again.
  mpZone = nullptr;
  // The prompts are registered with this object as owner and its static callback, so none may
  // outlive it, even when the object goes away in the middle of cut 1.
  for (cOmPromptRef& prompt : mPrompt) prompt.remove();
}

void Cut::moveObject() { moveRoutine(); }

bool Cut::isBossAlive() const {
  const uEm44* boss = getBoss();
  return boss && boss->mLife > 0;
}

// Needs mBoss to be set already, and does nothing without a stage or a boss. Only z is shifted:
// with the boss at kBossStart, z 29820.64 gives a part at 29600.64.
void Cut::placeBossPart(bool reset) const {
  aStageBase* stage = aStageBase::getCurrent();
  const uEm44* boss = getBoss();
  if (!stage || !boss) return;
  ZeMatrix at;
  at.m[3] = ZeVector4(boss->mPos.x, boss->mPos.y, boss->mPos.z - kBossPartBack, 1.0f);
  stage->setCollisionPartState(0, kBossPart, &at, reset);
}

// Returns false until stage and progress match, and changes nothing before that point. A living
// boss is not a condition for success: without one the wait action simply never starts the cut, as
// isBossAlive stays false.
bool Cut::setupObject() {
  sInfoMan* info = sInfoMan::get();
  if (!info) return false;
  if (info->getLiveGameInfo().mProgress.mStage != kStage || sInfoMan::getLiveProgress() != kProgressCut) return false;
  s32 filled = 0;
  // Fills mPlayer without gaps from four slots, stopping at two. Players in slots 0 and 2, for
  // example, become mPlayer[0] and mPlayer[1].
  for (s32 slot = 0; slot < 4 && filled < 2; ++slot)
    if (uPlayer* p = sPlayer::get() ? sPlayer::get()->getPlayer(slot) : nullptr) mPlayer[filled++] = p;
  if (sEnemy* enemies = sEnemy::get())
    for (s32 i = 0; i < enemies->getWorkNum(); ++i) {
      uNoxModel* unit = enemies->getWork(i);
      uEm44* boss = unit ? unit->castTo<uEm44>() : nullptr;
      // Dead bosses and units of other classes are passed over, so the first living uEm44 is taken
      // and the loop ends there.
      if (!boss || boss->mLife <= 0) continue;
      // Stored before placeBossPart is called, which reads the boss back through getBoss.
      mBoss = boss;
      skipCollision(*boss, true);
      boss->setPosChecked(kBossStart);
      boss->setAngle(kFacing);
      boss->syncScrAdj();
      boss->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
      if (boss->mpThink) boss->mpThink->resetThink();
      // The part is moved to the boss's new position first and enabled after that, so it is not
      // switched on at its old place.
      placeBossPart(true);
      if (aStageBase* stage = aStageBase::getCurrent()) {
        stage->setCollisionPartEnable(0, kBossPart, true);
        stage->setCollisionPartEnable(0, kBossPartTop, true);
      }
      break;
    }
  if (AreaHitShape* shape = getAreaShape(0)) mpZone = setZoneFromShape(mpZone, shape, kZoneFlags, kZoneFlags);
  setRoutine(kRoutineMain, 1);
  requestAction(0, kNetFlagLocal, nullptr, -1, 0);
  return true;
}

void Cut::startMain() {
  stepAction();
  // setupObject left the routine at phase 1. Moving on to 2 makes this a one-time step, and
  // clearing mEndStep readies the end sequence.
  setRoutine(kRoutineMain, 2);
  mEndStep = 0;
}

void Cut::stepActionHook() {
  stepAction();
  // All three flags are needed. Cut 0 sets mCutA and cut 4 sets the other two, while the failure
  // cut sets mCutB but writes 0 to mCutC, so a failed press never gets past this line.
  if (!mCutA || !mCutB || !mCutC) return;
  sTransition* transition = sTransition::get();
  switch (mEndStep) {
    case 0:
      setEventStatus(false);
      if (transition) transition->startFadeOut(kFadeSeconds, s32(kFadeValue));
      mEndStep = 1;
      break;
    case 1: {
      // Holds the sequence until the fade-out has run down, so the boss's removal and the return
      // of the players happen behind it. With no transition object the step goes straight on.
      if (transition && transition->getRemaining() > 0) break;
      if (uEm44* boss = getBoss()) {
        boss->mbObjAdjSwitch = 0;
        boss->mObjAdj.setAllSkip(true);
        boss->setLife(0);
        // This is the boss's own mPlayerMask, not the director's, whose bit 0x80 is the judged bit
        // of slot 3.
        boss->mPlayerMask = u8(boss->mPlayerMask | kBossDeadMark);
      }
      // Undoes what the player events did: drawing, which cut 4 left off, the held flag from
      // givePlayerEvents, and the collision switched off by skipCollision. Action 0 then replaces
      // the event action.
      for (s32 n = 0; n < 2; ++n) {
        uPlayer* p = getPlayer(n);
        if (!p) continue;
        p->setDrawEnable(true);
        p->mEventState &= ~uPlayer::kEventHeld;
        skipCollision(*p, false);
        p->syncScrAdj();
        p->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
      }
      // Matches the pushViewState at the start of cut 0. The two must stay paired, one push and
      // one pop per successful run.
      if (sNoxCamera* cameras = sNoxCamera::get()) cameras->popViewState();
      mEndStep = 2;
      break;
    }
    case 2:
      if (transition) transition->startFadeSeconds(kFadeSeconds, s32(kFadeValue));
      // Step 3 has no case of its own, so the sequence rests there and runs once.
      mEndStep = 3;
      break;
    default: break;
  }
}

void Cut::setMask(u8 bits, bool on) {
  if (sObjModel* objects = sObjModel::get()) {
    if (on) objects->setUnitFlag(this, bits);
    else objects->clearUnitFlag(this, bits);
  } else {
    // Without the object manager the byte is changed directly. Setting 0x22 on 0x11 gives 0x33,
    // and clearing 0x20 from that gives 0x13.
    mPlayerMask = on ? u8(mPlayerMask | bits) : u8(mPlayerMask & ~bits);
  }
}

void Cut::onButtonPress(cUnit* owner, s32 slot, s32, s32, f32) {
  Cut* d = owner ? owner->castTo<Cut>() : nullptr;
  const sPlayer* players = sPlayer::get();
  // Slots 0 to 3 are accepted because the mask has four pass bits below four judged bits.
  if (!d || slot < 0 || slot > 3 || !players || !players->isPlayerActive(slot)) return;
  // A press sets both bits together: slot 1 gives 0x02 | 0x20 = 0x22. A miss is stored as the
  // judged bit alone, 0x20, which is how the two outcomes are told apart.
  d->setMask(u8(passBit(slot) | judgedBit(slot)), true);
  d->sendObjType4(slot, true);
}

bool Cut::isJudged(s32 n) const {
  // During demo play nobody presses, so every player counts as judged, and isPassed answers the
  // same way.
  if (isDemo()) return true;
  return n >= 0 && n < 4 && (mPlayerMask & judgedBit(n)) != 0;
}

bool Cut::isPassed(s32 n) const {
  if (isDemo()) return true;
  if (n < 0 || n > 1) return false;
  const uPlayer* p = sPlayer::get() ? sPlayer::get()->getPlayer(n) : nullptr;
  // A computer-controlled player passes without any bit being set.
  if (p && p->isComputerControlled()) return true;
  // The pass bit counts only next to the judged bit, so one left over from earlier means nothing
  // once cut 1 has cleared the judged bit.
  return isJudged(n) && (mPlayerMask & passBit(n)) != 0;
}

void Cut::giveBossEvent(s32 c) {
  uEm44* boss = getBoss();
  if (!boss) return;
  // Cleared before the event starts. Otherwise the byte left at 1 by the previous cut would end
  // the new one on its first frame.
  boss->mbReady = 0;
  boss->startEventAction(&cOma016EmEvent::DTI, this, c, 0);
}

void Cut::givePlayerEvents(s32 c) {
  for (s32 n = 0; n < 2; ++n) {
    uPlayer* p = getPlayer(n);
    if (!p) continue;
    mPlayerReady[n] = 0;
    p->startEventAction(&cOma016PlEvent::DTI, this, c, 0);
    // Set again at each cut and released only in step 1 of the end sequence, so players stay held
    // between cuts.
    p->mEventState |= uPlayer::kEventHeld;
  }
}

// ---- The actions

Cut* Cut::cOma016Action::getDirector() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<Cut>() : nullptr;
}

void Cut::cOma016Action::start() {
  for (u8& b : mStep) b = 0;
  Cut* d = getDirector();
  if (!d) return;
  // The step bytes and the ready byte are reset before onStart, so each action begins with fresh
  // latches and onStart may set its own values.
  d->mbReady = 0;
  onStart(*d);
}

void Cut::cOma016Action::move() {
  if (Cut* d = getDirector()) onMove(*d);
}

void Cut::cOma016Action::end() {
  if (Cut* d = getDirector()) onEnd(*d);
}

namespace {
// The boss's ready byte, once: true the first frame it reads set.
bool bossReadyOnce(const Cut& d, u8& seen) {
  const uEm44* boss = d.getBoss();
  // The seen byte is the calling action's mStep[0]. mbReady stays at 1 after the boss's motion
  // ends, so without this latch the action would request the next cut again on every frame it
  // still runs.
  if (seen || !boss || !boss->mbReady) return false;
  seen = 1;
  return true;
}
}  // namespace

void cOma016ActWait::onMove(Cut& d) {
  // Done on all machines and before the host check, so the part keeps following the boss while it
  // walks about.
  d.placeBossPart(false);
  if (!isHost() || !d.isBossAlive()) return;
  const uPlayer* p0 = d.getPlayer(0);
  const uPlayer* p1 = d.getPlayer(1);
  if (!p0 || !p1 || p0->isDead() || p1->isDead()) return;
  // Both low bits of the zone result are required: 1 or 2 alone is not enough, 3 is.
  if (!d.mpZone || (d.mpZone->mResult & 3u) != 3u) return;
  // Decisions taken by the host alone pass 0 as flags, while hand-overs that each machine reaches
  // through its own boss motion pass kNetFlagLocal. Keep to that split when adding a request.
  d.requestAction(1, 0, nullptr, -1, 0);
  d.getBoss()->mbCutEntered = 1;
}

void cOma016ActCut00::onStart(Cut& d) {
  if (aStageBase* stage = aStageBase::getCurrent()) stage->setCollisionPartEnable(0, Cut::kBossPart, false);
  // First of the three flags that stepActionHook checks. It stays set for the rest of the run.
  d.mCutA = 1;
  setEventStatus(true);
  if (sNoxCamera* cameras = sNoxCamera::get()) {
    // Saved before the scene state and layout change, so that the pop in the end sequence brings
    // back the view from before the cut.
    cameras->pushViewState();
    if (cGameSys* sys = gameSys()) sys->setSceneState(7, true);
    cameras->updateViewLayout();
    cameras->updateViewLayout();
  }
  d.giveBossEvent(0);
  if (uEm44* boss = d.getBoss()) {
    boss->mbCutEntered = 1;
    boss->mbEventByte2 = 0;
  }
  d.givePlayerEvents(0);
  for (s32 n = 0; n < 2; ++n)
    if (uPlayer* p = d.getPlayer(n); p && p->mpOpeWepSlot) p->mpOpeWepSlot->reset();
}

void cOma016ActCut00::onMove(Cut& d) {
  if (bossReadyOnce(d, mStep[0])) d.requestAction(2, uPawn::kNetFlagLocal, nullptr, -1, 0);
}

void cOma016ActCut01::onStart(Cut& d) {
  d.giveBossEvent(1);
  for (s32 n = 0; n < 2; ++n) {
    // Clears an earlier verdict before the prompt goes up, also for an absent player. Clearing the
    // judged bit is enough, since isPassed ignores a pass bit without it.
    d.setMask(Cut::judgedBit(n), false);
    uPlayer* p = d.getPlayer(n);
    if (!p) continue;
    if (sActionButton* buttons = sActionButton::get())
      d.mPrompt[n].set(buttons->entry(&d, 0, n, Cut::kPromptKind, 0, Cut::kPromptText, Cut::kPromptButton,
                                      Cut::kPromptTiming, nullptr, nullptr, 0, nullptr, -1, &Cut::onButtonPress, 0, 0,
                                      0.0f, nullptr, 0));
    // From here on this is givePlayerEvents for cut 1, written out so that each player's prompt
    // and event are started in the same pass.
    d.mPlayerReady[n] = 0;
    p->startEventAction(&cOma016PlEvent::DTI, &d, 1, 0);
    p->mEventState |= uPlayer::kEventHeld;
  }
}

void cOma016ActCut01::onMove(Cut& d) {
  for (s32 n = 0; n < 2; ++n) {
    cActionButton* prompt = d.mPrompt[n].get();
    if (!prompt) continue;
    // Offered frame by frame until the player is judged. The prompt system
    // works its active byte out of the enable byte at each update, so the
    // enable byte is what keeps the prompt up (registered off, it shows
    // from the first frame of this move on).
    if (d.isJudged(n)) prompt->mEnable = prompt->mActive = 0;
    else prompt->mEnable = 1;
  }
  const uEm44* boss = d.getBoss();
  // The end of the boss's motion is the deadline. Until then the frame only keeps the prompts up
  // to date.
  if (!boss || !boss->mbReady) return;
  const cGameSys* sys = gameSys();
  // Each machine judges only its own players. One who has not pressed by now gets the judged bit
  // without the pass bit and is reported as false.
  for (s32 n = 0; n < 2; ++n)
    if (sys && sys->isLocalSlot(n) && !d.isJudged(n)) {
      d.setMask(Cut::judgedBit(n), true);
      d.setMask(Cut::passBit(n), false);
      d.sendObjType4(n, false);
    }
  if (!isHost()) return;
  for (s32 n = 0; n < 2; ++n) {
    if (sys && sys->isComputerSlot(n)) continue;
    // A human player on another machine may not be judged yet, so the host returns and looks again
    // next frame.
    if (!d.isJudged(n)) return;
    const uPlayer* p = d.getPlayer(n);
    // Slots are checked in order, so a miss by player 0 leads to action 6 without waiting for
    // player 1. A missing player counts as a miss.
    if (!p || (!p->isComputerControlled() && !d.isPassed(n))) {
      d.requestAction(6, 0, nullptr, -1, 0);
      return;
    }
  }
  d.requestAction(3, 0, nullptr, -1, 0);
}

void cOma016ActCut01::onEnd(Cut& d) {
  // Runs for both outcomes, so no prompt is carried into cut 2 or the failure cut.
  for (cOmPromptRef& prompt : d.mPrompt) prompt.remove();
}

void cOma016ActCut02::onStart(Cut& d) {
  mTimer = Cut::kKilledFrames;
  d.giveBossEvent(2);
  d.givePlayerEvents(2);
  if (sNoxEffect* effects = sNoxEffect::get()) {
    sNoxEffect::EffectKey key;
    key.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindStage;
    key.mWord[sNoxEffect::EffectKey::kIdLow] = u32(Cut::kStage);
    key.mWord[sNoxEffect::EffectKey::kNo] = 66;
    effects->spawnById(key, ZeVector3(0, 0, 0));
  }
}

void cOma016ActCut02::onMove(Cut& d) {
  if (!d.getBoss()) return;
  // The timer stops at exactly 0, which keeps this block from running again, so the progress
  // changes once. With a delta of 1 per step, 30 falls to 0 on the thirtieth step. At progress
  // 6296 setupObject would no longer succeed.
  if (mTimer > 0.0f) {
    mTimer -= d.getDeltaTime();
    if (mTimer <= 0.0f) {
      mTimer = 0.0f;
      if (sInfoMan* info = sInfoMan::get()) info->setProgressNo(Cut::kProgressKilled, false);
    }
  }
  if (bossReadyOnce(d, mStep[0])) d.requestAction(4, uPawn::kNetFlagLocal, nullptr, -1, 0);
}

void cOma016ActCut03::onStart(Cut& d) {
  d.giveBossEvent(3);
  d.givePlayerEvents(3);
}

void cOma016ActCut03::onMove(Cut& d) {
  if (bossReadyOnce(d, mStep[0])) d.requestAction(5, uPawn::kNetFlagLocal, nullptr, -1, 0);
}

void cOma016ActCut04::onStart(Cut& d) {
  d.giveBossEvent(4);
  // Recorded here while the boss still has its life, which drops to 0 only later, behind the fade.
  if (aGame* game = aGame::get(); game && d.getBoss()) game->recordEnemyKillByPlayer(d.getBoss(), -1, -1);
  d.givePlayerEvents(4);
  for (s32 no : {Cut::kPoleB, Cut::kPoleA}) {
    uNoxModel* unit = aStageScript::findObject(2, 0, no);
    // The class check above is what permits this cast: findObject returns a plain uNoxModel, and
    // an object of another class under that number is left alone.
    if (unit && unit->isClassOrKind(&uOm08e6::DTI))
      static_cast<uPawn*>(unit)->startEventAction(&cOma016OmEvent::DTI, &d, 0, 0);
  }
}

void cOma016ActCut04::onMove(Cut& d) {
  if (!bossReadyOnce(d, mStep[0])) return;
  d.mCutB = 1;
  if (aStageBase* stage = aStageBase::getCurrent()) {
    // The stage collision is switched over before mCutC completes the set of flags that lets the
    // end sequence begin.
    stage->setCollisionPartEnable(0, 18, true);
    stage->setCollisionPartEnable(1, 19, false);
    stage->setCollisionPartEnable(1, 20, true);
  }
  d.mCutC = 1;
}

void cOma016ActCut05::onStart(Cut& d) {
  d.giveBossEvent(5);
  d.givePlayerEvents(5);
  mTimer = Cut::kFailFrames;
}

void cOma016ActCut05::onMove(Cut& d) {
  // After the deaths the action stays current but does nothing more, so dieInstantly is not called
  // again.
  if (mStep[0]) return;
  mTimer -= d.getDeltaTime();
  if (mTimer > 0.0f) return;
  mStep[0] = 1;
  // Both die, not only the one who missed.
  for (s32 n = 0; n < 2; ++n)
    if (uPlayer* p = d.getPlayer(n)) {
      p->setKiller(nullptr);
      p->dieInstantly();
    }
  d.mCutB = 1;
  // Keeps the end sequence shut, so the failure path neither fades nor gives control back.
  d.mCutC = 0;
}

// ---- The events

uEm44* cOma016EmEvent::getBoss() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uEm44>() : nullptr;
}

void cOma016EmEvent::start() {
  cEventAct::start();
  uEm44* boss = getBoss();
  // The cut number indexes the row tables, so anything outside 0 to 5 leaves the unit untouched.
  if (mState == kStateAborted || !boss || mArg < 0 || mArg >= Cut::kCutNum) return;
  const Cut::CutRow& row = Cut::kBossRow[mArg];
  boss->mbEventFlag = 1;
  skipCollision(*boss, true);
  boss->setDrawEnable(row.mVisible != 0);
  place(*boss, row);
  boss->resetEventPose();
  // Chain movement is off while the boss jumps to its new place and pose. eventMove turns it back
  // on.
  boss->setChainMove(false);
  boss->mbEventByte2 = 0;
  boss->resetTargets();
  boss->setNeckEvent();
  boss->playMotion(u32(row.mMotion), 0.0f, 0.0f, 1.0f, 0x44);
  if (sNoxEffect* effects = sNoxEffect::get(); effects && row.mEffect >= 0) {
    sNoxEffect::EffectKey key;
    key.mWord[sNoxEffect::EffectKey::kKind] = kBossEffectKind;
    key.mWord[sNoxEffect::EffectKey::kIdLow] = kBossEffectId;
    key.mWord[sNoxEffect::EffectKey::kNo] = u32(row.mEffect);
    effects->spawnOnUnit(key, boss, -1);
  }
}

s32 cOma016EmEvent::eventMove() {
  uEm44* boss = getBoss();
  if (mState == kStateAborted || !boss) return kStateAborted;
  switch (mStep[0]) {
    // Lets one call pass before the chains are switched on and reset in the next, so they restart
    // from the new pose instead of swinging over from the old position. The end of the motion is
    // therefore first tested on the third call.
    case 0: mStep[0] = 1; break;
    case 1:
      boss->setChainMove(true);
      boss->resetChain();
      mStep[0] = 2;
      break;
    default: {
      // For cut 4 a motion of 200 frames would count as ended once the frame passes 184.85.
      const uModel::Motion& m = boss->mMotion[0];
      // Cut 4 hands over a little before its motion's end.
      if ((mArg == 4 && m.mFrameMax - m.mFrame < 15.15f) || motionEnded(*boss)) {
        // The only signal back to the director: bossReadyOnce and cut 1 poll this byte.
        boss->mbReady = 1;
        return kStateFinished;
      }
      break;
    }
  }
  return kStateRunning;
}

uPlayer* cOma016PlEvent::getPlayer() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uPlayer>() : nullptr;
}

Cut* cOma016PlEvent::getDirector() const {
  cUnit* partner = getPartner();
  return partner ? partner->castTo<Cut>() : nullptr;
}

void cOma016PlEvent::start() {
  cEventAct::start();
  uPlayer* p = getPlayer();
  Cut* d = getDirector();
  if (mState == kStateAborted || !p || !d || mArg < 0 || mArg >= Cut::kCutNum) return;
  p->stopForEvent(1, 0, 1);
  p->resetLayerWeights();
  // The list comes from the director and is set before playMotion, so the motion number is looked
  // up with it in place.
  p->setMotionList(d->mpMotionList[0], kPlayerEventMotionList);
  skipCollision(*p, true);
  // Chosen by character and not by player index, so each character gets its own marks and motions
  // whichever slot it is played from.
  const Cut::CutRow& row = Cut::kPlayerRow[p->mCharacterByte == 1 ? 1 : 0][mArg];
  p->setDrawEnable(row.mVisible != 0);
  place(*p, row);
  p->pushViewFadeMode(1);
  p->playMotion(u32(row.mMotion), 0.0f, 0.0f, 1.0f, 0x44);
  p->setWeaponDraw(0, 0, 1);
  if (row.mEffect >= 0) uOmCoopSwitch_S301::spawnStageEffect(u32(row.mEffect), p);
}

s32 cOma016PlEvent::eventMove() {
  uPlayer* p = getPlayer();
  Cut* d = getDirector();
  if (mState == kStateAborted || !p || !d) return kStateAborted;
  if (mbFinished) return kStateFinished;
  if (!motionEnded(*p)) return mState;
  // Finds which of the director's two players this is. One that is neither gives -1 and finishes
  // without marking a ready byte.
  const s32 n = p == d->getPlayer(0) ? 0 : p == d->getPlayer(1) ? 1 : -1;
  if (n >= 0) d->mPlayerReady[n] = 1;
  mbFinished = 1;
  return kStateFinished;
}

void cOma016PlEvent::end() {
  cEventAct::end();
  // Pairs with the pushViewFadeMode in start, so each cut's event takes back its own entry.
  if (uPlayer* p = getPlayer()) p->popViewFadeMode();
}

uNoxModel* cOma016OmEvent::getPole() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOm08e6>() : nullptr;
}

void cOma016OmEvent::start() {
  cEventAct::start();
  uNoxModel* pole = getPole();
  if (mState == kStateAborted || !pole) return;
  // Pole 81 picks index 1, so motions 104 and 105 with effect 65. Pole 82 picks index 0, so
  // motions 101 and 102 with effect 64.
  const u32 which = pole->mSetNo == Cut::kPoleA ? 1 : 0;
  pole->setMotionLayer0(kPoleMotion[which][0], 0.0f, 0.0f, 1.0f, 4);
  uOmCoopSwitch_S301::spawnStageEffect(kPoleEffect[which], pole);
}

s32 cOma016OmEvent::eventMove() {
  // getPole has already checked for uOm08e6, so this cast relies on that class deriving from
  // uOmCollapsePole.
  auto* pole = static_cast<uOmCollapsePole*>(getPole());
  if (mState == kStateAborted || !pole) return kStateAborted;
  const u32 which = pole->mSetNo == Cut::kPoleA ? 1 : 0;
  // Two motions play back to back: the end of the first starts the second, and only the end of the
  // second sets the pole's ready byte and finishes the event.
  if (mStep[0] == 0) {
    if (motionEnded(*pole)) {
      pole->setMotionLayer0(kPoleMotion[which][1], 0.0f, 0.0f, 1.0f, 4);
      mStep[0] = 1;
    }
  } else if (motionEnded(*pole)) {
    pole->mbReady = 1;
    return kStateFinished;
  }
  return kStateRunning;
}
