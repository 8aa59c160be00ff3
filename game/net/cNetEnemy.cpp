// The enemies' co-op sync records: the base record, and the enemy-10 kind's
// extra part with its checks and what a received record changes.
#include "game/net/cNetEnemy.h"

#include <cmath>

#include "game/enemy/em10/cEm10ActCatch.h"
#include "game/enemy/em10/cEm10ActDmg.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/object/cOmLadderEvent.h"
#include "game/net/cNetEmKinds.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWp.h"

ZE_DTI_DEFINE(cNetEnemy, ZeObject, 0, 0)
ZE_DTI_DEFINE(cNetEm10, cNetEnemy, 0, 0)

namespace net_enemy {
constexpr const char* kName = "enemy-10 sync record";
constexpr const char* kFaultAction = "action (outside the table)";
constexpr const char* kFaultPos = "position (not finite)";
constexpr const char* kFaultDest = "destination (not finite)";
constexpr const char* kFaultWepNum = "weapon count (negative)";
constexpr const char* kFaultNoOwner = "owner (none)";
constexpr s32 kInterpFrames = 30;
constexpr u8 kHoldDrop = 0, kHoldKeep = 6;
constexpr u32 kWeaponKindBits = 0x70000;
constexpr s32 kSeRegionBreak = 23;
// State flags: bit 0 the death mark; 0x20 and 0x40 the erase effects a body
// hidden on the owner shows (their entries in the kind's effect lists).
constexpr u8 kStateDeathMark = 0x1, kStateEraseSink = 0x20, kStateEraseBurst = 0x40;
constexpr u32 kEffectEraseSink = 0x0d, kEffectEraseBurst = 0x22;

}  // namespace net_enemy

// ---- Base record

cNetEnemy::Base cNetEnemy::makeBase(const uEnemy& enemy) {
  Base b;
  // The calls first: no field read before them has to be kept across.
  if (const uPawn* target = enemy.getTarget()) b.mTargetId = sNoxNetwork::makeNetId(target);
  b.mYaw = enemy.getAngleY();
  b.mAction = enemy.mActionNo;
  b.mLife = enemy.mLife;
  b.mLifeMax = enemy.mLifeMax;
  b.mState = enemy.mbDeadFlag;
  b.mSyncByte = s8(enemy.mSyncByte);
  b.mPos = enemy.mPos;
  b.mSyncWord = enemy.mSyncWord2;
  return b;
}

void cNetEnemy::putBaseOf(u8* out, const uEnemy& enemy) {
  cNetRecord::SpanWriter w(out);
  putBase(w, makeBase(enemy));
}

void cNetEnemy::writeBase(cNetRecord::Writer& w, const Base& b) {
  // The whole base as one run; a buffer too short for it still gets the
  // fields that fit, one by one.
  if (!w.fits(kBaseBytes)) return putBase(w, b);
  cNetRecord::SpanWriter run(w.writeSpan(kBaseBytes));
  putBase(run, b);
}

const char* cNetEnemy::readBase(cNetRecord::Reader& r, const uEnemy& enemy, Base* out) {
  const u8* bytes = r.readSpan(kBaseBytes);
  return bytes ? readBase(bytes, kBaseBytes, enemy, out) : cNetRecord::kFaultShort;
}

const char* cNetEnemy::readBase(const u8* data, size_t size, const uEnemy& enemy, Base* out) {
  if (!data || size < kBaseBytes) return cNetRecord::kFaultShort;
  // Parsed straight into the caller's and checked there field by field: a
  // copy of the whole struct would read back in wide loads what was just
  // stored field by field, which stalls.
  cNetRecord::SpanReader run(data);
  getBase(run, out);
  return checkBase(*out, enemy);
}

const char* cNetEnemy::checkBase(const Base& b, const uEnemy& enemy) {
  if (b.mAction != uPawn::kEventAction && (b.mAction < 0 || u32(b.mAction) >= enemy.getActionTableNum()))
    return net_enemy::kFaultAction;
  if (!cNetRecord::isFiniteVector(b.mPos) || !std::isfinite(b.mYaw)) return net_enemy::kFaultPos;
  return nullptr;
}

bool cNetEnemy::applyBase(uEnemy& enemy, const Base& b) {
  mStateBefore = enemy.mbDeadFlag;
  const s16 max = b.mLifeMax > 0 ? b.mLifeMax : 0;
  enemy.mLifeMax = max;
  enemy.mLife = b.mLife < 0 ? s16(0) : b.mLife > max ? max : b.mLife;
  enemy.mbDeadFlag = b.mState;
  enemy.mSyncWord2 = b.mSyncWord;
  enemy.mSyncByte = b.mSyncByte;
  cUnit* target = b.mTargetId ? sNoxNetwork::resolveNetId(nullptr, b.mTargetId) : nullptr;
  enemy.mpTarget = target ? target->castTo<uPawn>() : nullptr;
  mRecvAction = b.mAction;
  mRecvPos = b.mPos;
  enemy.mNetTargetPos = b.mPos;
  enemy.mNetTargetYaw = b.mYaw;
  enemy.startNetPosLerp(f32(net_enemy::kInterpFrames));
  if ((enemy.mbDeadFlag & kStateDead) || enemy.getState() != cUnit::kStateInit) return false;
  // Only an enemy placed at once takes the received angles (its own pitch
  // and roll, the received yaw): reading them back from the rotation costs
  // a decomposition, so it is done here alone.
  mRecvAngle = enemy.getAngle();
  mRecvAngle.y = b.mYaw;
  enemy.mNetFlags &= u8(~(uPawn::kNetPosOn | uPawn::kNetTurnOn));
  enemy.setPosChecked(mRecvPos);
  enemy.setAngle(mRecvAngle);
  return true;
}

// ---- Enemy 10

u32 cNetEm10::getRecordBytes(s32 action) {
  u32 n = kBaseBytes + kExtraBytes;
  if (action >= kAimFirst && action <= kAimLast) n += kAimBytes;
  if (action == kVisibleAction) n += kVisibleBytes;
  return n;
}

u32 cNetEm10::write(u8* out, u32 size) {
  cUnit* unit = mpOwner.get();
  uEm10* enemy = unit ? unit->castTo<uEm10>() : nullptr;
  if (!enemy) return 0;
  cNetRecord::Writer w(out, size);
  writeBase(w, makeBase(*enemy));
  w.writeU32(enemy->mActRandom);
  w.writeF32(enemy->mDestDir);
  putVector(w, enemy->mDestPos);
  w.writeU8(enemy->mBreakRegionBit);
  w.writeU8(u8(enemy->mWepType));
  w.writeS16(s16(enemy->mWepNum));
  const s32 action = enemy->mActionNo;
  if (action >= kAimFirst && action <= kAimLast) {
    w.writeU8(mAim[0]);
    w.writeU8(mAim[1]);
    w.writeU16(0);
    for (u32 v : mAimVector) w.writeU32(v);
  }
  if (action == kVisibleAction) w.writeU32(enemy->isVisible() && enemy->getState() == cUnit::kStateActive ? 1 : 0);
  return w.isOverflow() ? 0 : u32(w.getSize());
}

bool cNetEm10::validate(const u8* data, u32 size, Record* out) const {
  cUnit* unit = mpOwner.get();
  const uEm10* enemy = unit ? unit->castTo<uEm10>() : nullptr;
  if (!enemy) return cNetRecord::report(net_enemy::kName, net_enemy::kFaultNoOwner);
  cNetRecord::Reader r(data, size);
  Record rec;
  if (!cNetRecord::report(net_enemy::kName, readBase(r, *enemy, &rec.mBase))) return false;
  if (size != getRecordBytes(rec.mBase.mAction)) return cNetRecord::report(net_enemy::kName, cNetRecord::kFaultLength);
  Extra& x = rec.mExtra;
  if (!r.readU32(x.mRandom) || !r.readF32(x.mDestDir) || !getVector(r, &x.mDestPos) ||
      !r.readU8(x.mBreakRegionBit) || !r.readU8(x.mHoldState) || !r.readS16(x.mWepNum))
    return cNetRecord::report(net_enemy::kName, cNetRecord::kFaultShort);
  if (!std::isfinite(x.mDestDir) || !cNetRecord::isFiniteVector(x.mDestPos))
    return cNetRecord::report(net_enemy::kName, net_enemy::kFaultDest);
  if (x.mWepNum < 0) return cNetRecord::report(net_enemy::kName, net_enemy::kFaultWepNum);
  const s32 action = rec.mBase.mAction;
  if (action >= kAimFirst && action <= kAimLast) {
    u16 unused = 0;
    if (!r.readU8(x.mAim[0]) || !r.readU8(x.mAim[1]) || !r.readU16(unused) || !r.readU32(x.mAimVector[0]) ||
        !r.readU32(x.mAimVector[1]) || !r.readU32(x.mAimVector[2]))
      return cNetRecord::report(net_enemy::kName, cNetRecord::kFaultShort);
  }
  if (action == kVisibleAction && !r.readU32(x.mVisible))
    return cNetRecord::report(net_enemy::kName, cNetRecord::kFaultShort);
  *out = rec;
  return true;
}

bool cNetEm10::read(const u8* data, u32 size) {
  Record rec;
  if (!validate(data, size, &rec)) return false;
  uEm10* enemy = mpOwner.get()->castTo<uEm10>();
  if (applyBase(*enemy, rec.mBase)) return true;
  const Extra& x = rec.mExtra;
  enemy->mActRandom = x.mRandom;
  enemy->mDestDir = x.mDestDir;
  enemy->mDestPos = x.mDestPos;
  const u8 before = enemy->mBreakRegionBit;
  enemy->mBreakRegionBit = x.mBreakRegionBit;
  if ((x.mBreakRegionBit & 1) && !(before & 1)) {
    enemy->startHeadBreakEffect();
    enemy->playSe(net_enemy::kSeRegionBreak);
    enemy->attachHeadStump();
  }
  // A dying enemy that holds no one lets its carried item go.
  if ((enemy->mbDeadFlag & net_enemy::kStateDeathMark) && enemy->mHoldWord == 0)
    em10::dropSubItem(enemy, enemy->mWepType);
  if (s32(x.mHoldState) != enemy->mWepType) {
    if (x.mHoldState == net_enemy::kHoldDrop) {
      uPawn* weapon = enemy->mpWeapon.get();
      if (uWp2f* gun = weapon ? weapon->castTo<uWp2f>() : nullptr) {
        // The enemy rides a mounted gun, which is not its child: the gun's
        // own step lets it off and leaves the gun where it stands.
        gun->releaseEnemyUser();
      } else {
        if (weapon) weapon->setParent(nullptr, -1);
        enemy->releaseWeapon();
      }
    } else if (x.mHoldState != net_enemy::kHoldKeep) {
      enemy->takeOutWeapon(enemy->mWepId | net_enemy::kWeaponKindBits, x.mWepNum, true, 0, enemy->mbLefty ? 1 : 0);
    }
  }
  enemy->mWepNum = x.mWepNum;
  mAim[0] = x.mAim[0];
  mAim[1] = x.mAim[1];
  for (u32 i = 0; i < 3; ++i) mAimVector[i] = x.mAimVector[i];
  if (rec.mBase.mAction == kVisibleAction) {
    enemy->setDrawEnable(x.mVisible != 0);
    const u32 group = u32(enemy->getBaseType());
    if (enemy->mbDeadFlag & net_enemy::kStateEraseSink)
      em10::spawnEffectOnEnemy(enemy, group, net_enemy::kEffectEraseSink);
    if (enemy->mbDeadFlag & net_enemy::kStateEraseBurst)
      em10::spawnEffectOnEnemy(enemy, group, net_enemy::kEffectEraseBurst);
  }
  const s32 action = rec.mBase.mAction;
  applyOutcome(*enemy, action);
  // Waits are requested only when they change; the rest always.
  if ((action == 0 || action == 1) && action == enemy->mActionNo) return true;
  enemy->requestAction(action, 1, nullptr, -1, 0);
  return true;
}

cNetEm10::Outcome cNetEm10::outcomeOf(s32 action) {
  switch (action) {
    case 0: case 1: return kOutcomeHold;
    case 9: case 19: case 20: case 41: case 42: case 106: case 107: return kOutcomeStop;
    default: break;
  }
  if ((action >= 2 && action <= 8) || (action >= 10 && action <= 18)) return kOutcomeHold;
  return kOutcomeSnap;  // the aim actions, the visible flag and the escapes among them
}

void cNetEm10::applyOutcome(uEm10& enemy, s32 action) {
  if (action == kNeckHangEscape) netemkinds::startEscape(enemy, &cEm10ActNeckHangEscape_PL::DTI);
  if (action == kBackHoldEscape) netemkinds::startEscape(enemy, &cEm10ActBackHoldEscape_PL::DTI);
  // A climb on a ladder keeps to the owner's pose, whatever the action.
  const bool climbing =
      enemy.isEventActionOf(&cOmLadderEvent_climb::DTI) || enemy.isEventActionOf(&cOmLadderEventV_climb::DTI);
  switch (climbing ? kOutcomeSnap : outcomeOf(action)) {
    case kOutcomeSnap: enemy.snapToNetPose(); break;
    case kOutcomeStop: enemy.mNetFlags &= u8(~(uPawn::kNetPosOn | uPawn::kNetTurnOn)); break;
    case kOutcomeHold: break;
  }
}
