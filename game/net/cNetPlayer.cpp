// The player's co-op sync record: write and read, the deferred actions, the
// per-frame sync messages and the remote watchdog.
#include "game/net/cNetPlayer.h"

#include <bit>
#include <cmath>

#include "game/flow/area/aGame.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/net/cNetRecord.h"
#include "game/net/cNetRecordPawn.h"
#include "game/net/cNetRecordPlayer.h"
#include "game/flow/param/sParameter.h"
#include "game/pawn/weapon/uWpLauncher.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/action/cPlAction.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWpGunEmpRide.h"

// Keeps a co-op player in step with his copy on the peer's machine. write packs the whole state
// and an extra part chosen by the action number; read has parse check such a record completely,
// then applies the common fields, settles any action effect held back from earlier, and applies
// the extra part, ending as a rule in a request for the received action. Between records the sync
// methods compare live values with those last sent and pass short messages through a shared send
// timer, while on a remote copy the walk, stance, weapon and vehicle ones run a timeout instead.
// The last part moves items between the two inventories, sending back what finds no place.
ZE_DTI_DEFINE(cNetPlayer, ZeObject, 0, 0)

namespace netplayer {

constexpr const char* kName = "player sync record";
constexpr const char* kFaultAction = "action (outside the table)";
constexpr const char* kFaultState = "state word";
constexpr const char* kFaultFinite = "value (not finite)";
constexpr const char* kFaultAttached = "attached byte";
// Length of the easing that a walk record starts toward the received position and yaw.
constexpr s32 kSnapFrames = 20;
constexpr f32 kAimSmoothFrames = 15.0f;
// Doubles as the "nothing in hand" value of the record: write lowers any larger slot number to 13,
// parse refuses more than 13, and applyRecord empties the hand on exactly 13. It has to fit the
// four bits the slot gets in the state word.
constexpr u32 kNoSlot = 13;
// Ride inputs above this count as a change.
constexpr f32 kRideStep = 0.1f;
// Scales for angles sent as 16 bits. A yaw of pi gives about 32768 and is held at 32767 by toS16;
// with the degree scale, 90 gives 16383.5 and is cut to 16383.
constexpr f32 kYawToS16 = 10430.378f;
constexpr f32 kDegToS16 = 182.0389f;

f32 asF32(u32 w) { return std::bit_cast<f32>(w); }
u32 asU32(f32 f) { return std::bit_cast<u32>(f); }

// Compares with the value last accepted, not with the last frame's, so a slow drift still adds up
// to a change. With step 2 and last 10, 11.5 is no change and leaves 10 in place; 12 is one and
// becomes the new reference.
bool moved(f32 now, f32& last, f32 step) {
  if (std::fabs(now - last) < step) return false;
  last = now;
  return true;
}

// The tests are written negated so that a NaN fails the first one and gives -32768; converting a
// NaN or an out-of-range float to an integer would be undefined behaviour. Values within range are
// cut toward zero.
s16 toS16(f32 v, f32 scale) {
  const f32 x = v * scale;
  if (!(x > -32768.0f)) return -32768;
  if (!(x < 32767.0f)) return 32767;
  return s16(x);
}
// As toS16 for values that run from 0 up: negative values and NaN become 0, and with a scale of
// 65535 an input of 1 or more becomes 65535.
u16 toU16(f32 v, f32 scale) {
  const f32 x = v * scale;
  if (!(x > 0.0f)) return 0;
  if (!(x < 65535.0f)) return 65535;
  return u16(x);
}

cNoxMainState* mainState() { return cNoxMainState::get(); }

// Without a main state nothing counts as stopped, so the sync methods go on sending.
bool isStopped() {
  const cNoxMainState* main = mainState();
  return main && (main->getStatusFlag() & cNetPlayer::kStopStatus) != 0;
}

s32 liveStage() {
  sInfoMan* info = sInfoMan::get();
  return info ? info->getLiveGameInfo().mProgress.mStage : 0;
}

bool isAreaJumping() {
  const aGame* game = aGame::get();
  return game && game->hasPendingJump();
}

bool isCoopOn() {
  const sNoxNetwork* network = sNoxNetwork::get();
  return network && network->isCoopOn();
}

// The number of float words at the front of an extra part that must be finite.
u32 floatWordsOf(cNetPlayer::Extra extra) {
  // A walk part falls under the default although it has floats: they follow its random word, not
  // the front, so parse sets their range itself.
  switch (extra) {
    case cNetPlayer::kExtraStance: return 1;
    case cNetPlayer::kExtraVector:
    case cNetPlayer::kExtraVector13:
    case cNetPlayer::kExtraVector12:
    case cNetPlayer::kExtraTarget:
    case cNetPlayer::kExtraRide:
      return 3;
    case cNetPlayer::kExtraAim: return 5;
    default: return 0;
  }
}

}  // namespace netplayer


// The record carries no kind for its extra part: sender and receiver both derive it from the
// action number here, so the two sides must use the same ranges. Action 11 gives kExtraVector and
// with it 16 more bytes; numbers in the gaps, such as 29 or 47, give no extra part.
cNetPlayer::Extra cNetPlayer::extraOf(s32 a) {
  using namespace netplayer;
  if (a >= 0 && a <= 6) return kExtraWalk;
  if (a == 7 || a == 8) return kExtraStance;
  if ((a >= 10 && a <= 16) || (a >= 40 && a <= 42) || a == 44 || a == 45 || (a >= 78 && a <= 86) ||
      (a >= 111 && a <= 118) || a == 123 || (a >= 125 && a <= 127))
    return kExtraVector;
  if ((a >= 17 && a <= 22) || a == 25 || a == 26) return kExtraVector13;
  if (a == 23 || a == 24 || a == 27 || a == 28 || (a >= 30 && a <= 35) || (a >= 37 && a <= 39) || a == 109 ||
      a == 110)
    return kExtraAim;
  if (a == 43 || a == 46) return kExtraVector12;
  if (a >= 48 && a <= 70) return kExtraTarget;
  if ((a >= 87 && a <= 90) || a == 101 || a == 102) return kExtraPickUp;
  if (a == 105) return kExtraByte1;
  if (a == 106) return kExtraRide;
  if (a == 129) return kExtraByte2;
  if ((a >= 133 && a <= 138) || (a >= 141 && a <= 148) || a == 156 || a == 158) return kExtraVector23;
  return kExtraNone;
}

u32 cNetPlayer::extraBytesOf(Extra extra) {
  using namespace netplayer;
  // Indexed by the Extra value, so the entries must follow the order of that enumeration. Each
  // size must equal what the matching case of write puts out, because write checks the room once
  // with it and parse demands exactly this length.
  static constexpr u8 kBytes[] = {0, 12, 4, 16, 20, 20, 20, 16, 4, 1, 20, 4, 24};
  return extra < sizeof(kBytes) ? kBytes[extra] : 0;
}

// The order of these five values is part of the record: applyExtra uses the index of each word as
// the number of the smoothing slot it eases. sendState and syncWeaponParams pick single values by
// the same index.
void cNetPlayer::currentAim(const uPlayer* p, f32 (&aim)[5]) {
  using namespace netplayer;
  aim[0] = p->mCtlWaistAngleY;
  aim[1] = p->mCtlAimAngleY;
  aim[2] = p->mCtlAimRateX;
  aim[3] = p->mSmooth[uPlayer::kSmoothAimRateOrg].mValue;
  aim[4] = p->mSmooth[uPlayer::kSmoothZoom].mValue;
}

void cNetPlayer::currentRide(const uPlayer* p, f32 (&ride)[3]) {
  using namespace netplayer;
  ride[0] = p->mCtlAccel;
  ride[1] = p->mCtlBreak;
  ride[2] = p->mCtlSteer;
}

// The values of the moment become the reference for later comparisons, so the first sync calls do
// not report a change merely because nothing was sent yet. Without a player the references keep
// their defaults.
cNetPlayer::cNetPlayer(cUnit* owner) : mpOwner(owner) {
  const uPlayer* p = player();
  if (!p) return;
  mSent.mWalkAngle = p->mCtlWalkAngleY;
  mSent.mWalkMotion = p->mCtlWalkSideRate;
  mSent.mStance = p->mNetSync.mStance;
  f32 aim[5];
  currentAim(p, aim);
  // mSent holds four aim values against the five of currentAim: index 2 is left out, so indices 3
  // and 4 land in 2 and 3. syncWeaponParams relies on the same shift.
  mSent.mAim[0] = aim[0], mSent.mAim[1] = aim[1], mSent.mAim[2] = aim[3], mSent.mAim[3] = aim[4];
  currentRide(p, mSent.mRide);
  mSent.mLife = p->mLife;
  mSent.mCondition = p->mDownTimer;
}

// Looked up anew on each call, since the owner is held by handle and may be gone. The result is
// null then, and also for an owner of another class, so it has to be tested unless isSyncOpen or
// parse has just done so.
uPlayer* cNetPlayer::player() const {
  using namespace netplayer;
  cUnit* unit = mpOwner.get();
  return unit ? unit->castTo<uPlayer>() : nullptr;
}

// ---- The record

size_t cNetPlayer::write(u8* out, size_t size, u32 flags) {
  using namespace netplayer;
  uPlayer* p = player();
  if (!p) return 0;
  mWriteArgument = flags & 0xffff;
  const s32 action = p->mActionNo;
  const Extra extra = extraOf(action);
  const size_t total = kRecordBytes + extraBytesOf(extra);
  // Every extra part below writes exactly its bytes: once the whole record
  // fits, its fields go in unchecked.
  if (!out || size < total) return 0;
  cNetRecord::SpanWriter w(out);
  const uPlayer::NetSync& n = p->mNetSync;
  // The number is held to 13 before it is shifted, as a larger one would be refused by the peer's
  // parse or spill into the neighbouring bits.
  u32 slotNo = p->mItemManager.getSlotNo(cItemManager::kSelectEquip1);
  if (slotNo > kNoSlot) slotNo = kNoSlot;
  // A change's record names the slot it equips, so the peer's copy changes
  // to the same slot.
  const s32 requested = cPlAction_pl_act_weapon_change::requestedSlotOf(p, action);
  // Bits 0-7 are the state flags, 8-11 the slot in hand, 12-15 the requested slot, 16-19 the
  // partner's number and 20-24 single flags. Flags 0x02, slot 3, request 5 and partner 1 with no
  // single flag set give 0x15302. parse and applyRecord take the word apart by the same shifts, so
  // a change here must be made there too.
  const u32 state = u32(n.mStateFlags) | slotNo << 8 | (u32(requested) & 0xf) << 12 |
                    (u32(p->mPartnerNo) & 0xf) << 16 | u32(n.mSyncByte != 0) << 20 | u32(n.mbExchange != 0) << 21 |
                    u32(p->getPadWalkFlag() != 0) << 22 | u32(n.mPadFlag2 != 0) << 23 |
                    u32(p->getPadOptionFlag()) << 24;
  w.writeS32(action);
  w.writeU32(state);
  w.writeF32(p->mPos.x), w.writeF32(p->mPos.y), w.writeF32(p->mPos.z);
  w.writeF32(p->getAngleY());
  cUnit* parent = p->getParentWork();
  w.writeU8(p->mbParented ? 1 : 0);
  w.writeU8(u8(p->mParentNo));
  w.writeU16(sNoxNetwork::makeNetId(parent));
  const auto vector = [&] { w.writeF32(n.mActVec.x), w.writeF32(n.mActVec.y), w.writeF32(n.mActVec.z); };
  switch (extra) {
    case kExtraWalk:
      w.writeU32(p->mActRandom);
      w.writeF32(p->mCtlWalkAngleY);
      w.writeF32(p->mCtlWalkSideRate);
      break;
    case kExtraStance: w.writeF32(n.mStance); break;
    case kExtraVector:
      vector();
      w.writeU32(n.mActWord[0]);
      break;
    case kExtraVector13:
      vector();
      w.writeU32(n.mActWord[0]);
      w.writeU32(n.mActWord[2]);
      break;
    case kExtraAim: {
      f32 aim[5];
      currentAim(p, aim);
      for (f32 v : aim) w.writeU32(asU32(v));
      break;
    }
    case kExtraVector12:
      vector();
      w.writeU32(n.mActWord[0]);
      w.writeU32(n.mActWord[1]);
      break;
    case kExtraTarget:
      vector();
      // The id takes the low half of the fourth word and the zero fills the high half; applyExtra
      // reads the whole word and masks it with 0xffff.
      w.writeU16(sNoxNetwork::makeNetId(p->mActionTarget.mpUnit.get()));
      w.writeU16(0);
      break;
    case kExtraPickUp: {
      sItem* items = sItem::get();
      // The item travels by its work id, with 0 for none. It is looked up through the unit the
      // player reaches for, and applyExtra goes the opposite way, from the item back to its
      // parent.
      const uItem* item = items ? items->findByOwner(n.mpPickUpTarget.get()) : nullptr;
      w.writeU16(item ? u16(item->mWorkId) : 0);
      w.writeU16(0);
      break;
    }
    case kExtraByte1: w.writeU8(u8(n.mActByte[0])); break;
    case kExtraRide: {
      f32 ride[3];
      currentRide(p, ride);
      for (f32 v : ride) w.writeF32(v);
      // These two words fill the ride part up to its 20 bytes; applyExtra does not use them, but
      // parse refuses a record without them.
      w.writeU32(0), w.writeU32(0);
      break;
    }
    case kExtraByte2:
      w.writeU8(u8(n.mActByte[1]));
      w.writeU8(0), w.writeU16(0);
      break;
    case kExtraVector23:
      for (u32 v : n.mActVec2) w.writeU32(v);
      for (u32 v : n.mActVec3) w.writeU32(v);
      break;
    case kExtraNone: break;
  }
  mBufferCursor = u32(total);
  return total;
}

// Changes nothing in the player and fills the output only at the end, so a refused record has no
// effect beyond the report. The later steps lean on these checks: applyRecord and applyExtra use
// the player without testing him for null and take the slot number as at most 13.
bool cNetPlayer::parse(const u8* data, size_t size, Record* out) {
  using namespace netplayer;
  uPlayer* p = player();
  if (!p) return cNetRecord::report(kName, cNetRecord::kFaultSlot);
  if (!data || size < kRecordBytes) return cNetRecord::report(kName, cNetRecord::kFaultShort);
  // The record's fields, and the extra part's once its length is held to
  // the action's, are read unchecked.
  cNetRecord::SpanReader r(data);
  // Filled locally and copied out as the last step, so the caller's record is never left half
  // read.
  Record rec;
  r.readS32(rec.mAction);
  r.readU32(rec.mState);
  r.readF32(rec.mPos.x), r.readF32(rec.mPos.y), r.readF32(rec.mPos.z);
  r.readF32(rec.mYaw);
  r.readU8(rec.mAttached), r.readU8(rec.mJoint), r.readU16(rec.mParentId);
  // The action must be one of the player's own rows (it picks the extra
  // part and is requested at the end).
  if (!cNetRecordPawnTarget::isActionInTable(p, rec.mAction)) return cNetRecord::report(kName, kFaultAction);
  rec.mExtra = extraOf(rec.mAction);
  const u32 extraBytes = extraBytesOf(rec.mExtra);
  // The subtraction cannot wrap, as the size was tested against kRecordBytes above. A record that
  // is too long is refused like one that is too short: an action of kind kExtraStance needs
  // exactly kRecordBytes + 4.
  if (size - kRecordBytes < extraBytes) return cNetRecord::report(kName, cNetRecord::kFaultShort);
  if (size - kRecordBytes != extraBytes) return cNetRecord::report(kName, cNetRecord::kFaultLength);
  const u32 slotNo = rec.mState >> 8 & 0xf;
  const u32 partner = rec.mState >> 16 & 0xf;
  // Bits 25 and up are never set by the fields write packs there, so a set one marks a word that
  // does not follow this layout.
  if ((rec.mState >> 25) != 0 || slotNo > kNoSlot || partner >= u32(cNetRecord::kSlotNum))
    return cNetRecord::report(kName, kFaultState);
  if (rec.mAttached > 1) return cNetRecord::report(kName, kFaultAttached);
  if (!cNetRecord::isFiniteVector(rec.mPos) || !std::isfinite(rec.mYaw)) return cNetRecord::report(kName, kFaultFinite);
  // The extra part: whole words, then the short parts' bytes.
  if (extraBytes >= 4) {
    for (u32 i = 0; i < extraBytes / 4; ++i) r.readU32(rec.mWord[i]);
  } else if (extraBytes == 1) {
    // A single byte is widened into the first word, so that applyExtra can read every kind of
    // extra part from mWord.
    u8 b = 0;
    r.readU8(b);
    rec.mWord[0] = b;
  }
  // In a walk part word 0 is the random word, where any bit pattern is valid, and the floats are
  // words 1 and 2. The other kinds have their floats from word 0 on.
  const u32 first = rec.mExtra == kExtraWalk ? 1 : 0;
  const u32 count = rec.mExtra == kExtraWalk ? 2 : floatWordsOf(rec.mExtra);
  for (u32 i = first; i < first + count; ++i)
    if (!std::isfinite(asF32(rec.mWord[i]))) return cNetRecord::report(kName, kFaultFinite);
  *out = rec;
  return true;
}

bool cNetPlayer::read(const u8* data, size_t size) {
  using namespace netplayer;
  Record rec;
  if (!parse(data, size, &rec)) {
    ++mRefusedNum;
    return false;
  }
  // The order matters. applyRecord stores the exchange flag and the requested slot that
  // checkDeferred reads; checkDeferred settles the previous action before applyExtra requests the
  // new one.
  applyRecord(rec);
  checkDeferred(rec.mAction);
  applyExtra(rec);
  return true;
}

// The received position is taken as the target only while both sides agree on being attached or
// not. When that differs, the parent is changed first and the target becomes the position the
// player then has, so the received one is not used for this record. The yaw target is taken in
// both cases.
void cNetPlayer::applyNetPlace(uPlayer* p, u8 attached, u8 joint, u16 parentId, const ZeVector3& pos, f32 yaw) {
  if (attached == (p->mbParented ? 1 : 0)) {
    p->mNetTargetPos = pos;
  } else {
    // A parent id that names nothing reaches the player as no parent.
    cUnit* parent = sNoxNetwork::resolveNetId(nullptr, parentId);
    p->applyNetParent(parent ? parent->castTo<uCoord>() : nullptr, joint);
    p->mNetTargetPos = p->mPos;
  }
  p->mNetTargetYaw = yaw;
}

void cNetPlayer::applyRecord(const Record& rec) {
  using namespace netplayer;
  uPlayer* p = player();
  uPlayer::NetSync& n = p->mNetSync;
  mReceivedAction = rec.mAction;
  mReceivedSlot = s32(rec.mState >> 8 & 0xf);
  n.mStateFlags = u8(rec.mState);
  p->mPartnerNo = u8(rec.mState >> 16 & 0xf);
  n.mSyncByte = u8(rec.mState >> 20 & 1);
  n.mbExchange = u8(rec.mState >> 21 & 1);
  p->mCtlPadOption = u8(rec.mState >> 22 & 1);
  n.mPadFlag2 = u8(rec.mState >> 23 & 1);
  p->mbPadOption = u8(rec.mState >> 24 & 1);
  applyNetPlace(p, rec.mAttached, rec.mJoint, rec.mParentId, rec.mPos, rec.mYaw);
  // The gun is taken or let go only where the received flag and the copy's own ride state
  // disagree, so repeated records with the same flag do not do it again.
  const bool ridingGun = (n.mStateFlags & 0x2) != 0;
  const bool gunHeld = (p->mRideState & 0x4000) != 0;
  if (ridingGun && !gunHeld) {
    uWeapon* weapon = p->mItemManager.getWeaponUnit(cItemManager::kSelectEquip1);
    if (uWpGunEmpRide* gun = weapon ? weapon->castTo<uWpGunEmpRide>() : nullptr) gun->setUserPlayer(p);
  } else if (!ridingGun && gunHeld) {
    p->resetEquippedWeapon(1);
  }
  cItemManager& items = p->mItemManager;
  // Equipping only on a difference keeps a steady stream of records from equipping the same slot
  // over and over.
  if (u32(mReceivedSlot) != items.getSlotNo(cItemManager::kSelectEquip1)) {
    if (u32(mReceivedSlot) == kNoSlot) {
      // The peer holds nothing: the copy's hand empties. An equip of slot
      // 13 would put cell 4 in it (where an equip of an empty cell lands),
      // an item the peer does not hold, and do so again at each record.
      if (cItem* hand = items.getSlot(cItemManager::kSelectEquip1)) hand->EquipType = 0;
      // The draw state is set again to what it already was, now with the hand empty.
      const s32 visible = p->isDraw() ? 1 : 0;
      p->setWeaponDraw(visible, visible, 1);
    } else {
      p->equipSlot(mReceivedSlot, 0);
    }
  }
  // The requested slot goes in after that equip: an equip of a cell the
  // copy has empty puts cell 4 in hand and records 4 as the request, which
  // would otherwise take the place of the peer's, and a change's record
  // would send the copy's change and its deferred equip to cell 4.
  p->mEquipRequest = s32(rec.mState >> 12 & 0xf);
  clearSyncCounter();
}

// Some actions take effect on the copy only when a different action follows. A record with action
// 32 and request 5 stores slot 5; more records of 32 just store it anew, and the first record with
// another action equips slot 5. The slot is kept in mDeferred because applyRecord has by then
// overwritten mEquipRequest.
void cNetPlayer::checkDeferred(s32 action) {
  using namespace netplayer;
  uPlayer* p = player();
  if (!p) return;
  if (mDeferred.mbPending && mDeferred.mAction != action) {
    // Cleared before the effect runs, so one pending action is carried out once.
    mDeferred.mbPending = 0;
    switch (mDeferred.mAction) {
      case 32:
      case 33:
      case 38:
        p->equipSlot(mDeferred.mSlot, 1);
        break;
      case 34:
      case 37:
        p->setKnifeEquip(true, false, 0);
        break;
      case 88:
        if (p->giveItemTo(mDeferred.mpTarget.get()) == 10) p->equipSlot(10, 0);
        break;
      case 90:
        p->tradeItemWith(mDeferred.mpTarget.get());
        break;
      default:  // 102 has no effect of its own
        break;
    }
  }
  // The received action itself may wait for the next one.
  const bool exchange = p->mNetSync.mbExchange != 0;
  const bool slotKind = action == 32 || action == 33 || action == 37 || action == 38;
  // The three pick-up actions wait only while the exchange flag is set; without it they leave
  // nothing pending.
  const bool pickKind = exchange && (action == 88 || action == 90 || action == 102);
  if (action == 34 || slotKind || pickKind) {
    mDeferred.mbPending = 1;
    mDeferred.mAction = action;
    mDeferred.mSlot = slotKind ? p->mEquipRequest : 0;
    // At this point the target is still that of an earlier record, as the extra part has not been
    // applied yet. applyExtra replaces it once it has resolved the received item.
    mDeferred.mpTarget = pickKind ? p->mNetSync.mpPickUpTarget.get() : nullptr;
  }
}

// Carries out a pending effect without waiting for the next record. The exchange flag is lowered
// only for the call and then put back. Without a player checkDeferred returns at once and the
// entry stays pending.
void cNetPlayer::resolveDeferred() {
  using namespace netplayer;
  if (!mDeferred.mbPending) return;
  uPlayer* p = player();
  // Action 0 never defers, so only the pending one's effect runs.
  const bool exchange = p ? p->mNetSync.mbExchange : 0;
  if (p) p->mNetSync.mbExchange = 0;
  checkDeferred(0);
  if (p) p->mNetSync.mbExchange = exchange;
}

void cNetPlayer::applyExtra(const Record& rec) {
  using namespace netplayer;
  uPlayer* p = player();
  uPlayer::NetSync& n = p->mNetSync;
  const s32 a = rec.mAction;
  const u32* w = rec.mWord;
  // Each case decides whether the pose jumps to the received one and whether the action is
  // requested. Both hold unless a case turns them off, and both are done after the switch, so the
  // action starts with its values already in place.
  bool snap = true, request = true;
  const auto vector = [&] { n.mActVec = ZeVector3(asF32(w[0]), asF32(w[1]), asF32(w[2])); };
  switch (rec.mExtra) {
    case kExtraWalk:
      p->mActRandom = w[0];
      p->mCtlWalkAngleY = asF32(w[1]);
      p->mCtlWalkSideRate = asF32(w[2]);
      // Walking eases to the received place and yaw over 20 frames, hence no snap: the jump would
      // undo the easing at every record.
      p->startNetPosLerp(f32(kSnapFrames));
      p->startNetTurn(f32(kSnapFrames));
      snap = false;
      break;
    case kExtraStance: n.mStance = asF32(w[0]); break;
    case kExtraVector:
      vector();
      n.mActWord[0] = w[3];
      if (a == 11) {
        n.mMoveLockBits &= ~(0x100u | 0x200u | 0x8000u);
        n.mMoveLockWord = 0;
        p->setScrAdjSleep(0, ZeVector3(0, 0, 0));
      }
      if (a == 114 || a == 117 || a == 115 || a == 118) {
        // The paired move: the partner takes the same values and the
        // neighbouring action.
        sPlayer* players = sPlayer::get();
        // The partner's number is the one applyRecord took from this same record. It may name no
        // player or the player himself, and then nothing is passed on.
        uPlayer* partner = players ? players->getPlayer(p->mPartnerNo) : nullptr;
        if (partner && partner != p) {
          partner->mNetSync.mActVec = n.mActVec;
          partner->mNetSync.mActWord[0] = n.mActWord[0];
          // The actions form the pairs 114/115 and 117/118: 114 and 117 send the partner to the
          // next number, 115 and 118 to the one before.
          partner->requestAction(a == 114 || a == 117 ? a + 1 : a - 1, uPawn::kNetFlagLocal, nullptr, -1, 0);
        }
      }
      break;
    case kExtraVector13:
      vector();
      n.mActWord[0] = w[3];
      n.mActWord[2] = w[4];
      if (a == 18) {
        p->setScrAdjSleep(0, ZeVector3(0, 0, 0));
        p->setScrAdjSleepTimed(0, 0.0f);
        n.mMoveLockBits &= ~(0x400u | 0x800u | 0x2000u | 0x8000u);
        n.mMoveLockWord = 0;
        n.mMoveLockWord2 = 0;
      }
      break;
    case kExtraAim: {
      for (u32 slot = 0; slot < uPlayer::kSmoothNum; ++slot) p->setNetLerpTarget(slot, asF32(w[slot]));
      const bool smooth = a == 28 || a == 35 || a == 109;
      // Actions 28, 35 and 109 ease the aim over 15 frames, except for the kSmoothAimAngle slot,
      // which gets 0 frames as all slots do for the other aim actions.
      for (u32 slot = 0; slot < uPlayer::kSmoothNum; ++slot)
        p->startNetLerp(slot, smooth && slot != uPlayer::kSmoothAimAngle ? kAimSmoothFrames : 0.0f);
      snap = !(a == 23 || a == 24 || a == 27 || a == 34);
      break;
    }
    case kExtraVector12:
      vector();
      n.mActWord[0] = w[3];
      n.mActWord[1] = w[4];
      break;
    case kExtraTarget:
      vector();
      p->mActionTarget.mpUnit = sNoxNetwork::resolveNetId(nullptr, w[3] & 0xffff);
      break;
    case kExtraPickUp: {
      sItem* items = sItem::get();
      const u32 id = w[0] & 0xffff;
      sWork::WorkIdEntry* entry = items && id ? items->getEntryInfo(s32(id)) : nullptr;
      uNoxModel* unit = entry ? entry->mpUnit.get() : nullptr;
      uItem* item = unit ? unit->castTo<uItem>() : nullptr;
      cUnit* owner = item ? item->getParentWork() : nullptr;
      // An item that hangs on a parent is represented by that parent, a loose one by itself. Id 0,
      // an unknown id or a unit that is no item clears the target.
      n.mpPickUpTarget = item ? (owner ? owner : item) : nullptr;
      // checkDeferred ran before this and stored the old target; the exchange would otherwise go
      // to the unit of an earlier record.
      if (n.mbExchange && (a == 88 || a == 90 || a == 102) && mDeferred.mbPending && mDeferred.mAction == a)
        mDeferred.mpTarget = n.mpPickUpTarget.get();
      break;
    }
    case kExtraByte1: n.mActByte[0] = w[0] & 0xff; break;
    case kExtraRide:
      p->mCtlAccel = asF32(w[0]);
      p->mCtlBreak = asF32(w[1]);
      p->mCtlSteer = asF32(w[2]);
      snap = false;
      // Ride records mostly bring new inputs for an action already running. Requesting 106 again
      // would restart it, so it is requested only when the copy is in another action.
      request = p->mActionNo != 106;
      break;
    case kExtraByte2: n.mActByte[1] = w[0] & 0xff; break;
    case kExtraVector23:
      for (u32 i = 0; i < 3; ++i) n.mActVec2[i] = w[i], n.mActVec3[i] = w[3 + i];
      break;
    case kExtraNone:
      if (a == 100) n.mbExchange = 0;
      break;
  }
  if (snap) p->snapToNetPose();
  if (request) p->requestAction(a, uPawn::kNetFlagLocal, nullptr, -1, 0);
}

// ---- The sync messages

bool cNetPlayer::isSyncOpen() const {
  using namespace netplayer;
  // The session first: off line the answer comes before the player's class
  // test, and every player's idle and turn actions ask each frame.
  if (!isCoopOn()) return false;
  const uPlayer* p = player();
  return p && !p->isNetworkControlled() && !isAreaJumping();
}

// True means the player is a remote copy in a co-op session, and the caller must send nothing for
// him. When the counter reaches kWatchdogTime the copy is put into action 0, except in stages 109
// and 111; the request repeats on each call while the counter stays that high.
bool cNetPlayer::runWatchdog() {
  using namespace netplayer;
  uPlayer* p = player();
  if (!p || !p->isNetworkControlled() || !isCoopOn()) return false;
  mSyncCounter += p->getTimerStep();
  const s32 stage = liveStage();
  if (mSyncCounter >= kWatchdogTime && stage != 109 && stage != 111) p->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
  return true;
}

// Needs a player, which the callers ensure through isSyncOpen. The two timers belong to the player
// and are shared by the messages that ask here, so one message being sent delays the next of
// another type as well.
bool cNetPlayer::isSendDue(bool changed) {
  using namespace netplayer;
  uPlayer* p = player();
  uPlayer::NetSync& n = p->mNetSync;
  // A change clears both waits, so the message goes out in this call and the interval starts over.
  // Without a change the hold-off has to run out first, then the interval.
  if (changed) n.mHoldOff = 0.0f, n.mInterval = 0.0f;
  const f32 dt = p->getTimerStep();
  if (n.mHoldOff > 0.0f) {
    // With a hold-off of 2 and a step of 1, the first call leaves 1 and refuses; the second
    // reaches 0 and goes on to the interval.
    n.mHoldOff -= dt;
    if (n.mHoldOff > 0.0f) return false;
    n.mHoldOff = 0.0f;
  }
  n.mInterval -= dt;
  if (n.mInterval > 0.0f) return false;
  n.mInterval = kSendInterval;
  return true;
}

// Types 3-7: the state messages, each written from the player as it is now.
bool cNetPlayer::sendState(u8 type) {
  using namespace netplayer;
  uPlayer* p = player();
  sNoxNetwork* network = sNoxNetwork::get();
  if (!p || !network) return false;
  // The walk message needs the full 28 bytes: 4 for the action, 12 for the position, 2 each for
  // yaw and walk angle, 4 for the side rate and 4 for the parent part. A type whose length is
  // greater is refused before anything is written.
  u8 bytes[cNetRecord::kHeaderBytes + 28];
  const u32 length = cNetRecord::messageLength(cNetRecord::kChannelPlayer, type);
  if (length > sizeof bytes) return false;
  cNetRecord::Writer w(bytes, length);
  cNetRecord::Header{cNetRecord::kChannelPlayer, type, network->getOwnMember(), u16(length - 4), p->mPlayerNo,
                     1}
      .write(w.writeSpan(4));
  const auto parentPart = [&] {
    w.writeU8(p->mbParented ? 1 : 0);
    w.writeU8(u8(p->mParentNo));
    w.writeU16(sNoxNetwork::makeNetId(p->getParentWork()));
  };
  const auto place = [&] {
    w.writeF32(p->mPos.x), w.writeF32(p->mPos.y), w.writeF32(p->mPos.z);
    w.writeS16(toS16(p->getAngleY(), kYawToS16));
  };
  switch (type) {
    case kMsgStance:
      w.writeS32(p->mActionNo);
      w.writeF32(p->mNetSync.mStance);
      break;
    case kMsgState:
      w.writeS32(p->mActionNo);
      place();
      w.writeU8(p->mNetSync.mStateFlags);
      w.writeU8(0);
      parentPart();
      break;
    case kMsgWalk:
      w.writeS32(p->mActionNo);
      place();
      w.writeS16(toS16(p->mCtlWalkAngleY, kDegToS16));
      w.writeF32(p->mCtlWalkSideRate);
      parentPart();
      break;
    case kMsgWeapon: {
      f32 aim[5];
      currentAim(p, aim);
      w.writeS32(p->mActionNo);
      w.writeS16(toS16(p->getAngleY(), kYawToS16));
      // The scale sets which value fills the 16 bits: 30 for the first aim value, 4 for the second
      // and 1 for those after it. Anything beyond is clamped, not wrapped.
      w.writeS16(toS16(aim[0], 1092.2333f));
      w.writeS16(toS16(aim[1], 8191.75f));
      w.writeS16(toS16(aim[2], 32767.0f));
      w.writeS16(toS16(aim[3], 32767.0f));
      w.writeU16(toU16(aim[4], 65535.0f));
      break;
    }
    case kMsgVehicle: {
      f32 ride[3];
      currentRide(p, ride);
      cUnit* object = p->mpObjLink.get();
      const uCoord* c = object ? object->castTo<uCoord>() : nullptr;
      // Without a linked object, or with one that has no coordinates, the place goes out as zeros
      // while the inputs are still sent.
      const ZeVector3 pos = c ? c->mPos : ZeVector3(0, 0, 0);
      w.writeF32(pos.x), w.writeF32(pos.y), w.writeF32(pos.z);
      w.writeS16(toS16(c ? c->getAngleY() : 0.0f, kYawToS16));
      w.writeU16(toU16(ride[0], 65535.0f));
      w.writeU16(toU16(ride[1], 65535.0f));
      w.writeS16(toS16(ride[2], 32767.0f));
      break;
    }
    default:
      return false;
  }
  return !w.isOverflow() && network->sendRecord(bytes, w.getSize());
}

void cNetPlayer::syncWalkParams() {
  using namespace netplayer;
  ++mWalkSyncCount;
  // The watchdog has to come first: for a remote copy isSyncOpen is false, and asking it first
  // would keep the copy's time from being counted.
  if (runWatchdog() || !isSyncOpen() || isStopped()) return;
  uPlayer* p = player();
  bool changed = moved(p->mCtlWalkAngleY, mSent.mWalkAngle, 2.0f);
  // moved stands before the "or" so that it runs even when a change is already known; the other
  // order would skip it and leave an old reference value behind.
  changed = moved(p->mCtlWalkSideRate, mSent.mWalkMotion, 0.1f) || changed;
  if (isSendDue(changed)) sendState(kMsgWalk);
}

void cNetPlayer::syncStance() {
  using namespace netplayer;
  if (runWatchdog() || !isSyncOpen() || isStopped()) return;
  if (isSendDue(moved(player()->mNetSync.mStance, mSent.mStance, 0.1f))) sendState(kMsgStance);
}

void cNetPlayer::syncWeaponParams() {
  using namespace netplayer;
  ++mWeaponSyncCount;
  if (runWatchdog() || !isSyncOpen() || isStopped()) return;
  f32 aim[5];
  currentAim(player(), aim);
  bool changed = moved(aim[0], mSent.mAim[0], 3.0f);
  changed = moved(aim[1], mSent.mAim[1], 0.1f) || changed;
  // The value at index 2 is not compared, so a change in it alone travels with the next message
  // sent for another reason.
  changed = moved(aim[3], mSent.mAim[2], 0.05f) || changed;
  changed = moved(aim[4], mSent.mAim[3], 0.1f) || changed;
  if (isSendDue(changed)) sendState(kMsgWeapon);
}

void cNetPlayer::syncVehiclePeriodic() {
  using namespace netplayer;
  ++mVehicleSyncCount;
  uPlayer* p = player();
  if (!p) return;
  if (p->isNetworkControlled() && isCoopOn()) {
    mSyncCounter += p->getTimerStep();
    // A riding copy that hears nothing for too long is not put into action 0 as in runWatchdog;
    // its inputs drop to zero and it stays in its action.
    if (mSyncCounter >= kWatchdogTime) p->mCtlAccel = p->mCtlBreak = p->mCtlSteer = 0.0f;
    return;
  }
  if (!isSyncOpen() || isStopped()) return;
  f32 ride[3];
  currentRide(p, ride);
  bool changed = false;
  for (u32 i = 0; i < 3; ++i) changed = moved(ride[i], mSent.mRide[i], kRideStep) || changed;
  if (isSendDue(changed)) sendState(kMsgVehicle);
}

void cNetPlayer::syncStatePeriodic() {
  using namespace netplayer;
  if (!isSyncOpen() || isStopped()) return;
  // No value is compared here: the message depends on the interval alone.
  if (isSendDue(false)) sendState(kMsgState);
}

// The condition value is the player's down timer: his copies on the other
// machines never count it (they would see a downed player with no time
// left: past helping, and dying by time-out at once), so it goes with his
// life. While he is down it falls every frame: those go as frequent
// updates (argument 0); a timer run out to 0, a life change or a timer that
// rose (a new down, a struggle) go as argument 1.
void cNetPlayer::syncLife() {
  using namespace netplayer;
  uPlayer* p = player();
  sNoxNetwork* network = sNoxNetwork::get();
  if (!network || !isSyncOpen() || isStopped()) return;
  const f32 condition = p->mDownTimer;
  // The down timer is compared exactly, without a step, so that each change of it while he is down
  // is passed on.
  if (p->mLife == mSent.mLife && condition == mSent.mCondition) return;
  const bool marked = condition <= 0.0f || p->mLife != mSent.mLife || condition > mSent.mCondition;
  mSent.mLife = p->mLife;
  mSent.mCondition = condition;
  // 4 bytes of header and the 8 of payload that the header states: the timer, the life and two
  // bytes of filling.
  u8 bytes[12];
  cNetRecord::Writer w(bytes, sizeof bytes);
  cNetRecord::Header{cNetRecord::kChannelPlayer, kMsgLife, network->getOwnMember(), 8, p->mPlayerNo,
                     u8(marked ? 0 : 1)}
      .write(w.writeSpan(4));
  w.writeF32(condition);
  w.writeS16(p->mLife);
  w.writeU16(0);
  network->sendRecord(bytes, w.getSize());
}

bool cNetPlayer::sendSyncFlag() {
  using namespace netplayer;
  uPlayer* p = player();
  sNoxNetwork* network = sNoxNetwork::get();
  if (!p || !network || !isSyncOpen()) return false;
  // The message is its header alone, with a payload length of 0.
  u8 bytes[4];
  cNetRecord::Header{cNetRecord::kChannelPlayer, kMsgSyncFlag, network->getOwnMember(), 0, p->mPlayerNo, 0}.write(
      bytes);
  return network->sendRecord(bytes, sizeof bytes);
}

bool cNetPlayer::sendItemSlot(s32 slot) {
  using namespace netplayer;
  uPlayer* p = player();
  sNoxNetwork* network = sNoxNetwork::get();
  return p && network && isSyncOpen() && network->sendPlayerType17(p, slot);
}

bool cNetPlayer::isFarFromNetPos() const {
  using namespace netplayer;
  const uPlayer* p = player();
  if (!p || !p->isNetworkControlled()) return false;
  const ZeVector3 d = p->mNetTargetPos - p->mPos;
  // Compares squares, which spares the root; a distance of exactly kFarDistance already counts as
  // far.
  return d.x * d.x + d.y * d.y + d.z * d.z >= kFarDistance * kFarDistance;
}

// ---- Items between the two players

namespace netplayer {

constexpr s32 kGridNum = cItemManager::kRingSlotNum;
constexpr u32 kEquipTypeTakesAll = 3;

}  // namespace netplayer

// Gives the item id under which a launcher changes hands, by its shell id: 321 becomes 294, for
// example. 0 means that it cannot be handed over, and handOver then stops before anything is sent
// or taken.
u32 cNetPlayer::launcherHandOverId(u32 kind) {
  switch (kind) {
    case 320: return 293;
    case 321: return 294;
    case 322: return 295;
    case 333: return 313;
    case 334: return 314;
    case 335: return 315;
    default: return 0;
  }
}

// Player message 8 for `from`: `to`'s number and the id and count halves.
bool cNetPlayer::sendItems(uPlayer* from, const uPlayer* to, u32 id, s32 count, bool returned) {
  sNoxNetwork* network = sNoxNetwork::get();
  if (!network || !from || !to) return false;
  cNetRecordPlayerHandOver record;
  record.mMember = network->getOwnMember();
  record.mSlot = from->mPlayerNo;
  record.mReceiverSlot = to->mPlayerNo;
  record.mItemId = id;
  record.mCount = count;
  record.mbReturned = returned;
  u8 bytes[cNetRecord::kHeaderBytes + cNetRecordPlayerHandOver::kPayloadBytes];
  const size_t n = record.write(bytes, sizeof bytes);
  return n && network->sendRecord(bytes, n);
}

namespace netplayer {

// The room left below an entry's maximum.
s32 freeRoomOf(const cItem* e) { return e->Num < e->Max ? e->Max - e->Num : 0; }

}  // namespace netplayer

// Counts how many of the wanted items the receiver can take, stopping as soon as there is enough.
// With 30 to a full stack and 10 wanted, a stack of the same id at 25 of 30 gives 5 and an empty
// cell 30 more: 35, cut to 10. A cell that takes everything covers the whole wish.
s32 cNetPlayer::roomFor(uPlayer* receiver, u32 id, s32 full, s32 want) {
  using namespace netplayer;
  if (!receiver || want <= 0) return 0;
  s32 room = 0;
  for (s32 cell = 0; cell < kGridNum && room < want; ++cell) {
    const cItem* other = receiver->mItemManager.getSlot(cell);
    if (!other) room += full;
    else if (other->EquipType == kEquipTypeTakesAll) room = want;
    else if (other->Id == id) room += freeRoomOf(other);
  }
  return room < want ? room : want;
}

// Returns the number handed over, 0 when nothing left the giver. The amount is cut twice, by the
// table's mThrowNum and by the receiver's room: of 50 items with an mThrowNum of 10 and room for
// 6, 6 go.
s32 cNetPlayer::handOver(uPlayer* giver, uPlayer* receiver, s32 slot) {
  using namespace netplayer;
  sPlayer* players = sPlayer::get();
  cItem* e = giver ? giver->mItemManager.getSlot(slot) : nullptr;
  if (!e || !receiver || receiver == giver || !players || !players->isPlayer(receiver)) return 0;
  const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(e->Id);
  s32 amount = e->Num;
  // An mThrowNum of -1 or 0 sets no limit, and neither does an item without a table row.
  if (row && row->mThrowNum != -1 && row->mThrowNum != 0 && amount > row->mThrowNum) amount = row->mThrowNum;
  // A full stack: the entry's maximum, else the item table's.
  const s32 full = e->Max > 0 ? e->Max : row && row->mMax > 0 ? row->mMax : 1;
  s32 handed = roomFor(receiver, e->Id, full, amount);
  if (handed <= 0) {
    // Certain ids are sent in full even when the count finds no room; receiveItems on the other
    // side then decides what becomes of them.
    if (!cNetPlayer::passesWithoutRoom(e->Id)) return 0;
    handed = amount;
  }
  // Still needed after the branch above, which can pass on the amount of an entry that holds
  // nothing.
  if (handed <= 0) return 0;
  u32 id = e->Id;
  // Item 268 does not travel under its own id but under one that depends on the shell its weapon
  // unit holds. Without such a unit, or with a shell not in the table, the hand-over ends here
  // with the giver's entry untouched.
  if (id == 268) {
    uWeapon* weapon = giver->mItemManager.getWeaponUnit(slot);
    const uWpLauncher* launcher = weapon ? weapon->castTo<uWpLauncher>() : nullptr;
    id = launcher ? cNetPlayer::launcherHandOverId(launcher->mShellId) : 0;
    if (!id) return 0;
  }
  // The items leave the giver only once the partner's message went out.
  if (!sendItems(giver, receiver, id, handed, false)) return 0;
  // Read before the entry may be cleared, as the slot message sent afterwards still has to name
  // it.
  const u32 slotNo = e->SlotNo;
  e->Num -= handed;
  // An emptied entry leaves with the unit it showed (a handed gun's unit
  // would stay in the giver's hands).
  if (e->Num <= 0) giver->mItemManager.clearEntry(e);
  if (sNoxNetwork* network = sNoxNetwork::get()) network->sendPlayerType17(giver, s32(slotNo));
  return handed;
}

s32 cNetPlayer::handOverItem() {
  using namespace netplayer;
  uPlayer* p = player();
  sPlayer* players = sPlayer::get();
  if (!p || !players || !isSyncOpen()) return 0;
  return handOver(p, players->getPlayer(p->mPartnerNo), cItemManager::kSelectEquip1);
}

// Runs on the record of the giver and puts the items into the inventory of the player passed in,
// who hides the method of the same name here. Returns how many were kept. With 10 received and a
// stack at 25 of 30, 5 fill it and 5 go into a new entry; without a free slot those 5 go back and
// the result is 5.
s32 cNetPlayer::receiveItems(uPlayer* player, u32 id, s32 count, bool returned) {
  using namespace netplayer;
  uPlayer* giver = this->player();
  sNoxNetwork* network = sNoxNetwork::get();
  if (!player || count <= 0) return 0;
  cItemManager& inventory = player->mItemManager;
  const u8 levels[cItem::kLevelNum] = {};
  const auto tell = [&](u32 slotNo) {
    if (network) network->sendPlayerType17(player, s32(slotNo));
  };
  // The new entry is the player's own: a received weapon gets its unit on
  // his hand joint.
  const auto newEntry = [&](s32 n, u32 slotNo) {
    return inventory.requestItemSet(id, n, s32(slotNo), levels, *player);
  };
  // What finds no place goes back once; returned items, or a return that
  // could not be sent, are dropped and said so.
  const auto giveBack = [&](s32 left) {
    if (!returned && sendItems(player, giver, id, left, true)) return;
    cNetRecord::report("player hand-over",
                       returned ? "room (returned items dropped)" : "room (the rest could not go back, dropped)");
  };
  // A slot that takes everything is swapped: its entry goes back first, and
  // is only cleared once it went. Returned items swap nothing (the swapped
  // entry would travel again).
  for (s32 cell = 0; cell < kGridNum && !returned; ++cell) {
    cItem* e = inventory.getSlot(cell);
    if (!e || e->EquipType != kEquipTypeTakesAll) continue;
    // If the old entry cannot be sent back it stays where it is, and the received items are placed
    // in the ordinary way below.
    if (!sendItems(player, giver, e->Id, e->Num, true)) break;
    const u32 slotNo = e->SlotNo;
    // The swapped entry went back: it leaves with the unit that showed it.
    inventory.clearEntry(e);
    // The old entry is already gone at this point, so the slot is reported even when the new one
    // fails, and the received items go back in full.
    if (!newEntry(count, slotNo)) {
      tell(slotNo);
      giveBack(count);
      return 0;
    }
    tell(slotNo);
    player->playItemGetSe(id, 0);
    return count;
  }
  s32 left = count;
  // Stacks of the same id are filled before a new slot is used, and the slot message goes out for
  // those stacks alone that took something.
  for (s32 cell = 0; cell < kGridNum && left > 0; ++cell) {
    cItem* e = inventory.getSlot(cell);
    if (!e || e->Id != id) continue;
    const s32 room = freeRoomOf(e);
    if (room <= 0) continue;
    const s32 n = left < room ? left : room;
    e->Num += n;
    left -= n;
    tell(e->SlotNo);
  }
  if (left > 0) {
    // All that is left goes into a single new entry; it is not spread over several free slots.
    const u32 slotNo = inventory.findFreeSlotNo(id, false);
    if (slotNo != cItem::kNoSlot && newEntry(left, slotNo)) {
      tell(slotNo);
      left = 0;
    }
  }
  if (left > 0) giveBack(left);
  // The sound plays if at least one item was kept, even when the rest went back.
  if (left < count) player->playItemGetSe(id, 0);
  return count - left;
}
