// The player's equipment and items: which slot is equipped, the weapon shown
// in hand with the hand light, the hand pose, the taking rule and the slot
// queries, the item-get sounds, the weapon unit states, the hand-over
// operations that run in the player system, the scope view, the inventory's
// set-up, damage with armour and the flash-blind screen effect.
#include <algorithm>

#include "core/unit/sUnit.h"
#include "effect/particle/rEffectList.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/sound/sNoxSound.h"
#include "game/interface/hud/uIdScope00.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWp.h"
#include "game/pawn/weapon/uWpGunEmpJeep.h"
#include "game/pawn/weapon/uWpGunEmpRide.h"
#include "game/pawn/weapon/uWpLauncher.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/effect/uEfCam.h"
#include "game/view/effect/uLaserSight.h"
#include "render/model/uModel.h"
#include "resource/rMotionList.h"
#include "resource/rScheduler.h"
#include "resource/sResource.h"
#include "resource/uScheduler.h"

namespace player_equip {

// With any of these three in hand, setWeaponDraw turns the sub-item display off; 289 in hand also
// keeps the hand light dark.
constexpr u32 kIdHandLight = 277, kIdNoSubItems1 = 271, kIdNoLight = 289;
constexpr u32 kIdMineLauncher = 268, kIdCarried = 304;
// The first halves damage of kind 1 and the second damage of kind 2 in applyDamage; merely holding
// the item is enough, it need not be equipped.
constexpr u32 kIdArmorA = 0x601, kIdArmorB = 0x606;
// Stages where the hand light never shows.
constexpr s32 kDarkStages[] = {100, 109, 111};
constexpr s32 kStagePlain = 100;
// The knife slot is out of reach from stage 100 on until this progress.
constexpr s32 kKnifeProgress = 1177;
constexpr u32 kWepGroupSecondGrip = 4;
constexpr u8 kExSlotFree = 3;
// Model parts (bit n of the first part word): cleared with the parts-off
// state, character 0's always-off part, character 3's coat; the hand
// light's two lamp parts.
constexpr u32 kPartsOff[] = {1, 2, 8};
constexpr u32 kPartDorin = 6, kPartCoat = 5;
constexpr u32 kLightParts[] = {0, 1};
constexpr s32 kCostumePlain = 4;
constexpr s32 kItemGetSeShared = 200, kItemGetSeRemote = 400;
// The two masks differ in one swapped bit: the wide one has 0x800 where the normal one has 0x400,
// so neither contains the other.
constexpr u32 kLineMaskWide = 0x80005800u, kLineMaskNormal = 0x80005400u;
constexpr u32 kWideLineWeapons[] = {268, 269, 309};
constexpr s32 kStateMenuRecovery = 0x301;
// The scope: the camera's view angle is this over the zoom factor above 1,
// else the plain angle (also its second angle); the weapon sound entries of
// the scope opening and of the scoped shot heard in a second view or by others.
constexpr f32 kScopeFovBase = 42.5f, kScopeFovPlain = 33.0f;
constexpr s32 kSeScopeOpen = 42, kSeScopedOtherView = 41, kSeScopedOthers = 40;
constexpr u32 kIdJointShotWeapon = 302;
constexpr s32 kJointMuzzleFar = 103;
constexpr u32 kMotionDraw = 622;
// The flash-blind screen effect by kind (0 the stun grenade's, 1 the flash bomb's).
constexpr const char* kFlashSchedulerPath[2] = {"pawn\\wp\\wp6e\\effect\\wp6e", "pawn\\wp\\wp08\\effect\\wp08"};
constexpr const char* kFlashEffectPath[2] = {"effect\\efl\\wp\\wp6e\\wp6e05", "effect\\efl\\wp\\wp08\\wp0805"};
constexpr u32 kSchedulerLine = 2, kFlashEffectLine = 19;
constexpr u32 kEfCamOptionOff = 0x4;
// The item class that never fires from the aim, the lock-on launcher, and
// the weapon's dry-fire sound by view (own view, another view, others).
constexpr s32 kClassNoFire = 7;
constexpr u32 kIdLockOnLauncher = 308;
constexpr s32 kSeDryFire[3] = {27, 29, 28};

// T is deduced from both the list and the value, so the two types must match exactly; a signed
// value against an unsigned list does not compile.
template <class T, size_t N>
bool contains(const T (&list)[N], T value) {
  return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

// The kind is what stands above the low byte: 277 is 0x115 and gives 1, 0x601 gives 6.
u32 kindOf(u32 id) { return id >> 8; }

void setParts(uModel* model, const u32* parts, size_t n, bool on) {
  if (!model) return;
  for (size_t i = 0; i < n; ++i) model->setPartDisp(on, parts[i]);
}

// The player's view by the camera system; -1 without one.
s32 viewOf(const uPlayer& player) {
  const sNoxCamera* cameras = sNoxCamera::get();
  return cameras ? cameras->getViewOfPlayer(player.mPlayerNo) : -1;
}

// View 2 gives 4. A view outside 0 to 7, including the -1 of viewOf, gives an empty mask; the
// range test must come before the shift, since shifting by a negative count is undefined.
u8 viewBit(s32 view) { return view >= 0 && view < 8 ? u8(1u << view) : 0; }

// Without an area system or a running game area the player counts as not stopped.
bool isStoppedByGame(const uPlayer& player) {
  const sNoxArea* areas = sNoxArea::get();
  aGame* game = areas ? areas->isGameArea() : nullptr;
  return game && game->isPlayerStopped(player.mPlayerNo);
}

// Ends the effect's scheduler with its (owned) track units.
void endFlashScheduler(cUnitHandle& holder) {
  uScheduler* scheduler = holder.get() ? holder.get()->castTo<uScheduler>() : nullptr;
  if (scheduler) {
    // Undoes the fix flags that stepFlashBlind set on the tracks and on the scheduler itself,
    // before the kill.
    for (u32 n = 0; n < scheduler->getTrackNum(); ++n)
      if (cUnit* track = scheduler->getUnit(n)) track->setFix(false);
    scheduler->setFix(false);
    scheduler->kill();
  }
  // The handle is emptied even when it held nothing or a unit of another class, so the caller can
  // treat the effect as over either way.
  holder.clear();
}

// A resource the manager holds or can load now, as the class asked; null otherwise.
template <class T>
T* fetchPresent(const char* path) {
  // A non-null result carries a reference that the caller must release. A resource found under the
  // path but of another class is released here, so a null result leaves nothing to give back.
  sResource* resources = sResource::get();
  cResource* found = resources ? resources->getPresentResource(&T::DTI, path) : nullptr;
  T* typed = found ? found->castTo<T>() : nullptr;
  if (found && !typed) found->release();
  return typed;
}

}  // namespace player_equip

// ---- Showing the weapon and the hand pose

s32 uPlayer::setWeaponDraw(s32 show, s32 withSubItems, s32 lightAllowed) {
  using namespace player_equip;
  // Recomputes everything that depends on the item in hand: laser, sub-items, both hand pose
  // words, the hand light and finally the model parts. It reads the hand through the inventory, so
  // a new equip has to be set before the call.
  ++mWeaponDrawCount;
  // The hidden flag outranks the caller's wish, and it must be applied before mbWeaponInHand and
  // the laser take their state from show.
  if (mPlFlag & kPlFlagWeaponHidden) show = 0;
  mbWeaponInHand = u8(show != 0);
  if (!isDraw()) lightAllowed = 0;
  if (uLaserSight* laser = mpLaserSight.get()) laser->setDraw(show != 0);
  cItem* hand = mItemManager.getSlot(cItemManager::kSelectEquip1);
  const u32 handId = hand ? hand->Id : cItem::kNoId;
  // The caller's wish is reduced to 0 or 1, and a listed item in hand forces 0. An empty hand has
  // kNoId, which is compared like any other id.
  if (withSubItems) withSubItems = handId == kIdHandLight || handId == kIdNoSubItems1 || handId == kIdNoLight ? 0 : 1;
  mItemManager.updateUnitDisplay(show != 0, withSubItems != 0, cItemManager::kSelectEquip1);

  // 1 is the normal word for both poses; 0 selects the special one. Whatever setHandPoseA or
  // setHandPoseB stored before is overwritten here.
  mHandPoseA = mHandPoseB = 1;
  if (show && hand) {
    if (hand->SlotNo == u32(kSlotKnife)) mHandPoseA = 0;
    const sParameter::WEAPON_INFO_STRUCT* row = hand->isWeapon() ? sParameter::findWeaponInfo(hand->Id) : nullptr;
    if (row && row->mWepGroup == kWepGroupSecondGrip) mHandPoseB = 0;
  }

  // The light is looked up in the whole inventory, so it can shine while another item is in hand.
  cItem* light = mItemManager.findItem(kIdHandLight);
  uNoxModel* lamp = light ? light->mpUnit.get() : nullptr;
  if (lamp) {
    // The light is switched off first and turned on again only if no rule forbids it, so each
    // refusal leaves it dark without its own branch.
    lamp->setDrawEnable(false);
    setParts(lamp, kLightParts, std::size(kLightParts), false);
    const bool dark = contains(kDarkStages, getLiveStageNo()) || (mState & kStateNoHandLight) ||
                      handId == kIdNoLight || !lightAllowed;
    if (!dark) {
      lamp->setDrawEnable(true);
      // The lamp parts stay off in one case: the hand light itself is the item in hand and the
      // hand is not shown. With another item in hand they light up whatever show says.
      setParts(lamp, kLightParts, std::size(kLightParts), handId != kIdHandLight || show);
    }
  }
  // The value handed back is the character number from refreshHandPose, not a success flag.
  return refreshHandPose();
}

// Turns the two pose words, the costume and the stage into one montage variant, then applies the
// part rules. It changes no pose word, so it can be called again whenever one of its inputs
// changes.
s32 uPlayer::refreshHandPose() {
  using namespace player_equip;
  const u32 kind = getKindId();
  // The low byte is the costume and the 16 bits above it the character: 0x0304 is character 3 in
  // costume 4.
  const s32 character = s32((kind >> 8) & 0xffff);
  const s32 costume = s32(kind & 0xff);
  // The plain costumes of characters 0 and 1 have one hand variant per
  // stage kind; the others 0 (both words normal), 1 (only A), 2 (only B), 3.
  u32 variant;
  // For these costumes the pose words are ignored: only the stage decides, 1 on stage 100 and 0
  // elsewhere.
  if ((character == 0 || character == 1) && costume == kCostumePlain)
    variant = getLiveStageNo() == kStagePlain ? 1 : 0;
  else
    variant = mHandPoseA == 1 ? (mHandPoseB == 1 ? 0 : 1) : (mHandPoseB == 1 ? 2 : 3);
  setMontage(variant);
  if (mState & kStatePartsOff) setParts(this, kPartsOff, std::size(kPartsOff), false);
  if (character == 0) setPartDisp(false, kPartDorin);
  // Only the exact value 1 shows the coat; any other word hides it.
  if (character == 3) setPartDisp(mCoatWord == 1, kPartCoat);
  return character;
}

// The word lasts until the next setWeaponDraw, which sets both pose words anew from the item in
// hand.
s32 uPlayer::setHandPoseA(s32 word) {
  mHandPoseA = word;
  return refreshHandPose();
}

s32 uPlayer::setHandPoseB(s32 word) {
  mHandPoseB = word;
  return refreshHandPose();
}

// Unlike the pose words, this one is not reset by setWeaponDraw. It has a visible effect for
// character 3 alone.
s32 uPlayer::setCoatFlag(s32 word) {
  mCoatWord = word;
  return refreshHandPose();
}

// ---- Equipping

bool uPlayer::equipSlot(s32 selector, s32 /*flag*/) {
  // The second-equip selector is turned into the real slot number, because the steps below equip
  // and look up by that slot. If nothing is equipped there, the selector stays as it is and the
  // next test judges it.
  if (selector == cItemManager::kSelectEquip2) {
    const u32 second = mItemManager.getSlotNo(cItemManager::kSelectEquip2);
    if (second != cItem::kNoSlot) selector = s32(second);
  }
  // An empty slot is not equipped: the request and the selector both fall back to 4, so the rest
  // of the method works on the same slot that the request names.
  if (!mItemManager.getSlot(selector)) {
    mEquipRequest = 4;
    selector = 4;
  }
  if (mpOpeWepSlot) mpOpeWepSlot->closeChoice(cOpeWepSlot::kChoiceEquip);
  // The equip comes before setWeaponDraw, which finds the hand item through kSelectEquip1 and
  // would otherwise pose the hand for the previous item.
  mItemManager.setEquip(selector);
  setWeaponMotionList(selector, 5);
  // A player that is not drawn gets weapon and sub-items hidden too, while the equip itself still
  // takes place.
  const s32 visible = isDraw() ? 1 : 0;
  return setWeaponDraw(visible, visible, 1) != 0;
}

void uPlayer::setWeaponMotionList(s32 selector, s32 listSlot) {
  cItem* entry = mItemManager.getSlot(selector);
  // The list slot is checked here against both ends of its range, so a bad number changes nothing.
  if (!entry || !mpModel || listSlot < 0 || u32(listSlot) >= kMotionListMax) return;
  uWeapon* weapon = entry->isWeapon() ? mItemManager.getWeaponUnit(selector) : nullptr;
  // A weapon carries two lists; any non-zero body byte picks the second.
  if (cResource* list = weapon ? weapon->mMotionList[mBodyByte != 0 ? 1 : 0].get() : nullptr) {
    setMotionList(static_cast<rMotionList*>(list), u32(listSlot));
    return;
  }
  // The player's own weapon motions (the list its table loaded as list 2)
  // for any other item and for a weapon without a list for this body: the
  // slot never keeps the last weapon's motions, nor stays empty, which
  // would leave the walk and the stances without motions.
  setMotionList(mpMotionList[2], u32(listSlot));
}

// ---- The taking rule and the slot queries

bool uPlayer::hasItem(u32 id) { return mItemManager.findItem(id) != nullptr; }

s32 uPlayer::canTakeItem(u32 id, s32 forPickUp, s32 needFreeSlot) {
  using namespace player_equip;
  // Taking nothing is always allowed. From here the tests run from the strictest to the loosest,
  // and the first that applies decides, so their order is part of the rule.
  if (id == cItem::kNoId) return 1;
  // All later tests use the mapped id; comparing the raw one could miss a held copy.
  id = sItem::mapItemId(id);
  // A weapon already held is refused unless its row permits a second copy. A weapon without a row
  // passes on to the next tests.
  if (kindOf(id) == 1) {
    const sParameter::WEAPON_INFO_STRUCT* weapon = sParameter::findWeaponInfo(id);
    if (weapon && !weapon->mbSecondCopy && hasItem(id)) return 0;
  }
  // The launcher's rounds cannot be taken as weapons while it is held.
  if (((id >= 293 && id <= 295) || (id >= 313 && id <= 315)) && hasItem(kIdMineLauncher)) return 0;
  const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(id);
  // Such an item skips the partner, stack and free-slot tests, but not the two refusals above.
  if (row && row->mExSlotFlag == kExSlotFree) return 1;
  uPlayer* partner = getPartner(1);
  // Outside versus games, a partner in either of these states blocks the taking.
  if (!isVersusGame() && partner && ((partner->mStatus & 0x2) || (partner->mPlFlag & 0x2))) return 0;
  // On a pick-up with a partner present, an entry of equip type 3 settles the answer alone. If it
  // is a weapon outside the fixed list, the partner must not hold the same id; otherwise the
  // taking is allowed. The id being picked up plays no part here.
  if (forPickUp && partner)
    if (const cItem* pending = mItemManager.findEquipType3()) {
      if (pending->isWeapon() && !sItem::isInFixedIdList(pending->Id))
        return partner->hasItem(pending->Id) ? 0 : 1;
      return 1;
    }
  // Room in the held stacks makes a new slot unnecessary: with 20 held of a possible 30 the item
  // can be taken even when no slot is free. With 30 of 30 the later tests decide.
  if (row && row->mbStack && mItemManager.sumNum(id) < mItemManager.sumMax(id)) return 1;
  const u32 kind = kindOf(id);
  // Ids from 0x400 to 0x6ff need no free slot.
  if (kind >= 4 && kind <= 6) return 1;
  if (!needFreeSlot) return 1;
  return mItemManager.findFreeSlotNo(id, false) != cItem::kNoSlot ? 1 : 0;
}

bool uPlayer::canPickUpItem(u32 id, s32 needFreeSlot) {
  // Adds the item system's own permission to the taking rule, with the pick-up case switched on.
  // Without an item system nothing can be picked up.
  if (!canTakeItem(id, 1, needFreeSlot)) return false;
  sItem* items = sItem::get();
  return items && items->isItemAllowed(id);
}

bool uPlayer::isSlotUsable(s32 selector) {
  using namespace player_equip;
  cItem* entry = mItemManager.getSlot(selector);
  if (!entry || entry->Id == cItem::kNoId) return false;
  const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(entry->Id);
  if (!row) return false;
  // Both conditions must hold to block the knife: on a stage below 100, or with the progress at
  // 1177 or more, it passes on to the remaining tests.
  if (selector == kSlotKnife && getLiveStageNo() >= kStagePlain && sItem::getPlayCount() < kKnifeProgress) return false;
  if (selector == cItemManager::kSlotNoEquip || selector == cItemManager::kSlotAny) return false;
  // Classes 1, 2 and 7 are usable with a count of zero, so this test has to stand before the one
  // on Num.
  if (row->mItemReadyX == 1 || row->mItemReadyX == 2 || row->mItemReadyX == 7) return true;
  if (entry->Num <= 0) return false;
  return row->mItemReadyX != 0 || row->mItemReadyB != 0;
}

// ---- The control's queries of the item in hand

s32 uPlayer::getSlot14ItemClass() {
  const cItem* hand = mItemManager.getSlot(cItemManager::kSelectEquip1);
  const sParameter::ITEM_INFO_STRUCT* row = hand ? sParameter::findItemInfo(hand->Id) : nullptr;
  // 0 stands both for an empty hand and for an item without a row.
  return row ? s32(row->mItemReadyX) : 0;
}

bool uPlayer::hasSlot14Bullets() {
  const cItem* hand = mItemManager.getSlot(cItemManager::kSelectEquip1);
  return hand && mItemManager.hasBullet(hand);
}

s32 uPlayer::getWeaponFireMode() {
  const cItem* hand = mItemManager.getSlot(cItemManager::kSelectEquip1);
  const sParameter::WEAPON_INFO_STRUCT* row =
      hand && hand->isWeapon() ? sParameter::findWeaponInfo(hand->Id) : nullptr;
  return row ? s32(row->mBurstMode) : 0;
}

// Reads the mark that setWeaponOverheat puts on the weapon unit; an empty hand is not overheated.
bool uPlayer::isSlot14Overheated() {
  const uWeapon* weapon = getSlot14Weapon();
  return weapon && weapon->Now;
}

bool uPlayer::canFire() {
  using namespace player_equip;
  // Having bullets is not tested here; a caller that cares has to ask hasSlot14Bullets as well.
  if (isSlot14Overheated() || getSlot14ItemClass() == kClassNoFire) return false;
  if (getSlot14ItemId() != kIdLockOnLauncher) return true;
  // The lock-on launcher fires only with its lock complete.
  uWeapon* weapon = getSlot14Weapon();
  const uWp34* launcher = weapon ? weapon->castTo<uWp34>() : nullptr;
  // If the unit in hand is not of the launcher's class, the answer is no rather than a shot
  // without a lock.
  return launcher && launcher->mbFire;
}

void uPlayer::playEmptySound() {
  using namespace player_equip;
  if (uWeapon* weapon = getSlot14Weapon())
    weapon->playSeEx(uWeapon::getSeByView(this, kSeDryFire), weapon, -1);
}

f32 uPlayer::getCameraPitch() const {
  const uCameraCtrl* camera = getCameraCtrl();
  return camera ? cSub::pitchTo(camera->mCameraPos, camera->mTargetPos) : 0.0f;
}

f32 uPlayer::getCameraYaw() const {
  const uCameraCtrl* camera = getCameraCtrl();
  // The yaw is relative to the player's facing, while the pitch above is not. The difference of
  // two angles can leave the normal range, hence the wrap.
  return camera ? cSub::wrapAngle(cSub::yawTo(camera->mCameraPos, camera->mTargetPos) - getFacingYaw())
                : 0.0f;
}

bool uPlayer::isFirearm(u32 id) {
  static constexpr u32 kNotFirearms[] = {262, 263, 264, 266, 316, 317, 318};
  const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(id);
  // A firearm needs an item row, must be equippable and must be of kind 1, that is an id from 256
  // to 511; the listed ids are the exceptions among those.
  if (!row || !row->mbEquip || player_equip::kindOf(id) != 1) return false;
  return !player_equip::contains(kNotFirearms, id);
}

s32 uPlayer::findFirearmSlot() {
  // Returns the first match in the order of the inventory array, which need not be the lowest slot
  // number. Entries of equip type 3 or 4 and slots from the knife upwards are passed over.
  for (const cItem& e : mItemManager.mItem)
    if (e.Alive && isFirearm(e.Id) && e.EquipType != 3 && e.EquipType != 4 && e.SlotNo < u32(kSlotKnife))
      return s32(e.SlotNo);
  return cItemManager::kSlotNoEquip;
}

bool uPlayer::isLaserAllowed() const {
  if (mStatus2 & 0x8) return false;
  // The inventory's lookups are not const; reading the hand entry changes nothing.
  cItem* hand = const_cast<cItemManager&>(mItemManager).getSlot(cItemManager::kSelectEquip1);
  // An empty hand does not forbid the laser, and neither does an item without a row.
  if (!hand) return true;
  if (hand->Id == player_equip::kIdCarried) return false;
  const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(hand->Id);
  return !(row && row->mItemReadyX == 2);
}

u32 uPlayer::getItemMenuKind(u32 id) const {
  // Shifting down and up again clears the low byte, leaving the kind: a mapped id of 0x305 becomes
  // 0x300. With life below the maximum the result is then 0x301, at full life it stays 0x300.
  const u32 kind = (sItem::mapItemId(id) >> 8) << 8;
  if (kind == 0x300 && mLife < mLifeMax) return player_equip::kStateMenuRecovery;
  return kind;
}

u32 uPlayer::getHandOverId(u32 id, const cItem* entry) {
  // A launcher is handed over as the round loaded in it: 268 with shell 321 becomes 294. Any other
  // id, or a launcher without an entry or unit, comes back unchanged.
  if (id != player_equip::kIdMineLauncher || !entry || !entry->mpUnit.get()) return id;
  static constexpr u32 kRound[][2] = {{320, 293}, {321, 294}, {322, 295}, {333, 313}, {334, 314}, {335, 315}};
  const uWpLauncher* launcher = entry->mpUnit.get()->castTo<uWpLauncher>();
  // 0 matches no pair, so a unit of another class yields the launcher's own id.
  const u32 loaded = launcher ? launcher->mShellId : 0;
  for (const auto& pair : kRound)
    if (pair[0] == loaded) return pair[1];
  return id;
}

u32 uPlayer::getShotLineMask() {
  const cItem* hand = mItemManager.getSlot(cItemManager::kSelectEquip1);
  return hand && player_equip::contains(player_equip::kWideLineWeapons, hand->Id) ? player_equip::kLineMaskWide
                                                                                   : player_equip::kLineMaskNormal;
}

// ---- Sounds

s32 uPlayer::getItemGetSeNo(u32 id, s32 forceWeaponSound) {
  switch (player_equip::kindOf(id)) {
    case 1: {
      s32 s = (id >= 262 && id <= 264) || id == 266 || forceWeaponSound == 1 ? 50 : 0;
      // Comes after the line above so that these ids get 51 even when the weapon sound is forced.
      if (id == 310 || (id >= 316 && id <= 318)) s = 51;
      return s;
    }
    case 2: return 50;
    case 3: return 51;
    case 4: return id >= 1025 && id <= 1027 ? 52 : 51;
    case 5: return 2;
    default: return 0;
  }
}

void uPlayer::playItemGetSe(u32 id, s32 forceWeaponSound) {
  using namespace player_equip;
  ++mItemGetSeCount;
  s32 s = getItemGetSeNo(id, forceWeaponSound);
  const cGameSys* gs = sInfoMan::get() ? sInfoMan::env().mpGameSys : nullptr;
  // Only one offset is added. With a scene state set, any view but 0 adds 200, so 50 becomes 250;
  // a missing camera system counts as another view. Without a scene state, a player that is not
  // local adds 400, so 50 becomes 450.
  if (gs && gs->getSceneState() != 0) {
    const sNoxCamera* cameras = sNoxCamera::get();
    if (!cameras || cameras->getViewOfPlayer(mPlayerNo) != 0) s += kItemGetSeShared;
  } else if (gs && !gs->isLocalSlot(mPlayerNo)) {
    s += kItemGetSeRemote;
  }
  if (sNoxSound* sound = sNoxSound::get()) {
    const f32 pos[3] = {mPos.x, mPos.y, mPos.z};
    sound->playSystemSeAt(s, pos);
  }
}

void uPlayer::playWeaponSe() {
  using namespace player_equip;
  cItem* hand = mItemManager.getSlot(cItemManager::kSelectEquip1);
  uWeapon* weapon = mItemManager.getWeaponUnit(cItemManager::kSelectEquip1);
  if (!hand || !weapon) return;
  const sParameter::WEAPON_INFO_STRUCT* row = sParameter::findWeaponInfo(hand->Id);
  if (row && row->mScopeType != 0) {
    // A scoped weapon has three entries: 40 for a player not on the pad, 0 for a pad player in
    // view 0, and 41 for a pad player in another view or in none.
    s32 entry = kSeScopedOthers;
    if (mControlKind == kControlPad) entry = viewOf(*this) == 0 ? 0 : kSeScopedOtherView;
    weapon->playSeEx(entry, weapon, -1);
    return;
  }
  // The joint is -1 except for weapon 302, whose sound is tied to joint 103.
  weapon->playSeEx(0, weapon, hand->Id == kIdJointShotWeapon ? kJointMuzzleFar : -1);
}

bool uPlayer::playWeaponLayerMotion(s32 layer, u32 baseCode, u32 option) {
  // A code of 0 means that the item in hand has no such motion; false is returned and the layer
  // keeps what it was playing.
  const u32 no = cSub::mapKindCode(baseCode, getSlot14ItemId());
  if (no == 0) return false;
  return playLayerMotion(layer, no, 0.0f, 0.0f, 1.0f, option);
}

// ---- Scope view

void uPlayer::setScopeView(s32 on) {
  using namespace player_equip;
  // Only the value 1 opens the view; every other value closes it. mbScopeView makes repeated calls
  // harmless, so callbacks are added and removed in pairs. Without a camera neither direction does
  // anything.
  uCameraCtrl* camera = getCameraCtrl();
  if (!camera) return;
  const s32 view = viewOf(*this);
  const u8 bit = viewBit(view);
  uIdScope00* overlay = mpIdScope.get();
  if (on == 1) {
    if (mbScopeView) return;
    const cItem* hand = mItemManager.getSlot(cItemManager::kSelectEquip1);
    const sParameter::WEAPON_INFO_STRUCT* row =
        hand && hand->isWeapon() ? sParameter::findWeaponInfo(hand->Id) : nullptr;
    if (!row || row->mScopeType == 0) return;
    // The player's model is taken out of its own view, which the body could otherwise block, and
    // stays visible in the others. While the game has the player stopped, the mask is left alone.
    if (!isStoppedByGame(*this)) setViewportMask(u8(getTransView() & ~bit));
    addScopeCameraCallback(f32(mCameraOption));
    camera->mScopeOption = mCameraOption;
    camera->mbScope[0] = 1;
    mbScopeView = 1;
    const f32 zoom = getZoomMagnification(hand->mLevel[cItem::kLvScope]);
    // A zoom of 2 gives 21.25. At 1 or below the plain 33 is used, because the division would give
    // 42.5, a wider angle than without zoom, and a zoom of 0 would divide by zero.
    camera->mFov = zoom > 1.0f ? kScopeFovBase / zoom : kScopeFovPlain;
    camera->mScopeFov2 = kScopeFovPlain;
    if (overlay) {
      overlay->setDraw(true);
      overlay->setTransView(bit);
    }
    if (mControlKind == kControlPad && !mbScopeSilent)
      if (uWeapon* weapon = mItemManager.getWeaponUnit(cItemManager::kSelectEquip1))
        weapon->playSeEx(kSeScopeOpen, weapon, -1);
    return;
  }
  if (!mbScopeView) return;
  if (!isStoppedByGame(*this)) setViewportMask(u8(getTransView() | bit));
  removeScopeCameraCallback();
  // Both flags are cleared, although opening sets only the first.
  camera->mbScope[0] = camera->mbScope[1] = 0;
  if (overlay) {
    overlay->setDraw(false);
    overlay->setTransView(0);
  }
  mbScopeView = 0;
  mbScopeExtra = 0;
}

void uPlayer::resetScopeZoom() {
  uCameraCtrl* camera = getCameraCtrl();
  const cItem* hand = mItemManager.getSlot(cItemManager::kSelectEquip1);
  const sParameter::WEAPON_INFO_STRUCT* row = hand && hand->isWeapon() ? sParameter::findWeaponInfo(hand->Id) : nullptr;
  // Without a camera or a scoped weapon in hand the zoom fields are left as they are.
  if (!camera || !row || row->mScopeType == 0) return;
  camera->mZoomMode = 1;
  camera->mZoomLevel = 0;
}

// ---- Weapon unit states

void uPlayer::setWeaponOverheat() {
  uWeapon* weapon = mItemManager.getWeaponUnit(cItemManager::kSelectEquip1);
  if (!weapon || !weapon->Enable) return;
  // This mark is what canFire checks through isSlot14Overheated, so the weapon refuses to fire
  // while it stands.
  weapon->Now = 1;
  weapon->TimerNow = 1.0f;
}

void uPlayer::resetEquippedWeapon(s32 atExit) {
  uWeapon* weapon = mItemManager.getWeaponUnit(cItemManager::kSelectEquip1);
  if (!weapon) return;
  // The ride gun is detached and reset in both cases and is told whether this is an exit. The jeep
  // gun is detached only when it is not.
  if (auto* ride = weapon->castTo<uWpGunEmpRide>()) {
    ride->detachUserAtExit(atExit);
    ride->resetGun(0);
  } else if (auto* jeep = weapon->castTo<uWpGunEmpJeep>(); jeep && atExit == 0) {
    jeep->detachUser();
  }
}

// ---- Hand-over operations (the player system takes its lock in each)

cItem* uPlayer::takeItemUnit(uNoxModel* unit) {
  sPlayer* players = sPlayer::get();
  return players ? players->pickUpItem(this, unit) : nullptr;
}

s32 uPlayer::useItemUnitNow(uNoxModel* unit) {
  sPlayer* players = sPlayer::get();
  return players ? players->pickUpAndUseItem(this, unit) : 0;
}

s32 uPlayer::useItemOn(uPlayer* target, s32 selector, s32 spread) {
  sPlayer* players = sPlayer::get();
  // Without a player system the answer is 2 here and in handItemTo, while useItemUnitNow answers
  // 0.
  return players ? players->useItem(this, target, selector, spread) : 2;
}

s32 uPlayer::handItemTo(uPlayer* other, s32 selector) {
  sPlayer* players = sPlayer::get();
  return players ? players->handItem(this, other, selector) : 2;
}

void uPlayer::putItemDown(s32 a, s32 b, cItem* entry, uNoxModel* unit, bool asNewUnit) {
  // A player controlled over the network puts nothing down from here; the same holds for dumpItem.
  if (isNetworkControlled()) return;
  if (sPlayer* players = sPlayer::get()) players->putItem(this, a, b, entry, unit, asNewUnit);
}

void uPlayer::dumpItem(s32 a, s32 b, cItem* entry, uNoxModel* unit, bool asNewUnit) {
  if (isNetworkControlled()) return;
  if (sPlayer* players = sPlayer::get()) players->throwItem(this, a, b, entry, unit, asNewUnit, getTimerStep());
}

uNoxModel* uPlayer::dropCarriedItem(s32 a, s32 b, bool reequip) {
  sPlayer* players = sPlayer::get();
  return players ? players->releaseSlot10Weapon(this, a, b, reequip) : nullptr;
}

// ---- Inventory set-up

void uPlayer::setupInventory(const cPlayerInfo::Item (&items)[cPlayerInfo::kItemNum], s32 currentSlot) {
  // The entries and their units have to exist before the loop below can read them.
  mItemManager.setup(items, currentSlot, this, getHandJointNo());
  bool equipped = false;
  for (cItem& e : mItemManager.mItem) {
    if (!e.Alive) continue;
    if (e.EquipType == 1) equipped = true;
    // Marks the unit of each entry that has no bullets as empty from the start; entries without a
    // weapon unit are skipped.
    if (uWeapon* weapon = e.mpUnit.get() ? e.mpUnit.get()->castTo<uWeapon>() : nullptr)
      if (!cItemManager::hasBullet(&e)) weapon->mbBulletEmpty = 1;
  }
  // The equip starts drawn: the draw motion on the body layer.
  if (equipped) playLayerMotion(0, player_equip::kMotionDraw, 0.0f, 0.0f, 1.0f, 0);
}

// ---- Damage with armour

bool uPlayer::applyDamage(s32 points, s32 kind, f32 invincibleTime, s32 force) {
  using namespace player_equip;
  // Unforced damage cannot touch a player at life 1 or less; forced damage can.
  if (!force && mLife <= 1) return false;
  if (!mbArmorIgnore && ((kind == 1 && hasItem(kIdArmorA)) || (kind == 2 && hasItem(kIdArmorB)))) {
    const bool positive = points > 0;
    // The halving rounds down, so 7 points become 3. One point would become 0 and is raised back
    // to 1; the sign is noted beforehand so that a call with 0 points stays at 0.
    points = points * 5 / 10;
    if (positive && points < 1) points = 1;
  }
  // Has to be read before damage changes the life, since the floor depends on it.
  const s32 before = mLife;
  const bool dead = damage(points, invincibleTime);
  // Forced damage ends here: it has no floor and leaves mDamageState as it is.
  if (force) return dead;
  {
    // The unforced path stops a player at 3 (from 3 or more) or at 2.
    s32 floor = 0;
    // A player at 5 who falls to -2 is put back to 3, and so is one who falls to 2. One who starts
    // at 2 and falls lower is put back to 2, so repeated unforced hits cannot bring the player
    // below that.
    if (before >= 3 && mLife < 3) floor = 3;
    else if (before == 2 && mLife < 2) floor = 2;
    if (floor) {
      // The timer, the rescue flag and the revive mark are reset before the life is restored, so
      // that no trace of going down remains on a player who lives on.
      mDownTimer = 0.0f;
      if (sPlayer* players = sPlayer::get()) players->clearFlagLocked(sPlayer::kFlagRescue);
      mbRevive = 0;
      setLife(floor);
    }
    mDamageState = 0;
  }
  // A floored player lives: what the damage answered no longer holds.
  return dead && mLife <= 0;
}

// ---- Held units, placed-item notices, the item-266 limit

void uPlayer::updateWorldMatrixWithWeapons() {
  // The player goes first, so that units following its hand are updated from this frame's pose.
  updateWorldMatrix();
  for (s32 selector : {cItemManager::kSelectEquip1, cItemManager::kSelectCarried})
    if (cItem* e = mItemManager.getSlot(selector))
      if (uNoxModel* unit = e->mpUnit.get()) unit->updateWorldMatrix();
}

// Moves the held units by the same delta as the player's move; a unit that is not a pawn is
// skipped.
void uPlayer::shiftHeldUnits() {
  for (s32 selector : {cItemManager::kSelectEquip1, cItemManager::kSelectCarried})
    if (cItem* e = mItemManager.getSlot(selector))
      if (uNoxModel* unit = e->mpUnit.get())
        if (uPawn* pawn = unit->castTo<uPawn>()) pawn->shiftModel(mMoveDelta);
}

u32 uPlayer::sendItemPlaced(uNoxModel* unit, s32 kind) {
  if (!unit || kind < 0 || kind > 2) return 0;
  // A unit that already has a work id keeps it, and it is returned unchanged.
  u32 id = unit->mWorkId;
  if (id == 0) {
    const cGameSys* gs = sInfoMan::get() ? sInfoMan::env().mpGameSys : nullptr;
    const s32 member = gs ? gs->mMemberIndex : 0;
    sItem* items = sItem::get();
    // A new id is requested with the member index in the bits above the low byte, so member 2
    // passes 0x200. An answer of 0 means failure, and then no notice is counted.
    id = items ? items->entryWorkId(unit, 0, member << 8) : 0;
    if (id == 0) return 0;
    // Only an id created in this call gets this bit.
    id |= 0x10000;
  }
  // Kinds 0 to 2 become types 11 to 13, which is why the range is checked at the top.
  mLastItemPlacedType = u32(11 + kind);
  ++mItemPlacedNoticeCount;
  return id;
}

bool uPlayer::isBelowItem266Limit() {
  static constexpr u32 kId = 266;
  static constexpr s32 kLimit = 30;
  sItem* items = sItem::get();
  if (!items) return true;
  // The item id sits above the low byte of the class id: 0x10a00 gives 0x10a, which is 266. Only
  // units still alive behind their reference count.
  s32 count = 0;
  for (const cUnitRef<uNoxModel>& ref : items->getWorkList())
    if (const uNoxModel* unit = ref.get(); unit && ((unit->getDTI()->getId() >> 8) & 0xffff) == kId) ++count;
  // 29 units in the list still allow another one, 30 do not.
  return count < kLimit;
}

// ---- The flash-blind screen effect

void uPlayer::stepFlashBlind() {
  using namespace player_equip;
  // Worked out on each call, because the tracks must follow the player if its view changes while
  // the effect runs.
  const u8 mask = viewBit(viewOf(*this));
  if (mFlashBlindStage == 0) {
    // Stage 0 waits for a request and stage 1 runs the timeline. A request that arrives in stage 1
    // stays set and starts the effect again once the stage is back at 0.
    if (!mbFlashBlindRequest) return;
    // Any kind but 1 falls back to 0, which keeps the index inside the two path tables.
    const u32 kind = mFlashBlindKind == 1 ? 1u : 0u;
    rScheduler* timeline = fetchPresent<rScheduler>(kFlashSchedulerPath[kind]);
    rEffectList* list = fetchPresent<rEffectList>(kFlashEffectPath[kind]);
    sUnit* units = sUnit::get();
    if (timeline && units) {
      auto* scheduler = new uScheduler;
      // If the unit system does not accept the new unit, it still belongs to this method and is
      // deleted; the stage then stays 0.
      if (units->addUnit(kSchedulerLine, scheduler)) {
        scheduler->setScheduler(timeline);
        scheduler->setFrame(1);
        scheduler->applyFrame(true);
        // Limits the tracks to this player's view and fixes them; endFlashScheduler has to undo
        // the latter.
        for (u32 n = 0; n < scheduler->getTrackNum(); ++n)
          if (cUnit* track = scheduler->getUnit(n)) {
            track->setTransView(mask);
            track->setFix(true);
          }
        scheduler->setFix(true);
        scheduler->setPause(false);
        mpScheduler = scheduler;
        mFlashBlindStage = 1;
      } else {
        delete scheduler;
      }
    }
    // The camera effect does not depend on the timeline: it starts even if the scheduler could
    // not, and the stage then stays 0.
    if (list && units) {
      auto* effect = new uEfCam;
      effect->setTransView(mask);
      effect->setEffectList(list);
      effect->mEffectFlag &= ~kEfCamOptionOff;
      effect->mOption[0] = 0;
      if (units->addUnit(kFlashEffectLine, effect))
        mpSchedUnit = effect;
      else
        delete effect;
    }
    // Gives back the references from fetchPresent on each path, whether or not the units could be
    // added.
    if (timeline) timeline->release();
    if (list) list->release();
    // The request is used up even when a resource was missing, so a failed start is not tried
    // again on the next step.
    mbFlashBlindRequest = 0;
    return;
  }
  uScheduler* scheduler = mpScheduler.get() ? mpScheduler.get()->castTo<uScheduler>() : nullptr;
  // The unit may have been removed elsewhere; the stage returns to 0 so that a later request can
  // start.
  if (!scheduler) {
    mFlashBlindStage = 0;
    return;
  }
  // The effect ends on the last frame, not after it: with 60 frames it stops once frame 59 is
  // reached.
  if (scheduler->getFrame() + 1 >= scheduler->getFrameNum()) {
    endFlashScheduler(mpScheduler);
    mFlashBlindStage = 0;
    return;
  }
  const sNoxEffect* effects = sNoxEffect::get();
  // A stop or an effect pause ends the whole effect instead of holding it. Unlike the normal end
  // above, it also drops a waiting request and kills the camera effect unit.
  if (isStoppedByGame(*this) || (effects && effects->mPause)) {
    endFlashScheduler(mpScheduler);
    mFlashBlindStage = 0;
    mbFlashBlindRequest = 0;
    if (cUnit* effect = mpSchedUnit.get(); effect && effect->isAlive()) effect->kill();
    mpSchedUnit.clear();
    return;
  }
  // The scheduler is advanced from here, one move for each call in stage 1, after the end and stop
  // tests.
  scheduler->move();
  for (u32 n = 0; n < scheduler->getTrackNum(); ++n)
    if (cUnit* track = scheduler->getUnit(n)) track->setTransView(mask);
}
