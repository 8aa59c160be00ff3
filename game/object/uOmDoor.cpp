// The door family: the kinds' class records and files, the lock, the
// host's decision on a player's press and the services other subsystems
// call.
#include "game/object/uOmDoor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/math/ZeMatrixInverse.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/script/areahit/cAreaHit.h"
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
#include "game/object/CoopShutLeaf.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Decides who may open a door and how, keeps its lock, bar and partner leaf in step, and breaks it
// apart. A press goes through requestForLeaf to the primary leaf, whose onRequest weighs lock and
// boxes, reserves leaves in the shared bits and answers with a kind and a leaf mask; onRequest2
// turns that into an action row. Enemies take a reservation too but request their row directly.
// moveObject does the upkeep each frame, and file tables are built once and shared by the doors of
// a kind.
ZE_DTI_DEFINE_NOINSTANCE(uOmDoor, uOmHavok, 1, 0)
#define GW_DOOR_KIND_DEFINE(n) ZE_DTI_DEFINE(uOm##n, uOmDoor, 0, uOm##n::kKindId)
GW_DOOR_KINDS(GW_DOOR_KIND_DEFINE)
#undef GW_DOOR_KIND_DEFINE

// ---- The kinds' files

namespace omdoor {

// Where a kind's row comes from: its own folder, a shared kind's, or none.
enum Src : u8 { kOwn, k1000, k1003, k100c, kNone };

// mSound and mEffect are only compared with kNone: any other source gives the kind's own file, not
// a shared one.
struct KindFiles {
  u8 mVariant;
  Src mHit, mAdj, mHavok, mRbInfo, mSound, mEffect;
};

// Rows not listed here are the common case: hit tree and push-out of
// om1000, physics of om1003, no rigid-body info, own sound and effects.
constexpr KindFiles kCommon{0, k1000, k1000, k1003, kNone, kOwn, kOwn};
// Searched by variant, so the order is free. Om102e, for example, takes hit tree and push-out from
// om100c but has its own physics and rigid-body info.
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
// filesOf answers only for variants in this list; a row in kSpecial alone does not give a kind its
// files.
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
  // Four letters and digits, two hex digits and the terminator make 7 characters, which fit in 8.
  char s[8];
  std::snprintf(s, sizeof(s), "om10%02x", variant);
  return s;
}
std::string fileOf(u8 variant) {
  std::string s = folderOf(variant);
  // Only the last character changes: 0x1b gives om101B, 0x13 stays om1013 and 0x2e stays om102e.
  if (variant != 0x2e && s.back() >= 'a' && s.back() <= 'f') s.back() = char(s.back() - 'a' + 'A');
  return s;
}

// The rows point into the strings beside them, so the paths must not change after buildTable and
// must outlive each use of the rows; the static in tables() sees to that.
struct KindTable {
  std::array<std::string, uOmDoor::kResourceNum> mPaths;
  std::array<uWork::ResourceRow, uOmDoor::kResourceNum> mRows;
};

// With k1003, variant 0x05 and folder havok the result is pawn\om\om1003\havok\om1003; kNone gives
// an empty path.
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
  // Runs parallel to mPaths: the position is the resource's index, so an entry added or moved in
  // one list must be added or moved in the other.
  const ZeDTI* classes[uOmDoor::kResourceNum] = {
      &rModel::DTI,       &rHit::DTI,         &rObjAdj::DTI,         &rAreaHitShape::DTI,
      &rSoundRequest::DTI, &rMotionList::DTI,  &rMotionList::DTI,     &rMotionList::DTI,
      &rHkCollision::DTI, &rHkRBInfoList::DTI, &rCommonEffect::DTI};
  // A missing file keeps its row with a null path, so the rows after it keep their index.
  for (u32 i = 0; i < uOmDoor::kResourceNum; ++i)
    t.mRows[i] = {t.mPaths[i].empty() ? nullptr : t.mPaths[i].c_str(), classes[i]};
}

const std::array<KindTable, kKindNum>& tables() {
  // Built on the first call and kept to the end of the program; the language makes this first call
  // safe across threads.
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

uOmDoor::uOmDoor() {
  mHitSetGroup[0] = 16;
  mHitSetGroup[1] = 32;
}

uOmDoor::~uOmDoor() {
  removeAreas();
  // The door has its lock made in createLock, so it also takes it away, before its own actions are
  // cleared.
  if (uOmLock* lock = mpLock.get()) uOmLock::remove(lock);
  clearActions();
}

void uOmDoor::removeAreas() {
  for (cAreaHit*& area : mpArea) {
    removeZone(area);
    area = nullptr;
  }
}

namespace omdoor {
// The variants whose hit tree is their own: flag word 0, then node 3 takes
// the door's flags.
bool ownHitNode3(u32 v) {
  // Kept apart from kSpecial: a kind given its own hit file there gets this treatment only when it
  // is listed here too. 0x0b and 0x0c have their own files and are not listed.
  return v == 0x09 || v == 0x0f || v == 0x11 || v == 0x12 || v == 0x17 || v == 0x19 || v == 0x1f || v == 0x2a;
}
constexpr u32 kDamageFlags = 0x60000, kDamageValue = 16;
constexpr u32 kHitNode3 = 3;
}  // namespace omdoor

void uOmDoor::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  const u32 variant = getVariant();
  if (isBreakableVariant(variant)) {
    mHit.setDamageNodeFlags(0);
  } else if (omdoor::ownHitNode3(variant)) {
    mHit.setDamageNodeFlags(0);
    mHit.setDamageNodeFlags(omdoor::kDamageFlags, omdoor::kDamageValue, omdoor::kHitNode3);
  } else {
    mHit.setDamageNodeFlags(omdoor::kDamageFlags);
    mHit.setDamageNodeAttr2(omdoor::kDamageValue);
  }
  buildActionTable(getActionTable(), getActionCount());
  mObjAdj.setAllSkip(false);
  mObjAdj.setNodeAttrAll(1);
  for (u32 n = 0; n < 3; ++n) mHit.enableAttackNode(n, false, 0, -1);
  if (isBreakableVariant(variant)) mDoorAttr |= kFlagBreakable;
  for (u32 n = 0; n < 3; ++n) {
    mpArea[n] = setZoneFromShape(nullptr, getAreaShape(n), kAreaFlags[n], kAreaFlags[n]);
    if (mpArea[n]) mpArea[n]->mFlags = kAreaFlags[n];
  }
  // Only the primary of a double door asks its centre zone.
  if (!isSecondary() && mpArea[2]) {
    // Off by default, as a single door has no use for it; createPartner switches it on again, so
    // it has to run after this.
    mpArea[2]->mbEnable = false;
    mpArea[2]->mResult = 0;
  }
  if (mHavok.getRigidBodyNum()) {
    updateLocalMatrix();
    updateWorldMatrix();
    mHavok.setMotionType(7);
    mMotion[0].mAttr = 0x40;
    if (isBreakable()) mHavok.setCollisionFilterInfo(1);
  }
  if (mSetArg == kModeDouble) createPartner();
  requestAction(kRowClosedWait, kNetFlagLocal, nullptr, -1, 0);
  const bool secondary = isSecondary() && mpLinkedDoor.get();
  // Bit 0 stands for the primary leaf and bit 1 for the secondary, as in reserveLeaf. With bits of
  // 2 the primary starts closed and the secondary open. The request comes after the closed wait in
  // order to replace it.
  if (getPrimary()->getSharedBits() & (secondary ? 2 : 1)) requestAction(kRowOpenWait, kNetFlagLocal, nullptr, -1, 0);
  // Last, so that a dead door wins over the open state. The qualified call goes to uPawn's own
  // version, past any override.
  if (isDoorDead()) uPawn::requestAction(kRowDead, kNetFlagLocal, nullptr, -1, 0);
}

void uOmDoor::createPartner() {
  // The twin carries kModeDouble as well; the leaf flag is what stops a door that already has a
  // partner from making another.
  if (isLeaf()) return;
  sObjModel* objects = sObjModel::get();
  uNoxModel* unit = objects ? objects->create(getDTI(), uOmLock::kMoveLine, true, 1) : nullptr;
  uOmDoor* twin = unit ? unit->castTo<uOmDoor>() : nullptr;
  if (!twin) return;
  twin->mWorkId = mWorkId;
  twin->mSetArg = kModeDouble;
  twin->mDoorAttr = mDoorAttr | kFlagSecondary | kFlagLeaf;
  twin->mpLinkedDoor = this;
  mpLinkedDoor = twin;
  mDoorAttr |= kFlagPrimary | kFlagLeaf;
  if (mpArea[2]) mpArea[2]->mbEnable = true;
  const f32 yaw = getAngleY();
  // 260 along the door's local x axis: at yaw 0 the twin stands at x + 260, at a quarter turn at z
  // - 260. It is turned by half a turn, so its front is the primary's back.
  twin->setPosChecked(ZeVector3(mPos.x + 260.0f * std::cos(yaw), mPos.y, mPos.z - 260.0f * std::sin(yaw)));
  twin->setAngle(ZeVector3(0.0f, yaw + cSub::kPi, 0.0f));
}

void uOmDoor::moveAfter() {
  uObjModel::moveAfter();
  // The model leads here and the bodies follow; in moveObject it is the other way round, the
  // bodies moving the model.
  if (mHavok.getRigidBodyNum()) mHavok.placeBodiesAtModel(this, 5);
}

void uOmDoor::initRenderFlags() {
  uObjModel::initRenderFlags();
  if (!isSecondary()) return;
  if (const uOmDoor* primary = mpLinkedDoor.get()) {
    primary->copyRenderFlags(this);
    // Only the two drawing bits come from the primary; the leaf's other flags stay its own.
    mFlags = (mFlags & ~(kFlagTrans | kFlagVisible)) | (primary->mFlags & (kFlagTrans | kFlagVisible));
  }
}

cFSMOrder* uOmDoor::createFsmOrder() { return new cFSMOrderDoor(this); }

// ---- Enemy breaking and opening (begin)

bool uOmDoor::isBackSide(const ZeVector3& position) const {
  return !cSub::isYawInRange(mPos, position, getAngleY(), cSub::kPi * 0.5f);
}

ZeVector3 uOmDoor::standOffsetOf(s32 doubleMode, u8 side, bool valveSide) {
  const f32 x = doubleMode == 1 ? 65.0f : doubleMode == 2 ? 130.0f : 0.0f;
  // Side 1 in double mode 2 gives (-130, 0, 60); with valveSide the distance grows to 90.
  return ZeVector3(side == 1 ? -x : x, 0.0f, valveSide ? 90.0f : 60.0f);
}

bool uOmDoor::getStandPose(ZeVector3& pos, ZeVector3& angle, u8 side) const {
  uOmDoor& self = const_cast<uOmDoor&>(*this);
  if (!self.getJoint(1)) return false;
  bool valveSide = false;
  if (mDoorAttr & kFlagValve) {
    const f32 toActor = cSub::yawTo(mPos, pos);
    const f32 diff = std::fabs(cSub::angleDiff(toActor, getAngleY()));
    // The flag tells which face the valve is on. With it set, an actor 0.3 radians off the door's
    // yaw is on the valve's side; without it the same actor is not.
    valveSide = (mDoorAttr & kFlagFacingFront) ? diff < cSub::kPi * 0.5f : diff > cSub::kPi * 0.5f;
  }
  const ZeMatrix& joint = self.getJointMatrix(1);
  const ZeVector3 origin(joint.m[3].x, joint.m[3].y, joint.m[3].z);
  // pos goes in as the actor's position and comes out as the standing place. The height is saved
  // because placeFacingBack writes pos, and the actor should keep its own level.
  const f32 height = pos.y;
  cSub::placeFacingBack(origin, getAngleY() + (side == 1 ? cSub::kPi : 0.0f), standOffsetOf(mDoubleMode, side, valveSide),
                        pos, angle);
  pos.y = height;
  return true;
}

s32 uOmDoor::onEnemyBreak(ZeVector3* outPos, ZeVector3* outAngle, bool side) const {
  // outPos is read as well as written: it should hold the actor's position. Without it the door's
  // own position is used, and on failure neither output is touched.
  ZeVector3 pos = outPos ? *outPos : mPos, angle;
  if (!getStandPose(pos, angle, side ? 1 : 0)) return 0;
  if (outPos) *outPos = pos;
  if (outAngle) *outAngle = angle;
  return 1;
}

namespace omdoor {
// The refusals of an enemy's request; else the leaf's reservation taken.
bool enemyMayUse(uOmDoor& door) {
  if (door.isDoorDead() || door.isSealed() || door.mOpenState != uOmDoor::kOpenClosed) return false;
  const bool secondary = door.isSecondary();
  if (secondary && !door.mpLinkedDoor.get()) return false;
  // The reservation comes last, so a refused enemy leaves no bit behind. The bits live on the
  // primary, with the secondary as leaf 1.
  return door.getPrimary()->reserveLeaf(secondary ? 1 : 0);
}
}  // namespace omdoor

bool uOmDoor::requestOpenByEnemy(cUnit* enemy, s32 withoutMotion) {
  if (!enemy || !omdoor::enemyMayUse(*this)) return false;
  s32 row = withoutMotion ? kRowAutoOpen : kRowEnemyOpen;
  // A box at either face turns an opening into a bang. This is looked at only when the door is
  // unlocked; with a lock the row chosen above stands.
  if (!isLocked() && findBlockingBox(kSideBoth)) row = kRowBang;
  requestAction(row, 0, enemy, -1, 0);
  mDoorAction = row;
  mBusy = 1;
  ++mEnemyOpenCount;
  return true;
}

bool uOmDoor::requestBangByEnemy(cUnit* enemy) {
  if (!enemy || !omdoor::enemyMayUse(*this)) return false;
  requestAction(kRowBang, 0, enemy, -1, 0);
  mDoorAction = kRowBang;
  mBusy = 1;
  ++mEnemyPassCount;
  return true;
}

// A door with work id 0 is granted without a reservation, and its shared bits are left as they
// are.
bool uOmDoor::reserveLeaf(s32 n) { return mWorkId == 0 || tryReserveShared(n); }

bool uOmDoor::isEnemyBreakable() const { return isBreakableClosed(); }

bool uOmDoor::isBroken() const {
  const uOmDoor* linked = mpLinkedDoor.get();
  return isDoorDead() || (linked && linked->isDoorDead());
}

bool uOmDoor::isBlocked(const uOmDoor* door) {
  return door && (door->isLocked() || door->findBlockingBox(kSideBoth));
}

uOmCoopBox* uOmDoor::findBlockingBox(s32 side) const {
  sObjModel* objects = sObjModel::get();
  if (!objects) return nullptr;
  uOmDoor& self = const_cast<uOmDoor&>(*this);
  const ZeVector3 half(kBoxHalf[0], kBoxHalf[1], kBoxHalf[2]);
  auto inBox = [&](const f32 (&corner)[3]) -> uOmCoopBox* {
    uNoxModel* unit = objects->findObjectAt(0x0003, 0xff, 1, &self, half, ZeVector3(corner[0], corner[1], corner[2]),
                                            ZeVector3(0, 0, 0));
    uOmCoopBox* box = unit ? unit->castTo<uOmCoopBox>() : nullptr;
    // A box counts as blocking only when it is unbroken and its flag is zero. With kSideBoth the
    // front is tried first and the back only when the front is free.
    return box && !box->mbBroken && !box->mBoxFlag ? box : nullptr;
  };
  if (side == kSideFront) return inBox(kBoxFront);
  if (side == kSideBack) return inBox(kBoxBack);
  if (uOmCoopBox* box = inBox(kBoxFront)) return box;
  return inBox(kBoxBack);
}

// ---- Lock, attachment, sealing

uOmDoor* uOmDoor::getPrimary() {
  uOmDoor* linked = mpLinkedDoor.get();
  // A secondary whose partner is gone answers for itself, so callers get a door in each case.
  return isSecondary() && linked ? linked : this;
}

// A press carries the leaf number, 0 or 1, and onRequest works out the mask. A kick is passed on
// unchanged there, so its argument has to be the finished mask already: 1, 2 or 3.
void uOmDoor::requestForLeaf(s32 playerNo, s32 kind, s32 argument) {
  if (kind == kRequestPress) argument = isSecondary() ? 1 : 0;
  else if (kind == kRequestKick) argument = argument == kKickValueOne ? (isSecondary() ? 2 : 1) : 3;
  getPrimary()->request(playerNo, kind, argument);
}

bool uOmDoor::isSealed() const {
  const uOmDoor* linked = mpLinkedDoor.get();
  return mbSleep || (linked && linked->mbSleep);
}

bool uOmDoor::isBreakableClosed() const { return !isDoorDead() && isBreakable() && mOpenState == kOpenClosed; }

void uOmDoor::setLock(u32 side, const ZeVector3& offset) {
  mLock = u8(side);
  mLockOfs = offset;
  // Only recorded here; applyAttachment makes the lock. The id is shared with setGimmick, so when
  // both are called before the update the later one decides.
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
  const u32 id = u32(mGimmickId);
  // A lock returns before removeAttachment, so a bar that is already mounted stays.
  if (id == kLockAttachId) {
    createLock();
    return;
  }
  removeAttachment();
  // Only the barring families the door can place are made.
  if (id != kValveAttachId && id != kBoltAttachId) return;
  // Packs a class id from 0x06, 16 bits of the gimmick id and the mode byte: id 0x1234 with mode 2
  // gives 0x06123402. An id without a class leaves kind null and nothing is made.
  const ZeDTI* kind = ZeDTI::findById(0x06u << 24 | (id & 0xffffu) << 8 | (u32(mGimmickMode) & 0xffu));
  sObjModel* objects = sObjModel::get();
  uNoxModel* unit = kind && objects ? objects->create(kind, uOmLock::kMoveLine, true, 1) : nullptr;
  uObjModel* attachment = unit ? unit->castTo<uObjModel>() : nullptr;
  if (!attachment) return;
  mpAttachment = attachment;
  mbAttachmentMounted = 1;
  // isSealed reads this from both leaves, so a bar on one shuts the pair to enemies. moveObject
  // clears it when it finds the mounted attachment gone.
  mbSleep = 1;
  const bool front = mGimmickSide == 0;
  const f32 yaw = getAngleY();
  if (id == kValveAttachId) {
    mDoorAttr |= kFlagValve | (front ? kFlagFacingFront : 0u);
    // The valve hangs on the door, so its position and angle are local to it. The bolt below gets
    // no parent and is placed in world coordinates from the door's position and yaw.
    attachment->setParent(this, 0);
    attachment->setPosChecked(ZeVector3(front ? -8.0f : 8.0f, 0.0f, 0.0f));
    attachment->setAngle(ZeVector3(0.0f, front ? 0.0f : cSub::kPi, 0.0f));
  } else if (id == kBoltAttachId) {
    mDoorAttr |= kFlagBolt | (front ? kFlagFacingFront : 0u);
    const f32 along = front ? 130.0f : -130.0f;
    // Along the door's local x axis, 10 up its local y axis.
    attachment->setPosChecked(
        ZeVector3(mPos.x + along * std::cos(yaw), mPos.y + 10.0f, mPos.z - along * std::sin(yaw)));
    attachment->setAngle(ZeVector3(0.0f, cSub::wrapAngle(yaw + cSub::kPi), 0.0f));
  }
}

void uOmDoor::removeAttachment() {
  if (uObjModel* attachment = mpAttachment.get()) {
    attachment->setParent(nullptr, -1);
    if (sObjModel* objects = sObjModel::get()) objects->remove(attachment);
  }
  mpAttachment = nullptr;
  mbAttachmentMounted = 0;
  mDoorAttr &= ~(kFlagValve | kFlagBolt | kFlagFacingFront);
}

uOmLock* uOmDoor::getLiveLock() {
  // The lock is held by the primary, so a blow on the secondary reaches the same one.
  uOmLock* lock = getPrimary()->mpLock.get();
  return lock && lock->isAlive() ? lock : nullptr;
}

bool uOmDoor::createLock() {
  // kStatusLockGone is set by checkLockGone, so a door whose lock was broken does not get a new
  // one.
  if ((mPlayerMask & (kStatusDead | kStatusLockGone)) || isLocked() || isSecondary() || mLock == 0) return false;
  uOmLock::PlaceRecord record;
  record.mNo = uOmLock::recordNoOf(mLock, isLeaf());
  // An odd record number means the back: the offset (5, 100, 8) becomes (5, 100, -8) and the lock
  // is turned by half a turn.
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
  // Both leaves carry the flag, since isLocked is asked of either; checkLockGone clears it from
  // both again.
  if (uOmDoor* linked = mpLinkedDoor.get()) linked->mDoorAttr |= kFlagLocked;
  return true;
}

void uOmDoor::releaseLock() {
  uOmLock* lock = getLiveLock();
  if (!lock) return;
  // The door still counts as locked after this; checkLockGone drops the flags when it next sees a
  // lock without life.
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
  // A missing or dead lock is treated like one with no life left.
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
  // The secondary is turned by half a turn, so side 0 of it is side 1 of the primary, where the
  // lock's side is recorded.
  if (primary != &door) side = u8(side ^ 1);
  return uOmDoor::sideMatchesLock(side, primary->mLock);
}
}  // namespace omdoor

void uOmDoor::hitLock(s32 points, bool apply) {
  if (!isLocked()) return;
  uOmLock* lock = getLiveLock();
  if (!lock) return;
  // Only the host takes life from the lock, and only for a blow on the lock's side. The reaction
  // below follows for other blows too, chosen by the life that is left.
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
  // A forecast that changes nothing: 10 points break a lock with 10 life, but not one with 11.
  return lock->mLife <= points;
}

// ---- The host's decision

u8 uOmDoor::wantedMask(s32 argument, bool inCentre) {
  if (argument < 0 || argument > 1) return 0;
  // Leaf 0 gives mask 1 and leaf 1 gives mask 2; from the centre zone either one asks for both,
  // mask 3.
  return inCentre ? 3 : u8(1u << argument);
}

uOmDoor::GrantOut uOmDoor::decideGrant(const GrantIn& in) {
  GrantOut out;
  out.mMask = in.mGranted;
  // Nothing reserved leaves the mask at 0, which onRequest2 treats as a refusal.
  if (!in.mGranted) return out;
  if (in.mbLocked) {
    out.mKind = in.mbLockBreaks ? kOpenKick : kOpenMiss;
    return out;
  }
  const u8 blocked = u8(in.mBoxBits & in.mGranted);
  // The lock was settled first, so boxes matter only on an unlocked door. Granted 3 with box bits
  // 3 is a kick or a miss; granted 3 with box bits 2 gives leaf 1 back and opens leaf 0 with mask
  // 1.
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
      const cAreaHit* centre = mpArea[2];
      // mResult holds one bit per player, so another player in the centre does not turn this press
      // into one for both leaves.
      const bool inCentre = centre && centre->mbEnable && (centre->mResult >> playerNo & 1u);
      const u8 wanted = wantedMask(argument, inCentre);
      u8 boxBits = 0;
      if (findBlockingBox(kSideFront) || findBlockingBox(kSideBack)) boxBits |= u8(1u << argument);
      if (both && (linked->findBlockingBox(kSideFront) || linked->findBlockingBox(kSideBack)))
        boxBits |= u8(1u << (argument ^ 1));
      const bool lockBreaks = wouldLockBreak(kBlowPoints, from);
      // While a lock holds against this blow and a leaf is already reserved, the press is refused
      // with mask 0, before anything more is reserved.
      if (!(isLocked() && !lockBreaks && getSharedBits() != 0)) {
        GrantIn in;
        // Each leaf is reserved by itself, so a centre press can get half: wanted 3 with leaf 1
        // taken leaves granted at 1, and one leaf opens.
        for (s32 n = 0; n < 2; ++n)
          if ((wanted >> n & 1) && reserveLeaf(n)) in.mGranted = u8(in.mGranted | 1u << n);
        in.mBoxBits = boxBits;
        in.mbLocked = isLocked();
        in.mbLockBreaks = lockBreaks;
        in.mbBoxBreaks = wouldBoxBreak(0);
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
  // The refused player goes back to action 0, whatever the kind says.
  if (mask == 0) {
    player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
    return;
  }
  if (kind < kOpenHand || kind > kOpenMiss) return;
  uOmDoor* target = nullptr;
  if (mask == 1) target = this;
  if (mask == 2) target = mpLinkedDoor.get();
  // For both leaves the row is requested on this door alone, with mDoubleMode at 1; the linked
  // leaf gets no request here.
  if (mask == 3) {
    mDoubleMode = 1;
    requestAction(rowOfAnswer(kind, true, isLocked()), kNetFlagLocal, player, -1, 0);
    return;
  }
  if (!target) return;
  target->mDoubleMode = 0;
  target->requestAction(rowOfAnswer(kind, false, target->isLocked()), kNetFlagLocal, player, -1, 0);
}

bool uOmDoor::isBlockedNow() const {
  const uOmDoor* linked = mpLinkedDoor.get();
  return isLocked() || mpAttachment.get() || mbSleep || (linked && linked->mbSleep);
}

void uOmDoor::updateNavigation() {
  const bool blocked = isBlockedNow();
  auto mark = [&](bool closed) {
    ++mNavWrites;
    if (mNavBits)
      setNavAttrByAdj(0, 0, mNavBits, closed, -50.0f, ZeVector3(1, 1, 1));
    else
      setNavCostByAdj(0, closed ? 0 : 1, -50.0f);
  };
  // Navigation is written only when the blocked state changes or a request is pending. The request
  // is marked second, so it has the last word when both fall in one frame: 1 closes, 2 opens.
  if (blocked != (mbBlockedLast != 0)) mark(blocked);
  if (mNavRequest == 1 || mNavRequest == 2) mark(mNavRequest == 1);
  mNavRequest = 0;
  mbBlockedLast = blocked ? 1 : 0;
}

void uOmDoor::moveObject() {
  uObjModel::moveObject();
  updateDamage();
  // A lock or bar that went away is dropped before updateNavigation, so the way opens in the same
  // frame.
  checkLockGone();
  if (mbAttachmentMounted) {
    uObjModel* attachment = mpAttachment.get();
    if (!attachment || !attachment->isAlive() || attachment->getOmFlag()) {
      mpAttachment = nullptr;
      mbAttachmentMounted = 0;
      mbSleep = 0;
    }
  }
  updateNavigation();
  if (mHavok.getRigidBodyNum()) mHavok.applyBodiesToModel(this, 6);
  if (isSecondary())
    if (const uOmDoor* primary = mpLinkedDoor.get()) {
      // The secondary is drawn only while the primary is active, visible and has its own drawing
      // flag set.
      const bool draw = primary->getState() == kStateActive && primary->isVisible() && (primary->mFlags & kFlagTrans);
      setDrawEnable(draw);
      mViewMask = primary->mViewMask;
    }
  // The mark is only ever set here: a frame in which the shape does not enter the collision keeps
  // the earlier value.
  if (isClosedCollision() && !mObjAdj.isAllSkip()) mbNodeUsed = coopobject::enterShape0(mObjAdj, mCollNode) ? 1 : mbNodeUsed;
  // Living players still marked at a dead door are sent back to action 0. The bit is cleared even
  // when the player is missing or dead, so this happens once for each. The status bits in the same
  // mask are not touched.
  if (isDoorDead())
    for (s32 n = 0; n < 4; ++n) {
      if (!testPlayerBit(n)) continue;
      if (uPlayer* player = uOmSwitch::playerOf(n); player && player->mLife > 0)
        player->requestAction(0, 0, nullptr, -1, 0);
      clearPlayerBit(n);
    }
}

// ---- Panels and breaks

void uOmDoor::onHavokImpulse(phys::Handle body, const ZeVector3&, const ZeVector3& point, cUnit* source, bool) {
  if (!isBreakable()) return;
  // Read before the body is removed, because the joint is looked up by the body.
  const s32 joint = mHavok.getJointNoOf(body);
  mHavok.removeRigidBody(body);
  if (cHavok::isJointNo(joint) && u32(joint) < uModel::kPartMax) {
    setPartDisp(false, u32(joint));
    mHit.enableDamageNodesOfJoint(joint, false, 0, 0);
  }
  // The contact comes in the physics scale and is brought to the game's: 1.2 becomes 120.
  const ZeVector3 at(point.x * 100.0f, point.y * 100.0f, point.z * 100.0f);
  if (!isDoorDead()) playSeAt(kSePanel, at);
  if (uWeapon* weapon = source ? source->castTo<uWeapon>() : nullptr) {
    ZeVector3 from;
    weapon->copyPos(&from);
    // The weapon's place in the door's local space tells the side: at z of 0 or more the effect
    // direction is reversed and the break counts for side 1.
    const ZeVector3 local = zemath::inverseOrIdentity(getJointMatrix(0)).transformPoint(from);
    ZeVector3 dir = at - from;
    if (local.z >= 0.0f) {
      dir = ZeVector3(-dir.x, -dir.y, -dir.z);
      mBreakSide = 1;
    } else {
      mBreakSide = 0;
    }
    if (sNoxEffect* effects = sNoxEffect::get()) {
      if (!isDoorDead()) {
        effects->spawnHitEffects(this, at, dir, weapon->getKindWord(), nullptr, 4);
      } else if (isBreakableVariant(getVariant())) {
        sNoxEffect::EffectKey key;
        key.mWord[0] = 4;
        key.mWord[1] = 16;
        key.mWord[2] = getVariant();
        key.mWord[3] = 5;
        effects->spawnById(key, at, dir, 4);
      }
    }
  }
  ++mLostPanels;
  // The count was raised just above, so the fourth lost panel breaks the door. Only the host
  // decides this, and a dead door is not broken again.
  if (!isDoorDead() && uOmSwitch::isHostHere() && mLostPanels > 3) breakDoor(1, u8(mBreakSide), 0);
}

bool uOmDoor::onDamage() {
  const DmgInfo* record = mHit.getDmgInfo();
  if (isDoorDead() || !record || !record->Flag) return false;
  uCoord* attacker = cHit::getAttackerRoot(record);
  const bool byEnemy = attacker && attacker->castTo<uEnemy>();
  // For a breakable door the kind of blow decides, not its points: attribute 0x400 or an enemy as
  // attacker breaks it at once. Other blows only go on to set mbHitSe.
  if (isBreakable() && ((record->Attribute1 & 0x400) || byEnemy)) {
    mPlayerMask = u8(mPlayerMask | kStatusDead);
    setLife(0);
    requestAction(kRowBreak, kNetFlagLocal, nullptr, -1, 0);
    if (sNoxEffect* effects = sNoxEffect::get()) {
      sNoxEffect::EffectKey key;
      key.mWord[0] = 4;
      key.mWord[1] = 16;
      key.mWord[2] = getVariant();
      // The ratio scales the effect's direction: a vector (1, 0, 2) at 1.5 becomes (1.5, 0, 3).
      const f32 r = record->CriticalRatio;
      effects->spawnById(key, record->DmgPos, ZeVector3(record->DmgVec.x * r, record->DmgVec.y * r, record->DmgVec.z * r),
                         4);
    }
  }
  mbHitSe = (record->Attribute1 & 0x800) ? 0 : 1;
  return true;
}
