// The second half of the player's action commands (reloads from cover, the
// weapon change, the prompt movements, the finishing blows, the dodge, the
// item pick-ups with their reservation, the blow-backs with the cliff grasp)
// and the prompt conditions of held items, mines and downed players.
#include <cmath>

#include "core/ZeError.h"
#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/uEm32.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/net/cNetRecordClaim.h"
#include "game/net/cNetRecordPlayer.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/cPadEx.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/item/cItemSetInfo.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWp.h"
#include "game/view/collision/sNoxCollision.h"

namespace plprompt {

constexpr u32 kNoSlot = cItem::kNoSlot;
constexpr s32 kSlotHand = 10, kSlotKnife = 9, kSlotSecond = 15, kSlotDefault = 11;
constexpr u32 kStateCrouch = 0x100, kStateCrouchReady = 0x200, kStateWall = 0x400, kStateWallReady = 0x800;
constexpr u32 kStateWallKnife = 0x2000, kStateCoverLeave = 0x8000, kStateItemAction = 0x80000;
constexpr s32 kActReload = 31, kActCrouchFReady = 16, kActStickFReady = 26, kActCrouchWait = 12, kActStickWait = 19;
constexpr s32 kActChange = 32, kActKnifeEnd = 36, kActItemGet = 87, kActItemGetSecond = 88, kActItemGet2 = 89;
constexpr s32 kActItemPut = 91, kActItemUsePartner = 97, kActItemLoad = 101, kActPartnerUseQueued = 171;
constexpr s32 kActGraspCliff = 123;
constexpr s32 kActKnifeTongue = 60;
constexpr s32 kAwardFinish = 35;
constexpr u32 kFinishHitCounter = 3;
constexpr u32 kStageMask = 0x3fffff00u;
constexpr u32 kCliffMask = 0x80000;
constexpr f32 kAvoidAhead = 100.0f;
constexpr s32 kGraspStage = 108;
constexpr f32 kGraspReach = 400.0f, kGraspRetry = 200.0f, kGraspLift = 2.0f, kGraspRefine = 100.0f;
// The grasp doubles this radius, so a partner within 80 units counts as near. The huge height
// leaves that cylinder test practically horizontal: a partner far above or below the edge still
// counts.
constexpr f32 kPartnerNearRadius = 40.0f, kGraspPartnerHeight = 100000.0f;
constexpr f32 kPi = 3.14159265f;
constexpr f32 kDownedFinishTime = 0.5f, kDownedRadius = 200.0f, kDownedHeight = 60.0f, kDownedLineRadius = 50.0f;
constexpr u32 kStatusLying = 0x10, kStatusHeld = 0x1;
constexpr u32 kExecHeld = 2, kExSlotHeld = 3;
constexpr u32 kIdMine = 266, kIdScenario = 289, kIdPlaced = 309;
constexpr u32 kPartnerUseIds[] = {772, 773, 775, 777};

uPlayer* playerOf(s32 slot) { return uPlayer::getBySlot(slot); }
// asPlayerUnit does the class check, so callers here test the result for null instead of casting
// themselves.
uPlayer* asPlayer(cUnit* unit) { return uPlayer::asPlayerUnit(unit); }
// Resets the aim held by the pad object, not the player's own copy. A player without a pad object
// is skipped, and takeAimFromPad has to follow when the action needs the reset values.
void resetAim(uPlayer* p) {
  if (cPadEx* pad = p->getPlIntel()) pad->resetAim(p);
}
// Goes through uPlayer::requestAction, which drops stale partner links first unless mbKeepPartner
// is set, and refuses numbers whose table row is empty. The default priority is -1; the item
// commands pass 1.
bool request(uPlayer* p, s32 no, s32 priority = -1) { return p->requestAction(no, 0, nullptr, priority, 0); }
cItem* equip(uPlayer* p) { return p->mItemManager.getSlot(cItemManager::kSelectEquip1); }
// Lets the prompt tests pass an empty slot straight in: no item gives no row, and they treat a
// null row as "not of that kind".
const sParameter::ITEM_INFO_STRUCT* rowOf(const cItem* e) { return e ? sParameter::findItemInfo(e->Id) : nullptr; }
// Falls back in two steps: a pawn gives the joint's position, any other placed unit its own
// position, and a null or unplaced unit the world origin. Callers that must not aim at the origin
// check the unit first.
ZeVector3 jointPos(cUnit* unit, s32 joint) {
  if (uPawn* pawn = unit ? unit->castTo<uPawn>() : nullptr) {
    ZeVector3 out;
    pawn->getJointPos(&out, joint, 0.0f);
    return out;
  }
  const uCoord* at = unit ? unit->castTo<uCoord>() : nullptr;
  return at ? at->mPos : ZeVector3(0, 0, 0);
}
bool isOnline() { return uPlayer::isOnlineGame(); }
// True when the line meets stage polygons of the mask. point and plane may be null, in which case
// local ones take the results. Without a collision manager the answer is "no hit", so
// line-of-sight tests pass and the cliff grasp fails.
bool stageHit(const ZeVector3& from, const ZeVector3& to, u32 mask, ZeVector3* point, ZePlane* plane) {
  sNoxCollision* stage = sNoxCollision::get();
  if (!stage) return false;
  ZeVector3 p;
  ZePlane q;
  sNoxCollision::HitPolygon polygon;
  const u32 r = stage->checkLine(ZeSegment(from, to), point ? point : &p, plane ? plane : &q, &polygon, ~0u, mask, 0);
  return r != 0;
}

}  // namespace plprompt

// ---- Reloads, the weapon change and leaving a cover aim

void uPlayer::startReloadPrompt(s32 slot) {
  if (uPlayer* p = plprompt::playerOf(slot)) {
    p->takeAimFromPad();
    plprompt::request(p, plprompt::kActReload);
  }
}

// Reloading out of a cover aim takes two actions: the reload is queued and the aim is brought back
// into cover first; replayQueuedAction requests the reload once that action is done or in its
// cancel window. State 0x300 queues 31 and requests 16, while 0x8300 (already leaving) or 0x100
// (cover without aim) requests 31 at once.
void uPlayer::startReloadAnywhere(s32 slot) {
  using namespace plprompt;
  uPlayer* p = playerOf(slot);
  if (!p) return;
  const u32 s = p->mState;
  const bool leaving = (s & kStateCoverLeave) != 0;
  if (!leaving && (s & kStateCrouch) && (s & kStateCrouchReady)) {
    p->pushActionQueue(kActReload);
    request(p, kActCrouchFReady);
  } else if (!leaving && (s & kStateWall) && (s & kStateWallReady)) {
    p->pushActionQueue(kActReload);
    request(p, kActStickFReady);
  } else {
    p->takeAimFromPad();
    request(p, kActReload);
  }
}

void uPlayer::startKnifeReadyEnd(s32 slot) {
  if (uPlayer* p = plprompt::playerOf(slot)) {
    // The pad's aim is reset before it is copied; in the other order the player would keep the old
    // aim through the action.
    plprompt::resetAim(p);
    p->takeAimFromPad();
    // Stored ahead of the request so that the slot to return to is already set when the action
    // starts.
    p->mEquipRequest = p->getKnifeReturnSlot();
    plprompt::request(p, plprompt::kActKnifeEnd);
  }
}

void uPlayer::startWeaponChange(s32 slot) {
  using namespace plprompt;
  uPlayer* p = playerOf(slot);
  if (!p) return;
  p->takeAimFromPad();
  cItemManager& items = p->mItemManager;
  // Slot 15 is a selector: getSlot gives the item it points to and getSlotNo the number of the
  // slot behind it. An empty selector becomes kNoSlot, which the test below rejects.
  const u32 second = items.getSlot(kSlotSecond) ? items.getSlotNo(kSlotSecond) : kNoSlot;
  // Preference runs from the second selector to the hand slot, then a filled firearm slot, and 11
  // when nothing else fits. With the second selector on the knife (9) and an item in slot 10, the
  // target is 10; with all of them empty it stays 11.
  s32 target = kSlotDefault;
  if (second != kNoSlot && second != u32(kSlotKnife) && second != u32(kSlotDefault))
    target = kSlotSecond;
  else if (items.getSlot(kSlotHand))
    target = kSlotHand;
  else if (const s32 firearm = p->findFirearmSlot(); items.getSlot(firearm))
    target = firearm;
  p->mEquipRequest = target;
  request(p, kActChange);
}

// True means a leaving command was issued, whether or not the action switch accepted it. The aim
// states are tested before the plain cover states because an aiming player can carry both bits,
// and testing cover first would skip the step that lowers the weapon.
bool uPlayer::leaveCoverAim() {
  using namespace plprompt;
  // Cover is already being left, so a second command would restart that movement.
  if (mState & kStateCoverLeave) return false;
  if (mState & kStateCrouchReady) {
    // A knife in hand ends its ready pose through its own command, which also requests the return
    // to the previous weapon slot.
    if (mItemManager.getSlotNo(cItemManager::kSelectEquip1) == u32(kSlotKnife))
      startKnifeReadyEnd(mPlayerNo);
    else
      request(this, kActCrouchFReady);
    return true;
  }
  // The wall knife stance is excluded here and falls through to the wall test: state 0xc00
  // requests 26, state 0x2c00 requests 19.
  if ((mState & kStateWallReady) && !(mState & kStateWallKnife)) return request(this, kActStickFReady), true;
  if (mState & kStateCrouch) return request(this, kActCrouchWait), true;
  if (mState & kStateWall) return request(this, kActStickWait), true;
  return false;
}

// The weapon stance commands: 22 and 25 (the wall stick's aims), 27-29 (the
// weapon ready), 30 (fire), 35 (the knife ready loop), 38 (the knife back to
// the weapon ready) and 39 (the second fire).
void uPlayer::startStance(s32 slot, s32 no) {
  using namespace plprompt;
  // Preparation steps, run in the order of the bits. Reset and start act on the pad object, and
  // the copy then hands its result to the player, so the copy has to come after both.
  enum : u8 { kReset = 0x1, kStart = 0x2, kCopy = 0x4, kKnifeSlot = 0x8, kFireTarget = 0x10 };
  struct Stance {
    s16 mNo;
    u8 mPrep;
  };
  static constexpr Stance kStances[] = {{22, kReset | kStart | kCopy}, {25, kReset | kStart | kCopy},
                                        {27, kReset | kStart | kCopy}, {28, kCopy},
                                        {29, kReset | kCopy},          {30, kCopy | kFireTarget},
                                        {35, kCopy},                   {38, kCopy | kKnifeSlot},
                                        {39, kCopy}};
  uPlayer* p = playerOf(slot);
  if (!p) return;
  // A number that is not in the table does nothing, not even an aim reset.
  for (const Stance& st : kStances) {
    if (st.mNo != no) continue;
    cPadEx* pad = p->getPlIntel();
    if ((st.mPrep & kReset) && pad) pad->resetAim(p);
    if ((st.mPrep & kStart) && pad) pad->startAim(p, false);
    if (st.mPrep & kCopy) p->takeAimFromPad();
    if (st.mPrep & kKnifeSlot) p->mEquipRequest = p->getKnifeReturnSlot();
    if (st.mPrep & kFireTarget) {
      // Without a fire target on the pad the position is cleared as well, so a shot cannot pick up
      // the point of an earlier one.
      const bool aimed = pad && pad->mbFireTarget;
      p->mbFireTarget = aimed ? 1 : 0;
      p->mFireTargetPos = aimed ? pad->mFireTargetPos : ZeVector3(0, 0, 0);
    }
    request(p, no);
    return;
  }
}

// ---- Prompt movements

void uPlayer::startPromptMove(s32 slot, s32 no) {
  uPlayer* p = plprompt::playerOf(slot);
  if (!p) return;
  const StagePrompt& s = p->mStagePrompt;
  ActionTarget& t = p->mActionTarget;
  // Yaw is measured from +Z towards +X, hence x before z: direction (0, 1) gives 0 and direction
  // (1, 0) gives a quarter turn.
  t.mYaw = std::atan2(s.mDirX, s.mDirZ);
  t.mWord = s.mWord;
  switch (no) {
    case 40: case 41: case 45: case 113:
      t.mHeight = 0.0f;
      break;
    case 42: case 44: case 116:
      // The target keeps the player's own y; the climb or drop travels separately in mHeight.
      t.mPos = ZeVector3(s.mX, p->mPos.y, s.mZ);
      // The prompt stores world heights and the action gets the difference: an edge at 250 with
      // the player at 100 gives 150, and an edge below the player gives a negative value.
      t.mHeight = (no == 116 ? s.mHeight2 : s.mHeight) - p->mPos.y;
      break;
    case 43:
      t.mPos = ZeVector3(s.mX, p->mPos.y, s.mZ);
      t.mHeight = s.mHeight2 - p->mPos.y;
      break;
    default:
      return;
  }
  plprompt::request(p, no);
}

// ---- Finishing blows and the dodge

void uPlayer::startAttackFinishing(s32 slot, s32 no, cUnit* target, s32 joint) {
  using namespace plprompt;
  uPlayer* p = playerOf(slot);
  if (!p || !target || (no != 52 && no != 53 && no != 54)) return;
  // Unit and position are filled in before the request so that the action starts with its target
  // in place.
  p->mActionTarget.mpUnit = target;
  p->mActionTarget.mPos = jointPos(target, joint);
  request(p, no);
  const uEm10* enemy = target->castTo<uEm10>();
  // The award needs a uEm10 with a hit counter of at least 3; with 2, or against any other enemy
  // class, the blow goes ahead without it.
  if (!enemy || enemy->mHitCounter < kFinishHitCounter) return;
  if (sInfoMan* info = sInfoMan::get()) info->unlockAwardForPlayers(kAwardFinish, slot);
}

void uPlayer::startAttackKnifeTongue(s32 slot, cUnit* target) {
  using namespace plprompt;
  uPlayer* p = playerOf(slot);
  const uEm32* lasher = target ? target->castTo<uEm32>() : nullptr;
  // The tongue is a pawn of its own, so the point comes from its joint while mpUnit stays the
  // lasher. Without a tongue the command ends before it changes the player.
  uPawn* tongue = lasher ? lasher->mpTongue.get() : nullptr;
  if (!p || !tongue) return;
  p->mActionTarget.mpUnit = target;
  tongue->getJointPos(&p->mActionTarget.mPos, uEm32::kTongueJoint, 0.0f);
  request(p, kActKnifeTongue);
}

// Picks the dodge action by testing which way the stage leaves free and stores the point it
// relates to in mActionTarget. The -X side is tried first (84), then +X (83), then backwards (82);
// 81 remains when all three are blocked. With a wall on -X only, the result is 83.
s32 uPlayer::chooseAvoid(cUnit* enemy, s32 joint) {
  using namespace plprompt;
  const sEnemy* enemies = sEnemy::get();
  f32 yaw = 0.0f;
  // An enemy that is no longer active is treated like none, and the target becomes a point 100
  // units ahead of the player.
  if (enemy && enemies && enemies->isActiveEnemy(enemy)) {
    mActionTarget.mPos = jointPos(enemy, joint);
    yaw = cSub::yawTo(mPos, mActionTarget.mPos);
  } else {
    const f32 facing = getAngle().y;
    mActionTarget.mPos = mPos + ZeVector3(std::sin(facing), 0.0f, std::cos(facing)) * kAvoidAhead;
  }
  resetAim(this);
  sNoxCollision* stage = sNoxCollision::get();
  auto blocked = [&](const ZeVector3& to) {
    // Without a collision manager nothing blocks, so the first choice, 84, is taken.
    if (!stage) return false;
    ZeVector3 hit;
    ZePlane plane;
    sNoxCollision::HitPolygon polygon;
    // Both ends lie at kAvoidTestHeight, which keeps the test line level above the player's
    // position instead of running along the floor.
    const ZeVector3 from(0, kAvoidTestHeight, 0);
    return stage->checkLineRotY(from, to, mPos, yaw, &hit, &plane, &polygon, ~0u, kStageMask, 0) != 0;
  };
  const f32 h = kAvoidTestHeight, d = kAvoidTestDistance;
  if (!blocked(ZeVector3(-d, h, 0))) return 84;
  if (!blocked(ZeVector3(d, h, 0))) return 83;
  return blocked(ZeVector3(0, h, -d)) ? 81 : 82;
}

void uPlayer::startAvoid(s32 slot, cUnit* enemy, s32 joint) {
  if (uPlayer* p = plprompt::playerOf(slot)) plprompt::request(p, p->chooseAvoid(enemy, joint));
}

// ---- Item commands and the reservation

bool uPlayer::requestItemAction() {
  using namespace plprompt;
  // Drops the current hit and sets the same state bit as cancelFrameHit, so a hit of this frame
  // does not break into the item action.
  if (DmgInfo* record = mHit.getDmgInfo()) record->Flag = false;
  mState |= kStateItemAction;
  // Starts from "granted, no failure". Actions that claim no stage item keep these values; the
  // claim below overwrites them when it is refused.
  mbNetWait = 0;
  mNetWaitResult = cNetRecordItemClaimAnswer::kGranted;
  mItemFailure = 0;
  mItemGetResult = 1;
  // Looks at the running action, so callers must request theirs before calling this. Only 87, 89
  // and 101 claim an item; for others, such as putting one away (91), the answer is true at once.
  if (mActionNo != kActItemGet && mActionNo != kActItemGet2 && mActionNo != kActItemLoad) return true;
  // A stage item belongs to the host: a guest asks for it and waits for the
  // answer; the host and an offline game reserve it here and know at once.
  if (isOnline() && !sItem::isHost()) {
    ++mReservationSent;
    sNoxNetwork* network = sNoxNetwork::get();
    // For a guest, this result only tells whether the claim could be requested, not whether the
    // item was granted.
    if (network) return network->requestItemClaim(this, false);
    mNetWaitResult = cNetRecordItemClaimAnswer::kRefused;
    return false;
  }
  sItem* items = sItem::get();
  // The item is looked up again by serial, so one that has left the stage since the prompt gives
  // null and counts as refused.
  const uItem* item = items ? items->findBySerial(mTargetItemSerial) : nullptr;
  const bool granted = item && items->reserveForPlayer(item->mItemSerial, mPlayerNo);
  if (!granted) {
    mItemFailure = 1;
    mNetWaitResult = cNetRecordItemClaimAnswer::kRefused;
  }
  return granted;
}

bool uPlayer::startItemGet(s32 slot, cUnit* item) {
  uPlayer* p = plprompt::playerOf(slot);
  return p && p->beginItemGet(item);
}

// The target is set before the claim because requestItemAction finds the item by
// mTargetItemSerial, and the action is requested before it because the claim depends on mActionNo.
bool uPlayer::beginItemGet(cUnit* item) {
  refreshPartnerLinks();
  setItemActionTarget(item);
  plprompt::request(this, plprompt::kActItemGet, 1);
  return requestItemAction();
}

bool uPlayer::startItemPut(s32 slot) {
  uPlayer* p = plprompt::playerOf(slot);
  if (!p) return false;
  plprompt::request(p, plprompt::kActItemPut, 1);
  return p->requestItemAction();
}

bool uPlayer::startItemLoad(s32 slot, cUnit* item) {
  uPlayer* p = plprompt::playerOf(slot);
  if (!p) return false;
  p->setItemActionTarget(item);
  plprompt::request(p, plprompt::kActItemLoad, 1);
  return p->requestItemAction();
}

bool uPlayer::startItemGetSecond(s32 slot) {
  uPlayer* p = plprompt::playerOf(slot);
  if (!p) return false;
  p->refreshPartnerLinks();
  plprompt::resetAim(p);
  // The returned value is the answer of the action switch, kept before requestItemAction runs;
  // that call's own result is not passed on.
  const bool ok = plprompt::request(p, plprompt::kActItemGetSecond);
  p->requestItemAction();
  if (p->mItemGetResult) p->requestItemTutorials();
  return ok;
}

// The first pick-up of a lamp, a bow, a mine launcher or a grenade launcher
// shows its tutorial (and the partner's); a message byte that holds a
// request's result keeps the message from being asked for again. The
// grenade launcher's partner message goes into this player's byte B without
// that test, and only while the partner's think holds its tutorial gate.
void uPlayer::requestItemTutorials() {
  enum OtherByte : u8 { kPartnerByteA, kOwnByteB, kOwnByteBGated };
  struct Tutorial {
    const ZeDTI* mpClass;
    s32 mOwn[4];     // table, list, msg0, msg1; table -1 for none
    s32 mOther[4];   // the partner's message
    OtherByte mOtherByte;
  };
  static const Tutorial kTutorials[] = {
      {&uWp30::DTI, {8, 7, 55, 40}, {8, 7, 56, 41}, kPartnerByteA},
      {&uWp21::DTI, {10, 8, 62, 47}, {10, 8, 63, 48}, kOwnByteB},
      {&uWp34::DTI, {-1, 0, 0, 0}, {12, 11, 63, 48}, kOwnByteB},
      {&uWp35::DTI, {12, 6, 55, 40}, {12, 6, 66, 51}, kOwnByteBGated},
  };
  constexpr f32 kTime = 5.0f, kDelay = 1.0f;
  constexpr u32 kFlags = 255;
  sItem* items = sItem::get();
  const cUnit* item = items ? items->findByOwner(mpItemTarget.get()) : nullptr;
  if (!item) return;
  // The first matching class ends the search. A uWp34 has table -1, so it skips the own message
  // and asks only for the partner's.
  for (const Tutorial& t : kTutorials) {
    if (!item->isKindOf(t.mpClass)) continue;
    if (t.mOwn[0] >= 0 && mTutorialByte[0] == 0)
      mTutorialByte[0] = u8(requestNpcMessage(t.mOwn[0], t.mOwn[1], t.mOwn[2], t.mOwn[3], kTime, kFlags, kDelay));
    uPlayer* partner = getPartner(1);
    if (!partner) return;
    const auto ask = [&] {
      return u8(partner->requestNpcMessage(t.mOther[0], t.mOther[1], t.mOther[2], t.mOther[3], kTime, kFlags, kDelay));
    };
    if (t.mOtherByte == kOwnByteBGated) {
      const uPlIntel* intel = partner->mpPlIntel.get();
      const cPlIntelNpcThink* think = intel ? intel->mpNpcThink : nullptr;
      if (think && (think->mThinkFlags & cPlIntelNpcThink::kFlagTutorialGate)) mTutorialByte[1] = ask();
      return;
    }
    // Decides whose byte guards the partner's message: the uWp30 row uses the partner's byte 0,
    // the kOwnByteB rows this player's byte 1. The reference matters, since the result is written
    // back through it.
    u8& byte = t.mOtherByte == kOwnByteB ? mTutorialByte[1] : partner->mTutorialByte[0];
    if (byte == 0) byte = ask();
    return;
  }
}

bool uPlayer::startItemUseOnPartner(s32 slot) {
  using namespace plprompt;
  uPlayer* p = playerOf(slot);
  if (!p) return false;
  p->refreshPartnerLinks();
  if (!asPlayer(p->getPartner(0))) return false;
  if (sPlayer* players = sPlayer::get()) players->setFlagLocked(0x2);
  if (DmgInfo* record = p->mHit.getDmgInfo()) record->Flag = false;
  p->mState |= kStateItemAction;
  p->setHitEnable(0, 1);
  // An item in the hand slot is put away first. The queued 171 carries the partner use over to the
  // moment the put-away action lets the queue go on; with other equipment the use is chosen right
  // away.
  if (p->mItemManager.getSlotNo(cItemManager::kSelectEquip1) == u32(kSlotHand)) {
    if (p->mActNoQueueNum < s32(kActNoQueueMax)) p->pushActionQueue(kActPartnerUseQueued);
    return startItemPut(slot);
  }
  p->takeAimFromPad();
  return p->choosePartnerUse();
}

// Keeps both the unit and the serial of its item. The serial is what the reservation goes by; it
// is 0 when the unit belongs to no item.
void uPlayer::setItemActionTarget(cUnit* item) {
  mpItemTarget = item;
  sItem* items = sItem::get();
  const uItem* unit = items ? items->findByOwner(item) : nullptr;
  mTargetItemSerial = unit ? unit->mItemSerial : 0;
}

// ---- Blow-backs and the cliff grasp

void uPlayer::startDamageBlow(s32 slot, s32 no) {
  uPlayer* p = plprompt::playerOf(slot);
  if (!p || no < 134 || no > 138) return;
  plprompt::resetAim(p);
  // A successful grasp replaces the blow-back, so it has to be tried before the blow-back is
  // requested.
  if (p->tryCliffGrasp()) return;
  plprompt::request(p, no);
}

bool uPlayer::tryCliffGrasp() { return getLiveStageNo() == plprompt::kGraspStage && tryGraspCliff(); }

bool uPlayer::tryGraspCliff() {
  using namespace plprompt;
  // The line from the last safe position to the player gives the way back to the ledge. Safe at z
  // 0 and player at z 300 give yaw 0, so back is (0, 0, -1).
  const f32 yaw = cSub::yawTo(mSafePos, mPos);
  const ZeVector3 back(-std::sin(yaw), 0.0f, -std::cos(yaw));
  const ZeVector3 from(mPos.x, mPos.y + kGraspLift, mPos.z);
  ZeVector3 edge;
  ZePlane plane;
  if (!stageHit(from, from + back * kGraspReach, kCliffMask, &edge, &plane)) return false;
  // An edge farther than 200 units gets one more test with a line of only that length: a hit at
  // 150 is used as it is, one at 320 leads to the retry, and no hit there means no grasp.
  if (cSub::distXZ(edge, from) > kGraspRetry) {
    if (!stageHit(from, from + back * kGraspRetry, kCliffMask, &edge, &plane)) return false;
    if (cSub::distXZ(edge, from) > kGraspRetry) return false;
  }
  // With the partner close by, the grasp is left to the player controlled on this machine: play
  // kind 2 turns down a network-controlled player, play kind 0 anyone not on the pad.
  if (uPlayer* partner = getPartner(1);
      partner && cSub::isInCylinder(mPos, partner->mPos, kPartnerNearRadius * 2.0f, kGraspPartnerHeight)) {
    const sPlayer* players = sPlayer::get();
    const s32 kind = players ? players->getPlayKind() : 0;
    if (kind == 2 && isNetworkControlled()) return false;
    if (kind == 0 && mControlKind != kControlPad) return false;
  }
  // The edge's height from a test straight down at the edge point.
  ZeVector3 top;
  const ZeVector3 above(edge.x, mPos.y + kGraspRefine, edge.z);
  // The lower point is used only when it lies within 100 units of the first hit, so another cliff
  // surface further off cannot move the hands away from the edge.
  if (stageHit(above, ZeVector3(edge.x, edge.y - kGraspRefine, edge.z), kCliffMask, &top, nullptr) &&
      std::fabs(top.y - edge.y) < kGraspRefine)
    edge.y = top.y;
  mActionTarget.mPos = edge;
  // Half a turn from the plane's normal makes the player face the cliff: normal (0, 0, 1) gives
  // yaw 0 plus pi, which looks along -Z.
  mActionTarget.mYaw = std::atan2(plane.n.x, plane.n.z) + plprompt::kPi;
  return request(this, kActGraspCliff);
}

// ---- Prompt conditions

bool uPlayer::canFinishDownedPrompt(cUnit* owner, s32 slot) {
  using namespace plprompt;
  if (!isOnline()) return false;
  uPlayer* downed = asPlayer(owner);
  uPlayer* p = playerOf(slot);
  if (!downed || !p || p == downed || downed->mLife != 1) return false;
  if (downed->mDownTime < kDownedFinishTime) return false;
  if (downed->mStatus & (kStatusLying | kStatusHeld)) return false;
  const cGameSys* game = sInfoMan::env().mpGameSys;
  // Both player numbers are checked against kSlotNum before they index mSide. Players of the same
  // side never get this prompt.
  if (!game || downed->mPlayerNo >= cGameSys::kSlotNum || p->mPlayerNo >= cGameSys::kSlotNum ||
      game->mSide[downed->mPlayerNo] == game->mSide[p->mPlayerNo])
    return false;
  if (!cSub::isInCylinder(downed->mPos, p->mPos, kDownedRadius, kDownedHeight)) return false;
  // Both ends are raised by 50 so the line passes above the floor; the object test then sweeps it
  // with a radius of 50.
  const ZeVector3 to = downed->mPos + ZeVector3(0, kDownedLineRadius, 0);
  const ZeVector3 from = p->mPos + ZeVector3(0, kDownedLineRadius, 0);
  if (stageHit(from, to, kStageMask, nullptr, nullptr)) return false;
  sObjModel* objects = sObjModel::get();
  return !(objects && objects->checkLine(from, to, kDownedLineRadius, nullptr, 0));
}

bool uPlayer::isAloneAtLifeOne(s32 slot) {
  const uPlayer* p = plprompt::playerOf(slot);
  return plprompt::isOnline() && p && !p->getPartner(1) && p->mLife == 1;
}

bool uPlayer::canUseHeldPrompt(s32 slot, s32 code) {
  using namespace plprompt;
  uPlayer* p = playerOf(slot);
  const cItem* e = p ? equip(p) : nullptr;
  const sParameter::ITEM_INFO_STRUCT* row = rowOf(e);
  // Seated players (state 0x10) and items without an info row or with another exec kind get no
  // prompt, whatever the code.
  if (!row || row->mItemExecX != kExecHeld || (p->mState & 0x10)) return false;
  const bool localHuman = p->mControlKind == kControlPad;
  // For a pad player this line settles every item of ex slot 3: only item 289 passes, with code
  // 101 and inside the scenario area.
  if (localHuman && row->mExSlotFlag == kExSlotHeld) return e->Id == kIdScenario && code == 101 && p->isInScenarioArea();
  // The mine's code 100 is for players not on the pad; canPlaceMinePrompt answers for the pad
  // player.
  if (e->Id == kIdMine) return code == 100 && !localHuman && e->Num > 0 && p->isBelowItem266Limit();
  if (e->Id == kIdScenario) return code == 101 ? p->isInScenarioArea() : code == 54;
  // Item 309 passes with a count of 0, while any other item reaching this line needs at least one
  // left.
  return code == 54 && (e->Id == kIdPlaced || e->Num > 0);
}

bool uPlayer::canPickUpPrompt(s32 slot, cUnit* item) {
  using namespace plprompt;
  uPlayer* p = playerOf(slot);
  sItem* items = sItem::get();
  const cItemSetInfo* info = p && items ? items->findPartByOwner(item) : nullptr;
  // Asks for room for a single piece, so a stack that fits only in part still shows the prompt.
  if (!info || !p->canTakeItem(info->ItemId, 1, 0)) return false;
  if ((p->mItemUse & kItemUsePickUp) || p->mActionNo == kActChange) return false;
  const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(info->ItemId);
  const sParameter::ITEM_INFO_STRUCT* held = rowOf(equip(p));
  // Two items of ex slot 3 cannot be carried together. An empty hand or a missing info row does
  // not block the pick-up.
  return !(row && held && row->mExSlotFlag == kExSlotHeld && held->mExSlotFlag == kExSlotHeld);
}

bool uPlayer::canPlaceMinePrompt(s32 slot) {
  using namespace plprompt;
  uPlayer* p = playerOf(slot);
  const cItem* e = p ? equip(p) : nullptr;
  // canPlaceItem comes last because it is more than a query: on a tram, boat or moving floor it
  // restarts the placing block timer. The tests before it keep that from happening for players
  // without a usable mine.
  return e && e->Id == kIdMine && p->isBelowItem266Limit() && p->mControlKind == kControlPad && e->Num > 0 &&
         p->canPlaceItem(cItemManager::kSelectEquip1);
}
