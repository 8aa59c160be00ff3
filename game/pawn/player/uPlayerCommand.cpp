// The player's action commands: what the control handlers, the enemies'
// action buttons, the player's own buttons and the co-op layer call to start
// a player action by slot, each with its preparation (aim reset, the values
// the action reads); and the conditions of the player's own action buttons.
#include <cmath>

#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/net/cNetRecordPlayer.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/pawn/player/action/cPlAction.h"
#include "game/pawn/player/cPadEx.h"
#include "game/pawn/player/uPlayer.h"

namespace plcommand {
constexpr u32 kMainQuickTurn = 0x2;
// The same two bits as kStateCrouch and kStateCover below: while either is set, resetAim leaves
// the aim as it is.
constexpr u32 kStateAimKept = 0x100 | 0x400;
constexpr u32 kSharedCoopTreat = 0x2;
constexpr f32 kAvoidAhead = 100.0f, kHalfTurn = 3.1415927f;
constexpr u32 kStatusPair = 0x800, kStatusPairDone = 0x400;
// Each ready bit qualifies its own stance bit only. With 0x400 set inCover is true, with 0xC00 it
// is false, and with 0xD00 it is true again, because crouch (0x100) is set without its 0x200.
constexpr u32 kStateCover = 0x400, kStateCoverReady = 0x800, kStateCrouch = 0x100, kStateCrouchReady = 0x200;
constexpr s32 kActReload = 31;
constexpr u32 kItemLoaded = 529, kItemEmpty = 309;
// Traversal record flags and the drop height (a step up to 3 + 150).
constexpr u32 kTravBits[] = {0x800, 0x40000, 0x400, 0x400, 0x200, 0x2000};
constexpr f32 kTravDropHeight = 153.0f, kTravClimbHeight = 40.0f;

// How a plain action is prepared before its request.
enum Prep : u8 { kNone, kAimReset, kBackStep, kTurn, kHandToPartner, kFrontWait, kBoatWait, kCoopLoad, kEmotion, kGetUp };
// Both ends are inclusive, so a single action has the same number twice.
struct PrepRange {
  s16 mFirst, mLast;
  Prep mPrep;
};
// Doubles as the list of actions runCommand accepts: a number in neither this table nor
// kMeleeTable is dropped without a request. The ranges don't overlap each other or the melee ones,
// so their order has no effect; keep it that way, since findRange returns the first match.
constexpr PrepRange kPrepTable[] = {
    {1, 5, kAimReset},     {6, 6, kBackStep},       {7, 8, kTurn},        {9, 9, kAimReset},
    {11, 16, kNone},       {18, 21, kNone},         {26, 26, kNone},      {47, 47, kNone},
    {71, 77, kNone},       {79, 80, kAimReset},     {86, 86, kAimReset},  {90, 90, kAimReset},
    {92, 92, kAimReset},   {94, 94, kAimReset},     {96, 96, kAimReset},  {98, 98, kHandToPartner},
    {100, 100, kAimReset}, {102, 104, kAimReset},   {105, 105, kFrontWait}, {106, 106, kBoatWait},
    {107, 108, kAimReset}, {109, 110, kNone},       {115, 115, kAimReset}, {118, 118, kAimReset},
    {119, 119, kCoopLoad}, {120, 120, kNone},       {122, 126, kNone},    {128, 128, kNone},
    {129, 129, kEmotion},  {130, 132, kNone},       {133, 133, kAimReset}, {139, 150, kAimReset},
    {151, 152, kGetUp},    {153, 156, kAimReset},   {158, 168, kAimReset},
};
// Melee actions aim at a joint of their target.
constexpr PrepRange kMeleeTable[] = {{48, 51, kNone}, {55, 59, kNone}, {61, 70, kNone}, {111, 111, kNone}};
// Action 56's joint by character (1-3; any other uses entry 0), action 59's for all.
constexpr s32 kMelee56Joint[4] = {3, 3, 1, 3};
constexpr s32 kMelee59Joint = 120;

template <size_t N>
const PrepRange* findRange(const PrepRange (&table)[N], s32 no) {
  for (const PrepRange& r : table)
    if (no >= r.mFirst && no <= r.mLast) return &r;
  return nullptr;
}

uPlayer* playerOf(s32 slot) { return uPlayer::getBySlot(slot); }
uPlayer* asPlayer(cUnit* unit) { return uPlayer::asPlayerUnit(unit); }
void resetAim(uPlayer* player) {
  if (player->mState & kStateAimKept) return;
  if (cPadEx* pad = player->getPlIntel()) pad->resetAim(player);
}
void request(uPlayer* player, s32 no, u32 netFlags = 0) { player->requestAction(no, netFlags, nullptr, -1, 0); }
// The co-op pairs' "network flag": every request here goes to the peer as
// the pawn's requests do (bit 0 of the flags would keep it local), so the
// pairs and the plain commands request alike.
constexpr u32 kNetFlagSend = 0;
bool quickTurn() {
  const cNoxMainState* main = cNoxMainState::get();
  return main && (main->getStatusFlag() & kMainQuickTurn);
}
// The pawn test comes first so that a pawn yields its joint; another placed unit gives its own
// position and ignores the joint, and the rest give the origin. The unit is dereferenced at once,
// so callers rule out null beforehand.
ZeVector3 jointPos(cUnit* unit, s32 joint) {
  if (unit->isKindOf(&uPawn::DTI)) {
    ZeVector3 out;
    static_cast<uPawn*>(unit)->getJointPos(&out, joint, 0.0f);
    return out;
  }
  return unit->isKindOf(&uCoord::DTI) ? static_cast<uCoord*>(unit)->mPos : ZeVector3(0, 0, 0);
}
// Uses the third row of the world matrix as the forward axis. From (10, 0, 0) with axis (0, 0, 1),
// a distance of 100 gives (10, 0, 100). The axis isn't normalised, so a scaled matrix would
// stretch the distance.
ZeVector3 aheadOf(const uPlayer* player, f32 distance) {
  const ZeVector4& z = player->mWorldMat.m[2];
  return player->mPos + ZeVector3(z.x, z.y, z.z) * distance;
}
bool isActiveEnemy(cUnit* unit) {
  const sEnemy* enemies = sEnemy::get();
  return unit && enemies && enemies->isActiveEnemy(unit);
}
const cItem* equip(uPlayer* player) { return player->mItemManager.getSlot(cItemManager::kSelectEquip1); }
// Gives 0 for an empty slot or an item without a table row. Conditions that compare the result
// with 3 or 4 can therefore read the item's count afterwards without a null test.
u32 execKind(const cItem* entry) {
  const sParameter::ITEM_INFO_STRUCT* row = entry ? sParameter::findItemInfo(entry->Id) : nullptr;
  return row ? row->mItemExecX : 0;
}
bool inCover(const uPlayer* p) {
  return ((p->mState & kStateCover) && !(p->mState & kStateCoverReady)) ||
         ((p->mState & kStateCrouch) && !(p->mState & kStateCrouchReady));
}
// The caller picks the stance through stateBit. Players under kControlPad never qualify, and a
// reload already running (action 31) blocks a second one.
bool canReloadInCover(uPlayer* p, u32 stateBit) {
  return p->mControlKind != uPlayer::kControlPad && (p->mState & stateBit) && p->mActionNo != kActReload &&
         p->mItemManager.canReload(equip(p));
}

// A computer partner whose think binds it to the area its attach word 5
// names (an entry of area-hit list 2) takes no traversal that leads from
// inside that area to outside it.
constexpr s32 kBoundAreaList = 2, kBoundAreaAttach = 5;
constexpr f32 kAreaPointLift = 50.0f;
// True only for a step from inside to outside: a partner already outside may go anywhere, and one
// staying inside isn't held back. If the think, the area or the list is missing, nothing is bound.
// A negative area has to be ruled out before the cast to u32, which would turn it into a huge
// index.
bool leavesBoundArea(const uPlayer* p) {
  if (!p->isComputerControlled()) return false;
  const cPlIntelNpcThink* think = p->getPartnerThink();
  const s32 area = p->getAttachWord(kBoundAreaAttach);
  if (!think || !think->mbAreaBound || area < 0) return false;
  const sScenario* scenario = sScenario::get();
  const SCE_AH_LIST* list = scenario ? scenario->getAHList(kBoundAreaList) : nullptr;
  if (!list) return false;
  auto lifted = [](const ZeVector3& v) { return ZeVector3(v.x, v.y + kAreaPointLift, v.z); };
  return list->checkPoint(u32(area), lifted(p->mPos), 0.0f) &&
         !list->checkPoint(u32(area), lifted(p->mTraversal.mTarget), 0.0f);
}

void avoid(s32 slot, cUnit* enemy, s32 joint, s32 no) {
  uPlayer* player = playerOf(slot);
  if (!player) return;
  // If the enemy is no longer active, or null, the joint is ignored and the player avoids relative
  // to a point 100 units ahead. The target is written before the request so that the action starts
  // with it in place.
  player->mActionTarget.mPos = isActiveEnemy(enemy) ? jointPos(enemy, joint) : aheadOf(player, kAvoidAhead);
  resetAim(player);
  request(player, no);
}
}  // namespace plcommand

bool uPlayer::isOnlineGame() {
  const cGameSys* game = sInfoMan::env().mpGameSys;
  return game && game->mOnline != 0;
}

// ---- Plain and melee commands

void uPlayer::runCommand(s32 no, s32 slot, cUnit* target, s32 value) {
  using namespace plcommand;
  uPlayer* player = playerOf(slot);
  if (!player) return;
  // Melee numbers are handled first and leave early, so they get no aim reset. Here value is the
  // joint to aim at, while for action 105 further down it is the wait value.
  if (findRange(kMeleeTable, no)) {
    if (!target) return;
    s32 joint = value;
    // Action 56 ignores the caller's joint: character 2 aims at joint 1, characters 1 and 3 at
    // joint 3, and an id such as 7 falls back to entry 0, also joint 3.
    if (no == 56) {
      const u32 character = player->getCharacterId();
      joint = kMelee56Joint[character >= 1 && character <= 3 ? character : 0];
    } else if (no == 59) {
      joint = kMelee59Joint;
    }
    player->mActionTarget.mpUnit = target;
    player->mActionTarget.mPos = jointPos(target, joint);
    request(player, no);
    return;
  }
  const PrepRange* range = findRange(kPrepTable, no);
  if (!range) return;
  cPadEx* pad = player->getPlIntel();
  switch (range->mPrep) {
    case kNone:
      break;
    case kAimReset:
      resetAim(player);
      break;
    case kBackStep:
      resetAim(player);
      if (pad) player->mBackStepValue = pad->mBackStepValue;
      break;
    case kTurn:
      resetAim(player);
      // The main state's flag takes precedence over the pad's turn value. With neither the flag
      // nor a pad, mTurnAmount keeps what it held before.
      if (quickTurn())
        player->mTurnAmount = kTurnAmountFlagged;
      else if (pad)
        player->mTurnAmount = pad->mTurnValue;
      break;
    case kHandToPartner:
      resetAim(player);
      // Without a partner the action is still requested, but the partner number and request mark
      // stay as they were.
      if (uPlayer* near = asPlayer(player->mpPartner[0].get())) {
        player->mPartnerNo = near->mPlayerNo;
        player->mbPartnerRequest = 1;
      }
      break;
    case kFrontWait:
      player->mWaitValue = value;
      break;
    case kBoatWait:
      resetAim(player);
      for (f32& v : player->mCoopPose) v = 0.0f;
      break;
    case kCoopLoad:
      // Leaves before the request, so a failed item check starts nothing.
      if (!player->canCoopItemLoad()) return;
      break;
    case kEmotion:
      resetAim(player);
      player->mEmotionWord = 0;
      break;
    case kGetUp:
      // The direction the player lies in decides, not the number asked for: a call with 151 while
      // mLieDir is nonzero requests 152.
      no = player->mLieDir != 0 ? 152 : 151;
      break;
  }
  request(player, no);
}

// Requests the same action 129 as runCommand, but takes the emotion from the pad where runCommand
// sets it to 0. Without a pad the earlier word stays.
void uPlayer::runEmotionFromPad(s32 slot) {
  uPlayer* player = plcommand::playerOf(slot);
  if (!player) return;
  plcommand::resetAim(player);
  if (const cPadEx* pad = player->getPlIntel()) player->mEmotionWord = pad->EmotionNoRequest;
  plcommand::request(player, 129);
}

// ---- Avoid commands

void uPlayer::requestAvoidCrouch(s32 slot, cUnit* enemy, s32 joint) {
  uPlayer* player = plcommand::playerOf(slot);
  // Unlike the four avoid commands below, this one has no point ahead to fall back on: without an
  // active enemy nothing is requested. It also leaves the aim alone.
  if (!player || !plcommand::isActiveEnemy(enemy)) return;
  player->mActionTarget.mPos = plcommand::jointPos(enemy, joint);
  plcommand::request(player, 78);
}
void uPlayer::requestAvoidFront(s32 slot, cUnit* enemy, s32 joint) { plcommand::avoid(slot, enemy, joint, 81); }
void uPlayer::requestAvoidBack(s32 slot, cUnit* enemy, s32 joint) { plcommand::avoid(slot, enemy, joint, 82); }
void uPlayer::requestAvoidLeft(s32 slot, cUnit* enemy, s32 joint) { plcommand::avoid(slot, enemy, joint, 83); }
void uPlayer::requestAvoidRight(s32 slot, cUnit* enemy, s32 joint) { plcommand::avoid(slot, enemy, joint, 84); }

// ---- Co-op commands

void uPlayer::runCoopTreat(s32 slot) {
  using namespace plcommand;
  uPlayer* player = playerOf(slot);
  if (!player) return;
  uPlayer* partner = asPlayer(player->mpPartner[1].get());
  // Has to come before the shared flag, the hit changes and the partner's event, so that a missing
  // partner leaves no half-started treatment behind.
  if (!partner) return;
  if (sPlayer* players = sPlayer::get()) players->setFlagLocked(kSharedCoopTreat);
  player->cancelHit();
  player->setHitEnable(0, 1);
  partner->startEventAction(&cPlAction_pl_act_coop_treat_rec::DTI, player, 0);
  player->mPartnerNo = partner->mPlayerNo;
  player->mbPartnerRequest = 1;
  resetAim(player);
  player->mActionTarget.mPos = partner->mPos;
  request(player, 112, kNetFlagSend);
}

// The player loads with action 121 and the partner takes part with 120. Both are resolved before
// either is changed, so one never starts without the other being found.
void uPlayer::runCoopItemLoad(s32 slot, cUnit* other) {
  using namespace plcommand;
  uPlayer* player = playerOf(slot);
  uPlayer* partner = asPlayer(other);
  if (!player || !partner) return;
  player->mPartnerNo = partner->mPlayerNo;
  player->mbPartnerRequest = 1;
  request(player, 121, kNetFlagSend);
  request(partner, 120, kNetFlagSend);
}

void uPlayer::runCoopClimbRescue(s32 slot, cUnit* other) {
  using namespace plcommand;
  uPlayer* player = playerOf(slot);
  uPlayer* hanging = asPlayer(other);
  if (!player || !hanging) return;
  // Copied once before either request, so both actions get the same point even if starting the
  // first one moves the hanging player.
  const ZeVector3 point = hanging->mPos;
  hanging->mActionTarget.mPos = point;
  request(hanging, 126, kNetFlagSend);
  player->mActionTarget.mPos = point;
  // Turns the rescuer to face against the hanging player. The sum isn't wrapped: a yaw of 3.0
  // gives about 6.14.
  player->mActionTarget.mYaw = hanging->mWorldAngle.y + kHalfTurn;
  request(player, 127, kNetFlagSend);
}

// Takes the jump target from the mate, so the mate's mActionTarget must be filled in before the
// call. Only 114 and 117 are accepted, each being the leader's half of a pair whose follower uses
// the next number: 114 with 115, or 117 with 118.
void uPlayer::runCoopJump(s32 slot, cUnit* other, s32 first) {
  using namespace plcommand;
  uPlayer* player = playerOf(slot);
  uPlayer* mate = asPlayer(other);
  if (!player || !mate || (first != 114 && first != 117)) return;
  player->mActionTarget.mPos = mate->mActionTarget.mPos;
  player->mActionTarget.mWord = mate->mActionTarget.mWord;
  player->mActionTarget.mYaw = mate->mActionTarget.mYaw;
  // Only this player's body type is looked at: type 0 leads, and with any other type the mate
  // leads, whatever the mate's own type is.
  uPlayer* leader = player->mBodyType == 0 ? player : mate;
  uPlayer* follower = leader == player ? mate : player;
  request(leader, first, kNetFlagSend);
  request(follower, first + 1, kNetFlagSend);
}

bool uPlayer::sendCoopRequest(const uPlayer* player, s32 kind, s32 partnerSlot) {
  sNoxNetwork* network = sNoxNetwork::get();
  const uPlayer* partner = plcommand::playerOf(partnerSlot);
  return player && partner && network &&
         network->sendPartnerAction(player, partner, kind, cNetRecordPlayer21::kPhaseRequest);
}

namespace plcommand {
// Online the player waits in the pre-action event for the peer's answer.
// A partner this machine drives (the computer's slot once its member left)
// has no peer to answer for him: the pair starts here, as offline.
bool askPeer(s32 slot, s32 kind, s32 partnerSlot) {
  // False tells the button handler to start the pair itself; true means there is nothing left for
  // it to do, either because the player now waits for the peer or because the slot has no player.
  if (!uPlayer::isOnlineGame()) return false;
  uPlayer* player = playerOf(slot);
  if (!player) return true;
  if (sNoxNetwork::isPlayerDrivenHere(playerOf(partnerSlot))) return false;
  player->startEventAction(&cOmEventPL_ActPre::DTI, player, 0);
  uPlayer::sendCoopRequest(player, kind, partnerSlot);
  return true;
}
}  // namespace plcommand

void uPlayer::onCoopTreatButton(cUnit*, s32 slot, s32, s32, f32) {
  uPlayer* player = plcommand::playerOf(slot);
  // The partner comes from the player's own link, not from the button's owner as in the two
  // handlers below. It is the same link runCoopTreat reads, so the request and the action concern
  // the same partner.
  const uPlayer* partner = player ? plcommand::asPlayer(player->mpPartner[1].get()) : nullptr;
  if (plcommand::askPeer(slot, kCoopTreat, partner ? partner->mPlayerNo : -1)) return;
  runCoopTreat(slot);
}

void uPlayer::onCoopItemLoadButton(cUnit* owner, s32 slot, s32, s32, f32) {
  const uPlayer* other = plcommand::asPlayer(owner);
  if (!other) return;
  if (plcommand::askPeer(slot, kCoopItemLoad, other->mPlayerNo)) return;
  runCoopItemLoad(slot, owner);
}

void uPlayer::onCoopClimbRescueButton(cUnit* owner, s32 slot, s32, s32, f32) {
  const uPlayer* other = plcommand::asPlayer(owner);
  if (!other) return;
  if (plcommand::askPeer(slot, kCoopClimbRescue, other->mPlayerNo)) return;
  runCoopClimbRescue(slot, owner);
}

// ---- Button conditions

bool uPlayer::canCoopItemLoad() { return canCoopItemLoadWith(plcommand::asPlayer(mpPartner[1].get())); }

// The player must hold item 309 with nothing left in it and the partner item 529. For the partner
// only the item's id is compared, not its count.
bool uPlayer::canCoopItemLoadWith(uPlayer* partner) {
  if (!partner) return false;
  const cItem* own = plcommand::equip(this);
  const cItem* theirs = plcommand::equip(partner);
  return own && own->Id == plcommand::kItemEmpty && own->Num < 1 && theirs && theirs->Id == plcommand::kItemLoaded;
}

s32 uPlayer::testButtonCondition(s32 condition, s32 slot) {
  using namespace plcommand;
  uPlayer* p = playerOf(slot);
  if (!p) return 0;
  // Can be null when nothing is equipped, so each case that reads the item has to test it first,
  // directly or through execKind.
  const cItem* e = equip(p);
  switch (condition) {
    case kCondStatus800:
      return (p->mStatus & kStatusPair) != 0;
    case kCondCoverReloadIn:
      return canReloadInCover(p, kStateCrouch);
    case kCondCoverReloadAim:
      return canReloadInCover(p, kStateCover);
    case kCondCoverReady:
      return inCover(p) && p->mActionNo != kActReload && p->isSlotUsable(cItemManager::kSelectEquip1);
    case kCondItem529Loaded:
      return e && e->Id == kItemLoaded && e->Num > 0;
    case kCondUseKind3:
      return execKind(e) == 3 && e->Num > 0;
    case kCondUseKind4:
      return execKind(e) == 4 && e->Num > 0;
    case kCondCoopItemLoad:
      return p->canCoopItemLoad();
    // Rejects an empty hand and item 309 at count 0. Item 309 at count 1 passes, and so does
    // another item at count 0.
    case kCondNotEmpty309:
      return e && !(e->Id == kItemEmpty && e->Num == 0);
    default:
      return 0;
  }
}

void uPlayer::onStatus800Button(cUnit*, s32 slot, s32, s32, f32) {
  uPlayer* player = plcommand::playerOf(slot);
  if (!player) return;
  // Adds 0x400 and leaves 0x800 set, so 0x800 becomes 0xC00 and kCondStatus800 still holds after
  // the press. Each press also restarts the timer.
  player->mStatus |= plcommand::kStatusPairDone;
  player->mStatus800Timer = kStatus800Time;
}

bool uPlayer::testTraversal(s32 rule, s32 slot) {
  using namespace plcommand;
  const uPlayer* p = playerOf(slot);
  // The range test guards the index into kTravBits, which has six entries, so a new rule needs its
  // bit added there as well.
  if (!p || rule < 0 || rule > kTravFlag2000) return false;
  const Traversal& t = p->mTraversal;
  if (!t.mValid[0] || !t.mValid[1] || !(t.mFlags & kTravBits[rule])) return false;
  // Positive when the traversal leads down. At height 200, a target at 40 gives 160 and counts as
  // a drop, while one at 60 gives 140 and counts as a step. Exactly 153 is a step, and so is a
  // target above the player, so one height never satisfies both rules.
  const f32 below = p->mPos.y - t.mHeight;
  switch (rule) {
    case kTravDrop:
      if (!t.mWord3 || !(below > kTravDropHeight)) return false;
      break;
    case kTravStep:
      if (!t.mWord3 || below > kTravDropHeight) return false;
      break;
    case kTravFlag200:
      // Measures the difference in either direction: 40 up or down passes, 39 doesn't.
      if (!t.mWord4 || std::fabs(t.mHeight - p->mPos.y) < kTravClimbHeight) return false;
      break;
    default:
      break;
  }
  // Applied after every rule, including those without a height test, so a bound computer partner
  // can't leave its area through any of them.
  return !plcommand::leavesBoundArea(p);
}
