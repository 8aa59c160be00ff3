// The per-id weapon classes: records, resource tables built from the table
// rows, and the classes' own operations.
#include "game/pawn/weapon/uWp.h"

#include <cstdio>
#include <cstring>

#include "effect/particle/rEffectList.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/script/resource/rAdhesion.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/view/sound/sNoxSound.h"
#include "game/pawn/adjust/cObjAdjTree.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/weapon/uWpEnemyHeld.h"
#include "render/chain/rChain.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/effect/uNoxEffect.h"
#include "render/resource/rModel.h"
#include "render/resource/rModelMontage.h"
#include "render/resource/rTexture.h"
#include "resource/rMotionList.h"
#include "resource/rScheduler.h"
#include "resource/sResource.h"
#include "sound/rSoundRequest.h"

namespace wp_table {

namespace {

struct RowKind {
  const ZeDTI* mpClass;
  // The group pattern's path ("%s": the id's two lower-case digits), null
  // where the group gives none.
  const char* mpHeld;
  const char* mpOther;
};

// The array is indexed by Row itself, so its entries must stand in the enum's order. A null
// pattern leaves the path to the later steps of Table.
const RowKind& rowKind(Row row) {
  static const RowKind kKinds[kRowKindNum] = {
      {&rModel::DTI, "pawn\\wp\\wp%s\\model\\wp%s00", "pawn\\wp\\wp%s\\model\\wp%s00"},
      {&rObjAdj::DTI, nullptr, nullptr},
      {&rMotionList::DTI, "pawn\\wp\\wp%s\\motion\\wp%s", nullptr},
      {&rHit::DTI, nullptr, "pawn\\wp\\wp%s\\soft\\wp%s"},
      {&rSoundRequest::DTI, "sound\\se\\wp\\se_wp%s", "sound\\se\\wp\\se_wp%s"},
      {&rSoundRequest::DTI, nullptr, nullptr},
      {&rSoundMotionSe::DTI, nullptr, nullptr},
      {&rSoundMotionSe::DTI, nullptr, nullptr},
      {&rSoundMotionSe::DTI, nullptr, nullptr},
      {&rSoundAttributeSe::DTI, nullptr, nullptr},
      {&rMotionList::DTI, "pawn\\pl\\pl00\\motion\\pl00wp%s", nullptr},
      {&rMotionList::DTI, "pawn\\pl\\pl01\\motion\\pl01wp%s", nullptr},
      {&rScheduler::DTI, nullptr, nullptr},
      {&rHkCollision::DTI, nullptr, nullptr},
      {&rAdhesion::DTI, nullptr, nullptr},
      {&rCommonEffect::DTI, "effect\\cef\\wp\\wp%s", "effect\\cef\\wp\\wp%s"},
      {&rCommonEffect::DTI, nullptr, nullptr},
      {&rChain::DTI, nullptr, nullptr},
      {nullptr, nullptr, nullptr},
  };
  return kKinds[row];
}

// The motion-sound digits' parts of the sound bank.
constexpr const char* kMotionSePath[3] = {"sound\\se\\wp\\se_wp%s", "sound\\se\\wp\\se_wp%s_hand",
                                          "sound\\se\\wp\\se_wp%s_back"};
constexpr const char* kAdhesionPath = "effect\\adh\\wp\\%s";

bool hasEdit(const Spec& spec, Row row) {
  for (u32 n = 0; n < spec.mEditNum; ++n)
    if (spec.mpEdit[n].mRow == row) return true;
  return false;
}

// Which rows the class has, in table order (the extra rows come apart).
u32 layoutRows(const Spec& spec, Row (&out)[kRowKindNum]) {
  // The loop stops before extra, whose entries Table appends itself. Dropping a row shifts the
  // later ones up, so a row's place in the finished table differs between classes and must not be
  // taken from the enum.
  u32 num = 0;
  for (u32 r = 0; r < extra; ++r) {
    const Row row = Row(r);
    if ((row == se2 || row == cef2) && !hasEdit(spec, row)) continue;
    if ((row == mse2 || row == mse3) && spec.mLayout == 15) continue;
    out[num++] = row;
  }
  return num;
}

}  // namespace

// Paths are settled in rising priority: the group's pattern, then the adhesion name or
// motion-sound digit, then the class's edits. Extra rows follow the standard ones, and a closing
// entry ends the table.
Table::Table(const Spec& spec) {
  char digits[3];
  // Only the low byte goes into paths: id 0x15b gives 5b, which with its terminator fills the
  // three characters.
  std::snprintf(digits, sizeof(digits), "%02x", spec.mId & 0xFF);
  // The argument is passed twice because the model patterns hold two placeholders; snprintf
  // ignores the surplus for the others. The row points into this object's own mPath buffer, so a
  // copied Table would still point at the first one's.
  auto format = [&](u32 n, const char* pattern, const char* argument) {
    std::snprintf(mPath[n], kPathMax, pattern, argument, argument);
    mRow[n].mpPath = mPath[n];
  };
  Row rows[kRowKindNum];
  const u32 base = layoutRows(spec, rows);
  for (u32 n = 0; n < base; ++n) {
    const RowKind& kind = rowKind(rows[n]);
    mRow[n].mpClass = kind.mpClass;
    if (const char* pattern = spec.mGroup == 'H' ? kind.mpHeld : kind.mpOther) format(n, pattern, digits);
    if (rows[n] == adh && spec.mpAdhesion) format(n, kAdhesionPath, spec.mpAdhesion);
    if (rows[n] >= mse1 && rows[n] <= mse3) {
      const u32 part = rows[n] - mse1;
      // mpDigits lists the wanted parts as characters: with "13", part 0 matches 1 and part 2
      // matches 3, so mse1 and mse3 get paths and mse2 stays without one unless an edit names it.
      if (std::strchr(spec.mpDigits, char('1' + part))) format(n, kMotionSePath[part], digits);
    }
    // Running last, an edit replaces whatever path was built, and a null one takes it away; if two
    // edits name the same row, the later wins.
    for (u32 e = 0; e < spec.mEditNum; ++e)
      if (spec.mpEdit[e].mRow == rows[n]) mRow[n].mpPath = spec.mpEdit[e].mpPath;
  }
  mNum = base;
  // One slot is held back for the closing entry, so an extra edit that would fill it is left out.
  for (u32 e = 0; e < spec.mEditNum && mNum + 1 < kRowMax; ++e)
    if (spec.mpEdit[e].mRow == extra) mRow[mNum++] = {spec.mpEdit[e].mpPath, spec.mpEdit[e].mpClass};
  mRow[mNum++] = {"", &ZeDTI::root()};
}

}  // namespace wp_table

// ---- Records and resource tables, from the table.

#define R(row, path) \
  { wp_table::row, path, nullptr }
// Naming a row with no path removes the pattern's path, yet still counts as an edit for hasEdit.
#define NONE(row) \
  { wp_table::row, nullptr, nullptr }
#define X(Class, path) \
  { wp_table::extra, path, &Class::DTI }
// Each table entry expands to the class record, its edit list, its Spec and a Table built on the
// first request. The edit list ends in a kRowKindNum entry so that the array is never empty; the
// count subtracts it, so a class with two edits has mEditNum 2.
#define GW_WP(ii, Parent, group, layout, adhesion, digits, Body, ctor, ...)                                \
  ZE_DTI_DEFINE(uWp##ii, Parent, 0, uWp##ii::kKindId)                                                      \
  namespace wp_table {                                                                                     \
  constexpr Edit kEdit##ii[] = {__VA_ARGS__ __VA_OPT__(, ){kRowKindNum, nullptr, nullptr}};                \
  constexpr Spec kSpec##ii{                                                                                \
      0x1##ii, #group[0], layout, adhesion, digits, kEdit##ii, u32(sizeof(kEdit##ii) / sizeof(Edit)) - 1}; \
  const Table& table##ii() {                                                                               \
    static const Table table(kSpec##ii);                                                                   \
    return table;                                                                                          \
  }                                                                                                        \
  }                                                                                                        \
  const uWork::ResourceRow* uWp##ii::getResourceTable() { return wp_table::table##ii().mRow; }             \
  u32 uWp##ii::getResourceCount() { return wp_table::table##ii().mNum; }
#include "game/pawn/weapon/uWpTable.inc"
#undef GW_WP

namespace wp_table {

namespace {
#define GW_WP(ii, ...) &kSpec##ii,
const Spec* const kSpecs[] = {
#include "game/pawn/weapon/uWpTable.inc"
};
#undef GW_WP
}  // namespace

// The scheduler's track units are killed before the scheduler, since they are reached through it.
// The reference is cleared in the end, so calling this again does nothing.
void killScheduler(cUnitRef<uScheduler>& scheduler) {
  if (uScheduler* unit = scheduler.get()) {
    for (u32 n = 0; n < unit->getTrackNum(); ++n)
      if (cUnit* track = unit->getUnit(n)) {
        track->setFix(false);
        track->kill();
      }
    unit->setFix(false);
    unit->kill();
  }
  scheduler.clear();
}

u32 getSpecNum() { return u32(sizeof(kSpecs) / sizeof(kSpecs[0])); }

const Spec* getSpec(u32 n) { return n < getSpecNum() ? kSpecs[n] : nullptr; }

const Spec* findSpec(u32 id) {
  for (const Spec* spec : kSpecs)
    if (spec->mId == id) return spec;
  return nullptr;
}

}  // namespace wp_table

#undef R
#undef NONE
#undef X

// ---- The classes' own operations.

namespace wp_ops {

constexpr f32 kTwoPi = 6.2831855f;
constexpr u32 kEffectDrawn = 0x800;     // effect flag bit: drawn
constexpr u32 kHitAttrHeavy = 0x40000;  // hit-node attribute of the mounted guns' and shock rods' nodes

// The value that means no effect differs by class: uWp34 passes -1, the others here 0. The handle
// is reset even when there is no effect manager, so a second call ends nothing.
void endEffect(s32& handle, s32 none) {
  if (handle != none)
    if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(handle);
  handle = none;
}

void killEffect(s32& handle) {
  if (handle != 0)
    if (sNoxEffect* effects = sNoxEffect::get()) effects->killOwnerEffect(handle);
  handle = 0;
}

// The handle may outlive its effect, so it is looked up each time and a missing one is ignored.
// Only the drawn bit changes; the other flags are kept.
void followDraw(s32 handle, bool on) {
  sNoxEffect* effects = sNoxEffect::get();
  uNoxEffect* effect = effects && handle != 0 ? effects->findOwnerEffect(handle) : nullptr;
  if (effect)
    effect->mEffectFlags =
        on ? (effect->mEffectFlags | kEffectDrawn) : (effect->mEffectFlags & ~kEffectDrawn);
}

// Both ends are included: 0 and 1 touch two nodes, 1 and 4 touch four. Numbers without a node are
// skipped.
void setNodeAttr(cHit& hit, u32 first, u32 last, u32 value) {
  for (u32 n = first; n <= last; ++n)
    if (cHit::Node* node = hit.getNode(n)) node->mAttr1 = value;
}

// The get and put hooks of the charge launchers: the ready motion on pick-up,
// the lying one when put down.
void playGetMotion(uWeapon* weapon) { weapon->playMotion(0, 0.0f, 0.0f, 1.0f, 0); }
void playPutMotion(uWeapon* weapon) { weapon->playMotion(40, 0.0f, 0.0f, 1.0f, 0); }

// The enemy weapons' throw toward a point: thrown, not set up again, rolling
// forward about the first axis, no push-out in flight.
void throwToward(uWeapon* weapon, const ZeVector3& target, f32 throwAngle, f32 decay) {
  weapon->mbAttack = 1;
  weapon->throwAtTarget(true, false, u16(weapon->getItemId()), 0, target, throwAngle, {0, 0, 0},
                        {kTwoPi, 0, 0}, decay, 1, false);
}

// An item child on a joint of the weapon, held by the weapon's root work.
uItem* createChildItem(uWeapon* weapon, u32 id, const ZeVector3& at, const ZeVector3& angles, s32 joint) {
  // With a joint of 0 or more the child is parented there and its work parent is the weapon's root
  // work; with -1 it stays unattached and the weapon itself becomes the work parent.
  sItem* items = sItem::get();
  uItem* child = items ? items->createById(uItem::kKindItem, id, 0, 0) : nullptr;
  if (!child) return nullptr;
  child->mPos = at;
  child->setAngle(angles);
  if (joint >= 0) child->setParent(weapon, joint);
  child->setParentWork(joint >= 0 ? static_cast<cUnit*>(weapon->getRootWork()) : weapon);
  child->setDrawEnable(true);
  child->setFix(false);
  return child;
}

void killChild(cUnitHandle& child) {
  if (cUnit* unit = child.get()) unit->kill();
  child = nullptr;
}

// Both comparisons are strict and a NaN fails them, so an invalid coordinate counts as outside and
// is not written to a position.
bool inLimit(f32 v) { return v > -uItem::kPosLimit && v < uItem::kPosLimit; }

}  // namespace wp_ops

void uWp15::init() {
  uWeapon::init();
  const uPawn* parent = getParent() ? getParent()->castTo<uPawn>() : nullptr;
  // The parent's group is reduced to 0 or 1, and stays 0 with no parent pawn. setNodeValues must
  // come after, as it hands both words to the hit nodes.
  mHitSetGroup[1] = parent && parent->mHitSetGroup[1] != 0 ? 1 : 0;
  mHit.setNodeValues(mHitSetGroup[0], mHitSetGroup[1]);
}

bool uWp15::acceptsHitRecord(const DmgInfo* record) { return record && (record->Attribute1 & kHitAccept); }

void uWp1e::aliveStart() {
  uWeapon::aliveStart();
  playLayerMotion(1, 41, 0.0f, 0.0f, 1.0f, kMotionLoop);
  playLayerMotion(2, 40, 0.0f, 0.0f, 1.0f, kMotionLoop);
}

void uWp2d::setMuzzleVariant(u8 variant) {
  uWpGunEmpJeep::setMuzzleVariant(variant);
  mShellId[0] = variant == 0 ? 0x147 : 0x132;
}

void uWp2e::setMuzzleVariant(u8 variant) {
  uWpGunEmpJeep::setMuzzleVariant(variant);
  mShellId[0] = variant == 0 ? 0x148 : 0x133;
  setPartDisp(variant == 0, 1);
}

void uWp2f::init() {
  uWpGunEmpRide::init();
  wp_ops::setNodeAttr(mHit, 0, 1, wp_ops::kHitAttrHeavy);
}

// The links go both ways: the enemy becomes the weapon's work parent, and the weapon is stored in
// the enemy before the enemy's riding action is requested, so that action finds mpWeapon and
// mWepUse set.
void uWp2f::takeByEnemy(uEnemy* enemy) {
  if (!enemy) return;
  setParentWork(enemy);
  requestAction(kActGunEmpReadyLoop, 0, nullptr, -1, 0);
  mRequestByte |= 0x3;
  enemy->mpWeapon = this;
  enemy->mWepUse = kEnemyWepUseGunEmp;
  enemy->requestAction(kEnemyActGunEmpRide, 0, nullptr, -1, 0);
}

void uWp34::preDelete() {
  uWeapon::preDelete();
  // These handles use -1 for no effect, so 0 is ended like a real handle.
  wp_ops::endEffect(mEffect[0], -1);
  wp_ops::endEffect(mEffect[1], -1);
}

void uWp34::onGet() {
  uWeapon::onGet();
  wp_ops::playGetMotion(this);
}

void uWp34::onPut() {
  wp_ops::playPutMotion(this);
  uWeapon::onPut();
}

void uWp35::init() {
  uWeapon::init();
  // An empty launcher shows no rocket.
  if (mDropItem.mItemSetInfo.ItemNum == 0) setPartDisp(false, 2);
}

void uWp35::onGet() {
  uWeapon::onGet();
  wp_ops::playGetMotion(this);
}

void uWp35::onPut() {
  wp_ops::playPutMotion(this);
  uWeapon::onPut();
}

void uWp52::aliveStart() {
  uWeapon::aliveStart();
  playMotion(3, 0.0f, 190.0f, 1.0f, kMotionLoop);
}

void uWp52::createChild() {
  if (uItem* child = wp_ops::createChildItem(this, 0x181, {0, 0, 20}, {0, 0, 0}, 5)) mpChild = child;
}

// The effect and the child go with the weapon, killed first or deleted at once.
void uWp52::releaseChild() {
  // preDelete and the destructor both come here; the first pass zeroes the handle and the child,
  // so the second has nothing left to kill.
  wp_ops::killEffect(mEffect);
  wp_ops::killChild(mpChild);
}

uWp52::~uWp52() { releaseChild(); }

void uWp52::startThrowEffect() {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return;
  wp_ops::endEffect(mEffect, 0);
  sNoxEffect::EffectKey key;
  key.mWord[0] = 5;
  key.mWord[1] = 0;
  key.mWord[2] = 129;
  key.mWord[3] = 2;
  mEffect = effects->spawnOnUnit(key, this, 5);
}

void uWp52::preDelete() {
  uWeapon::preDelete();
  releaseChild();
}

void uWp62::createChild() {
  if (mpChild.get()) return;
  if (uItem* child = wp_ops::createChildItem(this, 0x180, {10, 0, 0}, {0, 1.5707964f, 0}, 0)) mpChild = child;
}

// The child is not stored in mpChild, so releaseChild leaves it alone when the weapon goes.
void uWp62::createLooseChild() { wp_ops::createChildItem(this, 0x180, {0, 0, 0}, {0, 0, 0}, -1); }

void uWp62::releaseChild() {
  wp_ops::killEffect(mEffect);
  wp_ops::killChild(mpChild);
  releaseFromHolder();
}

uWp62::~uWp62() { releaseChild(); }

void uWp62::preDelete() {
  uWeapon::preDelete();
  releaseChild();
}

void uWp54::useAtPoint(const ZeVector3& target, const ZeVector3&, f32 throwAngle) {
  wp_ops::throwToward(this, target, throwAngle, 0.3f);
}

void uWp54::preDelete() { playSe(8); }

namespace wp_ops {

// The thrown enemy weapons' effect, ended once with sound entry 8.
void endEffectWithSound(uWeapon* weapon, u8& on, s32& handle) {
  // Clearing the flag first makes this act once per start: a second call returns here, and neither
  // the effect's end nor sound 8 is repeated.
  if (on != 1) return;
  on = 0;
  endEffect(handle, 0);
  weapon->playSe(8);
}

}  // namespace wp_ops

void uWp54::endEffect() { wp_ops::endEffectWithSound(this, mbEffectOn, mEffect); }

void uWp54::putOut() {
  endEffect();
  mbStarted = 0;
  mbStartRequest = 0;
  mTimer = kFuse;
}

void uWp5c::useAtPoint(const ZeVector3& target, const ZeVector3&, f32 throwAngle) {
  playSe(0);
  wp_ops::throwToward(this, target, throwAngle, 0.1f);
}

void uWp6c::useAtPoint(const ZeVector3& target, const ZeVector3&, f32 throwAngle) {
  playSeAt(0, mPos);
  wp_ops::throwToward(this, target, throwAngle, 0.1f);
}

void uWp6d::useAtPoint(const ZeVector3& target, const ZeVector3&, f32 throwAngle) {
  wp_ops::throwToward(this, target, throwAngle, 0.3f);
}

void uWp6e::useAtPoint(const ZeVector3& target, const ZeVector3&, f32 throwAngle) {
  wp_ops::throwToward(this, target, throwAngle, 0.3f);
}

void uWp74::preDelete() { playSe(8); }

void uWp74::endEffect() { wp_ops::endEffectWithSound(this, mbEffectOn, mEffect); }

void uWp61::init() {
  uWeapon::init();
  wp_ops::setNodeAttr(mHit, 1, 4, wp_ops::kHitAttrHeavy);
  // Its push-out shapes take the same attribute word, with value 10.
  constexpr u32 kObjAdjAttr = 10;
  for (u32 n = 0; n < mObjAdj.getNum(); ++n)
    if (cObjAdjTree::Node* node = mObjAdj.getNode(n)) node->mAttr1 = kObjAdjAttr;
}

void uWp74::startHitFall() {
  const DmgInfo* record = mHit.getDmgInfo();
  if (record && record->Flag) mbStrike[0] = mbStrike[1] = 1;
}

void uWp5b::registerProperties(ZePropertyList* list) {
  uWeapon::registerProperties(list);
  list->addMember(this, "mIsUV", ZeProperty::kBool, &mIsUV);
  list->addMember(this, "mUVAdd", ZeProperty::kF32, &mUVAdd);
}

void uWp5b::moveActive() {
  uWeapon::moveActive();
  // The engine sound starts on the first step with mIsUV set. mbPlayed is not cleared by
  // stopEngine, so turning mIsUV on again resumes the scroll without this sound.
  if (!mIsUV || mbPlayed) return;
  mbPlayed = 1;
  playSe(kSeEngine);
}

void uWp5b::moveLast() {
  if (mIsUV) {
    // The scroll grows by speed times step and is wrapped into -1 to 1: 0.9 plus 0.3 gives 1.2,
    // stored as 0.2. The loops also bring back a step that spans several units.
    mUVScroll += mUVAdd * getWeaponStep();
    while (mUVScroll > 1.0f) mUVScroll -= 1.0f;
    while (mUVScroll < -1.0f) mUVScroll += 1.0f;
    wp_ops::setUScroll(this, mUVScroll);
  }
  uWeapon::moveLast();
}

// Row 3 of the joint matrix gives the position and row 2 the direction. The list is held only for
// the spawn and released even if there is no effect manager; -1 comes back when the list or the
// manager is missing.
s32 uWp5b::spawnStageEffect(const ZeMatrix& joint) {
  constexpr const char* kStageEffectPath = "effect\\efl\\em\\em22\\em2207";
  sResource* resources = sResource::get();
  sNoxEffect* effects = sNoxEffect::get();
  cResource* list =
      resources ? resources->getResource(&rEffectList::DTI, kStageEffectPath, sResource::kLoadNow) : nullptr;
  s32 handle = -1;
  if (effects && list)
    handle = effects->spawnEffect(list, ZeVector3(joint.m[3].x, joint.m[3].y, joint.m[3].z),
                                  ZeVector3(joint.m[2].x, joint.m[2].y, joint.m[2].z), 0, sNoxEffect::SpawnParam(),
                                  kStageEffectGroup);
  if (list) list->release();
  return handle;
}

void uWp5b::stopEngine() {
  mIsUV = false;
  playSe(31);
  wp_ops::endEffect(mEffect, 0);
  killEffects();
}

void uWp76::initRenderFlags() {
  uWeapon::initRenderFlags();
  mDrawWord = kDrawWordHeld;
}

void uWp89::initRenderFlags() {
  uWeapon::initRenderFlags();
  mDrawWord = kDrawWordHeld;
}

void uWp78::moveInit() {
  // The alive step runs in the same call, so the weapon does not spend a step in its initial
  // routine.
  mRno = kRoutineAlive;
  moveAlive();
}

namespace wp_ops {

// Enemy 45's release of its carried weapons: they drop straight down and can
// be picked up where they land.
void dropFromHolder(uWeapon* weapon) {
  // The throw fields are filled before kActDrop is requested, so the drop starts with them: 300
  // downward, no roll and a decay of 1.
  weapon->mThrow.mMode = 0;
  weapon->mThrow.mMoveSpd = {0, -300.0f, 0};
  weapon->mThrow.mRollSpd = {0, 0, 0};
  weapon->mThrow.mDecay = 1.0f;
  weapon->requestAction(uItem::kActDrop, 0, nullptr, -1, 0);
  weapon->mbPickUpOnLanding = true;
}

}  // namespace wp_ops

void uWp78::releaseFromHolder() {
  wp_ops::dropFromHolder(this);
  playMotion(kNoMotion, 10.0f, 0.0f, 1.0f, 0);
  if (getParent()) resetWorldTransform();
  mbReleased = 1;
}

void uWp79::releaseFromHolder() {
  wp_ops::dropFromHolder(this);
  if (getParent()) resetWorldTransform();
}

void uWp79::releaseToGround() {
  if (wp_ops::inLimit(mPos.x) && wp_ops::inLimit(mPos.z)) mPos.y = 0.0f;
  // The yaw is taken from the parent while it is still attached; after setParent(nullptr) there
  // would be nothing to read it from.
  if (const uCoord* parent = getParent()) setAngleY(parent->getAngle().y);
  setParent(nullptr, -1);
  playMotion(5, 0.0f, 0.0f, 1.0f, 0);
  mbAttack = 0;
  wp_enemy::setStateOf(*this, kStepPlanted);
}

void uWp7a::aliveStart() {
  uWeapon::aliveStart();
  playMotion(kNoMotion, 0.0f, 0.0f, 1.0f, 0);
}

void uWp81::setDrawEnable(bool on) {
  uWeapon::setDrawEnable(on);
  wp_ops::followDraw(mEffect, on);
}

namespace wp_ops {

// Enemy 80's shots leave the launcher: they keep their world position.
template <class Shell>
void releaseShell(Shell* shell) {
  ZeVector3 world;
  // The world position is read before the parent is dropped, because afterwards mPos alone says
  // where the shell is. If an axis is outside the limit, mPos keeps its former value and the shell
  // is still released.
  shell->copyPos(&world);
  if (inLimit(world.x) && inLimit(world.y) && inLimit(world.z)) shell->mPos = world;
  shell->setParent(nullptr, -1);
  shell->mbReleased = 1;
}

}  // namespace wp_ops

void uWp88::releaseFromParent() { wp_ops::releaseShell(this); }

void uWp8a::releaseFromParent() { wp_ops::releaseShell(this); }

// ---- Release steps and the own operations of the timers, lights and hits.

uWp08::~uWp08() { wp_table::killScheduler(mpScheduler); }

uWp6e::~uWp6e() { wp_table::killScheduler(mpScheduler); }

uWp21::~uWp21() {
  wp_ops::endEffect(mFireEffect, 0);
  wp_ops::endEffect(mReadyEffect, 0);
  for (wp_table::BoundJoint& constraint : mConstraint) constraint.reset();
}

void uWp21::init() {
  // Put in place before the base init, which works with the same set-up info.
  mDropItem.mItemSetInfo.EffType = kDropEffectKind;
  uWeapon::init();
}

// No shell is taken and the arguments are ignored: this weapon's shot is only the flash, sound and
// count of onShot.
void uWp21::fire(cItem*, const ZeVector3&, const ZeVector3&) { onShot(); }

void uWp21::triggerOff() {
  uWeapon::triggerOff();
  wp_ops::endEffect(mFireEffect, 0);
}

void uWp5d::moveLast() {
  // While checkStop holds, the nodes are not re-enabled and no hit sound plays, but the base step
  // still runs. A sweep record is silent, and the armour bit picks which of the two sounds is
  // heard at the point of the hit.
  if (!checkStop()) {
    mHit.enableAllDamageNodes(true, 0, ~0u);
    const DmgInfo* record = mHit.getDmgInfo();
    if (record && record->Flag && !(record->Attribute2 & kHitSweep))
      playSeAt(record->Attribute1 & kHitArmour ? kSeHitArmour : kSeHit, record->DmgPos);
  }
  uWeapon::moveLast();
}

void uWp5e::moveActive() {
  uWeapon::moveActive();
  // The timer restarts from 0 and drops the overshoot: reaching 1.05 plays one crackle, and a long
  // step does not cause several.
  mTimer += getWeaponStep();
  if (mTimer < 1.0f) return;
  mTimer = 0.0f;
  playSeEx(kSeCrackle, this, -1);
}

void uWp5e::endEffect() { wp_ops::endEffect(mEffect[0], 0); }

void uWp5e::setDrawEnable(bool on) {
  uWeapon::setDrawEnable(on);
  for (s32 handle : mEffect) wp_ops::followDraw(handle, on);
}

uWp65::~uWp65() { release(); }

void uWp65::aliveStart() {
  uWeapon::aliveStart();
  mHitEffectInterval = 0.3f;
  mOwnWord[0] = mOwnWord[1] = 0;
}

void uWp65::preDelete() {
  uWeapon::preDelete();
  release();
}

// The end hum and the effect's end, once, whether the unit was killed first
// or deleted straight away.
void uWp65::release() {
  // mbReleased makes the second of preDelete and the destructor return here, so the end sound is
  // heard once.
  if (mbReleased) return;
  mbReleased = 1;
  playSeEx(kSeEnd, this, -1);
  wp_ops::endEffect(mEffect, 0);
}

void uWp77::moveActive() {
  uWeapon::moveActive();
  // Without an effect the timer stands still and no hum plays; a new effect goes on from the time
  // already gathered.
  if (mEffect == 0) return;
  mTimer += getWeaponStep();
  if (mTimer < 1.0f) return;
  mTimer = 0.0f;
  if (sNoxSound* sound = sNoxSound::get(); sound && mSoundResource.get())
    sound->playSeOnJointEx(mSoundResource.get(), kSeHum, this, this);
}

void uWp77::endEffect() { wp_ops::endEffect(mEffect, 0); }

void uWp77::setDrawEnable(bool on) {
  uWeapon::setDrawEnable(on);
  wp_ops::followDraw(mEffect, on);
}

uWp5b::~uWp5b() {
  // This stops the engine sound through the sound manager, where stopEngine plays entry 31
  // instead.
  if (sNoxSound* sound = sNoxSound::get()) sound->stopSe(mSoundResource.get(), kSeEngine, this, kSeEngineStopMatch);
  wp_ops::endEffect(mEffect, 0);
}

namespace wp_ops {

// The end of enemy 80's and 81's flames: the effect goes at once, and the
// bank's end sound plays.
void releaseFlame(uWeapon* weapon, s32& effect, s32 endSe) {
  killEffect(effect);
  if (sNoxSound* sound = sNoxSound::get()) sound->playSe(weapon->mSoundResource.get(), endSe, weapon);
}

}  // namespace wp_ops

uWp80::~uWp80() { wp_ops::releaseFlame(this, mEffect, kSeEnd); }

uWp81::~uWp81() { wp_ops::releaseFlame(this, mEffect, kSeEnd); }
