// The weapon's placement in the stage and its shots: the ground placement of
// a stage weapon, cartridge ejection through the placed-object manager's
// pool, and the flash, muzzle effect, sounds and count of every shot.
#include "core/math/ZeRandom.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/object/uObjModel.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/view/sNoxEffect.h"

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

// The quaternion of a matrix's rotation, by the joints' own conversion.
ZeQuaternion rotationOf(const ZeMatrix& m) {
  uModel::Joint joint;
  ZeMatrix rotation = m;
  rotation.m[3] = ZeVector4(0, 0, 0, 1);
  joint.setLocalMat(rotation);
  return joint.mQuat;
}

// A player's sound entry by its view: a local player in the first view, a
// player driven by a partner or the peer, a local player in another view.
s32 entryByView(const uPlayer* player, const s32 (&entries)[3]) {
  if (player->mControlKind != 0) return entries[1];
  return player->mSecondPosition ? entries[2] : entries[0];
}

}  // namespace weapon_shot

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
  updateWorldMatrix();
  const ZeMatrix port = getJointMatrix(kJointCartridge);
  ZeMatrix turn;
  ZeMatrix::makeEulerRotation(turn, angles, ZeVector3(0, 0, 0));
  const ZeVector3 velocity = turn.transformVector(row->mCartSpdOrg) + weapon_shot::spread(row->mCartSpdRnd);
  const ZeVector3 spin = row->mCartRotOrg + weapon_shot::spread(row->mCartRotRnd);
  cartridge->launch(row->mCartOmId, this, ZeVector3(port.m[3].x, port.m[3].y, port.m[3].z),
                    weapon_shot::rotationOf(port), velocity, spin, row->mCartDecayOrg, 0);
}

// ---- Shots

void uWeapon::fire(cItem* entry, const ZeVector3& origin, const ZeVector3& target) {}

s32 uWeapon::fireFromPawn(const ZeVector3& origin, const ZeVector3& target, s32 result, s32 argument) {
  return result;
}

void uWeapon::onShot() {
  using namespace weapon_shot;
  if (sNoxEffect* effects = sNoxEffect::get()) {
    effects->spawnCommonEffectSet5(this);
    if (mMuzzleEffect != 0) effects->endOwnerEffect(mMuzzleEffect);
    mMuzzleEffect = effects->spawnCommonEffectSet8(this);
  }
  uPlayer* player = getHolderPlayer();
  const sParameter::ITEM_INFO_STRUCT* info = getItemInfo();
  if (info && info->mItemReadyX == kFirearmSound) {
    if (player)
      playSeEx(entryByView(player, kShotByView), this, -1);
    else if (getHolder())
      playSeAt(getItemId() == kMountedGunId ? kMountedGunShotSe + SeType : kEnemyShotSe, mPos);
  }
  if (mbBulletEmpty && player) playSeEx(entryByView(player, kDryFireByView), this, -1);
  Add = 1;
  const cGameSys* game = sInfoMan::env().mpGameSys;
  aGame* area = aGame::get();
  if (player && area && game && game->mPlayMode == cGameSys::kModeStory)
    area->addPlayerStatistic(player->mPlayerNo, aGame::kPlayerStatShot);
}
