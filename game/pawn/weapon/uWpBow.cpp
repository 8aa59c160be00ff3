// The bow kind's record and its creak.
#include "game/pawn/weapon/uWpBow.h"

#include <cmath>

#include "game/flow/manager/sItem.h"
#include "game/view/sound/sNoxSound.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWp.h"
#include "game/view/pad/sNoxPad.h"

namespace wp_bow {

constexpr f32 kHalfPi = 1.5707964f;
constexpr f32 kOpposite = -0.999f;
// The arrow sounds: loosed, by view; with the last arrow gone, the dry
// string; an enemy's loosing.
constexpr s32 kSeLoose[3] = {1, 3, 51};
constexpr s32 kSeLastArrow[3] = {27, 29, 28};
constexpr s32 kSeEnemyLoose = 1;
constexpr u32 kFirearmSound = 1;  // the ready kind whose shots sound

ZeVector3 rowOf(const ZeMatrix& m, int r) { return ZeVector3(m.m[r].x, m.m[r].y, m.m[r].z); }

ZeVector3 unitOr(const ZeVector3& v, const ZeVector3& fallback) {
  const f32 length = v.length();
  return length > 1.0e-6f ? v * (1.0f / length) : fallback;
}

// The rotation about `axis` (a unit vector) by the angle of cosine c and
// sine s, for row vectors.
ZeMatrix axisRotation(const ZeVector3& axis, f32 c, f32 s) {
  const f32 t = 1.0f - c;
  const f32 x = axis.x, y = axis.y, z = axis.z;
  ZeMatrix m;
  m.m[0] = ZeVector4(t * x * x + c, t * x * y + s * z, t * x * z - s * y, 0);
  m.m[1] = ZeVector4(t * x * y - s * z, t * y * y + c, t * y * z + s * x, 0);
  m.m[2] = ZeVector4(t * x * z + s * y, t * y * z - s * x, t * z * z + c, 0);
  m.m[3] = ZeVector4(0, 0, 0, 1);
  return m;
}

// The shortest turn taking unit vector `from` onto unit vector `to`; for
// opposite ones a half turn about an axis across `from` (from +X, or +Y
// when +X lies along it).
ZeMatrix shortestTurn(const ZeVector3& from, const ZeVector3& to) {
  const f32 d = from.dot(to);
  if (d < kOpposite) {
    ZeVector3 axis = from.cross(ZeVector3(1, 0, 0));
    if (axis.length() < 1.0e-3f) axis = from.cross(ZeVector3(0, 1, 0));
    return axisRotation(unitOr(axis, ZeVector3(0, 1, 0)), -1.0f, 0.0f);
  }
  const ZeVector3 c = from.cross(to);
  const f32 s = c.length();
  if (s < 1.0e-7f) return ZeMatrix::identity();
  return axisRotation(c * (1.0f / s), d, s);
}

}  // namespace wp_bow

ZE_DTI_DEFINE_NOINSTANCE(uWpBow, uWeapon, ZeDTI::kAbstract, 0)

void uWpBow::moveActive() {
  uWeapon::moveActive();
  uPlayer* player = getHolderPlayer();
  if (!player) return;
  const u32 motion = player->mMotion[0].mMotionNo;
  if (motion == mHolderMotion || motion == kMotionDrawHeld) return;
  if (sNoxSound* sound = sNoxSound::get()) sound->playSe(mSoundResource.get(), kSeCreak, player);
  mHolderMotion = motion;
}

uWeapon* uWpBow::fireArrow(cItem* entry) {
  using namespace wp_bow;
  // The entry is checked before the arrow is made: no arrow is left behind.
  if (!entry || !entry->isWeapon()) return nullptr;
  sItem* items = sItem::get();
  uItem* made = items ? items->createById(uItem::kKindItem, mArrowId, 0, 0) : nullptr;
  uWeapon* arrow = made ? made->castTo<uWeapon>() : nullptr;
  if (!arrow) return nullptr;
  updateWorldMatrix();
  const ZeMatrix joint = getJointMatrix(kJointArrow);
  const ZeVector3 at(joint.m[3].x, joint.m[3].y, joint.m[3].z);
  ZeMatrix flight;
  ZeMatrix rotation = joint;
  rotation.m[3] = ZeVector4(0, 0, 0, 1);
  {
    ZeMatrix turn;
    cSub::matrixFromPosAngles(turn, ZeVector3(0, 0, 0), ZeVector3(0, -kHalfPi, 0));
    flight = turn * rotation;
  }
  uPlayer* player = getHolderPlayer();
  const sNoxPad* pad = sNoxPad::get();
  if (player && pad && pad->getInputKind() == sNoxPad::kInputKeyboardMouse) {
    const ZeVector3 dir = unitOr(rowOf(flight, 2), ZeVector3(0, 0, 1));
    const ZeVector3 aimed = unitOr(aimWithinLimit(dir, at, player->mShotTarget), dir);
    flight = flight * shortestTurn(dir, aimed);
  }
  arrow->setPosChecked(at - rowOf(joint, 0) * kArrowBack);
  arrow->setQuatChecked(rotationOf(flight));
  uWpShell::releaseShot(this, arrow);
  arrow->mPendingHit = mPendingHit;
  mPendingHit = 0;
  arrow->bindHitNode();
  registerShellNet(this, arrow);

  // The shot's own sounds (onShot) are these same choices for a firearm
  // row: a bow of such a row leaves them to it rather than sound twice.
  const sParameter::ITEM_INFO_STRUCT* info = getItemInfo();
  if (!info || info->mItemReadyX != kFirearmSound) {
    if (player) {
      playSeEx(getSeByView(player, kSeLoose), this, -1);
      if (mbBulletEmpty) playSeEx(getSeByView(player, kSeLastArrow), this, -1);
    } else if (getHolder()) {
      playSeAt(kSeEnemyLoose, at);
    }
  }
  giveHolderDrift(arrow);
  onShot();
  return arrow;
}

// ---- The bow 0x10F

void uWp0f::registerProperties(ZePropertyList* list) {
  uWpBow::registerProperties(list);
  wp_table::addConstraintProperty(this, list);
}

void uWp0f::aliveStart() {
  uWpBow::aliveStart();
  uPlayer* player = getHolderPlayer();
  if (player && getJoint(kJointString)) {
    mConstraint.bind(this, kJointString);
    mConstraint.mConstraint.mpModel = player;
    mConstraint.mConstraint.mJointNo = kJointPlayerString;
  }
  updateWorldMatrix();
}

void uWp0f::moveActive() {
  uWpBow::moveActive();
  const uPlayer* player = getHolderPlayer();
  if (!player || getParent() != player || mParentNo != getHolderHandJoint(player)) return;
  const bool shown = !player->isInDangerState() ||
                     (player->mActionNo > kDangerActionMin && !(player->mStatus & kDangerStatusBit));
  setPartDisp(shown, kPartArrowA);
  setPartDisp(shown, kPartArrowB);
}
