// Player copies: the copying of a player's look and weapons, the draw
// switch that copies again, the weapon copies with their string and chain
// links, the partner copy and the pause poses.
#include "game/object/uOmPlCopy.h"

#include <iterator>

#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "game/flow/manager/sPlayer.h"
#include "game/pawn/enemy/cJointEx.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/view/model/uChainEx.h"
#include "render/chain/rChain.h"
#include "render/resource/rModel.h"
#include "render/resource/rModelMontage.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Dresses a separate unit as a player and gives it weapon units of its own. The player copies'
// init, switching drawing on and the "Copy" event all lead to copyFromPlayer, which takes over the
// look, kills the old weapon copies and makes new ones through copyWeapon, linkString and
// linkChain. mCopyPlayerNo remembers whom to copy between those calls. The pause poses fill the
// same two weapon references from their resource tables through setResource instead.
ZE_DTI_DEFINE_NOINSTANCE(uOmPlCopy, uObjModel, 1, 0)
ZE_DTI_DEFINE(uOmPlCopy::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOmPlCopy::cActWait, uOmPlCopy::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmdd00_Pl1, uOmPlCopy, 0, 0x06dd0000u)
ZE_DTI_DEFINE(uOmdd01_Pl2, uOmPlCopy, 0, 0x06dd0001u)
ZE_DTI_DEFINE(uOmdd02_Pl3, uOmPlCopy, 0, 0x06dd0002u)
ZE_DTI_DEFINE(uOmdd03_Pl4, uOmPlCopy, 0, 0x06dd0003u)
ZE_DTI_DEFINE(uOmdd04_Npc, uOmPlCopy, 0, 0x06dd0004u)
ZE_DTI_DEFINE_NOINSTANCE(uOmPlPause, uOmPlCopy, 1, 0)
ZE_DTI_DEFINE(uOmdd10_Pl1_1, uOmPlPause, 0, 0x06dd1000u)
ZE_DTI_DEFINE(uOmdd11_Pl1_2, uOmPlPause, 0, 0x06dd1001u)
// Made by a copy only, never by a placement.
ZE_DTI_DEFINE(uOmPlCopy_Wep, uObjModel, 0x2, 0)

namespace omplcopy {

constexpr f32 kPi = 3.14159265358979f;
constexpr s32 kStringJointHold = 8, kStringJointEnd = 10, kStringCopyJoint = 15;
constexpr s32 kChainJointGrip = 20, kChainJointBack = 1, kChainJointTie = 14;
constexpr s32 kCopyJointBack = 2, kWeaponJointTieTarget = 21;
constexpr s32 kChainSettleSteps = 60;
constexpr u16 kCopyMotionAttr = 0x4;
constexpr u16 kWeaponLayer0Attr = 0x40;

const uPawn::ActionRow kActionRows[1] = {{&uOmPlCopy::cActWait::DTI, 0}};

// The order of the model rows matters: uOmPlPause::setResource makes the first model the body, the
// second the second weapon and the third the first weapon.
const uWork::ResourceRow kRowsdd10[] = {
    {"pawn\\pl\\pl00\\model\\pl0000", &rModel::DTI},
    {"pawn\\wp\\wp02\\model\\wp0200", &rModel::DTI},
    {"pawn\\wp\\wp04\\model\\wp0400", &rModel::DTI},
    {"pawn\\om\\omdd10\\motion\\omdd10", &rMotionList::DTI},
    {"", &ZeObject::DTI},
};
const uWork::ResourceRow kRowsdd11[] = {
    {"pawn\\pl\\pl04\\model\\pl0400", &rModel::DTI},
    {"pawn\\wp\\wp09\\model\\wp0900", &rModel::DTI},
    {"pawn\\wp\\wp0c\\model\\wp0c00", &rModel::DTI},
    {"pawn\\om\\omdd11\\motion\\omdd11", &rMotionList::DTI},
    {"", &ZeObject::DTI},
};

// A joint at the origin of its parent, unturned.
void zeroJoint(uModel& model, s32 no, bool rotationToo) {
  uModel::Joint* joint = model.getJoint(no);
  if (!joint) return;
  joint->mTrans = ZeVector3(0, 0, 0);
  if (rotationToo) joint->mQuat = ZeQuaternion{0, 0, 0, 1};
}

void rebuild(uModel& model) {
  model.updateLocalMatrix();
  model.updateWorldMatrix();
}

}  // namespace omplcopy

// ---- The weapon copy

uOmPlCopy_Wep::~uOmPlCopy_Wep() {
  // Released here as well as in preDelete, since create deletes a refused unit directly.
  releaseChain();
  mChainResource.release();
}

uOmPlCopy_Wep* uOmPlCopy_Wep::create() {
  auto* unit = new uOmPlCopy_Wep;
  sUnit* units = sUnit::get();
  // Once added, the unit belongs to the unit system: holders keep only a reference and end it with
  // kill, not delete. Only a refused unit is deleted here.
  if (!units || !units->addUnit(kMoveLine, unit)) {
    delete unit;
    return nullptr;
  }
  return unit;
}

void uOmPlCopy_Wep::init() {
  uObjModel::init();
  mMotion[0].mAttr = omplcopy::kWeaponLayer0Attr;
}

void uOmPlCopy_Wep::releaseChain() {
  uChainEx::releaseOwned(mpChain.get());
  mpChain.clear();
}

void uOmPlCopy_Wep::preDelete() {
  uObjModel::preDelete();
  releaseChain();
  for (wp_table::BoundJoint& link : mLink) link.reset();
}

// ---- The family

uOmPlCopy* uOmPlCopy::cActBase::getCopy() const {
  // Null when the action has no owner or the owner is no player copy; start, move and end then
  // skip their hooks, so the hooks can take a reference.
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOmPlCopy>() : nullptr;
}

void uOmPlCopy::cActBase::start() {
  if (uOmPlCopy* copy = getCopy()) {
    mStep[0] = mStep[1] = mStep[2] = mStep[3] = 0;
    startWith(*copy);
  }
}

void uOmPlCopy::cActBase::move() {
  if (uOmPlCopy* copy = getCopy()) moveWith(*copy);
}

void uOmPlCopy::cActBase::end() {
  if (uOmPlCopy* copy = getCopy()) endWith(*copy);
}

uOmPlCopy::uOmPlCopy() { show(); }

uOmPlCopy::~uOmPlCopy() {
  killWeapons();
  delete mpJointEx;
  mpJointEx = nullptr;
  mVariationTable.release();
}

void uOmPlCopy::registerProperties(ZePropertyList* list) {
  list->addEvent<&uOmPlCopy::copyAgain>(this, "Copy");
  list->addMember(this, "Copy Player No", ZeProperty::kU8, &mCopyPlayerNo);
  uObjModel::registerProperties(list);
}

const uPawn::ActionRow* uOmPlCopy::getActionTable() { return omplcopy::kActionRows; }

void uOmPlCopy::makeJointEx() {
  // Made once and kept, so calling this again from copyFromPlayer only binds the same extension to
  // the model anew.
  if (!mpJointEx) mpJointEx = new cJointEx;
  mpJointEx->setModel(this);
}

void uOmPlCopy::init() {
  uObjModel::init();
  makeJointEx();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  requestAction(0, kNetFlagLocal, nullptr, -1, 0);
}

void uOmPlCopy::initPlayerCopy() {
  // The qualified name matters: a virtual call would reach the derived init, which calls this
  // method again without end.
  uOmPlCopy::init();
  // The default 0xff is at or above 0x80, so an unset number becomes the object's own variant; a
  // placement that set 3 keeps 3 whatever the variant.
  if (mCopyPlayerNo >= kNumberUnset) mCopyPlayerNo = u8(getOwnPlayerNo());
  copyFromPlayer(mCopyPlayerNo);
  setMoveEnable(false);
  // Hidden after the copying, so that the call also reaches the weapons just made. Switching off
  // does not copy.
  setDrawEnable(false);
}

void uOmdd04_Npc::init() {
  uOmPlCopy::init();
  // Takes the lowest-numbered computer-driven player and stops there. With none present, the copy
  // keeps the state init left it in.
  for (s32 n = 0; n < kPlayerNum; ++n)
    if (uPlayer* player = playerOf(n); player && player->isComputerControlled()) {
      copyFromPlayer(n);
      break;
    }
}

void uOmPlCopy::update() {
  uObjModel::update();
  if (mpJointEx) mpJointEx->update();
}

bool uOmPlCopy::startCopyMotion(u32 layer, u32 motionNo, f32 interFrame, f32 frame, f32 speed, u16 attr) {
  if (mpJointEx) mpJointEx->clearWork();
  return setMotion(layer, motionNo, interFrame, frame, speed, attr);
}

void uOmPlCopy::setDrawEnable(bool on) {
  // The base call comes first because copyWeapon reads isDraw() to decide whether the new weapons
  // are drawn.
  uObjModel::setDrawEnable(on);
  for (uOmPlCopy_Wep* weapon : {getFirstWeapon(), getSecondWeapon()})
    if (weapon) weapon->setDrawEnable(on);
  // Replaces the weapons switched on above when the player exists. A pause pose still has number
  // 0xff, for which playerOf answers null, so it keeps its own weapons.
  if (on) copyFromPlayer(mCopyPlayerNo);
}

void uOmPlCopy::kill() {
  // The weapons are separate units, so they are hidden at once here; killing them is left to
  // preDelete.
  for (uOmPlCopy_Wep* weapon : {getFirstWeapon(), getSecondWeapon()})
    if (weapon) weapon->setDrawEnable(false);
  cUnit::kill();
}

void uOmPlCopy::preDelete() {
  uObjModel::preDelete();
  clearActions();
  killWeapons();
  // The pointer is nulled after the delete because the destructor deletes it again, and deleting
  // null does nothing.
  delete mpJointEx;
  mpJointEx = nullptr;
  mVariationTable.release();
}

void uOmPlCopy::killWeapons() {
  // Walks the references themselves rather than the units, so that each one can be cleared after
  // its unit is killed.
  for (cUnitRef<uOmPlCopy_Wep>* held : {&mpFirstWeapon, &mpSecondWeapon}) {
    if (uOmPlCopy_Wep* weapon = held->get()) weapon->kill();
    held->clear();
  }
}

uPlayer* uOmPlCopy::playerOf(s32 n) {
  const sPlayer* players = sPlayer::get();
  // The range check comes before the lookup, so callers may pass an unset number such as 255 and
  // get null.
  return players && n >= 0 && n < kPlayerNum ? players->getPlayer(n) : nullptr;
}

bool uOmPlCopy::isLiveItem(const uItem* item) {
  return item && (item->getState() == cUnit::kStateInit || item->getState() == cUnit::kStateActive);
}

void uOmPlCopy::setVariation(s32 n) {
  const rModelMontage* table = mVariationTable.getAs<rModelMontage>();
  const u32 count = table ? table->getMontageNum() : 0;
  // Without entries there is nothing to pick from: only the number stays.
  if (table && count > 0) {
    // Only the last two digits are held to the table; the hundreds are kept. With 5 entries, 207
    // splits into 7 and 200 and becomes 200 + 5 - 1 = 204, while 203 stays. A negative number is
    // stored but not applied.
    const s32 units = n % 100;
    const s32 hundreds = n - units;
    if (units >= s32(count)) n = hundreds + s32(count) - 1;
  }
  mVariation = n;
  if (table && count > 0 && n >= 0) table->apply(this, u32(n));
}

void uOmPlCopy::copyFromPlayer(s32 playerNo) {
  // Stored before the lookup: if the player does not exist, the number changes but the look and
  // the weapons stay as they were.
  mCopyPlayerNo = u8(playerNo);
  uPlayer* player = playerOf(playerNo);
  if (!player) return;
  mLightGroup = player->mLightGroup;
  mShadowCastGroup = player->mShadowCastGroup;
  mShadowRecvGroup = player->mShadowRecvGroup;
  setTransMode(player->getTransMode());
  mbCubeMapInterp = true;
  if (player->mpModel != mpModel) setModelResource(player->mpModel);
  for (u32 slot = 0; slot < kMotionListMax; ++slot)
    if (player->mpMotionList[slot] != mpMotionList[slot]) setMotionList(player->mpMotionList[slot], slot);
  // The table must be in place before setVariation, which reads its entry count and applies from
  // it.
  mVariationTable.set(player->getMontageResource());
  if (player->getMontageNo() == uCharacter::kNoMontage) {
    // A player without a montage gets entry 0 applied, and mVariation is then set back to -1 to
    // record that none was chosen.
    setVariation(0);
    mVariation = -1;
  } else {
    setVariation(player->getMontageNo());
  }
  if (cResource* sound = player->mSoundResource.get()) setResource(sound, 0);
  makeJointEx();
  mpJointEx->setResource(player->mpJointEx ? player->mpJointEx->getResource() : nullptr);
  setMotionLayerNum(player->mBlendNum);

  // The first weapon: the item of slot 16, unless slot 14 holds a weapon
  // that takes its place.
  if (uOmPlCopy_Wep* old = mpFirstWeapon.get()) old->kill();
  mpFirstWeapon.clear();
  uItem* first = player->mItemManager.getItemUnit(kSlotFirstWeapon);
  uItem* second = player->mItemManager.getItemUnit(kSlotSecondWeapon);
  // An absent or dead second item gives id 0, which matches none of the ids below, so the first
  // weapon is then copied. The id is the middle of the kind word: 0x06010f00 would give 0x10f, the
  // string item.
  const u32 secondId = isLiveItem(second) ? itemIdOf(*second) : 0u;
  const bool firstTaken = secondId == kItemChain || secondId == kItemString || secondId == kItemNoFirst;
  if (isLiveItem(first) && !firstTaken) {
    if (uOmPlCopy_Wep* copy = copyWeapon(*first)) {
      mpFirstWeapon = copy;
      const u32 id = itemIdOf(*first);
      if (id == kItemString) linkString(*copy);
      if (id == kItemChain) linkChain(*copy, *first, *player, false);
    }
  }

  if (uOmPlCopy_Wep* old = mpSecondWeapon.get()) old->kill();
  mpSecondWeapon.clear();
  if (!isLiveItem(second)) return;
  uOmPlCopy_Wep* copy = copyWeapon(*second);
  if (!copy) return;
  mpSecondWeapon = copy;
  mSecondWeaponId = u16(secondId);
  switch (secondId) {
    // These are still made and bound to their joint, only not drawn. The new copy has taken its
    // draw state from isDraw(), so it must be switched off afterwards.
    case kItemHiddenA:
    case kItemHiddenB:
    case kItemHiddenC:
      copy->setDrawEnable(false);
      break;
    case kItemString:
      linkString(*copy);
      break;
    case kItemChain:
      linkChain(*copy, *second, *player, true);
      break;
    default:
      break;
  }
}

uOmPlCopy_Wep* uOmPlCopy::copyWeapon(uItem& weapon) {
  uOmPlCopy_Wep* copy = uOmPlCopy_Wep::create();
  if (!copy) return nullptr;
  copy->mLightGroup = weapon.mLightGroup;
  copy->mShadowCastGroup = weapon.mShadowCastGroup;
  copy->mShadowRecvGroup = weapon.mShadowRecvGroup;
  // Follows the player copy's own draw state, so weapons made for a hidden copy stay hidden.
  copy->setDrawEnable(isDraw());
  copy->setModelResource(weapon.mpModel);
  copy->setPosChecked(weapon.mPos);
  copy->mQuat = weapon.mQuat;
  copy->mScale = weapon.mScale;
  // Uses the joint number the real weapon is attached to, but on this copy, so the position,
  // rotation and scale taken over above keep their meaning relative to that joint.
  copy->setParent(this, weapon.mParentNo);
  return copy;
}

void uOmPlCopy::linkString(uOmPlCopy_Wep& copy) {
  omplcopy::zeroJoint(copy, omplcopy::kStringJointHold, false);
  // Joint 10 is cleared of offset and turn and then follows joint 15 of the player copy. A model
  // without joint 10 gets no link, but its matrices are still rebuilt for the change to joint 8.
  if (copy.getJoint(omplcopy::kStringJointEnd)) {
    omplcopy::zeroJoint(copy, omplcopy::kStringJointEnd, true);
    copy.mLink[0].follow(&copy, omplcopy::kStringJointEnd, this, omplcopy::kStringCopyJoint);
  }
  omplcopy::rebuild(copy);
}

void uOmPlCopy::linkChain(uOmPlCopy_Wep& copy, uItem& weapon, uPlayer& player, bool inHand) {
  using namespace omplcopy;
  // All three joints are required before anything is changed; a model lacking one stays a plain
  // weapon copy without chain or links.
  if (!copy.getJoint(kChainJointGrip) || !copy.getJoint(kChainJointBack) || !copy.getJoint(kChainJointTie)) return;
  copy.releaseChain();
  const uWeapon* armed = weapon.castTo<uWeapon>();
  // The chain resource comes from the real weapon's live chain. If there is none, the copy gets no
  // chain, but the links and motions below are still set up.
  const uChainEx* held = armed ? armed->getChainEx() : nullptr;
  if (rChain* chain = held ? held->getChainResource() : nullptr) {
    uChainEx::replaceOwned(copy.mpChain, chain, &copy, uOmPlCopy_Wep::kChainLine, 0);
    copy.mChainResource.set(chain);
  }
  // The second weapon's grip follows the player's hand joint. The first weapon's grip follows
  // joint 2 of the copy instead, with an offset of (-50, -35, 0) and a half turn about z.
  if (inHand)
    copy.mLink[0].follow(&copy, kChainJointGrip, this, player.getHandJointNo());
  else
    copy.mLink[0].follow(&copy, kChainJointGrip, this, kCopyJointBack, ZeVector3(-50, -35, 0), ZeVector3(0, 0, kPi));
  copy.mLink[1].follow(&copy, kChainJointBack, this, kCopyJointBack, ZeVector3(0, 0, 0),
                       ZeVector3(kPi / 2, kPi / 2, 0));
  // This link stays within the weapon: joint 14 follows joint 21 of the same copy.
  copy.mLink[2].follow(&copy, kChainJointTie, &copy, kWeaponJointTieTarget);
  zeroJoint(copy, kChainJointGrip, true);
  zeroJoint(copy, kChainJointBack, true);
  rebuild(copy);
  copy.setMotionLayerNum(weapon.mBlendNum);
  // Bounded by the weapon's layer count and by both array sizes, so neither the motion lists nor
  // the layers are read past their end.
  for (u32 i = 0; i < weapon.mBlendNum && i < kMotionListMax && i < kLayerMax; ++i) {
    copy.setMotionList(weapon.mpMotionList[i], i);
    const Motion& layer = weapon.mMotion[i];
    // Starts at the weapon's current frame with no blend time, so the copy shows the same pose at
    // once. The extra bit is added to the layer's own: 0x40 becomes 0x44.
    copy.setMotion(i, layer.mMotionNo, 0.0f, layer.mFrame, layer.mSpeed, u16(layer.mAttr | kCopyMotionAttr));
  }
  // Rebuilt again because the motions set above come after the first rebuild, and the chain steps
  // below should start from the finished pose.
  rebuild(copy);
  // Runs 60 chain steps in one go, so the chain has hung down from its starting shape before the
  // copy is seen.
  if (uChainEx* chain = copy.getChain())
    for (s32 n = 0; n < kChainSettleSteps; ++n) chain->move();
}

// ---- The pause poses

void uOmPlPause::init() {
  // Calls the uObjModel init and not that of uOmPlCopy, so no action table is built and no action
  // requested here.
  uObjModel::init();
  makeJointEx();
  // Must come before the weapons are placed below: they exist only once the model rows have gone
  // through setResource.
  loadResources(getResourceTable(), getResourceCount());
  startCopyMotion(0, kMotionBody, 0.0f, 0.0f, 1.0f, 0);
  startCopyMotion(1, kMotionHands, 0.0f, 0.0f, 1.0f, 4);
  if (uOmPlCopy_Wep* second = getSecondWeapon()) {
    second->mPos = ZeVector3(0, 0, 0);
    second->setAngle(ZeVector3(0, 0, 0));
    second->setParent(this, kJointSecond);
  }
  if (uOmPlCopy_Wep* first = getFirstWeapon()) {
    first->mPos = ZeVector3(-6, 20, 1);
    // These are radians, as the pose was made: not 95 and 90 degrees.
    first->setAngle(ZeVector3(0, 95, 90));
    first->setParent(this, kJointFirst);
  }
}

bool uOmPlPause::setResource(cResource* resource, s32 index) {
  rModel* model = resource ? resource->castTo<rModel>() : nullptr;
  // While no body model is set, a model goes to the base and becomes the body. Resources of other
  // types, and null, go there as well.
  if (!model || !mpModel) return uObjModel::setResource(resource, index);
  // The second weapon is filled first, then the first one; a further model finds no free reference
  // and is refused with false.
  cUnitRef<uOmPlCopy_Wep>* held = !mpSecondWeapon.get() ? &mpSecondWeapon : !mpFirstWeapon.get() ? &mpFirstWeapon : nullptr;
  if (!held) return false;
  uOmPlCopy_Wep* copy = uOmPlCopy_Wep::create();
  if (!copy) return false;
  copy->setModelResource(model);
  *held = copy;
  return true;
}

// The count is taken from the table itself, so rows can be added without changing a number
// elsewhere.
#define GW_OM_PL_PAUSE_TABLE(Name, rows)                              \
  const uWork::ResourceRow* Name::getResourceTable() { return rows; } \
  u32 Name::getResourceCount() { return u32(std::size(rows)); }
GW_OM_PL_PAUSE_TABLE(uOmdd10_Pl1_1, omplcopy::kRowsdd10)
GW_OM_PL_PAUSE_TABLE(uOmdd11_Pl1_2, omplcopy::kRowsdd11)
#undef GW_OM_PL_PAUSE_TABLE
