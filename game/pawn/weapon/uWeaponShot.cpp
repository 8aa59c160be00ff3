// The weapon's placement in the stage and its shots: the ground placement of
// a stage weapon, cartridge ejection through the placed-object manager's
// pool, and the flash, muzzle effect, sounds and count of every shot.
#include <algorithm>

#include "core/math/ZeRandom.h"
#include "game/enemy/intel/uEmIntel10.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sShell.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmCartridge.h"
#include "game/pawn/hit/cHitParam.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWpShell.h"
#include "game/pawn/weapon/uWpShellCommon.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/effect/sNoxEffect.h"

namespace weapon_shot {

// Stages whose versus rounds eject no cartridges.
constexpr s32 kNoCartridgeStages[2] = {400, 407};
// How far above its set-up point a placed weapon rests, by id.
constexpr f32 kRaiseLow = 5.75f, kRaiseFlat = 0.0f, kRaiseMid = 4.5f, kRaiseDefault = 7.0f;
// The shot-sound kind of firearms.
constexpr u32 kFirearmSound = 1;
// Sound entries: the shot by view (local view 0, others, local other view),
// the dry fire likewise, an enemy's shot, and the mounted gun's base entry.
constexpr s32 kShotByView[3] = {1, 3, 51};
constexpr s32 kDryFireByView[3] = {27, 29, 28};
constexpr s32 kEnemyShotSe = 1, kMountedGunShotSe = 80;
constexpr u32 kMountedGunId = 0x12F;
// The player's shot: the aim point lies this far past the target; the
// long-range weapon groups' and the others' step per frame.
constexpr f32 kAimPast = 10.0f;
// fire picks the long value for groups 4, 16 and 128 and the short one for everything else,
// including a weapon with no info row, whose group counts as 0.
constexpr f32 kRangeLong = 2500.0f, kRangeShort = 800.0f;

f32 raiseOf(u32 id) {
  if (id >= 0x106 && id <= 0x108) return kRaiseLow;
  if (id == 0x10A) return kRaiseFlat;
  if (id == 0x136 || (id >= 0x13C && id <= 0x13E)) return kRaiseMid;
  return kRaiseDefault;
}

// (2r - 1) per axis, each draw in its own step so the order is fixed.
ZeVector3 spread(const ZeVector3& range) {
  const f32 x = 2.0f * ZeRandom::nextFloat() - 1.0f;
  const f32 y = 2.0f * ZeRandom::nextFloat() - 1.0f;
  const f32 z = 2.0f * ZeRandom::nextFloat() - 1.0f;
  return ZeVector3(range.x * x, range.y * y, range.z * z);
}

s32 entryByView(const uPlayer* player, const s32 (&entries)[3]) { return uWeapon::getSeByView(player, entries); }

}  // namespace weapon_shot

ZeQuaternion uWeapon::rotationOf(const ZeMatrix& m) {
  uModel::Joint joint;
  ZeMatrix rotation = m;
  rotation.m[3] = ZeVector4(0, 0, 0, 1);
  joint.setLocalMat(rotation);
  return joint.mQuat;
}

// The player must not be null: onShot calls this only after it has found a holding player.
s32 uWeapon::getSeByView(const uPlayer* player, const s32 (&entries)[3]) {
  if (player->mControlKind != 0) return entries[1];
  // A local human shown in view 0 hears a; in another view, or in none, c.
  const sNoxCamera* camera = sNoxCamera::get();
  // Without a camera manager the view cannot be looked up, so mSecondPosition decides instead: a
  // player not in the second position counts as view 0.
  const bool firstView = camera ? camera->getViewOfPlayer(player->mPlayerNo) == 0 : !player->mSecondPosition;
  return firstView ? entries[0] : entries[2];
}

// Returns 0, 1 or 2 for growing distance. The far limit is tested first, and a limit of 0 switches
// its band off. With limits 500 and 1500, a distance of 1500 gives 2, 700 gives 1 and 499 gives 0;
// an unknown weapon gives 0.
u32 uWeapon::getRangeBand(u32 weaponId, f32 distance) {
  const sParameter::WEAPON_INFO_STRUCT* weapon = sParameter::findWeaponInfo(weaponId);
  if (!weapon) return 0;
  const f32* range = weapon->mRange.mD;
  if (range[1] != 0.0f && distance >= range[1]) return 2;
  return range[0] != 0.0f && distance >= range[0] ? 1 : 0;
}

// ---- Placement

void uWeapon::init() {
  uItem::init();
  if (mbPlaced)
    placeOnGround();
  else
    IsErase = false;
}

void uWeapon::placeOnGround() {
  const cItemSetInfo& info = mDropItem.mItemSetInfo;
  ZeVector3 position = info.mPos;
  // These set types keep the authored position even when automatic placement is on; a free item
  // counts as exact only when no script dropped it.
  const bool exact = info.SetType == cItemSetInfo::kSetLocked5 || info.SetType == cItemSetInfo::kSetLocked6 ||
                     (info.SetType == cItemSetInfo::kSetFree && !info.mbScriptDrop);
  if (info.mbAutoPos && !exact) {
    position += info.getTurnedOffset();
    position.y += weapon_shot::raiseOf(getItemId());
  }
  setPosLimited(position);
  setAngle(info.mAngle);
}

// ---- Cartridges

void uWeapon::ejectCartridge() {
  const uPlayer* player = getHolderPlayer();
  const sParameter::WEAPON_INFO_STRUCT* row = sParameter::findWeaponInfo(getItemId());
  if (!player || !row || row->mCartOmId == 0) return;
  const cGameSys* game = sInfoMan::env().mpGameSys;
  sInfoMan* info = sInfoMan::get();
  if (game && info && game->mPlayMode == cGameSys::kModeVersus) {
    const s32 stage = info->getLiveGameInfo().mProgress.mStage;
    for (s32 s : weapon_shot::kNoCartridgeStages)
      if (stage == s) return;
  }
  // A holder riding this weapon (a mounted gun) turns the case by the gun.
  const bool riding = player->getParent() == this;
  launchCartridge(riding ? getAngle() : player->getAngle());
}

void uWeapon::ejectCartridgeOnPawn() {
  uCoord* parent = getParent();
  const uPawn* pawn = parent ? parent->castTo<uPawn>() : nullptr;
  if (!pawn) return;
  launchCartridge(pawn->getAngle());
}

void uWeapon::launchCartridge(const ZeVector3& angles) {
  const sParameter::WEAPON_INFO_STRUCT* row = sParameter::findWeaponInfo(getItemId());
  sObjModel* objects = sObjModel::get();
  if (!row || !objects || !getJoint(kJointCartridge)) return;
  uOmCartridge* cartridge = objects->getNextCartridge();
  if (!cartridge) return;
  // The port's matrix is read right after this refresh; without it the case could leave from where
  // the weapon was before its latest move.
  updateWorldMatrix();
  const ZeMatrix port = getJointMatrix(kJointCartridge);
  ZeMatrix turn;
  ZeMatrix::makeEulerRotation(turn, angles, ZeVector3(0, 0, 0));
  // The row's base velocity is turned by the given angles, but the random part is added afterwards
  // and so spreads along the world axes. The spin below is not turned at all.
  const ZeVector3 velocity = turn.transformVector(row->mCartSpdOrg) + weapon_shot::spread(row->mCartSpdRnd);
  const ZeVector3 spin = row->mCartRotOrg + weapon_shot::spread(row->mCartRotRnd);
  cartridge->throwFrom(row->mCartOmId, this, ZeVector3(port.m[3].x, port.m[3].y, port.m[3].z),
                    rotationOf(port), velocity, spin, row->mCartDecayOrg, 0);
}

// ---- Shots

void uWeapon::fire(cItem* entry, const ZeVector3& origin, const ZeVector3& target) {
  using namespace weapon_shot;
  uPlayer* player = getHolderPlayer();
  if (!entry || !entry->isWeapon() || !player) return;
  mHit.clear();
  if (!mHit.setup(this, 1, false)) return;
  const sParameter::WEAPON_INFO_STRUCT* row = sParameter::findWeaponInfo(entry->Id);
  const ZeVector3 line = target - origin;
  const f32 length = line.length();
  // At a distance of 200 the line is scaled by 10 / 200 = 0.05, which puts the aim point 210 from
  // the origin. When origin and target coincide there is no direction, and the division is
  // avoided.
  const ZeVector3 aim = length > 0.0f ? target + line * (kAimPast / length) : target;
  sShell* shells = sShell::get();
  uWpShellCommon* shell = shells ? shells->takeShell() : nullptr;
  if (!shell) return;
  const u32 group = row ? row->mWepGroup : 0;
  const f32 range = group == 4 || group == 16 || group == 128 ? kRangeLong : kRangeShort;
  shell->launch(origin, aim, range, player);
  shell->mInUse.store(1, std::memory_order_relaxed);
  linkShotToWeapon(shell, this);
  // The shell is linked before its node is armed and bound; a null node skips only the binding,
  // and the shot still counts through onShot.
  if (cHit::Node* node = armShotNode(shell, player, entry, row ? s32(row->mHitParamNo) : -1)) shell->bindHitNode(node);
  onShot();
}

// Fills node 0 of the shot's hit from three places: group masks from the player, power, pierce and
// critical levels from the item entry, and the hit parameter from the caller, where a negative
// number leaves the node's parameter alone. Returns null, with mPendingHit unchanged, if the shot
// has no node.
cHit::Node* uWeapon::armShotNode(uWeapon* shot, const uPlayer* player, const cItem* entry, s32 hitParamNo) {
  cHit::Node* node = shot->mHit.getNode(0);
  if (!node) return nullptr;
  node->mAttackSerial = cHit::newAttackSerial();
  node->mAttackMask = player->mHitSetGroup[0];
  node->mDamageMask = player->mHitSetGroup[1];
  node->setUnit(shot);
  node->mpSource = this;
  node->mpAttackCallback = nullptr;
  if (hitParamNo >= 0) node->setHitParam(hitParamNo);
  node->setAtkPoint(s32(getLevelPower(entry->Id, entry->mLevel[cItem::kLvPower])));
  const s32 pierce = s32(getLevelThrough(entry->Id, entry->mLevel[cItem::kLvThrough]));
  if (pierce > 1) node->mFlagByte |= cHit::Node::kFlagPierce;
  // The count must fit a byte: 300 is stored as 255, where a bare cast would give 44, and a
  // negative value becomes 0.
  node->mPierceCount = u8(std::clamp(pierce, 0, 255));
  if (cAtkParam* block = node->getAtkParam())
    block->mHitParam.CriticalRatio = getLevelCritical(entry->Id, entry->mLevel[cItem::kLvCritical]);
  // The pending word moves to the shot and is cleared here, so the next shot does not carry it
  // again.
  shot->mPendingHit = mPendingHit;
  mPendingHit = 0;
  return node;
}

void uWeapon::giveHolderDrift(uWeapon* shot) {
  uWpShell* shell = shot ? shot->castTo<uWpShell>() : nullptr;
  const uPawn* carrier = getHolder();
  const f32 dt = getWeaponStep();
  // Velocity is the last motion's displacement over the step: 3 units in a step of 0.5 give 6. A
  // step of 0 leaves the shell's value as it was instead of dividing by zero.
  if (shell && carrier && dt > 0.0f) shell->mCarrierVel = (carrier->mPos - carrier->mPosBeforeMotion) * (1.0f / dt);
}

void uWeapon::linkShotToWeapon(uWeapon* shot, uWeapon* weapon) {
  if (!shot || !weapon) return;
  shot->setAdhesionEnable(0);
  for (u32 i = 0; i < 2; ++i) shot->mSoundMotion[i].set(weapon->mSoundMotion[i].get());
  shot->mSoundMotionNum = weapon->mSoundMotionNum;
  shot->setParentWork(weapon);
  shot->mShotKindWord = weapon->getKindId();
}

namespace weapon_shot {

// One row says which shell an enemy's weapon makes and how it is placed: mbAlongAim selects
// placeShellAlongAim, otherwise placeShell runs, with the caller's argument if mbCallerSpread is
// set and 0 if not.
struct EnemyShot {
  u32 mShooterId;
  u32 mShellId;
  bool mbAlongAim;
  bool mbCallerSpread;
  s32 mNodeId;
};
// By the shooter's id, in the order they are tested; the last row is any other.
constexpr EnemyShot kEnemyShots[] = {
    {0x15D, 0x184, true, false, 0x10018},  {0x189, 0x18B, true, false, 0x16000E},
    {0x16A, 0x186, false, true, 0x10018},  {0x168, 0x183, false, false, 0x10018},
    {0x176, 0x186, false, false, 0x10018}, {0, 0x185, false, false, 0x10018},
};
constexpr u32 kEnemyShotValue = 0xFFFF09AFu;
constexpr u32 kFlashlessShooter = 0x15D;
constexpr s32 kShotSeMountedGun = 3, kShotSeOther = 0;

const EnemyShot& enemyShotOf(u32 id) {
  for (const EnemyShot& shot : kEnemyShots)
    if (shot.mShooterId == id) return shot;
  // An id without a row of its own gets the last row, shell 0x185, so new rows must go in above
  // it.
  return kEnemyShots[sizeof(kEnemyShots) / sizeof(kEnemyShots[0]) - 1];
}

}  // namespace weapon_shot

// The result argument is handed back unchanged on each path, so a caller cannot tell from it
// whether a shell was made. Add is set as soon as a parent pawn is found, before the shell is
// created.
s32 uWeapon::fireFromPawn(const ZeVector3& origin, const ZeVector3& target, s32 result, s32 argument) {
  using namespace weapon_shot;
  uCoord* parent = getParent();
  if (!parent || !parent->castTo<uPawn>()) return result;
  Add = 1;
  const u32 id = getItemId();
  if (id != kFlashlessShooter) {
    if (sNoxEffect* effects = sNoxEffect::get()) effects->spawnCommonEffectSet5(this);
    ZeVector3 at;
    copyPos(&at);
    playSeAt(id == kMountedGunId ? kShotSeMountedGun : kShotSeOther, at);
  }
  const EnemyShot& shot = enemyShotOf(id);
  sItem* items = sItem::get();
  uItem* made = items ? items->createById(uItem::kKindItem, shot.mShellId, 0, 0) : nullptr;
  uWeapon* shell = made ? made->castTo<uWeapon>() : nullptr;
  if (!shell) return result;
  if (shot.mbAlongAim)
    placeShellAlongAim(this, shell, nullptr);
  else
    placeShell(this, shell, nullptr, shot.mbCallerSpread ? argument : 0);
  // The node is armed after placement, so the shell does not start its attack from the place where
  // it was created.
  shell->mHit.enableAttackNode(uWpShell::kNodeFlightA, true, kEnemyShotValue, shot.mNodeId);
  return result;
}

void uWeapon::onShot() {
  using namespace weapon_shot;
  if (sNoxEffect* effects = sNoxEffect::get()) {
    effects->spawnCommonEffectSet5(this);
    // The handle is about to be overwritten; an effect not ended here could no longer be reached
    // through it.
    if (mMuzzleEffect != 0) effects->endOwnerEffect(mMuzzleEffect);
    mMuzzleEffect = effects->spawnCommonEffectSet8(this);
  }
  uPlayer* player = getHolderPlayer();
  const sParameter::ITEM_INFO_STRUCT* info = getItemInfo();
  if (info && info->mItemReadyX == kFirearmSound) {
    if (player) {
      playSeEx(entryByView(player, kShotByView), this, -1);
      // The stage's humanoids hear it.
      uEmIntel10::hearShot(player, mPos);
    } else if (getHolder())
      playSeAt(getItemId() == kMountedGunId ? kMountedGunShotSe + SeType : kEnemyShotSe, mPos);
  }
  if (mbBulletEmpty && player) playSeEx(entryByView(player, kDryFireByView), this, -1);
  Add = 1;
  const cGameSys* game = sInfoMan::env().mpGameSys;
  aGame* area = aGame::get();
  if (player && area && game && game->mPlayMode == cGameSys::kModeStory)
    area->addPlayerStatistic(player->mPlayerNo, aGame::kPlayerStatShot);
}
