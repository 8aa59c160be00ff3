// The co-op layer's pawn records: the action request and the hit sync, sent
// by the machine that drives the pawn and applied on the other.
#include <cmath>

#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/net/cNetPlayer.h"
#include "game/net/cNetRecordHit.h"
#include "game/net/cNetRecordPawn.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/uObjModel.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/pawn/weapon/uWpMine.h"
#include "game/pawn/work/uPawn.h"

bool sNoxNetwork::sendActionRequest(const uPawn* pawn, u32 netFlags) {
  if (!isSessionUp() || isCoopEnded() || (netFlags & uPawn::kNetFlagLocal)) return false;
  if (const uPlayer* player = const_cast<uPawn*>(pawn)->castTo<uPlayer>()) return sendPlayerSync(player, netFlags);
  if (const uObjModel* object = const_cast<uPawn*>(pawn)->castTo<uObjModel>()) return sendObjectAction(object);
  if (const uEnemy* enemy = const_cast<uPawn*>(pawn)->castTo<uEnemy>()) return sendEnemySync(enemy, netFlags);
  cNetRecordPawnAction record;
  if (!record.mTarget.setFrom(pawn) || !cNetRecordPawnTarget::isDrivenLocally(pawn)) return false;
  record.mMember = mOwnMember;
  record.mAction = pawn->mActionNo;
  record.mFlags = u16(netFlags);
  u8 bytes[cNetRecord::kHeaderBytes + cNetRecordPawnAction::kPayloadBytes];
  const size_t n = record.write(bytes, sizeof(bytes));
  return n != 0 && sendRecord(bytes, n);
}

bool sNoxNetwork::sendHitSync(const uPawn* pawn) {
  // An enemy's hits travel as its hit report to the owner (sendHit).
  if (!isSessionUp() || isCoopEnded() || const_cast<uPawn*>(pawn)->castTo<uEnemy>()) return false;
  cNetRecordPawnHit record;
  if (!record.mTarget.setFrom(pawn)) return false;
  const uPawn::HitNetRecord& hit = pawn->mHitSend;
  record.mMember = mOwnMember;
  record.mDmgVec = hit.mDmgVec;
  record.mDmgPoint = hit.mDmgPoint;
  record.mNodeNo = hit.mNodeNo;
  record.mHitIdHigh = hit.mHitIdHigh;
  record.mHitIdLow = hit.mHitIdLow;
  record.mUnique = hit.mUnique;
  record.mCriticalRatio = hit.mCriticalRatio;
  record.mAttacker = cNetRecordPawnTarget::netIdOf(hit.mpAttacker.get());
  u8 bytes[cNetRecord::kHeaderBytes + cNetRecordPawnHit::kPayloadBytes];
  const size_t n = record.write(bytes, sizeof(bytes));
  return n != 0 && sendRecord(bytes, n);
}

// Player type 1: the header, then the player's sync record; the request's
// flag word is the record's argument. The first periodic message follows
// half a second later.
bool sNoxNetwork::sendPlayerSync(const uPlayer* constPlayer, u32 netFlags) {
  uPlayer* player = const_cast<uPlayer*>(constPlayer);
  if (!player->mpNetPlayer || !cNetRecordPawnTarget::isDrivenLocally(player) || player->mPlayerNo > 3) return false;
  u8 bytes[cNetRecord::kHeaderBytes + cNetPlayer::kBytesMax];
  const size_t n = player->mpNetPlayer->write(bytes + cNetRecord::kHeaderBytes, sizeof bytes - cNetRecord::kHeaderBytes,
                                              netFlags & 0xffff);
  if (!n) return false;
  cNetRecord::Header{cNetRecord::kChannelPlayer, cNetPlayer::kMsgAction, mOwnMember, u16(n), player->mPlayerNo, 0}
      .write(bytes);
  if (!sendRecord(bytes, cNetRecord::kHeaderBytes + n)) return false;
  player->mNetSync.mHoldOff = cNetPlayer::kSendInterval;
  player->mNetSync.mInterval = 0.0f;
  return true;
}

bool sNoxNetwork::takePlayerSync(const Record& record) {
  static constexpr const char* kName = "player sync record";
  if (record.mSize < cNetRecord::kHeaderBytes + cNetPlayer::kRecordBytes)
    return cNetRecord::report(kName, cNetRecord::kFaultShort);
  const cNetRecord::Header header = cNetRecord::Header::read(record.mBytes);
  sPlayer* players = sPlayer::get();
  uPlayer* player = header.mTarget < 4 && players ? players->getPlayer(header.mTarget) : nullptr;
  if (!player || !player->mpNetPlayer) return cNetRecord::report(kName, cNetRecord::kFaultSlot);
  if (!cNetRecordPawnTarget::isDrivenBy(player, header.mMember))
    return cNetRecord::report(kName, "member (does not drive the player)");
  // Held back while the game area is not running; a suspended copy takes
  // records only while its stop query allows it.
  const cNoxMainState* main = cNoxMainState::get();
  if (main && (main->getStatusFlag() & 0x10000000)) return false;
  if (player->mNetSync.mbSuspended && !player->isStopped()) return false;
  return player->mpNetPlayer->read(record.mBytes + cNetRecord::kHeaderBytes, record.mSize - cNetRecord::kHeaderBytes);
}

// Player types 3-7, 16 and 19: the state the driving machine's sync
// operations send between actions. Read whole and checked (the sender
// drives the player, the action is one of its rows, every float finite)
// before the copy changes.
bool sNoxNetwork::takePlayerState(const Record& record) {
  static constexpr const char* kName = "player state";
  const cNetRecord::Header header = cNetRecord::Header::read(record.mBytes);
  sPlayer* players = sPlayer::get();
  uPlayer* p = header.mTarget < 4 && players ? players->getPlayer(header.mTarget) : nullptr;
  if (!p || !p->mpNetPlayer) return cNetRecord::report(kName, cNetRecord::kFaultSlot);
  if (!cNetRecordPawnTarget::isDrivenBy(p, header.mMember))
    return cNetRecord::report(kName, "member (does not drive the player)");
  cNetRecord::Reader r(record.mBytes + cNetRecord::kHeaderBytes, record.mSize - cNetRecord::kHeaderBytes);
  const u8 type = header.mType;
  if (type == cNetPlayer::kMsgSyncFlag) {
    p->mNetSync.mbSyncFlag = 1;
    return true;
  }
  if (type == cNetPlayer::kMsgLife) {
    f32 condition = 0.0f;
    s16 life = 0;
    r.readF32(condition), r.readS16(life);
    if (!std::isfinite(condition)) return cNetRecord::report(kName, "value (not finite)");
    // The condition value is the driving machine's down timer (this copy
    // counts none), taken before the life so that a copy going down at life
    // 1 has his time left at once; the life with its camera turn and flush.
    p->mDownTimer = condition;
    p->setLifeFromNet(life);
    p->mpNetPlayer->clearSyncCounter();
    return true;
  }
  // Types 3-7 start with the action (7: with the ride object's place).
  s32 action = p->mActionNo;
  if (type != cNetPlayer::kMsgVehicle) {
    r.readS32(action);
    if (!cNetRecordPawnTarget::isActionInTable(p, action)) return cNetRecord::report(kName, "action (outside the table)");
  }
  ZeVector3 pos{0, 0, 0};
  s16 yaw = 0, walkAngle = 0;
  f32 value = 0.0f;
  u8 flags = 0, pad = 0, attached = 0, joint = 0;
  u16 parentId = 0;
  s16 aim[4] = {};
  u16 zoom = 0, ride[2] = {};
  s16 steer = 0;
  switch (type) {
    case cNetPlayer::kMsgStance: r.readF32(value); break;
    case cNetPlayer::kMsgState:
    case cNetPlayer::kMsgWalk:
      r.readF32(pos.x), r.readF32(pos.y), r.readF32(pos.z), r.readS16(yaw);
      if (type == cNetPlayer::kMsgState) r.readU8(flags), r.readU8(pad);
      else r.readS16(walkAngle), r.readF32(value);
      r.readU8(attached), r.readU8(joint), r.readU16(parentId);
      break;
    case cNetPlayer::kMsgWeapon:
      r.readS16(yaw);
      for (s16& v : aim) r.readS16(v);
      r.readU16(zoom);
      break;
    case cNetPlayer::kMsgVehicle:
      r.readF32(pos.x), r.readF32(pos.y), r.readF32(pos.z), r.readS16(yaw);
      r.readU16(ride[0]), r.readU16(ride[1]), r.readS16(steer);
      break;
    default:
      return cNetRecord::report(kName, cNetRecord::kFaultType);
  }
  if (!std::isfinite(value) || !cNetRecord::isFiniteVector(pos)) return cNetRecord::report(kName, "value (not finite)");
  if (attached > 1) return cNetRecord::report(kName, "attached byte");
  // The gates: held while the game area is stopped; nothing on a copy that
  // is down or whose sync is suspended (the ride message only tests down).
  const cNoxMainState* main = cNoxMainState::get();
  if (main && (main->getStatusFlag() & cNetPlayer::kStopStatus)) return false;
  if (p->isDownOrDead() || (type != cNetPlayer::kMsgVehicle && p->mNetSync.mbSuspended)) return true;
  p->mpNetPlayer->clearSyncCounter();
  constexpr f32 kS16ToYaw = 9.58738e-5f;
  const auto place = [&] {
    cNetPlayer::applyNetPlace(p, attached, joint, parentId, pos, f32(yaw) * kS16ToYaw);
    if (action != p->mActionNo || p->mpNetPlayer->isFarFromNetPos()) {
      p->snapToNetPose();
      p->requestAction(action, uPawn::kNetFlagLocal, nullptr, -1, 0);
    } else {
      p->startNetPosLerp(20.0f);
      p->startNetTurn(20.0f);
    }
  };
  switch (type) {
    case cNetPlayer::kMsgStance:
      p->mNetSync.mStance = value;
      if (action != p->mActionNo) p->requestAction(action, uPawn::kNetFlagLocal, nullptr, -1, 0);
      break;
    case cNetPlayer::kMsgState:
      p->mNetSync.mStateFlags = flags;
      place();
      if (p->mRideState & 0x4000) {
        p->resetEquippedWeapon(1);
        p->snapToNetPose();
      }
      break;
    case cNetPlayer::kMsgWalk:
      p->mCtlWalkAngleY = f32(walkAngle) * 0.0054933317f;
      p->mCtlWalkSideRate = value;
      place();
      break;
    case cNetPlayer::kMsgWeapon: {
      const f32 values[5] = {f32(aim[0]) * 0.0009155553f, f32(aim[1]) * 0.00012207404f, f32(aim[2]) * 0.00003051851f,
                             f32(aim[3]) * 0.00003051851f, f32(zoom) * 0.000015259022f};
      p->mNetTargetYaw = f32(yaw) * kS16ToYaw;
      const bool same = action == p->mActionNo;
      for (u32 slot = 0; slot < uPlayer::kSmoothNum; ++slot) {
        p->setNetLerpTarget(slot, values[slot]);
        p->startNetLerp(slot, same ? 15.0f : 0.0f);
      }
      p->startNetTurn(same ? 15.0f : 0.0f);
      if (!same) p->requestAction(action, uPawn::kNetFlagLocal, nullptr, -1, 0);
      break;
    }
    case cNetPlayer::kMsgVehicle:
      p->mCtlAccel = f32(ride[0]) * 0.000015259022f;
      p->mCtlBreak = f32(ride[1]) * 0.000015259022f;
      p->mCtlSteer = f32(steer) * 0.00003051851f;
      break;
    default:
      break;
  }
  return true;
}

bool sNoxNetwork::takePawnRecord(const Record& record) {
  if (record.mChannel == cNetRecord::kChannelPlayer && record.mType == cNetPlayer::kMsgAction)
    return takePlayerSync(record);
  if (record.mChannel == cNetRecord::kChannelObject && record.mType == kObjectAction) return takeObjectAction(record);
  if (record.mType == cNetRecordPawnAction::kType) {
    cNetRecordPawnAction action;
    return action.validate(record.mBytes, record.mSize, record.mChannel) && action.apply();
  }
  cNetRecordPawnHit hit;
  return hit.validate(record.mBytes, record.mSize, record.mChannel) && hit.apply();
}

// ---- Hit reports

namespace {
// The manager entry of a shared unit is this machine's.
bool ownsEntry(const uPawn* pawn) {
  sWork* manager = nullptr;
  auto* p = const_cast<uPawn*>(pawn);
  if (p->isKindOf(&uEnemy::DTI)) manager = sEnemy::get();
  else if (p->isKindOf(&uObjModel::DTI)) manager = sObjModel::get();
  else if (p->isKindOf(&uItem::DTI)) manager = sItem::get();
  return manager && manager->isLocalOwner(p->castTo<uNoxModel>());
}

cNetRecordHitFields hitFieldsOf(const uPawn* pawn) {
  const uPawn::HitNetRecord& hit = pawn->mHitSend;
  cNetRecordHitFields out;
  out.mDmgVec = hit.mDmgVec;
  out.mDmgPoint = hit.mDmgPoint;
  out.mNodeNo = hit.mNodeNo;
  out.mHitIdHigh = hit.mHitIdHigh;
  out.mHitIdLow = hit.mHitIdLow;
  out.mUnique = hit.mUnique;
  out.mCriticalRatio = hit.mCriticalRatio;
  const uPawn* attacker = hit.mpAttacker.get();
  u16 id = sNoxNetwork::makeNetId(attacker);
  // An attacker without an id of its own is named by its parent link.
  if (!id && attacker) id = sNoxNetwork::makeNetId(const_cast<uPawn*>(attacker)->getParentWork());
  out.mAttacker = id;
  return out;
}
}  // namespace

bool sNoxNetwork::isLocalHitSource(const cUnit* unit, bool targetLocal) {
  uPawn* pawn = unit ? const_cast<cUnit*>(unit)->castTo<uPawn>() : nullptr;
  const DmgInfo* record = pawn ? pawn->mHit.getDmgInfo() : nullptr;
  if (!record || !record->Flag) return false;
  cUnit* attacker = record->mpAttacker.get();
  if (!attacker || (attacker->getState() != cUnit::kStateInit && attacker->getState() != cUnit::kStateActive) ||
      attacker->isKindOf(&uWpMine::DTI))
    return targetLocal;
  if (attacker->isKindOf(&uObjModel::DTI) || attacker->isKindOf(&uEnemy::DTI))
    return targetLocal && ownsEntry(attacker->castTo<uPawn>());
  if (uWeapon* weapon = attacker->castTo<uWeapon>()) {
    // A weapon speaks for whoever holds it.
    cUnit* root = weapon->getRootWork();
    if (!root || (!root->isKindOf(&uPlayer::DTI) && !root->isKindOf(&uEnemy::DTI))) return targetLocal;
    if (root->isKindOf(&uEnemy::DTI)) return targetLocal && ownsEntry(root->castTo<uPawn>());
    attacker = root;
  }
  if (const uPlayer* player = attacker->castTo<uPlayer>())
    return player->mControlKind == uPlayer::kControlPad || player->mControlKind == uPlayer::kControlComputer;
  return false;
}

void sNoxNetwork::sendHit(uPawn* unit, u32 argument) {
  if (!unit) return;
  (void)argument;  // the report carries none; its callers pass 0
  if (!unit->castTo<uPlayer>() && unit->mWorkId != 0) {
    if (unit->isKindOf(&uEnemy::DTI)) {
      // The owner applies its own hits; everyone else reports to it.
      if (!ownsEntry(unit)) {
        cNetRecordEnemyHit record;
        record.mMember = mOwnMember;
        record.mWorkId = unit->mWorkId;
        record.mHit = hitFieldsOf(unit);
        record.mRandom = unit->mActRandom;
        u8 bytes[cNetRecord::kHeaderBytes + cNetRecordEnemyHit::kPayloadBytes];
        if (const size_t n = record.write(bytes, sizeof bytes)) sendRecord(bytes, n);
      }
    } else if ((unit->isKindOf(&uObjModel::DTI) || unit->isKindOf(&uItem::DTI)) &&
               isLocalHitSource(unit, ownsEntry(unit))) {
      cNetRecordHitReport record;
      record.mMember = mOwnMember;
      record.mUnitId = makeNetId(unit);
      record.mPos = unit->mPos;
      record.mYaw = unit->getAngleY();
      record.mHit = hitFieldsOf(unit);
      u8 bytes[cNetRecord::kHeaderBytes + cNetRecordHitReport::kPayloadBytes];
      if (const size_t n = record.write(bytes, sizeof bytes)) sendRecord(bytes, n);
    }
  }
  // The hit is told (or was not this machine's to tell): its sent mark goes.
  // mPendingHit is left alone: it is the unit's own attack serial, which the
  // hit count still reads, not a mark of a hit taken.
  unit->mHitSend.mbSent = 0;
}

bool sNoxNetwork::takeHitReport(const Record& record) {
  cNetRecordHitReport report;
  return report.validate(record.mBytes, record.mSize) && report.apply();
}
