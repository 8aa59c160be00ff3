// The co-op twist: zones and prompts, the host's decision, stand points and
// the partner's target, the three object actions and the players' bracing
// and turning.
#include "game/object/uOmCoopTwist.h"

#include <cmath>
#include <iterator>

#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/sound/sNoxSound.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Lets two players take hold of a bar at opposite ends and turn it once. A prompt press goes
// through onTwistPrompt to request, onRequest settles the position or refuses, and onNetEvent
// applies the result and puts the player into cOmCoopTwistEventPL_ActReady. Once braced, that
// action sends kCodeReady, which with two players engaged leads on to kActRotate. The object's
// rotate action starts the players' turning actions and waits for their mSignal before it times
// its own motion. Occupied positions live in mShared[0] and engaged players in mPlayerMask;
// resetTwist rewrites both when Wait or Finish starts.
ZE_DTI_DEFINE_NOINSTANCE(uOmCoopTwist, uObjModel, 1, 0)
ZE_DTI_DEFINE(uOmCoopTwist::cOmCoopTwistAction, cAction, 0, 0)
ZE_DTI_DEFINE(uOmCoopTwist::cOmCoopTwistActWait, uOmCoopTwist::cOmCoopTwistAction, 0, 0)
ZE_DTI_DEFINE(uOmCoopTwist::cOmCoopTwistActRotate, uOmCoopTwist::cOmCoopTwistAction, 0, 0)
ZE_DTI_DEFINE(uOmCoopTwist::cOmCoopTwistActFinish, uOmCoopTwist::cOmCoopTwistAction, 0, 0)
ZE_DTI_DEFINE(cOmCoopTwistEventPL, cOmCoopEventPl, 0, 0)
ZE_DTI_DEFINE(cOmCoopTwistEventPL_ActReady, cOmCoopTwistEventPL, 0, 0)
ZE_DTI_DEFINE(cOmCoopTwistEventPL_ActRotate, cOmCoopTwistEventPL, 0, 0)
ZE_DTI_DEFINE(uOm08e4, uOmCoopTwist, 0, 0x0608E400u)

namespace {

// The order must match kActWait, kActRotate and kActFinish (0, 1, 2), since actions are requested
// by those numbers.
const uPawn::ActionRow kTwistRows[3] = {{&uOmCoopTwist::cOmCoopTwistActWait::DTI, 0},
                                        {&uOmCoopTwist::cOmCoopTwistActRotate::DTI, 0},
                                        {&uOmCoopTwist::cOmCoopTwistActFinish::DTI, 0}};

constexpr uWork::ResourceRow kTwistResources[] = {
    {"pawn\\om\\om08e4\\model\\om08E4", &rModel::DTI},
    {"pawn\\om\\om08e4\\motion\\om08e400", &rMotionList::DTI},
    {"pawn\\om\\om08e4\\motion\\om08e401", &rMotionList::DTI},
    {"pawn\\om\\om08e4\\soft\\om08e4", &rAreaHitShape::DTI},
    {"sound\\se\\om\\se_om08e4", &rSoundRequest::DTI},
    {"sound\\se\\om\\se_om08e4", &rSoundMotionSe::DTI},
    {nullptr, &rCommonEffect::DTI},
};

// Bracing (0) and rotating (1) offsets by position; positions 2 and 3 turn
// theirs by pi, so they stand across the bar.
constexpr f32 kStand[2][uOmCoopTwist::kPositionNum][2] = {
    {{142.749f, 82.945f}, {-142.749f, 82.945f}, {-142.749f, 82.945f}, {142.749f, 82.945f}},
    {{150.0f, 70.0f}, {-150.0f, 70.0f}, {-150.0f, 70.0f}, {150.0f, 70.0f}}};

// Number 1 is the effect shown while one player braces alone, number 0 the one shown during the
// turn; the two id bytes spell the object number 08E4.
sNoxEffect::EffectKey twistEffect(u32 number) {
  sNoxEffect::EffectKey key;
  key.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindObject;
  key.mWord[sNoxEffect::EffectKey::kIdHigh] = 0x08;
  key.mWord[sNoxEffect::EffectKey::kIdLow] = 0xE4;
  key.mWord[sNoxEffect::EffectKey::kNo] = number;
  return key;
}

// Dropping the handle to -1 makes a second call do nothing, so the actions may end their effect in
// move and again in end.
void endEffect(s32& handle) {
  if (sNoxEffect* effects = sNoxEffect::get(); effects && handle >= 0) effects->endOwnerEffect(handle);
  handle = -1;
}

}  // namespace

uOmCoopTwist::uOmCoopTwist() = default;

// The prompts were entered with this object as their owner, so they are taken out before it goes.
uOmCoopTwist::~uOmCoopTwist() {
  removeZones();
  clearActions();
}

void uOmCoopTwist::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
  // mbBroken is set when the Finish action starts, so an init after that brings the twist back
  // finished and without zones or prompts.
  if (!mbBroken) {
    createZones();
  } else {
    resetTwist(true);
  }
  // The finished flag outranks the engaged players: a finished twist never goes back into the turn
  // from here.
  if (getOmFlag())
    requestAction(kActFinish, kNetFlagLocal, nullptr, -1, 0);
  else if (countEngaged() >= getCoopKind())
    requestAction(kActRotate, kNetFlagLocal, nullptr, -1, 0);
}

const uPawn::ActionRow* uOmCoopTwist::getActionTable() { return kTwistRows; }
const uWork::ResourceRow* uOm08e4::getResourceTable() { return kTwistResources; }
u32 uOm08e4::getResourceCount() { return u32(std::size(kTwistResources)); }

void uOmCoopTwist::createZones() {
  sActionButton* buttons = sActionButton::get();
  for (s32 i = 0; i < kZoneNum; ++i) {
    AreaHitShape* shape = getAreaShape(u32(i));
    // An existing zone is kept, so a repeated call adds no second zone or prompt for the same
    // index.
    if (!shape || mTwistZone[i]) continue;
    mTwistZone[i] = setZoneFromShape(nullptr, shape, kZoneFlags, kZoneFlags);
    // The zone index i travels as the prompt's argument and arrives in onRequest as the wanted
    // position, so a press asks for 0 or 1 and the host maps it to the final position.
    if (buttons && mTwistZone[i])
      mTwistPrompt[i] = buttons->entry(this, 0, 4, kCategoryTake, kModeZone, kButtonTake, kCaptionTake, 0.0f,
                                       mTwistZone[i], nullptr, 0, nullptr, -1, &onTwistPrompt, i, kCodeTake, 0.0f,
                                       nullptr, 0);
  }
}

void uOmCoopTwist::removeZones() {
  sActionButton* buttons = sActionButton::get();
  for (s32 i = 0; i < kZoneNum; ++i) {
    // The prompt goes before its zone because it was entered with a pointer to that zone.
    if (buttons && mTwistPrompt[i]) buttons->remove(mTwistPrompt[i]);
    mTwistPrompt[i] = nullptr;
    removeZone(mTwistZone[i]);
    mTwistZone[i] = nullptr;
  }
}

void uOmCoopTwist::resetTwist(bool finished) {
  // The whole mask is overwritten, so the engaged players' bits go together with the old finished
  // flag. Clearing the shared word likewise drops both the stored positions and the occupied bits.
  mPlayerMask = finished ? kFinishedBit : 0;
  mShared[0] = 0;
  for (u8& b : mInPosition) b = 0;
}

void uOmCoopTwist::setOccupied(s32 p, bool on) {
  if (p < 0 || p >= kPositionNum) return;
  // Position 2 gives 1 << 10 = 0x400, which occupied() shifts down to 0x4; the players' stored
  // positions in the low bits stay untouched.
  const u32 bit = 1u << (kOccupiedShift + u32(p));
  mShared[0] = on ? mShared[0] | bit : mShared[0] & ~bit;
}

// With both pointers null this is purely a check of p and index, which is how the ready action
// uses it on each move.
bool uOmCoopTwist::getStandPoint(s32 p, s32 index, ZeVector3* pos, f32* yaw) const {
  if (p < 0 || p >= kPositionNum || index < 0 || index > 1) return false;
  // Half a turn negates x and z. Bracing position 0 is at local (142.749, 82.945), while position
  // 3 has the same offset turned, giving (-142.749, -82.945), diagonally across the bar.
  const f32 turn = getAngleY() + (p >= 2 ? cSub::kPi : 0.0f);
  const ZeVector3 local(kStand[index][p][0], 0, kStand[index][p][1]);
  if (pos) cSub::transformPoint(*pos, local, mPos, ZeVector3(0, turn, 0));
  // The yaw is half a turn from the frame the offset was placed in, so the two sides of the bar
  // get opposite yaws.
  if (yaw) *yaw = cSub::wrapAngle(turn + cSub::kPi);
  return true;
}

ZeVector3 uOmCoopTwist::getPartnerTarget() {
  // The position across from a single occupied one; position 0 otherwise.
  f32 x = 142.749f;
  // Position 3 alone (0x8) falls to the default, whose x is already that of position 0. The local
  // z is 0, so the target lies on the twist's own x axis and not on the stand point itself.
  switch (occupied()) {
    case 0x1: x = -142.749f; break;  // 0 taken: go to 3
    case 0x2: x = 142.749f; break;   // 1 taken: go to 2
    case 0x4: x = -142.749f; break;  // 2 taken: go to 1
    default: break;
  }
  cSub::transformPoint(mPartnerTarget, ZeVector3(x, 0, 0), mPos, getAngle());
  return mPartnerTarget;
}

void uOmCoopTwist::onTwistPrompt(cUnit* owner, s32 slot, s32 arg, s32 code, f32) {
  uOmCoopTwist* twist = owner ? owner->castTo<uOmCoopTwist>() : nullptr;
  uPlayer* player = coopobject::playerOf(slot);
  if (!twist || !player) return;
  // Letting go counts only while the twist waits; once the turn has begun the players stay in it
  // to the end.
  if (code == kCodeLetGo && twist->mActionNo != kActWait) return;
  // This action bridges the time until the answer: onNetEvent replaces it with the ready action on
  // a take, or with action 0 on a refusal or a release.
  player->startEventAction(&cOmEventPL_ActPre::DTI, twist, arg);
  twist->request(slot, code, arg);
}

void uOmCoopTwist::onRequest(s32 n, s32 code, s32 arg) {
  if (!coopobject::playerOf(n)) return;
  switch (code) {
    case kCodeTake:
      // A position outside 0-3 is dropped before a free twist reserves its
      // shared entry: the take would be dropped later and leave it reserved.
      if (arg < 0 || arg >= kPositionNum) return;
      switch (occupied()) {
        case 0:
          // The break leaves just the inner switch, so a failed reservation still reaches passOn,
          // now as kCodeRefused, and the player is released from the preliminary action.
          if (!tryReserveShared(n)) {
            code = kCodeRefused;
            break;
          }
          // On a free twist the request is folded onto the pair 0 and 3. A press in zone 1 sends 1
          // and becomes 3, one in zone 0 stays 0.
          if (arg == 1 || arg == 3)
            arg = 3;
          else if (arg == 0 || arg == 2)
            arg = 0;
          break;
        // With one position taken the newcomer gets the opposite one whatever was asked: if 0 is
        // held (0x1), zone 1's request for 1 turns into 3.
        case 0x1: arg = 3; break;
        case 0x2: arg = 2; break;
        case 0x4: arg = 1; break;
        case 0x8: arg = 0; break;
        default: break;
      }
      break;
    case kCodeLetGo:
      // The turn relies on both positions staying occupied, so a release that arrives after it
      // began is dropped.
      if (mActionNo == kActRotate) return;
      break;
    case kCodeReady:
      // Two players always, whatever the single-player rule says.
      if (countEngaged() < 2) return;
      break;
    case kRequestRelease:
      if (areAllPlayersEngaged() && countEngaged() > 1) {
        // Both players may bring a release request; the check keeps the second from restarting a
        // turn already under way.
        if (mActionNo != kActRotate) requestAction(kActRotate, 0, nullptr, -1, 0);
        disablePlayerHits();
        return;
      }
      // Too few players are engaged to turn, so the request is passed on as kCodeRestore, which
      // gives the players' hits back in onNetEvent.
      code = kCodeRestore;
      break;
    default:
      break;
  }
  coopobject::passOn(*this, n, code, arg);
}

void uOmCoopTwist::onNetEvent(s32 n, s32 code, s32 arg) {
  uPlayer* player = coopobject::playerOf(n);
  if (!player) return;
  switch (code) {
    case kCodeTake:
      // A position above 3 (a peer's, or a kept argument) is dropped.
      if (arg < 0 || arg >= kPositionNum) return;
      setPlayerBit(n);
      // The position is kept per player because the rotate action reads it back later to place
      // each player at the bar.
      setPlayerState(n, u32(arg));
      setOccupied(arg, true);
      player->startEventAction(&cOmCoopTwistEventPL_ActReady::DTI, this, arg);
      returnSharedToHost();
      break;
    case kCodeLetGo:
      // The release prompt sends the player's own position: by the time the
      // event arrives the ready action has ended and cleared the stored state
      // (to 0, which may be the other player's position).
      setOccupied(arg >= 0 && arg < kPositionNum ? arg : s32(getPlayerState(n)), false);
      clearPlayerBit(n);
      clearPlayerState(n);
      mInPosition[n] = 0;
      player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
      break;
    case kCodeRefused:
      player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
      break;
    case kCodeReady:
      requestRelease(n);
      break;
    case kCodeRestore:
      restorePlayerHits();
      break;
    default:
      break;
  }
}

// ---- The object's actions

uOmCoopTwist* uOmCoopTwist::cOmCoopTwistAction::getTwist() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOmCoopTwist>() : nullptr;
}

// Derived starts call this first, so an action that is entered again begins at step 0.
void uOmCoopTwist::cOmCoopTwistAction::start() { mStepNo = 0; }

void uOmCoopTwist::cOmCoopTwistActWait::start() {
  cOmCoopTwistAction::start();
  uOmCoopTwist* twist = getTwist();
  if (!twist) return;
  // Entering Wait frees the twist completely: engaged players, positions and the finished flag are
  // all cleared.
  twist->resetTwist(false);
  twist->setMotionLayer0(0, 0.0f, 0.0f, 1.0f, 4);
}

void uOmCoopTwist::cOmCoopTwistActWait::move() {
  uOmCoopTwist* twist = getTwist();
  if (!twist || twist->getOmFlag()) return;
  const u32 taken = twist->occupied();
  // Mask 0xA covers positions 1 and 3, mask 0x5 positions 0 and 2. With 0 taken, zone 0's prompt
  // goes off and zone 1's stays on, so the second player can only come from the other side.
  if (twist->mTwistPrompt[1]) twist->mTwistPrompt[1]->mEnable = (taken & 0xA) == 0;
  if (twist->mTwistPrompt[0]) twist->mTwistPrompt[0]->mEnable = (taken & 0x5) == 0;
  s32 braced = 0;
  for (u8 b : twist->mInPosition) braced += b != 0;
  // The effect starts with exactly one braced player and is left running if a second braces; it
  // ends here only when nobody is braced.
  if (braced == 1 && !mbEffect) {
    if (sNoxEffect* effects = sNoxEffect::get()) mEffect = effects->spawnOnUnit(twistEffect(1), twist);
    // The flag is set even when nothing was spawned, so the spawn is tried once per bracing and
    // not on each move.
    mbEffect = 1;
  } else if (braced == 0 && mbEffect) {
    endEffect(mEffect);
    mbEffect = 0;
  }
}

void uOmCoopTwist::cOmCoopTwistActWait::end() {
  endEffect(mEffect);
  mbEffect = 0;
}

void uOmCoopTwist::cOmCoopTwistActRotate::start() {
  cOmCoopTwistAction::start();
  mbNoMotion = 0;
  uOmCoopTwist* twist = getTwist();
  if (!twist) return;
  // The stored position is read as an argument before the new action begins. That matters because
  // the ready action's end clears the stored state.
  for (s32 i = 0; i < kSlotNum; ++i)
    if (uPlayer* player = coopobject::playerOf(i))
      player->startEventAction(&cOmCoopTwistEventPL_ActRotate::DTI, twist, s32(twist->getPlayerState(i)));
  // A signal left from an earlier turn would let step 0 pass before the players have started
  // pushing.
  twist->mSignal = 0;
  mbNoMotion = !twist->setMotionLayer0(1, 0.0f, 0.0f, 1.0f, 16);
  if (sNoxSound* sound = sNoxSound::get()) sound->playSeOnJoint(twist->mSoundResource.get(), 0, twist, twist, 0);
  if (sNoxEffect* effects = sNoxEffect::get()) mEffect = effects->spawnOnUnit(twistEffect(0), twist);
}

void uOmCoopTwist::cOmCoopTwistActRotate::move() {
  uOmCoopTwist* twist = getTwist();
  if (!twist) return;
  if (twist->mMotion[0].mState & 0x100u) endEffect(mEffect);
  // Step 0 holds until a player's rotate action has begun its push and set mSignal, so the bar and
  // the players' motions run together.
  if (mStepNo == 0) {
    if (!twist->mSignal) return;
    // Positions 1 and 2 select 260, 0 and 3 select 4. The players choose their motion attribute by
    // the same rule, and the two must agree or bar and players would play differently.
    twist->mMotion[0].mAttr = u16((twist->occupied() & 0x6) ? 260 : 4);
    mStepNo = 1;
    return;
  }
  // A missing motion counts as over, otherwise the twist could never reach Finish.
  if (mStepNo == 1 && (mbNoMotion || coopobject::isMotionOver(*twist))) {
    twist->requestAction(kActFinish, kNetFlagLocal, nullptr, -1, 0);
    endEffect(mEffect);
    mStepNo = 2;
  }
}

void uOmCoopTwist::cOmCoopTwistActRotate::end() {
  endEffect(mEffect);
  const sNoxNetwork* network = sNoxNetwork::get();
  // In a session only the host ends the players' actions; without a session the local machine does
  // it.
  if (network && network->isSessionUp() && !network->isHost()) return;
  for (s32 i = 0; i < 2; ++i)
    if (uPlayer* player = coopobject::playerOf(i); player && player->isEventActionOf(&cOmCoopTwistEventPL_ActRotate::DTI))
      player->requestAction(0, 0, nullptr, -1, 0);
}

void uOmCoopTwist::cOmCoopTwistActFinish::start() {
  cOmCoopTwistAction::start();
  uOmCoopTwist* twist = getTwist();
  if (!twist) return;
  twist->setMotionLayer0(2, 0.0f, 0.0f, 1.0f, 4);
  // This loop must run before resetTwist, which wipes the engaged bits that testPlayerBit reads.
  for (s32 i = 0; i < kSlotNum; ++i)
    if (uPlayer* player = coopobject::playerOf(i); player && twist->testPlayerBit(i))
      player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
  twist->resetTwist(true);
  twist->mbBroken = 1;
}

// ---- The players

uOmCoopTwist* cOmCoopTwistEventPL::getTwist() const {
  cUnit* unit = mpDoor.get();
  return unit ? unit->castTo<uOmCoopTwist>() : nullptr;
}

u32 cOmCoopTwistEventPL::slotMotion(u32 n) const {
  const uPlayer* player = getPlayer();
  // Each player slot has a block of ten motions: player 2 with n = 1 gives 0xF00 + 21 = 0xF15. The
  // callers use n = 0 to take hold, 1 to stay braced and 2 to turn.
  return 0xF00u + n + 10u * (player ? u32(player->mPlayerNo & 3) : 0u);
}

void cOmCoopTwistEventPL::start() {
  cEventAct::start();
  cUnit* partner = getPartner();
  uOmCoopTwist* twist = partner ? partner->castTo<uOmCoopTwist>() : nullptr;
  uPlayer* player = holdUnits(twist);
  // An aborted hold must not change the player, as the steps below stop it, swap its motion list
  // and put the weapon state aside.
  if (!player || mState == kStateAborted) return;
  player->stopForEvent(1, 0, 1);
  // Both derived actions switch this back off in their end.
  player->mObjAdj.setAllSkip(true);
  player->resetLayerWeights();
  player->setMotionList(twist->getPlayerMotionList(), 15);
  player->setWeaponDraw(0, 1, 1);
}

// Covers an action destroyed without its end having run; a prompt already removed has left a null
// pointer.
cOmCoopTwistEventPL_ActReady::~cOmCoopTwistEventPL_ActReady() { removeReleasePrompt(); }

void cOmCoopTwistEventPL_ActReady::removeReleasePrompt() {
  if (sActionButton* buttons = sActionButton::get(); buttons && mpReleasePrompt) buttons->remove(mpReleasePrompt);
  mpReleasePrompt = nullptr;
}

void cOmCoopTwistEventPL_ActReady::start() {
  cOmCoopTwistEventPL::start();
  uPlayer* player = getPlayer();
  uOmCoopTwist* twist = getTwist();
  if (!player || !twist) return;
  player->setHitEnable(1, 1);
  if (sActionButton* buttons = sActionButton::get())
    mpReleasePrompt = buttons->entry(twist, 1, s32(player->mPlayerNo), uOmCoopTwist::kCategoryRelease,
                                     uOmCoopTwist::kModeAlways, uOmCoopTwist::kButtonRelease,
                                     uOmCoopTwist::kCaptionRelease, 0.0f, nullptr, nullptr, 0, nullptr, -1,
                                     &uOmCoopTwist::onTwistPrompt, mArg, uOmCoopTwist::kCodeLetGo, 0.0f, nullptr, 0);
}

s32 cOmCoopTwistEventPL_ActReady::eventMove() {
  uPlayer* player = getPlayer();
  uOmCoopTwist* twist = getTwist();
  if (!player || !twist || player->mPlayerNo >= uOmCoopTwist::kSlotNum) return kStateAborted;
  if (player->mLife == 1) {
    player->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
    // The action reports itself as running because the requested action 0 is what replaces it.
    return kStateRunning;
  }
  player->mPlayerMask = u8(player->mPlayerMask | 0x4);
  const u32 slot = player->mPlayerNo;
  // The stand point is worked out only while the player walks up to it: a
  // braced player waits at it for many frames.
  if (!twist->getStandPoint(mArg, 0, nullptr, nullptr)) return kStateAborted;
  // The walk uses the goal of steps 0 and 1 alone; from step 2 on it stays unset and unread.
  ZeVector3 goal;
  f32 yaw = 0.0f;
  if (mStepNo <= 1) twist->getStandPoint(mArg, 0, &goal, &yaw);
  switch (mStepNo) {
    case 0: {
      const ZeVector3 from = player->mPos, fromAngle = player->getAngle(), toAngle(0, yaw, 0);
      mHokan.setup(&from, &fromAngle, &goal, &toAngle, uOmCoopTwist::kBraceSeconds, true);
      mStepNo = 1;
      break;
    }
    case 1: {
      ZeVector3 pos = player->mPos, angle = player->getAngle();
      const bool running = mHokan.step(player->getTimerStep(), &pos, &angle);
      player->setPosChecked(pos);
      player->setAngle(angle);
      if (running) break;
      // The last step lands on the exact goal, so no remainder of the interpolation is left before
      // the warp is synchronised and the bracing motion starts.
      player->setPosChecked(goal);
      player->setAngle(ZeVector3(0, yaw, 0));
      player->syncWarpPosition(true, true);
      play(slotMotion(0), 20.0f, 0.0f, 4);
      mStepNo = 2;
      break;
    }
    case 2:
      // The player counts as braced only after the first motion is over; then mInPosition feeds
      // the Wait action's effect and kCodeReady asks for the turn. Step 3 just waits to be
      // replaced.
      if (!isMotionOver()) break;
      twist->mInPosition[slot] = 1;
      play(slotMotion(1), 20.0f, 0.0f, 0);
      player->setStatusFlags(uOmCoopTwist::kStatusBraced, 0.0f);
      twist->mSituation[slot] = uOmCoopTwist::kSituationBraced;
      twist->request(s32(slot), uOmCoopTwist::kCodeReady, 0);
      mStepNo = 3;
      break;
    default:
      break;
  }
  return kStateRunning;
}

void cOmCoopTwistEventPL_ActReady::end() {
  // Done before the player check, so the prompt goes even when the player no longer exists.
  removeReleasePrompt();
  uPlayer* player = getPlayer();
  uOmCoopTwist* twist = getTwist();
  if (!player) return;
  player->mPlayerMask = u8(player->mPlayerMask & ~0x4);
  player->mObjAdj.setAllSkip(false);
  const u32 slot = player->mPlayerNo;
  if (twist && slot < uOmCoopTwist::kSlotNum) {
    twist->clearManagerBit(s32(slot));
    twist->clearPlayerState(s32(slot));
    twist->mInPosition[slot] = 0;
    twist->mSituation[slot] = 0;
    // The rotation takes the positions over: they stay until it finishes.
    if (twist->mActionNo == uOmCoopTwist::kActWait) twist->setOccupied(mArg, false);
  }
}

void cOmCoopTwistEventPL_ActRotate::start() {
  cOmCoopTwistEventPL::start();
  uPlayer* player = getPlayer();
  uOmCoopTwist* twist = getTwist();
  ZeVector3 point;
  f32 yaw = 0.0f;
  // A bad position leaves the player where it stands.
  if (!player || !twist || !twist->getStandPoint(mArg, 1, &point, &yaw)) return;
  if (uCoord::isPosInRange(point)) player->setPosChecked(point);
  player->setAngle(ZeVector3(0, yaw, 0));
  player->syncWarpPosition(true, true);
}

s32 cOmCoopTwistEventPL_ActRotate::eventMove() {
  uPlayer* player = getPlayer();
  uOmCoopTwist* twist = getTwist();
  if (!player || !twist || player->mPlayerNo >= uOmCoopTwist::kSlotNum) return kStateAborted;
  if (mStepNo == 0) {
    // Either player's signal is enough to release the object's rotate action from step 0.
    twist->mSignal = 1;
    play(slotMotion(2), 20.0f, 0.0f, (mArg == 1 || mArg == 2) ? 260u : 4u);
    twist->mRotateValue[player->mPlayerNo] = uOmCoopTwist::kRotateValue;
    mStepNo = 1;
    return kStateRunning;
  }
  if (mStepNo == 1 && isMotionOver()) {
    player->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
    mStepNo = 2;
    return kStateFinished;
  }
  // After the motion the action keeps reporting finished until action 0 has taken over, without
  // requesting it again.
  return mStepNo >= 2 ? kStateFinished : kStateRunning;
}

void cOmCoopTwistEventPL_ActRotate::end() {
  cEventAct::end();
  uPlayer* player = getPlayer();
  uOmCoopTwist* twist = getTwist();
  if (player) player->mObjAdj.setAllSkip(false);
  // The rotate value is non-zero only between the first push and this point.
  if (player && twist && player->mPlayerNo < uOmCoopTwist::kSlotNum) twist->mRotateValue[player->mPlayerNo] = 0.0f;
}
