// The door family: the kinds' class records and files, the lock, the
// host's decision on a player's press and the services other subsystems
// call.
#include "game/object/uOmDoor.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "game/flow/manager/sObjModel.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/physics/rHkRBInfoList.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/order/cFSMOrderKinds.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/uOmCoopBox.h"
#include "game/object/uOmLock.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/player/uPlayer.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

ZE_DTI_DEFINE_NOINSTANCE(uOmDoor, uOmHavok, 1, 0)
#define GW_DOOR_KIND_DEFINE(n) ZE_DTI_DEFINE(uOm##n, uOmDoor, 0, uOm##n::kKindId)
GW_DOOR_KINDS(GW_DOOR_KIND_DEFINE)
#undef GW_DOOR_KIND_DEFINE

// ---- The kinds' files

namespace omdoor {

// Where a kind's row comes from: its own folder, a shared kind's, or none.
enum Src : u8 { kOwn, k1000, k1003, k100c, kNone };

struct KindFiles {
  u8 mVariant;
  Src mHit, mAdj, mHavok, mRbInfo, mSound, mEffect;
};

// Rows not listed here are the common case: hit tree and push-out of
// om1000, physics of om1003, no rigid-body info, own sound and effects.
constexpr KindFiles kCommon{0, k1000, k1000, k1003, kNone, kOwn, kOwn};
constexpr KindFiles kSpecial[] = {
    {0x00, k1000, k1000, kOwn, kNone, kNone, kOwn},  {0x01, k1000, k1000, k1003, kNone, kOwn, kNone},
    {0x09, kOwn, k1000, k1003, kNone, kOwn, kOwn},   {0x0f, kOwn, k1000, k1003, kNone, kOwn, kOwn},
    {0x11, kOwn, k1000, k1003, kNone, kOwn, kOwn},   {0x17, kOwn, k1000, k1003, kNone, kOwn, kOwn},
    {0x19, kOwn, k1000, k1003, kNone, kOwn, kOwn},   {0x1f, kOwn, k1000, k1003, kNone, kOwn, kOwn},
    {0x2a, kOwn, k1000, k1003, kNone, kOwn, kOwn},   {0x12, kOwn, k1000, k1003, kNone, kOwn, kNone},
    {0x0b, kOwn, k1000, kOwn, kOwn, kOwn, kOwn},     {0x0c, kOwn, kOwn, kOwn, kOwn, kOwn, kOwn},
    {0x1b, k1000, kOwn, k1003, kNone, kOwn, kOwn},   {0x23, k1000, k1000, k1003, kNone, kNone, kNone},
    {0x2e, k100c, k100c, kOwn, kOwn, kOwn, kOwn},
};
constexpr u8 kVariants[] = {0x00, 0x01, 0x03, 0x04, 0x05, 0x09, 0x0a, 0x0b, 0x0c, 0x0f, 0x11,
                            0x12, 0x13, 0x14, 0x15, 0x17, 0x18, 0x19, 0x1b, 0x1d, 0x1e, 0x1f,
                            0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x2b, 0x2e};
constexpr u32 kKindNum = sizeof(kVariants);

KindFiles filesRecordOf(u8 variant) {
  for (const KindFiles& k : kSpecial)
    if (k.mVariant == variant) return k;
  KindFiles k = kCommon;
  k.mVariant = variant;
  return k;
}

// The folder name is lower case; the file name writes a hex letter of the
// variant's last digit in upper case, except om102e.
std::string folderOf(u8 variant) {
  char s[8];
  std::snprintf(s, sizeof(s), "om10%02x", variant);
  return s;
}
std::string fileOf(u8 variant) {
  std::string s = folderOf(variant);
  if (variant != 0x2e && s.back() >= 'a' && s.back() <= 'f') s.back() = char(s.back() - 'a' + 'A');
  return s;
}

struct KindTable {
  std::array<std::string, uOmDoor::kResourceNum> mPaths;
  std::array<uWork::ResourceRow, uOmDoor::kResourceNum> mRows;
};

std::string pathOf(Src src, u8 variant, const char* folder, const char* prefix) {
  u8 from = variant;
  switch (src) {
    case kNone: return {};
    case k1000: from = 0x00; break;
    case k1003: from = 0x03; break;
    case k100c: from = 0x0c; break;
    case kOwn: break;
  }
  return std::string(prefix) + folderOf(from) + "\\" + folder + "\\" + fileOf(from);
}

void buildTable(KindTable& t, u8 variant) {
  const KindFiles k = filesRecordOf(variant);
  const std::string own = folderOf(variant);
  t.mPaths = {
      std::string("pawn\\om\\") + own + "\\model\\" + fileOf(variant),
      pathOf(k.mHit, variant, "soft", "pawn\\om\\"),
      pathOf(k.mAdj, variant, "soft", "pawn\\om\\"),
      "pawn\\om\\om1000\\soft\\om1000",
      k.mSound == kNone ? std::string() : "sound\\se\\om\\se_" + fileOf(variant),
      "pawn\\om\\om1000\\motion\\Om1000",
      "pawn\\om\\om1000\\motion\\om1000pl",
      "pawn\\om\\om1000\\motion\\om1000em",
      pathOf(k.mHavok, variant, "havok", "pawn\\om\\"),
      pathOf(k.mRbInfo, variant, "soft", "pawn\\om\\"),
      k.mEffect == kNone ? std::string() : "effect\\cef\\om\\" + fileOf(variant),
  };
  const ZeDTI* classes[uOmDoor::kResourceNum] = {
      &rModel::DTI,       &rHit::DTI,         &rObjAdj::DTI,         &rAreaHitShape::DTI,
      &rSoundRequest::DTI, &rMotionList::DTI,  &rMotionList::DTI,     &rMotionList::DTI,
      &rHkCollision::DTI, &rHkRBInfoList::DTI, &rCommonEffect::DTI};
  for (u32 i = 0; i < uOmDoor::kResourceNum; ++i)
    t.mRows[i] = {t.mPaths[i].empty() ? nullptr : t.mPaths[i].c_str(), classes[i]};
}

const std::array<KindTable, kKindNum>& tables() {
  static const std::array<KindTable, kKindNum> all = [] {
    std::array<KindTable, kKindNum> t;
    for (u32 i = 0; i < kKindNum; ++i) buildTable(t[i], kVariants[i]);
    return t;
  }();
  return all;
}

}  // namespace omdoor

const uWork::ResourceRow* uOmDoor::filesOf(u32 variant) {
  for (u32 i = 0; i < omdoor::kKindNum; ++i)
    if (omdoor::kVariants[i] == variant) return omdoor::tables()[i].mRows.data();
  return nullptr;
}

#define GW_DOOR_KIND_FILES(n) \
  const uWork::ResourceRow* uOm##n::getResourceTable() { return uOmDoor::filesOf(kKindId & 0xffu); }
GW_DOOR_KINDS(GW_DOOR_KIND_FILES)
#undef GW_DOOR_KIND_FILES

// ---- Life

uOmDoor::uOmDoor() = default;

uOmDoor::~uOmDoor() {
  if (uOmLock* lock = mpLock.get()) uOmLock::remove(lock);
}

void uOmDoor::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  if (isBreakableVariant(getVariant())) mDoorAttr |= kFlagBreakable;
}

cFSMOrder* uOmDoor::createFsmOrder() { return new cFSMOrderDoor(this); }

// ---- Enemy breaking and opening (begin)

bool uOmDoor::isBackSide(const ZeVector3& position) const {
  const f32 yaw = getAngle().y;
  const ZeVector3 d = position - mPos;
  return d.x * std::sin(yaw) + d.z * std::cos(yaw) < 0.0f;
}

s32 uOmDoor::onEnemyBreak(ZeVector3* outPos, ZeVector3* outAngle, bool side) const {
  const f32 yaw = getAngle().y;
  const f32 dist = side ? -kEnemyStandDist : kEnemyStandDist;
  if (outPos) *outPos = mPos + ZeVector3(std::sin(yaw) * dist, 0.0f, std::cos(yaw) * dist);
  // Facing the door: the front stand looks back along -z of the door.
  constexpr f32 kPi = 3.14159265f;
  f32 face = side ? yaw : yaw + kPi;
  if (face > kPi) face -= 2.0f * kPi;
  if (outAngle) *outAngle = ZeVector3(0.0f, face, 0.0f);
  return 1;
}

bool uOmDoor::requestOpenByEnemy(cUnit* enemy, s32) {
  if (!enemy || isBroken() || isOpen() || !isAlive()) return false;
  // A blocked door opens by its blocked opening.
  const bool blocked =
      (mDoorAttr & kAttrBlocked) || findBlockingBox(kSideFront) || findBlockingBox(kSideBack);
  mDoorAction = blocked ? kActEnemyPass : kActEnemyOpen;
  mBusy = 1;
  ++mEnemyOpenCount;
  return true;
}

bool uOmDoor::isEnemyBreakable() const {
  const bool alive = getState() == kStateInit || getState() == kStateActive;
  return alive && isBreakableClosed() && !isBroken();
}
// ---- Enemy breaking and opening (end)

// ---- Enemy passage (begin)

bool uOmDoor::isBroken() const {
  const uOmDoor* linked = mpLinkedDoor.get();
  return mbBroken || (linked && linked->mbBroken);
}

bool uOmDoor::isBlocked(const uOmDoor* door) {
  return door && ((door->mDoorAttr & kAttrBlocked) || door->findBlockingBox(kSideBoth));
}

uOmCoopBox* uOmDoor::findBlockingBox(s32 side) const {
  const sObjModel* objects = sObjModel::get();
  if (!objects) return nullptr;
  const f32 yaw = getAngle().y;
  const ZeVector3 front(std::sin(yaw), 0.0f, std::cos(yaw));
  const ZeVector3 across(std::cos(yaw), 0.0f, -std::sin(yaw));
  for (const auto& ref : objects->getWorkList()) {
    uNoxModel* unit = ref.get();
    uOmCoopBox* box = unit ? unit->castTo<uOmCoopBox>() : nullptr;
    if (!box || box->mBoxFlag) continue;
    const ZeVector3 d = box->mPos - mPos;
    const f32 depth = d.x * front.x + d.z * front.z;
    if (std::fabs(d.x * across.x + d.z * across.z) > kSwingHalfWidth || std::fabs(d.y) > kSwingHeight)
      continue;
    const bool inFront = depth >= 0.0f && depth <= kSwingDepth;
    const bool behind = depth < 0.0f && depth >= -kSwingDepth;
    if ((side == kSideFront && inFront) || (side == kSideBack && behind) ||
        (side == kSideBoth && (inFront || behind)))
      return box;
  }
  return nullptr;
}

bool uOmDoor::requestPassByEnemy(cUnit* enemy) {
  if (!enemy || !isOpen() || isBroken() || !isAlive()) return false;
  mDoorAction = kActEnemyPass;
  mBusy = 1;
  ++mEnemyPassCount;
  return true;
}
// ---- Enemy passage (end)

// ---- Lock, attachment, sealing

uOmDoor* uOmDoor::getPrimary() {
  uOmDoor* linked = mpLinkedDoor.get();
  return isSecondary() && linked ? linked : this;
}

bool uOmDoor::isSealed() const {
  const uOmDoor* linked = mpLinkedDoor.get();
  return mbSleep || (linked && linked->mbSleep);
}

bool uOmDoor::isBreakableClosed() const { return !isDoorDead() && isBreakable() && mOpenState == kOpenClosed; }

void uOmDoor::setLock(u32 side, const ZeVector3& offset) {
  mLock = u8(side);
  mLockOfs = offset;
  mGimmickId = s32(kLockAttachId);
  mDoorUpdateRequest = 1;
}

void uOmDoor::setGimmick(s32 id, s32 mode, u8 side) {
  mGimmickId = id;
  mGimmickMode = mode;
  mGimmickSide = side;
  mDoorUpdateRequest = 1;
}

void uOmDoor::updateDoor() {
  ++mDoorUpdateCount;
  applyAttachment();
}

void uOmDoor::applyAttachment() {
  mDoorUpdateRequest = 0;
  if (u32(mGimmickId) == kLockAttachId) createLock();
}

uOmLock* uOmDoor::getLiveLock() {
  uOmLock* lock = getPrimary()->mpLock.get();
  return lock && lock->isAlive() ? lock : nullptr;
}

bool uOmDoor::createLock() {
  if ((mPlayerMask & (kStatusDead | kStatusLockGone)) || isLocked() || isSecondary() || mLock == 0) return false;
  uOmLock::PlaceRecord record;
  record.mNo = uOmLock::recordNoOf(mLock, isLeaf());
  const bool back = record.mNo & 1;
  record.mPos = back ? ZeVector3(mLockOfs.x, mLockOfs.y, -mLockOfs.z) : mLockOfs;
  record.mAngle = ZeVector3(0.0f, back ? 3.14159265f : 0.0f, 0.0f);
  uOmLock* lock = uOmLock::createForDoor(this, record);
  if (!lock) {
    mLock = 0;
    return false;
  }
  mpLock = lock;
  mDoorAttr |= kFlagLocked;
  if (uOmDoor* linked = mpLinkedDoor.get()) linked->mDoorAttr |= kFlagLocked;
  return true;
}

void uOmDoor::releaseLock() {
  uOmLock* lock = getLiveLock();
  if (!lock) return;
  lock->setLife(0);
  lock->requestAction(uOmLock::kActDie, 0, this, -1, 0);
}

void uOmDoor::openLinkedDoor() {
  ++mLinkedOpenCount;
  releaseLock();
}

void uOmDoor::checkLockGone() {
  if (!isLocked() || isSecondary()) return;
  const uOmLock* lock = getLiveLock();
  if (lock && lock->mLife >= 1) return;
  mPlayerMask = u8(mPlayerMask | kStatusLockGone);
  mpLock = nullptr;
  mLock = 0;
  mDoorAttr &= ~kFlagLocked;
  if (uOmDoor* linked = mpLinkedDoor.get()) linked->mDoorAttr &= ~kFlagLocked;
}

// A secondary leaf mirrors the actor's side and counts its primary's lock
// side.
namespace omdoor {
bool blowCounts(uOmDoor& door, u8 side) {
  uOmDoor* primary = door.getPrimary();
  if (primary != &door) side = u8(side ^ 1);
  return uOmDoor::sideMatchesLock(side, primary->mLock);
}
}  // namespace omdoor

void uOmDoor::hitLock(s32 points, bool apply) {
  if (!isLocked()) return;
  uOmLock* lock = getLiveLock();
  if (!lock) return;
  if (apply && omdoor::blowCounts(*this, mDoorSide) && uOmSwitch::isHostHere()) lock->subLife(points);
  if (lock->mLife > 0)
    lock->requestAction(uOmLock::kActDamage, kNetFlagLocal, this, -1, 0);
  else
    lock->requestAction(uOmLock::kActDie, 0, this, -1, 0);
}

bool uOmDoor::wouldLockBreak(s32 points, const ZeVector3& from) {
  if (!isLocked()) return false;
  const uOmLock* lock = getLiveLock();
  if (!lock || !omdoor::blowCounts(*this, isBackSide(from) ? 1 : 0)) return false;
  return lock->mLife <= points;
}

// ---- The host's decision

u8 uOmDoor::wantedMask(s32 argument, bool inCentre) {
  if (argument < 0 || argument > 1) return 0;
  return inCentre ? 3 : u8(1u << argument);
}

uOmDoor::GrantOut uOmDoor::decideGrant(const GrantIn& in) {
  GrantOut out;
  out.mMask = in.mGranted;
  if (!in.mGranted) return out;
  if (in.mbLocked) {
    out.mKind = in.mbLockBreaks ? kOpenKick : kOpenMiss;
    return out;
  }
  const u8 blocked = u8(in.mBoxBits & in.mGranted);
  if (blocked == in.mGranted) {
    out.mKind = in.mbBoxBreaks ? kOpenKick : kOpenMiss;
  } else if (blocked) {
    // One leaf of two is blocked: it is given back and the other opens.
    out.mRelease = blocked;
    out.mMask = u8(in.mGranted & ~blocked);
  }
  return out;
}

s32 uOmDoor::rowOfAnswer(s32 kind, bool both, bool locked) {
  switch (kind) {
    case kOpenHand: return both ? kRowHandBoth : kRowHand;
    case kOpenKick: return both ? kRowKickBoth : kRowKick;
    case kOpenMiss: return both || locked ? kRowMissBoth : kRowMiss;
    default: return -1;
  }
}

void uOmDoor::onRequest(s32 playerNo, s32 kind, s32 argument) {
  uPlayer* player = uOmSwitch::playerOf(playerNo);
  s32 answerKind = kind;
  s32 mask = argument;
  if (kind == kRequestPress) {
    answerKind = kOpenHand;
    mask = 0;
    uOmDoor* linked = mpLinkedDoor.get();
    const bool both = isLeaf() && linked;
    if (!isDoorDead() && player && argument >= 0 && argument <= 1) {
      ZeVector3 from;
      player->copyPos(&from);
      // The centre zone is not built yet: the press asks for its own leaf.
      const u8 wanted = wantedMask(argument, false);
      u8 boxBits = 0;
      if (findBlockingBox(kSideFront) || findBlockingBox(kSideBack)) boxBits |= u8(1u << argument);
      if (both && (linked->findBlockingBox(kSideFront) || linked->findBlockingBox(kSideBack)))
        boxBits |= u8(1u << (argument ^ 1));
      const bool lockBreaks = wouldLockBreak(kBlowPoints, from);
      if (!(isLocked() && !lockBreaks && getSharedBits() != 0)) {
        GrantIn in;
        for (s32 n = 0; n < 2; ++n)
          if ((wanted >> n & 1) && tryReserveShared(n)) in.mGranted = u8(in.mGranted | 1u << n);
        in.mBoxBits = boxBits;
        in.mbLocked = isLocked();
        in.mbLockBreaks = lockBreaks;
        in.mbBoxBreaks = false;  // the box's life test comes with the co-op box's hit
        const GrantOut out = decideGrant(in);
        for (s32 n = 0; n < 2; ++n)
          if (out.mRelease >> n & 1) removeReservationBit(n);
        answerKind = out.mKind;
        mask = out.mMask;
      }
    }
  }
  mLastAnswerKind = answerKind;
  mLastAnswerMask = mask;
  const sNoxNetwork* network = sNoxNetwork::get();
  if (network && network->isSessionUp())
    sendNetRequest(playerNo, answerKind, mask);
  else
    onRequest2(playerNo, answerKind, mask);
}

void uOmDoor::onRequest2(s32 playerNo, s32 kind, s32 mask) {
  uPlayer* player = uOmSwitch::playerOf(playerNo);
  if (!player) return;
  clearPlayerBit(playerNo);
  if (mask == 0) {
    player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
    return;
  }
  if (kind < kOpenHand || kind > kOpenMiss) return;
  uOmDoor* target = nullptr;
  if (mask == 1) target = this;
  if (mask == 2) target = mpLinkedDoor.get();
  if (mask == 3) {
    mDoubleMode = 1;
    requestAction(rowOfAnswer(kind, true, isLocked()), kNetFlagLocal, player, -1, 0);
    return;
  }
  if (!target) return;
  target->mDoubleMode = 0;
  target->requestAction(rowOfAnswer(kind, false, target->isLocked()), kNetFlagLocal, player, -1, 0);
}

void uOmDoor::moveObject() {
  uOmHavok::moveObject();
  checkLockGone();
}
