// The weapon unit: its class record, construction, property page, action
// table, resources, draw settings and the reads of the weapon parameter rows.
#include "game/pawn/weapon/uWeapon.h"

#include <algorithm>
#include <cmath>

#include "core/ZeError.h"
#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/flow/stage/aStageBase.h"
#include "game/pawn/character/uCharacter.h"
#include "game/pawn/item/cItAction.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/cWpAction.h"
#include "render/chain/rChain.h"
#include "game/view/model/uChainEx.h"

// Ties the weapon unit into the item base and answers questions about its holder, its stage and
// its parameter rows. Resources arrive one at a time: a chain resource becomes an attached chain
// unit that preDelete releases, while sound motion tables fill two slots in arrival order, with
// missing ones counted too. Action numbers passed to requestWeaponAction are journalled and sent
// on to requestAction; they follow the order of the table that getActionTable hands out. The
// parameter reads are static and take a kind word or a bare weapon id, so they need no live
// weapon, and each has a fallback value when no row or level fits.
ZE_DTI_DEFINE(uWeapon, uItem, 1, 0)

namespace weapon_unit {

constexpr u16 kPageAttr = 2, kGroupAttr = 6, kGroupEndAttr = 2, kChainAttr = 16, kTimerAttr = 32;
// The effect kind of a weapon whose drop record glows while it lies around.
constexpr u32 kGlowEffectKind = 3;

// Indexed by uWeapon::WeaponAction, with the five item actions first, so a row and its enumerator
// must be added or moved together. The array size is fixed by kActWpNum: a surplus row fails to
// compile, but a forgotten one only leaves an empty row at the end. Rows 6 and 7 run the same
// class and differ only in the second value, 0 against 7, for kActReadyBegin and
// kActReadyBeginRestart.
const uPawn::ActionRow kActionTable[uWeapon::kActWpNum] = {
    {&cItAction_it_act_wait::DTI, 0},
    {&cItAction_it_act_throw::DTI, 0},
    {&cItAction_it_act_get::DTI, 0},
    {&cItAction_it_act_put::DTI, 0},
    {&cItAction_it_act_drop::DTI, 0},
    {&cWpAction_wp_act_wait::DTI, 0},
    {&cWpAction_wp_act_ready_begin::DTI, 0},
    {&cWpAction_wp_act_ready_begin::DTI, 7},
    {&cWpAction_wp_act_ready_loop::DTI, 0},
    {&cWpAction_wp_act_ready_end::DTI, 0},
    {&cWpAction_wp_act_fire::DTI, 0},
    {&cWpAction_wp_act_reload::DTI, 0},
    {&cWpAction_wp_act_throw::DTI, 0},
    {&cWpAction_wp_act_weapon_change_ready::DTI, 0},
    {&cWpAction_wp_act_wall_stick_t_ready::DTI, 0},
    {&cWpAction_wp_act_bomb::DTI, 0},
    {&cWpAction_wp30_act_light_get::DTI, 0},
    {&cWpAction_wp30_act_light_put::DTI, 0},
    {&cWpAction_wp30_act_light_drop::DTI, 0},
    {&cWpAction_wp_act_gunemp_ready_loop::DTI, 0},
    {&cWpAction_wp_act_gunemp_fire::DTI, 0},
    {&cWpAction_wp0d_act_load_first::DTI, 0},
    {&cWpAction_wp0d_act_load_second::DTI, 0},
    {&cWpAction_wp0d_act_load_ground_first::DTI, 0},
    {&cWpAction_wp0d_act_load_ground_second::DTI, 0},
    {&cWpAction_wp0d_act_coop_load::DTI, 0},
    {&cWpAction_act_knife_hand_rev::DTI, 0},
    {&cWpAction_wp0d_act_fire_erase::DTI, 0},
    {&cWpAction_wp_act_halloran_wait::DTI, 0},
};

// The top byte of a kind word must be the item kind; bits 8-23 then hold the weapon id and the low
// byte is ignored. With the item kind on top, a word ending in 012D00 looks up id 0x12D. Callers
// must expect null, both for other kinds and for ids without a row.
const sParameter::WEAPON_INFO_STRUCT* rowOfKind(u32 kindWord) {
  if (kindWord >> 24 != uItem::kKindItem) return nullptr;
  return sParameter::findWeaponInfo((kindWord >> 8) & 0xFFFFu);
}

// A level column of the weapon level table. A level past the row's columns
// reads 0 and is reported once, so a bad upgrade byte cannot spill into the
// next column.
f32 levelValue(sParameter::LEVEL_PARAM_F sParameter::WEAPON_LEVEL_STRUCT::*column, u32 weaponId, s32 level) {
  if (level < 0 || u32(level) >= sParameter::kLevelNum) {
    // One flag serves all columns and weapons, so after the first bad level of a run later ones
    // read 0 silently.
    static bool reported = false;
    if (!reported) {
      reported = true;
      ZeMessageSink::report(ZeMessageSink::kOutputWarning, "uWeapon: weapon 0x%x level %d is outside its level row; reading 0\n", weaponId, level);
    }
    return 0.0f;
  }
  return sParameter::getWeaponLevelParam(column, weaponId, u32(level));
}

}  // namespace weapon_unit

uWeapon::uWeapon() { mFadeDrawByte = 1; }

uWeapon::~uWeapon() = default;

void uWeapon::registerProperties(ZePropertyList* list) {
  using namespace weapon_unit;
  uItem::registerProperties(list);
  // Markers nest by order: each group has to close before the next one opens, and the page closes
  // last. The tabs inside the names below are part of the strings, so a comparison by name has to
  // include them.
  list->addMarker(this, ZeProperty::kPageBegin, "WeaponMember", kPageAttr);
  list->addMember(this, "mbBulletEmpty", ZeProperty::kBool, &mbBulletEmpty);
  list->addMember(this, "mbSymmetry", ZeProperty::kBool, &mbSymmetry);
  // Goes through accessors because the field is a unit reference, not a plain pointer that could
  // be registered by address.
  list->addAccessor<&uWeapon::getChainEx, &uWeapon::setChainEx>(this, "ChainEx", ZeProperty::kClassRef, kChainAttr);
  list->addMarker(this, ZeProperty::kGroup, "Barrel", kGroupAttr);
  list->addMember(this, "RotAng\t", ZeProperty::kF32, &RotAng);
  list->addMember(this, "RotSpd\t", ZeProperty::kF32, &RotSpd);
  list->addMember(this, "RotAdd\t", ZeProperty::kF32, &RotAdd);
  list->addMember(this, "RotSub\t", ZeProperty::kF32, &RotSub);
  list->addMember(this, "RotLim\t", ZeProperty::kF32, &RotLim);
  list->addMember(this, "bRot\t\t", ZeProperty::kBool, &bRot);
  list->addMember(this, "JointNo\t", ZeProperty::kU32, &JointNo);
  list->addMarker(this, ZeProperty::kGroupEnd, "", kGroupEndAttr);
  list->addMarker(this, ZeProperty::kGroup, "OverHeat", kGroupAttr);
  list->addMember(this, "Enable\t\t", ZeProperty::kBool, &Enable);
  list->addMember(this, "Now\t\t\t", ZeProperty::kBool, &Now);
  list->addMember(this, "Add\t\t\t", ZeProperty::kBool, &Add);
  list->addArray(this, "TimerUp\t\t\t", ZeProperty::kF32, TimerUp, kTimerAttr);
  list->addArray(this, "TimerDownOvh\t", ZeProperty::kF32, TimerDownOvh, kTimerAttr);
  list->addArray(this, "TimerDownNml\t", ZeProperty::kF32, TimerDownNml, kTimerAttr);
  list->addMember(this, "TimerNow\t\t", ZeProperty::kF32, &TimerNow);
  list->addMarker(this, ZeProperty::kGroupEnd, "", kGroupEndAttr);
  list->addMember(this, "SeType\t\t", ZeProperty::kU8, &SeType);
  list->addMarker(this, ZeProperty::kPageEnd, "", kPageAttr);
}

const uPawn::ActionRow* uWeapon::getActionTable() { return weapon_unit::kActionTable; }

// ---- Holder and chain

uPawn* uWeapon::getHolder() const {
  cUnit* holder = getParentWork();
  // A holder that is not a pawn gives null, the same as no holder at all.
  return holder ? holder->castTo<uPawn>() : nullptr;
}

uPlayer* uWeapon::getHolderPlayer() const {
  cUnit* holder = getParentWork();
  return holder ? holder->castTo<uPlayer>() : nullptr;
}

uChainEx* uWeapon::getChainEx() const { return mpChainEx.get(); }

void uWeapon::setChainEx(uChainEx* chain) { mpChainEx = chain; }

u8 uWeapon::getPlayerSex(const uPlayer* player) {
  if (!player) return 0;
  // Player rows need both parts of the kind word: the id in bits 8-23 and the low byte. The
  // fallback 0 cannot be told apart from a row that stores 0.
  const u32 kind = player->getKindId();
  const sParameter::PLAYER_INFO_STRUCT* row = sParameter::findPlayerInfo((kind >> 8) & 0xFFFFu, kind & 0xFFu);
  return row ? row->mSex : 0;
}

u8 uWeapon::getPlayerHandType(const uPlayer* player) {
  if (!player) return 0;
  const u32 kind = player->getKindId();
  const sParameter::PLAYER_INFO_STRUCT* row = sParameter::findPlayerInfo((kind >> 8) & 0xFFFFu, kind & 0xFFu);
  return row ? row->mHandType : 0;
}

s32 uWeapon::getHolderHandJoint(const uPlayer* player) { return player ? player->getHandJointNo() : -1; }

void uWeapon::setPlayerBlastPos(uPlayer* player, const ZeVector3& position) {
  if (player) player->mBlastPos = position;
}

bool uWeapon::isBelowFallPlane(const uCoord* unit) {
  const aStageBase* stage = aStageBase::getCurrent();
  // The height test lets equality through, so a unit exactly on the plane counts as fallen.
  if (!unit || !stage || !stage->mbFallPlane || unit->mPos.y > stage->mFallPlaneHeight) return false;
  // The stage's count is capped at the array size, so the loop cannot run past mFallArea.
  const u32 areas = std::min(stage->mFallAreaNum, aStageBase::kFallAreaMax);
  // Without listed areas the plane applies everywhere.
  if (areas == 0) return true;
  const ZeVector3& p = unit->mPos;
  for (u32 i = 0; i < areas; ++i) {
    const aStageBase::FallArea& a = stage->mFallArea[i];
    // Bounds are inclusive, and height is tested as well: with the plane at 0 and a box from -100
    // to 0 in y, a unit at -150 is outside even when its x and z fit.
    if (p.x >= a.mMin.x && p.x <= a.mMax.x && p.y >= a.mMin.y && p.y <= a.mMax.y && p.z >= a.mMin.z && p.z <= a.mMax.z)
      return true;
  }
  return false;
}

// ---- Resources

bool uWeapon::setResource(cResource* resource, s32 index) {
  if (!resource) return uItem::setResource(resource, index);
  if (rChain* chain = resource->castTo<rChain>()) {
    // The matrices are brought up to date first because replaceOwned receives this unit, and the
    // chain should start from its present placement.
    updateLocalMatrix();
    updateWorldMatrix();
    uChainEx::replaceOwned(mpChainEx, chain, this, kChainLine, 0);
    return true;
  }
  // Slots go by arrival, not by `index`. Once the count reaches two, further tables fall through
  // to the item's handling.
  if (resource->isKindOf(&rSoundMotionSe::DTI) && mSoundMotionNum < 2) {
    mSoundMotion[mSoundMotionNum++].set(resource);
    return true;
  }
  return uItem::setResource(resource, index);
}

bool uWeapon::onResourceMissing(const ZeDTI* resourceClass) {
  if (resourceClass != &rSoundMotionSe::DTI) return false;
  // A missing table still uses up its slot, so the next keeps its own position: if the first is
  // missing, the second lands in mSoundMotion[1] and slot 0 stays empty. Counting past two does no
  // harm, since setResource checks the count before storing.
  ++mSoundMotionNum;
  return true;
}

void uWeapon::preDelete() {
  uItem::preDelete();
  // The release needs the pointer, so it has to come before the reference is cleared.
  uChainEx::releaseOwned(mpChainEx.get());
  mpChainEx.clear();
}

// ---- Draw settings

void uWeapon::initRenderFlags() {
  uItem::initRenderFlags();
  initHeldRenderFlags();
}

u32 uWeapon::getLightGroupAt(s32 view) {
  // The range check guards the array read. A hidden view returns before its fade is applied to the
  // materials, so this getter has a side effect for visible views only.
  if (view >= 0 && view < s32(kFadeViewNum) && mbViewHidden[view]) return 0;
  applyViewFadeToMaterials(view);
  return mLightGroup;
}

// ---- Item hooks

void uWeapon::aliveStart() {
  uItem::aliveStart();
  playMotion(0, 10.0f, 0.0f, 1.0f, kMotionLoop);
}

void uWeapon::onGet() {
  uItem::onGet();
  const sParameter::ITEM_INFO_STRUCT* info = getItemInfo();
  // Undoes what onPut switches on, under the same condition; the two tests have to stay alike or a
  // carried weapon could keep its glow.
  if (info && info->mExSlotFlag == weapon_unit::kGlowEffectKind) mDropItem.setEffect(false, this, false);
}

void uWeapon::onPut() {
  uItem::onPut();
  const sParameter::ITEM_INFO_STRUCT* info = getItemInfo();
  if (!info || info->mExSlotFlag != weapon_unit::kGlowEffectKind) return;
  // Set before the effect is switched on, so that setEffect can already find the type in the drop
  // record.
  mDropItem.mItemSetInfo.EffType = u8(weapon_unit::kGlowEffectKind);
  mDropItem.setEffect(true, this, false);
}

// ---- Parameter rows

s32 uWeapon::getRangeLevel(u32 kindWord, f32 distance) {
  const sParameter::WEAPON_INFO_STRUCT* row = weapon_unit::rowOfKind(kindWord);
  if (!row) return 0;
  const f32(&range)[2] = row->mRange.mD;
  // The far distance is tested first, because a shot beyond it is usually beyond the near one too.
  // A zero distance disables its band: ranges 500 and 1000 give level 2 at 1200 and level 1 at
  // 700, while 500 and 0 give level 1 at 1200.
  if (range[1] != 0.0f && distance >= range[1]) return 2;
  if (range[0] != 0.0f && distance >= range[0]) return 1;
  return 0;
}

f32 uWeapon::getDecayScale(u32 kindWord, f32 distance) {
  const sParameter::WEAPON_INFO_STRUCT* row = weapon_unit::rowOfKind(kindWord);
  if (!row) return 1.0f;
  const f32(&range)[2] = row->mRange.mD;
  // Same tests in the same order as getRangeLevel, so level 2 goes with mD[1], level 1 with mD[0]
  // and level 0 with an unchanged 1.0. A change to one function's bands has to be made in the
  // other.
  if (range[1] != 0.0f && distance >= range[1]) return row->mDecay.mD[1];
  if (range[0] != 0.0f && distance >= range[0]) return row->mDecay.mD[0];
  return 1.0f;
}

// This and the three reads below take a bare weapon id, not the kind word that the range functions
// unpack.
f32 uWeapon::getLevelPower(u32 weaponId, s32 level) {
  return weapon_unit::levelValue(&sParameter::WEAPON_LEVEL_STRUCT::mPower, weaponId, level);
}

f32 uWeapon::getLevelReload(u32 weaponId, s32 level) {
  return weapon_unit::levelValue(&sParameter::WEAPON_LEVEL_STRUCT::mReloadSpeed, weaponId, level);
}

f32 uWeapon::getLevelCritical(u32 weaponId, s32 level) {
  return weapon_unit::levelValue(&sParameter::WEAPON_LEVEL_STRUCT::mCritical, weaponId, level);
}

f32 uWeapon::getLevelThrough(u32 weaponId, s32 level) {
  return weapon_unit::levelValue(&sParameter::WEAPON_LEVEL_STRUCT::mThrough, weaponId, level);
}

f32 uWeapon::getBarrelSpinRatio() const {
  // Written as a negated comparison so that a NaN limit is rejected along with zero and negative
  // ones, before the division. A speed of 5 against the default limit of 20 gives 0.25.
  if (!(RotLim > 0.0f)) return 0.0f;
  const f32 ratio = RotSpd / RotLim;
  return ratio < 0.0f ? 0.0f : ratio > 1.0f ? 1.0f : ratio;
}

// ---- The holder's weapon actions

void uWeapon::requestWeaponAction(s32 no) {
  if (mActionJournalNum == kActionJournalNum) {
    // A full journal drops its oldest entry: on the 17th request, requests 2 to 16 move down to
    // slots 0 to 14 and the new one takes slot 15. Copying from the front upward keeps entries
    // from being overwritten before they have moved.
    for (u32 i = 1; i < kActionJournalNum; ++i) mActionJournal[i - 1] = mActionJournal[i];
    --mActionJournalNum;
  }
  mActionJournal[mActionJournalNum++] = no;
  // The request is passed on at once, whatever the journal held; the journal only records it.
  requestAction(no, 0, nullptr, -1, 0);
}
