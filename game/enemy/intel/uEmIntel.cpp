// The enemy intel base: record and properties, the think cycle, authority,
// hit gathering and reactions, the dying routine and the co-op hand-over.
#include "game/enemy/intel/uEmIntel.h"

#include <cmath>

#include "core/math/ZeRandom.h"
#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"

// Drives an enemy's thinking each frame: move waits out a start-up pause, settles whether this
// machine has authority, and runs the hook of the current routine. Derived intels call checkNewHit
// or thinkStepOutsideEvents from those hooks to merge the frame's hits and request a damage or
// death reaction. Actions are requested only where the owner is local, while the other machines
// still follow the routine changes. A death moves intel and owner together to the dying routine,
// and mbDeathEnd then takes them to the end.
ZE_DTI_DEFINE(uEmIntel, uIntel, 0, 0)

namespace emintel {
constexpr const char* kPage = "uEmIntel";
constexpr u16 kPageAttr = 6;
constexpr u16 kThinkAttr = 1;
constexpr u16 kArrayAttr = 0x21;
}  // namespace emintel

uEmIntel::uEmIntel() { mActionTimer = 0.0f; }

void uEmIntel::registerProperties(ZePropertyList* list) {
  uIntel::registerProperties(list);
  list->addMarker(this, ZeProperty::kPageBegin, emintel::kPage, emintel::kPageAttr);
  list->addMember(this, "mMode", ZeProperty::kU32, &mMode, emintel::kThinkAttr);
  list->addMember(this, "mThinkMode", ZeProperty::kU32, &mThinkMode, emintel::kThinkAttr);
  list->addMember(this, "mThinkEnableFlag", ZeProperty::kBool, &mThinkEnableFlag, emintel::kThinkAttr);
  list->addMember(this, "mThinkReqNo", ZeProperty::kS32, &mThinkReqNo, emintel::kThinkAttr);
  list->addMember(this, "mActionTimer", ZeProperty::kF32, &mActionTimer, emintel::kThinkAttr);
  // Goes through accessors because mpTargetPawn is a handle read with get(), not a plain pointer.
  list->addAccessor<&uEmIntel::getTargetProperty, &uEmIntel::setTargetProperty>(this, "mpTargetPawn",
                                                                               ZeProperty::kClassRef);
  list->addArray(this, "mPlDistSq", ZeProperty::kF32, mPlDistSq, emintel::kArrayAttr);
  list->addArray(this, "mPlAng", ZeProperty::kF32, mPlAng, emintel::kArrayAttr);
  list->addArray(this, "mPlAngDiff", ZeProperty::kF32, mPlAngDiff, emintel::kArrayAttr);
}

uEnemy* uEmIntel::getOwner() const { return static_cast<uEnemy*>(getOwnerOfKind(&uEnemy::DTI)); }

// Without an enemy manager this machine counts as the owner, so the local branch is the default.
bool uEmIntel::isLocalOwnerOf(uEnemy* owner) const {
  sEnemy* enemies = sEnemy::get();
  return !enemies || enemies->isLocalOwner(owner);
}

// ---- Think cycle

void uEmIntel::init() {
  mFlags &= ~kFlagTrans;
  mbThinkPause = false;
  uEnemy* owner = getOwner();
  if (!owner || !isLocalOwnerOf(owner)) return;
  mbThinkPause = true;
  // Gives 4 to 11 frames: a random word of 13 leaves 13 & 7 = 5, plus 4 makes 9. The spread keeps
  // enemies that start together from all thinking on the same frame.
  mThinkPauseCount = s32(ZeRandom::next() & kPauseMask) + kPauseBase;
}

void uEmIntel::move() {
  uIntel::move();
  uEnemy* owner = getOwner();
  // A stopped owner, or one in another state, also holds the pause count, since the return comes
  // before the countdown.
  if (!owner || owner->isStopped()) return;
  if (owner->getState() != kStateInit && owner->getState() != kStateActive) return;
  if (mbThinkPause) {
    // The frame that reaches zero still returns, so a count of 9 skips nine frames and the first
    // think comes on the tenth.
    if (--mThinkPauseCount <= 0) mbThinkPause = false;
    return;
  }
  // Runs before the dispatch so that the hooks see this frame's mMode, even when the ownership has
  // just moved to another machine.
  updateAuthority();
  // getRoutine reads only the low byte of mRno, which leaves the higher bytes free for steps
  // within a routine; setRoutine overwrites the whole word and so clears them.
  switch (getRoutine()) {
    case kRoutineStart: thinkStart(); break;
    case kRoutineMain: thinkMain(); break;
    case kRoutineDying: thinkDying(); break;
    case kRoutineEnd: thinkEnd(); break;
    default: break;
  }
}

void uEmIntel::updateAuthority() {
  uEnemy* owner = getOwner();
  if (!owner) return;
  if (!owner->mNetShared) mMode = kModeHere;
  else mMode = isLocalOwnerOf(owner) ? kModeHere : kModeElsewhere;
}

void uEmIntel::thinkByMode() {
  if (mMode == kModeHere) thinkLocal();
  else if (mMode == kModeElsewhere) thinkRemote();
}

void uEmIntel::thinkStepOutsideEvents() {
  updatePlayerRelations();
  uEnemy* owner = getOwner();
  if (!owner) return;
  if (isInEventAction(owner)) {
    // Clearing the flag drops the hit, so it is not taken up as a new one after the event action
    // ends.
    if (DmgInfo* latest = owner->mHit.getDmgInfo()) latest->Flag = false;
    return;
  }
  // A requested reaction takes the place of this frame's think; a hit that leads to no reaction
  // lets the think go on.
  if (!checkNewHit(owner)) thinkByMode();
}

void uEmIntel::thinkDying() {
  thinkByMode();
  uEnemy* owner = getOwner();
  // The mode's think runs first, so it still gets its turn in the frame where mbDeathEnd becomes
  // 1.
  if (!owner || owner->mbDeathEnd != 1) return;
  setRoutine(kRoutineEnd);
  owner->mRno = kRoutineEnd;
}

// ---- Hits

bool uEmIntel::checkNewHit(uEnemy* owner, bool damageReaction) {
  if (!takeNewHit(owner)) return false;
  const bool killed = owner->isDead() || owner->mLife <= 0;
  // A kill is always answered by the death path; damageReaction decides only about hits the owner
  // survives.
  const bool reacted = killed ? reactToDeath(owner) : damageReaction && reactToDamage(owner);
  // Runs for every landed hit, with or without a reaction, and only after the reaction has been
  // chosen.
  owner->commitMutekiTimers();
  return reacted;
}

// Folds the hits on the owner and its sub-parts into one record, so several hits in one frame are
// applied and sent once. The value of best remembers the source: 0 for the owner, i + 1 for
// sub-part i.
bool uEmIntel::takeNewHit(uEnemy* owner) {
  if (!owner) return false;
  DmgInfo merged;
  s32 best = 0;
  if (owner->checkHit(nullptr)) {
    const DmgInfo* own = owner->mHit.getDmgInfo();
    const DmgInfo* flagged = own && own->Flag ? own : nullptr;
    DmgInfo::takeStronger(&merged, flagged);
    onUnitHit(owner, owner, flagged);
  }
  for (u32 i = 0; i < uEnemy::kSubPartNum; ++i) {
    uPawn* unit = owner->mpSubPart[i].get();
    if (!unit || !owner->checkHit(unit)) continue;
    const DmgInfo* record = unit->mHit.getDmgInfo();
    const DmgInfo* flagged = record && record->Flag ? record : nullptr;
    // best changes only when this part's record replaces the merged one, so it matches the record
    // that is finally applied.
    if (DmgInfo::takeStronger(&merged, flagged)) best = s32(i) + 1;
    onUnitHit(owner, unit, flagged);
  }
  if (merged.Flag) {
    // Makes the node number tell which part was hit: node 5 on sub-part 1 has best 2 and becomes 5
    // + 2 * 60 = 125, while the owner's own nodes keep their numbers.
    merged.NodeNo = u8(merged.NodeNo + best * kSubUnitNodeStep);
    owner->applyHit(&merged);
    // Writes the merged record over the owner's latest one, so later readers see the hit that was
    // applied, even if it landed on a sub-part.
    if (DmgInfo* latest = owner->mHit.getDmgInfo()) *latest = merged;
    owner->sendHitNet();
  }
  // Answers from the owner's flags rather than merged.Flag, so a hit taken during invincibility
  // gives no reaction.
  return owner->mIsHit && !owner->mIsHitMuteki;
}

bool uEmIntel::reactToDamage(uEnemy* owner) {
  const s32 action = getDamageActionNo();
  if (action == -1 || !owner) return false;
  // A machine that does not own the enemy requests nothing, yet still returns true, so its caller
  // skips the think as the owner's does.
  if (isLocalOwnerOf(owner)) requestOwnerAction(action);
  owner->sendOwnerChange();
  return true;
}

bool uEmIntel::reactToDeath(uEnemy* owner) {
  // Comes before the action is looked up: the enemy is marked dead and enters the dying routine
  // even when the intel has no death action and the answer is false.
  killOwner();
  const s32 action = getDeathActionNo();
  if (action == -1 || !owner) return false;
  if (isLocalOwnerOf(owner)) requestOwnerAction(action);
  owner->sendOwnerChange();
  return true;
}

void uEmIntel::killOwner() {
  uEnemy* owner = getOwner();
  if (!owner) return;
  // Sets the dead bit and keeps the others, so 0x05 becomes 0x85.
  owner->mbDeadFlag = u8(owner->mbDeadFlag | kStatusDead);
  enterDyingRoutine(owner);
  // Only the owning machine reports the death, and only for an enemy with a nonzero mWorkId.
  if (!owner->mWorkId || !isLocalOwnerOf(owner)) return;
  if (sNoxNetwork* net = sNoxNetwork::get()) net->sendEnemyDeath(owner);
}

// Intel and owner each hold a routine number, and both are changed here so they stay in step.
void uEmIntel::enterDyingRoutine(cUnit* unit) {
  setRoutine(kRoutineDying);
  if (unit) unit->mRno = kRoutineDying;
}

bool uEmIntel::postIfActionDone(uEnemy* owner, s32 request) {
  if (!owner || !owner->mbActEnd) return false;
  setThinkReqNo(request);
  return true;
}

// ---- Players and the co-op hand-over

bool uEmIntel::notifyRemoteTarget(s32 argument) {
  uEnemy* owner = getOwner();
  if (!owner || !owner->mWorkId) return false;
  uPawn* target = mpTargetPawn.get();
  uPlayer* player = target ? target->castTo<uPlayer>() : nullptr;
  // Only a target player controlled over the network leads to a hand-over; for a local player the
  // enemy stays here.
  if (!player || !player->isNetworkControlled()) return false;
  owner->handOverToMember(argument, player->mPlayerNo);
  return true;
}

bool uEmIntel::claimTargetPlayer(uPawn* owner, uPawn* unit) {
  if (!owner || !unit) return false;
  if (owner->mHit.getVictim() != unit) return false;
  if (unit->getState() != kStateInit && unit->getState() != kStateActive) return false;
  uPlayer* player = unit->castTo<uPlayer>();
  if (!player) return false;
  // A player at exactly 1 life is refused as well as a dead one.
  if (player->mLife == 1 || player->isDead()) return false;
  sEnemy* enemies = sEnemy::get();
  // The claim is made last, so none is placed for a unit that fails an earlier test. Without a
  // manager the answer is false.
  return enemies && enemies->claimPlayer(player);
}

bool uEmIntel::requestIfClaimed(uEnemy* owner, uPawn* unit, s32 action) {
  if (!claimTargetPlayer(owner, unit)) return false;
  requestOwnerAction(action);
  return true;
}

bool uEmIntel::isPawnDown(uPawn* pawn) { return pawn && (pawn->isDead() || pawn->mLife < 1); }

void uEmIntel::faceDamageSource(uEnemy* owner, u32 dmgBits) {
  static constexpr u32 kDmgPlayer = 0x1, kDmgFromPlayer0 = 0x40;
  if (!owner) return;
  if (!(dmgBits & kDmgPlayer)) {
    const ZeVector3& v = owner->mHitVec;
    // atan2(x, z) measures the yaw from the +z axis. A blow along (0, 0, 1) gives 0, and adding pi
    // turns the owner towards -z, where the blow came from.
    owner->mDestDir = cSub::wrapAngle(std::atan2(v.x, v.z)) + cSub::kPi;
    return;
  }
  const sPlayer* players = sPlayer::get();
  for (u32 n = 0; n < kPlayerNum; ++n) {
    if (!(dmgBits & (kDmgFromPlayer0 << n))) continue;
    uPlayer* p = players ? players->getPlayer(s32(n)) : nullptr;
    if (p && players->isPlayer(p)) {
      setTargetPawn(p);
      owner->mpTarget = p;
    }
    // Stops at the first attacker bit even if that player is gone; the target set earlier, if
    // there is one, then decides the facing.
    break;
  }
  if (const uPawn* target = mpTargetPawn.get()) owner->mDestDir = target->getAngleY() + cSub::kPi;
}

void uEmIntel::skipAttackerOf(uEnemy* owner, u32 dmgBits) {
  static constexpr u32 kDmgFromPlayer0 = 0x40, kSkipPlayer0 = 0x2;
  if (!owner) return;
  for (u32 n = 0; n < kPlayerNum; ++n)
    if (dmgBits & (kDmgFromPlayer0 << n)) {
      // With 0x300, players 2 and 3 both hit; the loop stops at 2 and adds 0x2 << 2 = 0x8, leaving
      // player 3 unmarked.
      owner->mButtonSkip |= kSkipPlayer0 << n;
      return;
    }
}

s32 uEmIntel::getTargetPlayerNo() const {
  uPawn* target = mpTargetPawn.get();
  uPlayer* player = target ? target->castTo<uPlayer>() : nullptr;
  return player ? player->mPlayerNo : -1;
}

// Leaves mRno at 0x101: the low byte 1 selects the main routine and the next byte its step. It is
// written directly because setRoutine would clear that second byte.
void uEmIntel::resetThink(uPawn* player) {
  // The main routine's one-frame pass, not its start or set-up: both choose
  // a target anew, and the receiving member may see another player nearer
  // (its copies lag a little) and turn the catch it was handed to him, a
  // player it cannot grab here.
  mRno = u32(kRoutineMain) | (1u << 8);
  mpTargetPawn = player;
  mThinkReqNo = 0;
}
