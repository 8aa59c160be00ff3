// The player's life: damage scaled by the game mode, the three life setters
// with the down-state rules, the per-frame life step (down timer, struggle,
// timers), the death choices and the revive check. Life 1 is the down state:
// the player crawls until helped up or until its down time runs out.
#include <algorithm>
#include <cmath>

#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/net/cNetPlayer.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/hit/cHit.h"
#include "game/pawn/player/action/cPlAction.h"
#include "game/pawn/player/cPadEx.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWp.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/camera/uCameraCtrl.h"

namespace pllife {
constexpr s32 kNoDownCharacter = 4;
// A hit of 100 points taken while down costs 6 seconds of down time.
constexpr f32 kDownTimeCost = 0.06f;      // seconds of down time per point taken while down
constexpr f32 kDownInvincibility = 2.0f;  // outside versus play
constexpr f32 kDownCameraDelay = 1.0f;
// Indexed by the difficulty in getDyingTime; a value outside 0 to 3 falls back to entry 1.
constexpr f32 kDyingTime[4] = {30.0f, 15.0f, 15.0f, 3.0f};
// Indexed by the falls counted so far: 13 seconds for the first, 6 for the second, 2 from the
// third on.
constexpr f32 kLoneDownTime[3] = {13.0f, 6.0f, 2.0f};  // versus and score attack without a partner
// Step times gain is what one struggling step adds to the down timer: about 0.43 seconds for a
// human, about 0.017 for a computer player.
constexpr f32 kStruggleStep = 0.0333f, kStruggleGain = 13.0f, kPartnerStruggleGain = 0.5f;
constexpr u32 kStateLifeFell = 0x1, kStateLifeRose = 0x2, kStateKilled = 0x80000000u;
constexpr u32 kStateLockedToObject = 0x4000, kStateRidingBoat = 0x20, kStateOnFire = 0x10, kStateLeaving = 0x40000000;
constexpr u32 kStatusDeadBit = 0x2;  // uPlayer holds kStatusHeld, kStatusLying and kStatusHelp
constexpr u32 kStatusNoTimeout = 0x200000;
constexpr u32 kStateCliff = 0x10000;
constexpr u32 kMainStop = 0x80000000u, kMainNoStruggle = 0x20000000;
constexpr u32 kPlFlagNoStruggle = 0x4;
// Bit 0x1 of the player system's flag word is its own; every damage clears it.
constexpr u32 kPlayerFlagSystem = 0x1;
constexpr s32 kActCliffFirst = 123, kActCliffLast = 128, kActSyokeiLie = 155;
constexpr s32 kActDieHalloranBlow = 165;  // the death of a hit with Attribute3 0x1
constexpr s32 kRankDown = 2, kRankDeath = 0;

s32 playMode() {
  // Without a game system the campaign rules apply.
  const cGameSys* gs = sInfoMan::env().mpGameSys;
  return gs ? gs->mPlayMode : cGameSys::kModeStory;
}
bool isVersusOrScoreAttack() {
  const s32 mode = playMode();
  return mode == cGameSys::kModeVersus || mode == cGameSys::kModeSkirm;
}
u32 mainStatus() {
  const cNoxMainState* main = cNoxMainState::get();
  return main ? main->getStatusFlag() : 0;
}
u32 playerFlags() {
  const sPlayer* players = sPlayer::get();
  return players ? players->mFlag : 0;
}
void clearPlayerFlags(u32 bits) {
  if (sPlayer* players = sPlayer::get()) players->clearFlagLocked(bits);
}
void rankEvent(s32 slot, s32 kind) {
  if (aGame* game = aGame::get()) game->addRankEvent(slot, kind);
}
bool isCampaignPlay() { return playMode() == cGameSys::kModeStory; }
// A co-op session with a third member plays by some of the versus rules.
bool hasThirdMember() {
  const cGameSys* gs = sInfoMan::env().mpGameSys;
  return gs && gs->getMember(2) != 0;
}
void flushCameras() {
  if (sNoxCamera* cameras = sNoxCamera::get()) cameras->flushPendingCameras();
}
void recordDeathKind(s32 slot) {
  if (aGame* game = aGame::get()) game->recordPlayerDeath(slot);
}
}  // namespace pllife

using namespace pllife;

// Bits 8 to 23 of the kind hold the character and the low byte the costume, so 0x0305 is character
// 3 in costume 5.
u32 uPlayer::getCharacterId() const { return (getKindId() >> 8) & 0xffff; }

// Outside the campaign a player without a partner always has the middle time.
f32 uPlayer::getDyingTime() const {
  if (!isCampaignPlay() && !getPartner(1)) return kDyingTime[1];
  sInfoMan* info = sInfoMan::get();
  const s32 difficulty = info ? info->getLiveGameInfo().mProgress.mDifficulty : 1;
  return kDyingTime[difficulty >= 0 && difficulty < 4 ? difficulty : 1];
}

// ---- Escape rate and damage reception

void uPlayer::updateEscapeRate() {
  constexpr s32 kLevel[5] = {1, 3, 5, 7, 100};
  constexpr f32 kRate[5] = {6.5f, 5.0f, 4.0f, 3.0f, 2.0f};
  aGame* game = aGame::get();
  const s32 level = game ? game->getPlayerLevel(mPlayerNo) : 0;
  // The rate falls as the level rises, and the first limit not below the level wins: level 4
  // passes 1 and 3, stops at 5 and gets 4.0. A level above 100 keeps the last rate set here.
  mEscapeRate = kRate[4];
  for (s32 i = 0; i < 5; ++i)
    if (level <= kLevel[i]) {
      mEscapeRate = kRate[i];
      break;
    }
}

// Puts the player in one of three states: hits on, reaction only, or hits off. In reaction only
// the damage nodes stay on, so hits still reach reactToHit, but mbHitEnable is 0 and the status
// bit makes the versus rules hold back their effect.
void uPlayer::setHitEnable(s32 on, s32 reactionOnly) {
  constexpr u32 kPlFlagHitsOff = 0x10, kPlFlagHitsOn = 0x20;
  constexpr u32 kAllNodes = ~0u;
  bool enable = on != 0;
  // The two flags override the caller. The on flag is tested last, so it wins when both are set,
  // and the off flag also blocks the reaction-only state below.
  if (mPlFlag & kPlFlagHitsOff) enable = false;
  if (mPlFlag & kPlFlagHitsOn) enable = true;
  if (enable) {
    mStatus &= ~kStatusReactionOnly;
    mHit.enableAllDamageNodes(true, kAllNodes, 0);
  } else if (reactionOnly && !(mPlFlag & kPlFlagHitsOff)) {
    mStatus |= kStatusReactionOnly;
    mHit.enableAllDamageNodes(true, kAllNodes, 0);
  } else {
    mStatus &= ~kStatusReactionOnly;
    mHit.enableAllDamageNodes(false, kAllNodes, 0);
  }
  mbHitEnable = u8(enable);
  mHit.setNodeValues(mHitPassMask[0], mHitPassMask[1]);
}

// ---- Damage and the setters

bool uPlayer::damage(s32 points, f32 timer) {
  if (isNetworkControlled()) return false;
  // reactToHit sets this around versus hits, whose points come final from the rule table and must
  // not be cut again.
  if (!mbNoScaling) {
    if (aGame* game = aGame::get()) points = game->scaleDamageToPlayer(mPlayerNo, points);
    const cGameSys* gs = sInfoMan::env().mpGameSys;
    const s32 share = gs && gs->isVersusSurvivor() ? 50 : isVersusOrScoreAttack() ? 70 : 100;
    if (share != 100) {
      const bool positive = points > 0;
      // Integer division rounds down, so 35 points at 70 percent become 24. One point would become
      // 0, so a hit that had points keeps at least 1; zero or negative points are left as they
      // are.
      points = points * share / 100;
      if (positive && points < 1) points = 1;
    }
  }
  const bool dead = uPawn::damage(points, timer);
  clearPlayerFlags(kPlayerFlagSystem);
  return dead;
}

// Life 0 set here is a real death. The killed bit goes up first and keeps onLifeChanged from
// running, since goDown would otherwise lift the life back to 1. The bit is not cleared here, so
// while it stands a later setLife also bypasses the down rules.
void uPlayer::setLife(s32 n) {
  const s32 old = mLife;
  if (n == 0) mState |= kStateKilled;
  uPawn::setLife(n);
  if (!(mState & kStateKilled)) onLifeChanged(old - mLife, old);
}

void uPlayer::addLife(s32 n) {
  const s32 old = mLife;
  uPawn::addLife(n);
  // The difference is negative when life rises. The flags are marked after this call, because the
  // down rules may still change the life.
  onLifeChanged(old - mLife, old);
  markLifeChange(old);
}

void uPlayer::subLife(s32 n) {
  const s32 old = mLife;
  uPawn::subLife(n);
  // Passes the points asked for rather than the life actually lost, so a hit on a player at life 1
  // is charged in full to his down timer.
  onLifeChanged(n, old);
  markLifeChange(old);
}

void uPlayer::markLifeChange(s32 old) {
  if (mLife < old) mState |= kStateLifeFell;
  if (mLife > old) mState |= kStateLifeRose;
}

// Sets the life to n, capped at the maximum. It can also raise it: the down rules use it to bring
// 0 up to 1 or 2 up to 3.
void uPlayer::clampLifeTo(s32 n) { mLife = s16(std::min(n, s32(mLifeMax))); }

// Applies the down rules after the pawn has changed the life; old is the life before. The order
// matters: the life is first corrected, then the cases of getting up, staying down and newly
// falling are told apart by old and the corrected life.
void uPlayer::onLifeChanged(s32 delta, s32 old) {
  refreshPartnerLinks();
  clearPlayerFlags(sPlayer::kFlagRescue);
  mbStoppedDying = 0;
  // This character has no down state, so the life stays as the pawn left it and 0 is death at
  // once.
  if (getCharacterId() == kNoDownCharacter) return;
  mLastLifeDelta = delta;
  if (sPlayer::isDemoPlayRunning()) {
    mDownTimer = 0.0f;
    return;
  }
  // Life 2 is not a resting place for a hit: falling from above to exactly 2 counts as going down.
  if (old > 2 && mLife == 2) clampLifeTo(1);
  // reactToHit sets this for hits that may not down a standing player. A hit of 600 on a life of
  // 500 leaves 3, so goDown is not reached.
  if (mbKeepUp && mLife <= 2) clampLifeTo(3);
  if (mLife > 2) mDownTimer = 0.0f;
  // Getting up by struggling gives exactly life 3, which does not clear the count; the next lone
  // fall then gets a shorter down time. Life above 3 clears it.
  if (mLife > 3) mDownCount = 0;
  if (old == 1 && mLife > 1) {  // up again
    updateEscapeRate();
    mbForcedWait = 1;
    flushCameras();
    mCameraCountdown = 0.0f;
    return;
  }
  // Still down: a hit costs down time instead of life while time is left.
  if (old == 1 && mLife <= 1) {
    if (!mbStoppedDying) mDownTimer -= f32(delta) * kDownTimeCost;
    // With 15 seconds left, a hit of 100 leaves 9 and the life is put back to 1. A hit of 250 uses
    // up all 15, and the life stays as the pawn left it; if that is still 1, stepLife ends it by
    // timeout.
    if (mDownTimer > 0.0f)
      clampLifeTo(1);
    else
      mDownTimer = 0.0f;
    return;
  }
  // Old life 1 was dealt with above, so this drops the already dead and those still standing at 2
  // or more.
  if (old < 2 || mLife > 1) return;
  goDown(old);
}

// Turns a fall to life 1 or 0 into the down state, then checks the cases in which the player dies
// instead. It writes mLife directly, so the life hook does not run again; callers such as
// reactToHit must look at the life afterwards.
void uPlayer::goDown(s32 old) {
  uPlayer* partner = getPartner(1);
  // A fall from life 2 keeps the timer it has and is not counted. reactToHit can lift a newly
  // downed player to 2, and his down time was already started then.
  if (old > 2) {
    mDownTimer = getDyingTime();
    // The count is read before it is raised, so the first fall uses entry 0.
    if (isVersusOrScoreAttack() && !partner) mDownTimer = kLoneDownTime[std::min<s32>(mDownCount, 2)];
    if (mDownCount < 255) ++mDownCount;
  }
  const bool versus = isVersusGame();
  // Taking the larger value keeps a longer invincibility that is already running.
  if (!versus) mMutekiTimer = std::max(mMutekiTimer, kDownInvincibility);
  // Even a hit that took all life ends here at 1, so the exceptions below decide over death.
  clampLifeTo(1);
  rankEvent(mPlayerNo, kRankDown);
  addPartnerEvaluation(-1);
  // With the partner down or dead nobody is left to help, so the fall is fatal. Versus play leaves
  // this out.
  if (!versus && partner && (partner->mLife == 1 || partner->isDead())) mLife = 0;
  // A player locked to an object cannot crawl, so he dies, except at a fixed gun.
  if ((mState & kStateLockedToObject) && !(mState & kStateFixedGun)) mLife = 0;
  if (mLife != 1) return;
  turnViewToward();
  // stepLife counts this down and then flushes the temporary camera set by turnViewToward.
  mCameraCountdown = kDownCameraDelay;
}

// The partner's view (the own one without a partner) turns toward this
// downed player, unless the partner is out of play.
void uPlayer::turnViewToward() {
  uPlayer* partner = getPartner(1);
  if (partner && partner->isInactive()) return;
  sNoxCamera* cameras = sNoxCamera::get();
  if (!cameras) return;
  const s32 view = cameras->getViewOfPlayer(partner ? partner->mPlayerNo : mPlayerNo);
  if (view >= 0) cameras->setTempViewCamera(u32(view), getCameraCtrl());
}

// Takes over the life another machine reports, held between 0 and the maximum. The down rules are
// bypassed on purpose: no timer, down count, rank event or partner evaluation changes here, just
// the camera that goes with falling and getting up.
s32 uPlayer::setLifeFromNet(s32 value) {
  const s32 old = mLife;
  mLife = s16(std::clamp(value, 0, s32(mLifeMax)));
  if (mLife == 0) return mLife;
  if (old == 1 && mLife > 1) {
    flushCameras();
    mCameraCountdown = 0.0f;
  }
  if (old > 1 && mLife == 1) {
    turnViewToward();
    mCameraCountdown = kDownCameraDelay;
  }
  return mLife;
}

// Runs the down rules for points without taking any life off. With life 1 passed for a player who
// is down, the points go to the down timer.
void uPlayer::applyDownDamage(s32 points, s32 life) {
  mDownDamagePoints = points;
  ++mDownDamageCount;
  onLifeChanged(points, life);
}

// ---- The life step

bool uPlayer::stepLife() {
  // Cleared ahead of the stop test, so the last hitter does not outlive the step; noteVersusOwner
  // fills it again when a hit is handled.
  mpLastHitter = cUnitHandle();
  if (mainStatus() & kMainStop) return false;
  if (sPlayer::isDemoPlayRunning()) setLife(mLifeMax);
  // The peer's coat loss shows here.
  if (isNetworkControlled() && getCharacterId() == 3 && mbCoatDropped && mCoatWord == 1) dropCoat();
  const f32 dt = getTimerStep();
  if (mCameraCountdown > 0.0f) {
    mCameraCountdown = std::max(mCameraCountdown - dt, 0.0f);
    if (mCameraCountdown == 0.0f) flushCameras();
  }
  // Stepped before the timeout test, so the player dies in the same step in which the time reaches
  // 0.
  stepDownTimer(dt);
  // An event action, a hold or the no-timeout bit only delays the death: the timer stays at 0 and
  // the player dies in the first step in which none of them applies.
  if (mActionNo != kEventAction && mDownTimer <= 0.0f && !(mStatus & (kStatusHeld | kStatusNoTimeout)) && mLife == 1) {
    dieByTimeout();
    return true;
  }
  mAfterMeleeTimer = std::max(mAfterMeleeTimer - dt, 0.0f);
  for (f32& t : mWaitTimer) t = std::max(t - dt, 0.0f);
  if (mMultiHitTimer > 0.0f) {
    mMultiHitTimer = std::max(mMultiHitTimer - dt, 0.0f);
    // A pause of two seconds between the hits starts the multi-hit count over.
    if (mMultiHitTimer == 0.0f) mMultiHitCount = 0;
  }
  countDownMuteki(dt);
  // The level is worth nothing without its timer, so both end together.
  if (mMutekiTimer == 0.0f) mMutekiLevel = 0;
  if (isVersusGame() && mVersusOwnerTimer > 0.0f) {
    mVersusOwnerTimer = std::max(mVersusOwnerTimer - dt, 0.0f);
    if (mVersusOwnerTimer == 0.0f) mpVersusOwner = nullptr;
  }
  if (isNetworkControlled() || (mStatus & kStatusDeadBit) || (playerFlags() & sPlayer::kFlagRescue)) return false;
  const DmgInfo* record = mHit.getDmgInfo();
  if (!record || !record->Flag) return false;
  if (aGame* game = aGame::get()) game->noteDamageFromHit(this, record);
  return true;
}

// Runs the down time and, in versus and score attack, the struggle to get up alone. A rescue, the
// stopped-dying mark and the cliff actions 123 to 128 hold the time still.
void uPlayer::stepDownTimer(f32 dt) {
  const bool running = mLife == 1 && mDownTimer >= 0.0f && !(playerFlags() & sPlayer::kFlagRescue) && !mbStoppedDying &&
                       !(mActionNo >= kActCliffFirst && mActionNo <= kActCliffLast);
  if (!running) return;
  const cPadEx* pad = getPlIntel();
  const bool padStop = pad && pad->mbPadStop;
  // The timer of a player driven elsewhere is not counted here, though his total time down below
  // is. A stopped pad halts both.
  if (!isNetworkControlled() && !padStop) mDownTimer = std::max(mDownTimer - dt, 0.0f);
  if (!padStop) mDownTime += dt;
  // Without a struggle to follow, the total time down starts over in each step.
  if (!isVersusOrScoreAttack() || !(mDownTimer > 0.0f) || (mPlFlag & kPlFlagNoStruggle) ||
      (mainStatus() & kMainNoStruggle) || !mbStruggle) {
    mDownTime = 0.0f;
    return;
  }
  // The gain comes on top of the dt already taken off above, so the timer rises only while the
  // gain is larger than the step.
  if (mbStrugglePress == 1)
    mDownTimer += kStruggleStep * (isComputerControlled() ? kPartnerStruggleGain : kStruggleGain);
  // Struggling past the full dying time gets the player up with life 3. A lone player starts his
  // first fall at 13 seconds against a mark of 15, so he must gain more than 2 net; from the third
  // fall he starts at 2 and needs more than 13.
  if (mDownTimer > getDyingTime()) {
    mDownTimer = 0.0f;
    clearPlayerFlags(sPlayer::kFlagRescue);
    mbStoppedDying = 0;
    setLife(3);
  } else {
    mbStruggleMarked = 1;
  }
}

// ---- Deaths

bool uPlayer::isWaitTimerRunning(s32 n) const { return n >= 0 && n < 3 && mWaitTimer[n] > 0.0f; }

// Ignored outside versus play and for a number outside 0 to 2. stepLife counts the timers down and
// chooseVersusAction reads them.
void uPlayer::setWaitTimer(s32 n, f32 value) {
  if (n >= 0 && n < 3 && isVersusGame()) mWaitTimer[n] = value;
}

// The target must be at life 1 exactly, not already being helped, and in no event action or cliff
// state, where a revive would cut into another action.
bool uPlayer::canBeRevived(uPlayer* helper, uPlayer* target) const {
  return target && target->mLife == 1 && target->mSkarnLevel == 0 && !(target->mStatus & kStatusHelp) &&
         target->mActionNo != kEventAction && !(target->mState & kStateCliff) && !target->isInactive();
}

bool uPlayer::isInStopEvent() const { return isEventActionOf(&cPlEventAct_stop::DTI); }

// Reports the death to rank, partner evaluation and net player, then requests the action and
// returns its number, or -1 for a player driven by another machine. Recording the death is left to
// the callers.
s32 uPlayer::chooseDeathAction(const DmgInfo* record) {
  if (isNetworkControlled()) return -1;
  rankEvent(mPlayerNo, kRankDeath);
  addPartnerEvaluation(-10);
  if (mpNetPlayer) mpNetPlayer->onDeath();
  // A death without a hit record has all attributes 0, so it is decided by the player's state
  // alone.
  const u32 a1 = record ? record->Attribute1 : 0, a2 = record ? record->Attribute2 : 0;
  const u32 a3 = record ? record->Attribute3 : 0;
  // The order of the tests is the priority. On a boat the action is 160 whatever the hit was. A
  // lying player hit with 0xc0 dies with 159, as lying is tested first, while a standing one gets
  // 158.
  s32 no = 157;
  if (mState & kStateRidingBoat)
    no = 160;
  else if (mState & kStateOnFire)
    no = (a2 & 0x1000000) ? 162 : 157;
  else if (a3 & 0x1)
    no = kActDieHalloranBlow;
  else if (mActionNo == kActSyokeiLie)
    no = 161;
  else if (a1 & 0x88000000u)
    no = 164;
  else if (a2 & 0x1000000)
    no = 162;
  else if (a1 & 0x200)
    no = 158;
  else if (mStatus & kStatusLying)
    no = record ? 159 : 167;
  else if (a1 & 0xc0)
    no = 158;
  // The blow death goes through its command, which resets the aim first.
  if (no == kActDieHalloranBlow)
    runCommand(no, s32(mPlayerNo), nullptr, 0);
  else
    requestAction(no, 0, nullptr, -1, 0);
  return no;
}

// Death when the down time has run out. There is no hit to judge, so the action follows from the
// player's state alone.
void uPlayer::dieByTimeout() {
  mDownTimer = 0.0f;
  mbStoppedDying = 0;
  mAfterMeleeTimer = 0.0f;
  clearPlayerFlags(sPlayer::kFlagRescue);
  // Goes through setLife so that the killed bit is up and the down rules cannot bring him back to
  // life 1.
  setLife(0);
  if (isNetworkControlled()) return;
  rankEvent(mPlayerNo, kRankDeath);
  addPartnerEvaluation(-10);
  if (mpNetPlayer) mpNetPlayer->onDeath();
  s32 no = 157;
  if (mState & kStateRidingBoat)
    no = 160;
  else if (mState & kStateOnFire)
    no = 157;
  else if (mActionNo == kActSyokeiLie)
    no = 161;
  else if (mStatus & kStatusLying)
    no = 167;
  requestAction(no, 0, nullptr, -1, 0);
  recordDeathKind(mPlayerNo);
}

// Kind 1 records the death with its hit and kind 0 without; another kind records nothing but still
// gets its death action.
void uPlayer::dieByHit(s32 kind, const DmgInfo* record) {
  aGame* game = aGame::get();
  if (game && kind == 1) game->recordPlayerDeathByHit(this, record);
  if (game && kind == 0) game->recordPlayerDeath(mPlayerNo);
  chooseDeathAction(record);
}

void uPlayer::dieByControl(const void*, s32) {
  if (cPadEx* pad = getPlIntel()) pad->resetAim(this);
  requestAction(157, 0, nullptr, -1, 0);
  addPartnerEvaluation(-10);
  rankEvent(mPlayerNo, kRankDeath);
  recordDeathKind(mPlayerNo);
}

// A copy of a player another machine drives dies by that machine's word
// alone (his life message), as he takes no death reaction here: a hold's
// end or a fall on the copy that found him dying while he lives on his own
// machine would leave the copy marked leaving for good, and once the
// computer takes his slot its leave would hold every partner's think
// through the main status bit it raises each frame.
void uPlayer::dieInstantly() {
  if (isNetworkControlled() || (mainStatus() & kMainStop)) return;
  mDownTimer = 0.0f;
  clearPlayerFlags(sPlayer::kFlagRescue);
  mbStoppedDying = 0;
  mAfterMeleeTimer = 0.0f;
  if (sPlayer::isDemoPlayRunning()) {
    // The demo does not let the player die: he is laid down by his lying direction and refilled.
    requestAction(mLieDir == 0 ? 151 : 152, 0, nullptr, -1, 0);
    resetState(false);
    setLife(mLifeMax);
    return;
  }
  mState |= kStateLeaving;
  stopVoice();
  mState |= kStateKilled;
  // From here on stepLife no longer looks at his hit records.
  mStatus |= kStatusDeadBit;
  setLife(0);
}

// ---- The hit reaction

namespace pllife {
// Points of the n-th hit of a multi-hit attack by the player's level band.
constexpr s32 kMultiHitPoints[3][6] = {
    {40, 40, 40, 60, 60, 120}, {60, 60, 60, 80, 160, 160}, {80, 80, 120, 200, 200, 200}};
// The hit that reaches the limit brings the strong reaction. A full series costs 360 points in the
// first band, 420 in the second and 480 in the third.
constexpr s32 kMultiHitLimit[3] = {6, 5, 4};
constexpr f32 kMultiHitReset = 2.0f;
// The height is so large that the test is in effect one of horizontal distance.
constexpr f32 kMultiHitRadius = 500.0f, kMultiHitHeight = 100000.0f;
// The largest value of the 16-bit type the life is stored in.
constexpr s32 kDamageMax = 32767;
constexpr s32 kVibrationHit = 30;
constexpr s32 kActDieFallCliff = 128;
}  // namespace pllife

s32 uPlayer::getMultiHitBand() const {
  aGame* game = aGame::get();
  const s32 level = game ? game->getPlayerLevel(mPlayerNo) : 0;
  // Levels up to 3 are band 0, 4 to 6 band 1, and 7 or more band 2.
  return level < 4 ? 0 : level < 7 ? 1 : 2;
}

// The points and reaction level of a multi-hit attack's next hit: below the
// band's limit level 1; at the limit 2 (3 close by), the count starts over.
s32 uPlayer::takeMultiHit(const DmgInfo& record, s32& reaction) {
  const s32 band = getMultiHitBand();
  if (mLife <= 1) mMultiHitCount = kMultiHitLimit[band] - 1;  // down or dead: straight to the limit
  const s32 n = std::clamp(mMultiHitCount, 0, 5);
  const s32 points = kMultiHitPoints[band][n];
  ++mMultiHitCount;
  mMultiHitTimer = kMultiHitReset;
  // In band 2 the first three hits give 80, 80 and 120 points at level 1; the fourth gives 200,
  // raises the level and clears the count.
  if (mMultiHitCount < kMultiHitLimit[band]) {
    reaction = 1;
    return points;
  }
  reaction = 2;
  mMultiHitCount = 0;
  mMultiHitTimer = 0.0f;
  const uCoord* root = cHit::getAttackerRoot(&record);
  const cUnit* attacker = record.mpAttacker.get();
  // Level 3 becomes the blow action 134 in chooseDamageAction, level 2 the plain action 133.
  if ((root && cSub::isInCylinder(mPos, root->mPos, kMultiHitRadius, kMultiHitHeight)) || isCloseBlowWeapon(attacker))
    reaction = 3;
  return points;
}

bool uPlayer::isCloseBlowWeapon(const cUnit* unit) const {
  return unit && (unit->isKindOf(&uWp84::DTI) || unit->isKindOf(&uWp85::DTI));
}

bool uPlayer::isFlashObject(const uCoord* root) const { return root && root->isKindOf(&uWp08::DTI); }

// Armour comes from costume 5 or 7 of character 0, or from the coat character 3 still wears. It
// does not count while down.
bool uPlayer::isArmoured() const {
  if (mLife == 1) return false;
  const u32 chara = getCharacterId(), costume = getKindId() & 0xff;
  return (chara == 0 && (costume == 5 || costume == 7)) || (chara == 3 && mCoatWord == 1);
}

// Indexed by the hit's parameter id. The class chooses the versus points, and a class outside 1 to
// 6 keeps the points of the hit record. The team rule decides which hits count with a third
// member.
uPlayer::VersusHitRule uPlayer::sVersusHitRule[uPlayer::kVersusHitRuleNum];

namespace pllife {
// Kind words of the attacks that make their attacker the versus owner.
constexpr s32 kVersusOwnerKind[10] = {99, 104, 109, 114, 119, 124, 127, 130, 65586, 65589};
constexpr f32 kVersusOwnerTime = 1.0f;
constexpr s32 kAttackLevelFloor = 2;
constexpr u32 kStateReactionOnly = 0x40000, kStateFrozen = 0x20000;
// Versus damage by class: 1-5 fixed; 6 by the distance to the hit.
constexpr s32 kVersusClassDamage[6] = {0, 150, 100, 35, 300, 450};
// Upper limits of the distance bands. A hit 700 units away is past 150 and 600 but below 900, so
// it does 100 points; from 10000 on the last entry is used.
constexpr f32 kVersusNearLimit[4] = {150.0f, 600.0f, 900.0f, 10000.0f};
constexpr s32 kVersusNearDamage[5] = {700, 300, 100, 70, 70};
constexpr s32 kVersusDamageCap = 30000;
constexpr u32 kAttrMarked = 0x2;  // first attribute word: the hit shows its mark
}  // namespace pllife

// Remembers who hit: the owner for one second and just for the listed kinds in versus play, the
// last hitter for any hit whose attacker is a living pawn. Without such an attacker both stay
// unchanged.
void uPlayer::noteVersusOwner(const DmgInfo& record) {
  cUnit* attacker = record.mpAttacker.get();
  uPawn* pawn = attacker && attacker->isAlive() ? attacker->castTo<uPawn>() : nullptr;
  if (!pawn) return;
  for (s32 kind : kVersusOwnerKind)
    if (isVersusGame() && record.mHitParamId == kind) {
      mpVersusOwner = pawn;
      mVersusOwnerTimer = kVersusOwnerTime;
      break;
    }
  uCoord* root = cHit::getAttackerRoot(&record);
  mpLastHitter = root ? root->castTo<uPawn>() : nullptr;
}

// Gives points and team of a hit by another player under the versus or third-member rules. False
// means the ordinary damage rules apply, and the caller must then not use the two outputs.
bool uPlayer::getVersusHitDamage(s32& points, u8& team) {
  const DmgInfo* record = mHit.getDmgInfo();
  if (!record || !record->Flag) return false;
  const bool versus = isVersusGame(), third = hasThirdMember();
  if (versus) {
    if (aGame* game = aGame::get()) game->noteDamageFromHit(this, record);
  } else if (!third) {
    return false;
  }
  uCoord* root = cHit::getAttackerRoot(record);
  const uPlayer* attacker = root && root->isAlive() ? root->castTo<uPlayer>() : nullptr;
  if (!attacker) return false;
  team = attacker->mTeamNo;
  const s32 id = record->mHitParamId;
  if (id < 0 || id >= kVersusHitRuleNum) return false;  // the table half (second word) is 0 too
  const VersusHitRule rule = sVersusHitRule[id];
  points = record->DmgPoint;
  if (versus) {
    if (rule.mClass == 6) {
      const f32 d = (record->DmgPos - mPos).length();
      s32 band = 0;
      while (band < 4 && d >= kVersusNearLimit[band]) ++band;
      points = kVersusNearDamage[band];
    } else if (rule.mClass >= 1 && rule.mClass <= 5) {
      points = kVersusClassDamage[rule.mClass];
    }
    // A hit without the mark does half as much again, so class 2 gives 150 instead of 100. The
    // product is taken in 64 bits so that large record points cannot overflow before the cap.
    if (!(record->Attribute1 & kAttrMarked) && rule.mClass != 6)
      points = std::min(s32(s64(points) * 3 / 2), kVersusDamageCap);
  }
  // With a third member a teammate's hit does no points unless its rule is 1; such a hit is zeroed
  // just for a reaction-only player.
  if (third) {
    if (rule.mTeamRule == 1) {
      if (mStatus & kStatusReactionOnly) points = 0;
    } else if (team == mTeamNo) {
      points = 0;
    }
  }
  return true;
}

// Handles the hit of this step: points, damage, corrections to the life, then a death or damage
// action. The corrections must stand between applyDamage and the action choice, because the choice
// reads the corrected life.
void uPlayer::reactToHit() {
  DmgInfo* record = mHit.getDmgInfo();
  if (!record || !record->Flag) return;
  // Kept from before the damage, as the steps below compare against it to tell a new fall from
  // lying already.
  const s32 lifeBefore = mLife;
  const bool versus = isVersusGame();
  s32 level = std::max(record->mPriority, 0);
  if ((versus || hasThirdMember()) && (u32(record->mHitParamId) >> 16) == 0) level = std::max(level, kAttackLevelFloor);
  mMutekiLevel = level;
  mSubCueTime = 0.0f;
  noteVersusOwner(*record);
  s32 vsPoints = 0;
  u8 vsTeam = 0;
  const bool vs = getVersusHitDamage(vsPoints, vsTeam);
  if (vs && isVersusOrScoreAttack()) mbNoScaling = 1;
  const s32 blow = (record->Attribute2 & 0x80) ? 1 : (record->Attribute2 & 0x100) ? 2 : 0;
  s32 reaction = 0;
  s32 scaled = 0;
  // A hit with this bit takes no life at all; it is there for its action, 153.
  if (!(record->Attribute2 & 0x1)) {
    if ((record->Attribute2 & 0x400) && mLife != 1) {
      scaled = takeMultiHit(*record, reaction);
      // The versus points replace the table's, but the call above still advances the hit count and
      // sets the reaction.
      if (vs) scaled = vsPoints;
    } else {
      scaled = vs ? vsPoints : record->DmgPoint;
      const bool ownTeamRule = !versus || !vs || vsTeam == mTeamNo;
      // Such a hit leaves a standing player at life 3 at least, unless it comes from another team
      // in versus play. The mark is cleared after the damage, so it holds for this hit alone.
      if (mLife > 2 && (record->Attribute2 & 0x1000000) && ownTeamRule) mbKeepUp = 1;
    }
    applyDamage(std::min(scaled, kDamageMax), blow, record->MutekiTimer, 1);
    scaled = std::min(scaled, kDamageMax);
    mbKeepUp = 0;
  }
  mbNoScaling = 0;
  if (record->Attribute1 & 0x2) mStatus |= 0x2000;
  if (getCharacterId() == 3 && mCoatWord == 1 && record->NodeNo == 0) {
    dropCoat();
    if (mpNetPlayer) mpNetPlayer->onCoatDrop();
  }
  mDamagePos = record->DmgPos;
  mDamageDir = record->DmgVec;
  if (!sPlayer::isDemoPlayRunning()) {
    // These bits kill outright, past the down state. The life is written directly so that the down
    // rules cannot raise it again.
    if (record->Attribute1 & (0x4000000 | 0x10000000)) {
      mState |= kStateKilled;
      mLife = 0;
    }
  } else {
    mState &= ~kStateKilled;
    mLife = mLifeMax;
  }
  // A hit with this bit may not down the player: he goes back to 2 and does not count as newly
  // down. The down time goDown started keeps its value for the next fall.
  if ((record->Attribute2 & 0x20) && mLife == 1 && lifeBefore != 1) mLife = std::min<s16>(2, mLifeMax);
  if (vs) {
    if (versus) {
      // A versus hit leaves no invincibility behind, whatever the damage step or goDown set.
      mMutekiTimer = 0.0f;
      mMutekiLevel = 0;
    }
    // Reaction-only hits of another player never finish the player off.
    if ((mStatus & kStatusReactionOnly) && !(versus && (mState & kStateReactionOnly))) {
      // A hit that would end the life leaves 1, and one that would down the player leaves 3, or 2
      // after a multi-hit at its limit.
      if (lifeBefore > 0 && mLife <= 0)
        mLife = std::min<s16>(1, mLifeMax);
      else if (mLife == 1 && lifeBefore != 1)
        mLife = std::min<s16>(reaction == 2 ? 2 : 3, mLifeMax);
    }
  }
  // Tested before death: a hit at the cliff ends in the fall, dead or not.
  if (mState & kStateCliff) {
    requestAction(kActDieFallCliff, 0, nullptr, -1, 0);
    return;
  }
  if (isDead()) {
    chooseDeathAction(record);
    if (aGame* game = aGame::get()) game->recordPlayerDeathByHit(this, record);
    return;
  }
  if (record->Attribute2 & 0x10) mStatus |= 0x8000;
  const bool newlyDown = mLife == 1 && lifeBefore != 1;
  const s32 no = vs ? chooseVersusAction(*record, newlyDown, vsTeam) : chooseDamageAction(*record, reaction, scaled);
  if (no >= 0) requestDamageAction(no);
}

// The riding rules, then the small and large blows through their commands.
void uPlayer::requestDamageAction(s32 no) {
  // Done first, so on a boat no blow is left for the fire rule or the commands below.
  if (mState & kStateRidingBoat) no = 154;
  const bool blowS = no >= 134 && no <= 136, blowL = no == 137 || no == 138;
  if ((blowS || blowL) && (mState & kStateOnFire)) no = 133;
  if (no == 134)
    startDamageBlowS0();
  else if (no == 137)
    startDamageBlowL0();
  else
    requestAction(no, 0, nullptr, -1, 0);
}

void uPlayer::startDamageBlowS0() {
  if (cPadEx* pad = getPlIntel()) pad->resetAim(this);
  // When the cliff grasp takes over, the blow is not requested; the aim has been reset in both
  // cases.
  if (tryCliffGrasp()) return;
  requestAction(134, 0, nullptr, -1, 0);
}

void uPlayer::startDamageBlowL0() {
  if (cPadEx* pad = getPlIntel()) pad->resetAim(this);
  if (tryCliffGrasp()) return;
  requestAction(137, 0, nullptr, -1, 0);
}

// Another player's hit. While a wait timer of the damage actions runs, a
// further hit of its kind only shakes the pad.
s32 uPlayer::chooseVersusAction(const DmgInfo& record, bool newlyDown, u8 attackerTeam) {
  const u32 a1 = record.Attribute1, a2 = record.Attribute2;
  const bool versus = isVersusGame();
  const bool frozen = (mState & kStateFrozen) != 0;
  auto vibrate = [this] {
    requestVibration(kVibrationHit, 0);
    return -1;
  };
  if ((mStatus & kStatusReactionOnly) && !(versus && (mState & kStateReactionOnly))) return vibrate();
  if (isWaitTimerRunning(0) && !newlyDown && !frozen && !(a2 & (0x1 | 0x8000000))) return vibrate();
  if (isWaitTimerRunning(1) && (a2 & 0x1) && !newlyDown) return vibrate();
  if (isWaitTimerRunning(2) && (a2 & 0x8000000) && !(a2 & 0x1) && !newlyDown) return vibrate();
  if (mSkarnLevel > 0 && (a2 & 0x1)) return vibrate();
  if (a2 & 0x1) return 153;
  if (a2 & 0x2) {
    if (a1 & 0xc0) return 134;
    if ((a2 & 0x100000) && !newlyDown) return vibrate();
    return 133;
  }
  if (a1 & 0xc0) {
    if (a2 & 0x800) return newlyDown || frozen ? 133 : vibrate();
    // Hits that carry 0x1000000, 0x8000000 or 0x8000 skip the blow, so that their own actions
    // further down are reached.
    if (!(a2 & 0x9008000)) return (a1 & 0x80) ? 134 : 137;
  }
  if (a2 & 0x1000000) return 142;
  if ((a2 & 0x2000000) && !isArmoured()) return 144;
  if (a2 & 0x4000000) return 145;
  if (a2 & 0x8000) return 148;
  if (a2 & 0x400000) return 156;
  if (a2 & 0x8000000) return versus && attackerTeam != mTeamNo ? 147 : 146;
  if (newlyDown || frozen) return 133;
  return vibrate();
}

// The damage action of a hit outside the versus rules; -1 for none (a
// level-1 multi-hit only shakes the pad).
s32 uPlayer::chooseDamageAction(const DmgInfo& record, s32 reaction, s32 points) {
  const u32 a1 = record.Attribute1, a2 = record.Attribute2, a3 = record.Attribute3;
  if (reaction == 1) {
    requestVibration(kVibrationHit, 0);
    return -1;
  }
  if (mSkarnLevel > 0 && (a2 & 0x1)) return -1;
  // A stop event is broken only by a blow or by a hit marked for it.
  if (isInStopEvent() && !(a3 & 0x2) && !(a1 & 0xc0)) return -1;
  if (!(a1 & 0x40000000) && !(a2 & 0x1)) {
    // 450 points still raise the lower rank event, 451 the higher one. These are the points before
    // damage scales them for the game mode.
    if (points >= 451)
      rankEvent(mPlayerNo, 1);
    else if (points >= 100)
      rankEvent(mPlayerNo, 0);
  }
  mState |= 0x8;
  if (mState & kStateRidingBoat) return 154;
  // The multi-hit reaction goes ahead of the hit's attributes.
  if (reaction == 3) return 134;
  if (reaction == 2) return 133;
  if (a2 & 0x1) return 153;
  if (a2 & 0x1000000) return 142;
  if (a2 & 0x2000000) {
    // Armour cancels the whole reaction here; under the versus rules the later tests still get
    // their turn.
    if (isArmoured()) return -1;
    const uCoord* root = cHit::getAttackerRoot(&record);
    return root && isFlashObject(root) ? 143 : 144;
  }
  if (a2 & 0x4000000) return 145;
  if (a2 & 0x8000000) return 146;
  if (a2 & 0x8000) return 148;
  if (a2 & 0x400000) return 156;
  // With this bit the hit shows no blow and ends in the plain action 133.
  if (!(a1 & 0x100)) {
    if (!(mState & kStateOnFire)) {
      if (a1 & 0x80) return (a3 & 0x8) ? 136 : (a3 & 0x4) ? 135 : 134;
      if (a1 & 0x40) return (a3 & 0x4) ? 138 : 137;
    } else if (a1 & 0xc0) {
      return 133;
    }
    if (a1 & 0x88000000u) return 140;
    if ((a1 & 0x40000000) && !(mStatus & kStatusHelp)) return 132;
  }
  return 133;
}
