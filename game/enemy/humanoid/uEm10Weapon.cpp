// The common humanoid enemy's weapons: the compiled-in weapon records, the
// grip choice and mirroring, and the weapon life cycle (take out, create,
// release, reset).
#include "game/enemy/humanoid/uEm10.h"

#include <array>
#include <cmath>

#include "game/enemy/humanoid/uEm10Kinds.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/weapon/uWp.h"

namespace em10_weapon {
constexpr s32 kKindItem = 7, kKindObject = 6;
constexpr f32 kPi = 3.14159265f;
constexpr f32 kPosLimit = 1e8f;
constexpr s32 kJointHand = 8, kJointOther = 13, kJointSecond = 15, kJointAlt = 9;
const ZeVector3 kTorchFlamePos(-3, -1, 0);
// The extra items' fixed placements: records 352 and 355 turned a quarter
// about y, record 353 at its own position.
const ZeVector3 kExtraTurned(0, -1.5707964f, 0);
const ZeVector3 kExtra353Pos(-2.37f, 0.02f, 0.14f);

// The extra-item slot holds a unit: every hook does nothing.
bool hasExtraItem(const uEm10* enemy);
// A second item of record (7, id) into the extra-item slot (null included),
// at the position and angle given, else those of the enemy's pose block.
void makeExtraItem(uEm10* enemy, s32 id, const ZeVector3* pos, const ZeVector3* angle);

// (kind, id, state, flags, set-up) of each record, in table order.
struct Row {
  s32 mKind, mId, mState;
  u32 mFlags;
  uEm10::SetUpFn mpSetUp;
};
constexpr uEm10::SetUpFn k340 = &uEm10::extraItemHook340, k350 = &uEm10::extraItemHook350,
                         k352 = &uEm10::extraItemHook352, k353 = &uEm10::extraItemHook353,
                         k355 = &uEm10::extraItemHook355, k364 = &uEm10::extraItemHook364;
// The grips shared by the records: grips 0-3 of the common sidearm, grip 4
// of the second object.
constexpr uEm10::Grip kGrip[5] = {
    {{-28, -2, 14, 0}, {0, -0.872665f, 0, 0}}, {{-28, -2, 14, 0}, {0, -0.872665f, 0, 0}},
    {{-27, -2, 20, 0}, {0, -0.698132f, 0, 0}}, {{-27, -2, 20, 0}, {0, -0.698132f, 0, 0}},
    {{13.644f, -3.461f, -17.206f, 0}, {0.124526f, 1.59126f, 1.88082f, 0}},
};
// The torch (record 340) is held up in the hand, leaning ahead: its shaft,
// along its own z, turned 1.2 rad about x from the hand's z toward its y
// (0.37 rad forward of upright), the hand at its grip.
constexpr uEm10::Grip kTorchGrip = {{0, 0, 0, 0}, {-1.2f, 0, 0, 0}};
constexpr s32 kTorchId = 340;
constexpr Row kRows[uEm10::kWeaponRecordNum] = {
    {7, 0, 0, 0, nullptr},    {7, 341, 1, 0, nullptr},  {7, 336, 1, 0, nullptr},  {7, 345, 2, 2, nullptr},
    {7, 337, 1, 0, nullptr},  {7, 346, 1, 0, nullptr},  {7, 338, 3, 18, nullptr}, {7, 362, 11, 2, nullptr},
    {7, 354, 4, 18, nullptr}, {7, 342, 11, 2, nullptr}, {7, 339, 2, 2, nullptr},  {7, 349, 15, 2, nullptr},
    {7, 369, 2, 2, nullptr},  {7, 360, 17, 2, nullptr}, {7, 370, 1, 0, nullptr},  {7, 364, 6, 0, k364},
    {7, 371, 1, 0, nullptr},  {7, 365, 6, 0, nullptr},  {7, 373, 1, 0, nullptr},  {7, 366, 6, 0, nullptr},
    {7, 340, 6, 0, k340},     {7, 351, 7, 2, nullptr},  {7, 372, 16, 2, nullptr}, {7, 367, 7, 2, nullptr},
    {7, 352, 8, 2, k352},     {7, 355, 8, 2, k355},     {7, 356, 5, 2, nullptr},  {7, 357, 14, 2, nullptr},
    {7, 353, 13, 2, k353},    {7, 350, 9, 2, k350},     {7, 361, 1, 0, nullptr},  {6, 49, 0, 0, nullptr},
};

std::array<uEm10::WeaponRecord, uEm10::kWeaponRecordNum + 1> buildRecords() {
  std::array<uEm10::WeaponRecord, uEm10::kWeaponRecordNum + 1> out{};
  for (u32 i = 0; i < uEm10::kWeaponRecordNum; ++i) {
    uEm10::WeaponRecord& r = out[i];
    r.mKind = kRows[i].mKind;
    r.mId = kRows[i].mId;
    for (u32 g = 0; g < 5; ++g) r.mGrip[g] = r.mId == kTorchId && g < 4 ? kTorchGrip : kGrip[g];
    r.mState = kRows[i].mState;
    r.mFlags = kRows[i].mFlags;
    r.mpSetUp = kRows[i].mpSetUp;
  }
  out[uEm10::kWeaponRecordNum].mKind = -1;
  return out;
}

bool inRange(const ZeVector3& p) {
  return std::fabs(p.x) < kPosLimit && std::fabs(p.y) < kPosLimit && std::fabs(p.z) < kPosLimit;
}
// Hands an item made in the enemy's hand to the item system as held item
// `slot`, so that it carries the same id on both machines; other units
// (a carried object) are not the item system's.
constexpr s32 kHeldMain = 0, kHeldSecond = 1, kHeldExtra = 2;
void registerHeld(cUnit* unit, s32 slot) {
  sItem* items = sItem::get();
  uItem* item = unit ? unit->castTo<uItem>() : nullptr;
  if (items && item) items->handleUnitItem(item, slot);
}
bool isOneOf(s32 id, std::initializer_list<s32> ids) {
  for (s32 x : ids)
    if (x == id) return true;
  return false;
}
}  // namespace em10_weapon

const uEm10::WeaponRecord* uEm10::getWeaponRecords() {
  static const auto kRecords = em10_weapon::buildRecords();
  return kRecords.data();
}

const uEm10::WeaponRecord* uEm10::findWeaponRecord(u32 key) {
  for (const WeaponRecord* r = getWeaponRecords(); r->mKind != -1; ++r)
    if (r->getKey() == key) return r;
  return nullptr;
}

s32 uEm10::selectGrip(u8 alternateGrip, s32 gripType) {
  if (gripType == 4) return 4;
  return (alternateGrip == 1 ? 2 : 0) + (gripType == 1 ? 1 : 0);
}

uEm10::Attach uEm10::placeWeapon(const WeaponRecord& record, const ZeVector3& pos, const ZeVector3& angle,
                                 s32 gripType, u8 mirror) {
  using namespace em10_weapon;
  Attach a{kJointHand, record.mId, pos, angle};
  if (gripType == 1) {
    a.mJoint = kJointOther;
    if (mirror) {
      a.mPos.x = -a.mPos.x;
      a.mAngle.y = record.mId == 353 ? kPi : -a.mAngle.y;
    }
  } else if (gripType == 4) {
    a.mJoint = kJointSecond;
    if (mirror) {
      a.mPos.x = -a.mPos.x;
      a.mAngle.y = -a.mAngle.y;
    }
  } else if (mirror && !isOneOf(record.mId, {351, 352, 355, 367})) {
    a.mPos.x = -a.mPos.x;
    a.mAngle.y = -a.mAngle.y;
    a.mAngle.z = a.mAngle.z == 0.0f ? kPi : -a.mAngle.z;
  }
  if (record.mKind != kKindItem) return a;
  if (record.mId == 362) a.mJoint = kJointAlt;
  if (record.mId == 354) a.mJoint = kJointOther;
  // The two-part weapons are held as their one-hand forms.
  if (gripType == 0) {
    if (record.mId == 353) a.mId = 357;
    if (record.mId == 352) a.mId = 351;
    if (record.mId == 355) a.mId = 367;
  }
  if (mirror == 1) a.mJoint = gripType == 1 ? kJointHand : gripType == 4 ? kJointSecond : kJointOther;
  return a;
}

uPawn* uEm10::createWeaponItem(const WeaponRecord* record, const ZeVector3& pos, const ZeVector3& angle,
                               s32 gripType, u8 mirror) {
  using namespace em10_weapon;
  mbWeaponMade = 1;
  if (!record) return nullptr;
  const Attach a = placeWeapon(*record, pos, angle, gripType, mirror);
  uPawn* unit = nullptr;
  if (record->mKind == kKindObject) {
    const ZeDTI* dti = ZeDTI::findById(((u32(kKindObject) << 16) | u32(a.mId)) << 8);
    sObjModel* objects = sObjModel::get();
    uNoxModel* made = dti && objects ? objects->create(dti, sObjModel::kMoveLine, true, 0) : nullptr;
    unit = made ? made->castTo<uPawn>() : nullptr;
  } else if (record->mKind == kKindItem) {
    sItem* items = sItem::get();
    unit = items ? items->createById(u32(kKindItem), u32(a.mId), 0, 0) : nullptr;
    if (unit) {
      unit->setParentWork(this);
      unit->setParent(this, a.mJoint);
      if (inRange(a.mPos)) unit->mPos = a.mPos;
      unit->setAngle(a.mAngle);
      unit->mScale = {1, 1, 1};
    }
  }
  if (!unit) return nullptr;
  unit->setDraw(true);
  unit->setFix(false);
  if (record->mpSetUp && !mbInSetUp) {
    mbInSetUp = 1;
    record->mpSetUp(this, unit, record);
    mbInSetUp = 0;
  }
  return unit;
}

s32 uEm10::takeOutWeapon(u32 key, s32 subCount, bool makeMain, s32 gripType, u8 mirror) {
  using namespace em10_weapon;
  const WeaponRecord* record = findWeaponRecord(key);
  if (!record) return -1;
  mpWeaponRecord = record;
  if (makeMain) {
    if (uPawn* old = mpWeapon.get()) old->setParent(nullptr, -1);
    mpWeapon = nullptr;
    const Grip& grip = record->mGrip[selectGrip(mAltGrip, gripType)];
    ZeVector3 pos = grip.pos();
    if (record->mFlags & kScaleGrip) pos = {pos.x * mScale.x, pos.y * mScale.y, pos.z * mScale.z};
    mpWeapon = createWeaponItem(record, pos, grip.angle(), gripType, mirror);
  }
  if (subCount == 0) {
    if (uPawn* second = mpOffhandItem.get()) {
      second->setFix(false);
      second->kill();
    }
    mpOffhandItem = nullptr;
  } else if (!(record->mFlags & kNoSecondObject) && !mpOffhandItem.get()) {
    mpOffhandItem = createWeaponItem(record, record->mGrip[4].pos(), record->mGrip[4].angle(), 4, mirror);
    registerHeld(mpOffhandItem.get(), kHeldSecond);
  }
  if (makeMain) registerHeld(mpWeapon.get(), kHeldMain);
  if (!mpWeapon.get()) return s32(releaseWeapon());
  mWepType = mWepTypeOrg = record->mState;
  mWepNum = subCount;
  if (record->mpSetUp) {
    record->mpSetUp(this, mpWeapon.get(), record);
    registerHeld(mpSubWeapon.get(), kHeldExtra);
  }
  return 0;
}

void uEm10::releaseHeldWeaponClass(uPawn* weapon) {
  sItem* items = sItem::get();
  if (!weapon || !items || !items->isManaged(weapon)) return;
  if (uWp62* charge = weapon->castTo<uWp62>()) {
    charge->releaseChild();
  } else if (uWp5d* arm = weapon->castTo<uWp5d>()) {
    arm->releaseFromHolder();
  } else if (uWp2f* gun = weapon->castTo<uWp2f>()) {
    gun->releaseEnemyUser();
  }
}

u32 uEm10::releaseWeapon() {
  // A weapon the item system still manages lets go of what it holds on to.
  releaseHeldWeaponClass(mpWeapon.get());
  mpWeapon = nullptr;
  mWepType = 0;
  mFlag3 |= kPlaceWeaponDropped;
  mpWeaponRecord = getWeaponRecords();
  return kEmptyWeaponKey;
}

s32 uEm10::forgetUnit(cUnit* unit) {
  if (!unit) return 0;
  if (unit == mpWeapon.get()) releaseWeapon();
  if (unit == mpOffhandItem.get()) mpOffhandItem = nullptr;
  if (unit == mpSubWeapon.get()) mpSubWeapon = nullptr;
  return 0;
}

void uEm10::resetWeaponState() {
  mpSubWeapon = nullptr;
  if (mWepType == 8) {
    mWepType = 7;
    mWepId = mWepId == 0x70160 ? 0x7015f : 0x7016f;
    if (const WeaponRecord* r = findWeaponRecord(mWepId)) mpWeaponRecord = r;
  } else if (mWepType == 13) {
    mWepType = 14;
    mWepId = 0x70165;
    if (const WeaponRecord* r = findWeaponRecord(mWepId)) mpWeaponRecord = r;
  }
  mFlag3 |= kPlaceWeaponReset;
  mWepNum = 0;
}

bool em10_weapon::hasExtraItem(const uEm10* enemy) { return enemy->mpSubWeapon.get() != nullptr; }

void em10_weapon::makeExtraItem(uEm10* enemy, s32 id, const ZeVector3* pos, const ZeVector3* angle) {
  if (hasExtraItem(enemy)) return;
  const uEm10::WeaponRecord* own = uEm10::findWeaponRecord(u32(kKindItem) << 16 | u32(id));
  if (!own) return;
  // Pose block 3 with the alternate grip, block 1 otherwise.
  const uEm10::Grip& block = own->mGrip[enemy->mAltGrip == 1 ? 3 : 1];
  const ZeVector3 at = pos ? *pos : block.pos();
  const ZeVector3 turn = angle ? *angle : block.angle();
  enemy->mpSubWeapon = enemy->createWeaponItem(own, at, turn, 1, 0);
}

// The torch carries its flame: an effect object in the off hand.
void uEm10::extraItemHook340(uEm10* enemy, uPawn*, const WeaponRecord*) {
  using namespace em10_weapon;
  if (hasExtraItem(enemy)) return;
  sObjModel* objects = sObjModel::get();
  uNoxModel* made = objects ? objects->create(&uOm1206::DTI, sObjModel::kMoveLine, true, 0) : nullptr;
  uPawn* flame = made ? made->castTo<uPawn>() : nullptr;
  enemy->mpSubWeapon = flame;
  if (!flame) return;
  flame->setParent(enemy, kJointOther);
  flame->setDrawEnable(true);
  flame->mPos = kTorchFlamePos;
}

void uEm10::extraItemHook350(uEm10* enemy, uPawn*, const WeaponRecord*) {
  em10_weapon::makeExtraItem(enemy, 350, nullptr, nullptr);
}

void uEm10::extraItemHook352(uEm10* enemy, uPawn*, const WeaponRecord*) {
  em10_weapon::makeExtraItem(enemy, 352, nullptr, &em10_weapon::kExtraTurned);
}

void uEm10::extraItemHook353(uEm10* enemy, uPawn*, const WeaponRecord*) {
  const ZeVector3 still(0, 0, 0);
  em10_weapon::makeExtraItem(enemy, 353, &em10_weapon::kExtra353Pos, &still);
}

void uEm10::extraItemHook355(uEm10* enemy, uPawn*, const WeaponRecord*) {
  em10_weapon::makeExtraItem(enemy, 355, nullptr, &em10_weapon::kExtraTurned);
}

// The effect request byte of the new weapon belongs to its class, which is
// not built yet; the second item is made as for record 350.
void uEm10::extraItemHook364(uEm10* enemy, uPawn*, const WeaponRecord*) {
  em10_weapon::makeExtraItem(enemy, 364, nullptr, nullptr);
}
