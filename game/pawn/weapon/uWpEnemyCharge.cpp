// The enemies' charges: the timed charge uWp54's whole step (its start, its
// fuse, a player's strike, the explosion and the blast) and the explosion
// request every machine shares through item message 4.
#include "game/flow/manager/sItem.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/net/cNetRecordItem.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWp.h"
#include "game/view/sNoxCollision.h"
#include "game/view/sNoxEffect.h"

namespace wp_charge {

// Request byte: bit 0 the explosion request, bits 1-3 the triggers.
constexpr u8 kExplode = cNetRecordItemState::kExplodeRequest, kTriggerMask = 0xE, kTriggerFuse = 0x4;
// Record flags that keep a player's blow from setting a charge off.
constexpr u32 kNoStrikeFlags = 0x1000000u | 0x2000000u | 0x800u, kNoStrikeByte2 = 0x200u;
constexpr u32 kValueA = 0xFFFF09FFu;
constexpr u32 kEffectList54 = 84;
constexpr s32 kSeStart = 0, kSeArm = 7, kSeGone = 8, kSeSoft = 22, kSeBlast = 2;
constexpr f32 kProbeUp = 30.0f, kProbeDown = 50.0f;
constexpr u32 kProbeKind = 2, kProbeFilter = 0x3FFFEF00u, kSoftGround = 0x80000u;
constexpr u32 kCommonStruck = 0x10000000u;
constexpr s32 kBlastStruck = 0x1001B, kBlastFuse = 0x1001C;
constexpr u32 kBlastFrame = 2, kEraseFrame = 30;
constexpr f32 kReleaseHeight = 60.0f;

u8 stateOf(const uItem& unit) { return u8(unit.mRno >> 16); }
void setStateOf(uItem& unit, u8 state) { unit.mRno = (unit.mRno & 0xFF00FFFFu) | u32(state) << 16; }

bool isLocalOwner(uItem& unit) {
  sItem* items = sItem::get();
  return !items || items->isLocalOwner(&unit);
}

// A live blow from a shell, or from a player whose blow may set charges off.
bool isPlayerStrike(const uItem& unit, const DmgInfo* record) {
  if (!record || !record->Flag) return false;
  const uCoord* root = cHit::getAttackerRoot(record);
  if (!root || root == &unit) return false;
  if (root->isKindOf(&uWpShell::DTI)) return true;
  return root->isKindOf(&uPlayer::DTI) && !(record->Attribute1 & kNoStrikeFlags) &&
         !(record->Attribute1 & kNoStrikeByte2);
}

// The enemy that held the charge lets it go; the charge is left 60 above it.
void releaseFromEnemy(uWeapon& weapon) {
  uCoord* parent = weapon.getParent();
  uEm10* holder = parent ? parent->castTo<uEm10>() : nullptr;
  if (!holder) return;
  holder->forgetUnit(&weapon);
  weapon.resetWorldTransform();
  ZeVector3 at;
  holder->copyPos(&at);
  at.y += kReleaseHeight;
  if (uItem::isInLimit(at)) {
    weapon.mPos = at;
    weapon.mNetTargetPos = at;
  }
  weapon.setParentWork(nullptr);
}

sNoxEffect::EffectKey keyOf(u32 list, u32 variant) {
  sNoxEffect::EffectKey key;
  key.mWord[0] = 5;
  key.mWord[2] = list;
  key.mWord[3] = variant;
  return key;
}

// Raises the explosion request once, telling the other machines.
void raiseExplosion(uWeapon& weapon) {
  if (weapon.mRequestByte & kExplode) return;
  weapon.mRequestByte |= kExplode;
  if (sNoxNetwork* net = sNoxNetwork::get()) net->sendItemMessage(&weapon, cNetRecordItemState::kTypeExplode, 0);
}

}  // namespace wp_charge

void uWp54::onDamageCheck() {
  if (!wp_charge::isPlayerStrike(*this, mHit.getDmgInfo())) return;
  mbExploded = 1;
  mbStruck = 1;
}

void uWp54::moveActive() {
  using namespace wp_charge;
  uWeapon::moveActive();
  onDamageCheck();
  if (mbStartRequest && !mbStarted) {
    if (sNoxEffect* effects = sNoxEffect::get())
      mEffect = effects->spawnOnUnit(0, keyOf(kEffectList54, 0), this, -1, {0, 0, 0});
    mbEffectOn = 1;
    playSe(kSeStart);
    playSe(kSeArm);
    mTimer = kFuse;
    mbStarted = 1;
  }
  mbStartRequest = 0;
  if (mRequestByte & kTriggerMask) mbExploded = 1;
  if (mbExploded) raiseExplosion(*this);
  switch (stateOf(*this)) {
    case kStateLive: {
      const bool loose = getParent() == nullptr;
      mHit.enableDamageNode(1, loose, 0, ~0u);
      mHit.enableDamageNode(2, !loose, 0, ~0u);
      if (mbStarted && !mbExploded) {
        mTimer -= getItemStep();
        if (mTimer <= 0.0f && isLocalOwner(*this)) mRequestByte |= kTriggerFuse;
      }
      if (!(mRequestByte & kExplode)) break;
      ZeVector3 at;
      copyPos(&at);
      const bool placed = uItem::isInLimit(at);
      if (placed) mPos = at;
      u32 groundAttr = 0;
      bool groundHit = false;
      if (sNoxCollision* stage = placed ? sNoxCollision::get() : nullptr) {
        ZeVector3 point;
        ZePlane plane;
        sNoxCollision::HitPolygon polygon;
        const ZeVector3 from{at.x, at.y + kProbeUp, at.z}, to{at.x, at.y - kProbeDown, at.z};
        groundHit = stage->checkLine(ZeSegment(from, to), &point, &plane, &polygon, kProbeKind, kProbeFilter, 0) != 0;
        groundAttr = polygon.mWord[sNoxCollision::HitPolygon::kAttr0];
      }
      if (sNoxEffect* effects = sNoxEffect::get())
        effects->spawnUnitCommonEffects(this, at, !mbStruck && groundHit ? 0 : kCommonStruck);
      if (mSoundResource.get()) playSe(kSeGone);
      const bool soft = (mContactWord & 0x1) && groundHit && (groundAttr & kSoftGround);
      playSeAt(soft ? kSeSoft : kSeBlast, at);
      releaseFromEnemy(*this);
      dropDown(true, false, u16(getItemId()), 0);
      if (mbEffectOn)
        if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(mEffect);
      mbEffectOn = 0;
      mThrow.mMoveSpd = {0, 0, 0};
      mTimer = 0.0f;
      mHit.enableAllDamageNodes(false, 0, 0);
      mFrame = 0;
      setStateOf(*this, kStateExploded);
      break;
    }
    case kStateExploded:
      if (++mFrame < kBlastFrame) break;
      setDrawEnable(false);
      mHit.enableAttackNode(0, true, kValueA, mbStruck ? kBlastStruck : kBlastFuse);
      setStateOf(*this, kStateBlast);
      break;
    case kStateBlast:
      if (++mFrame >= kEraseFrame) requestErase();
      break;
    default: break;
  }
}
