// The enemy guns with shots of their own: the shock gun that keeps its
// shot's result, the hand gun that fans its shots, and the machine gun's
// throw from its holder's point.
#include <cmath>

#include "game/flow/manager/sItem.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWpKindBase.h"
#include "game/view/effect/sNoxEffect.h"

namespace wp_enemy_shot {

// The throw's offset in its frame (rows 0, 1, 2), scaled with the gun.
constexpr f32 kThrowScale = 0.85f;
constexpr f32 kThrowOffset[3] = {-41.87f, -2.32f, 9.25f};
constexpr s32 kThrowSe = 0;

ZeVector3 unitOr(const ZeVector3& v, const ZeVector3& fallback) {
  const f32 length = v.length();
  return length > 1.0e-6f && std::isfinite(length) ? v * (1.0f / length) : fallback;
}

// The first helper axis that is not parallel to row 0: the gun's Z, then +Y, then +X.
ZeVector3 sideOf(const ZeVector3& row0, const ZeVector3& z) {
  const ZeVector3 helpers[3] = {z, ZeVector3(0, 1, 0), ZeVector3(1, 0, 0)};
  for (const ZeVector3& h : helpers) {
    const ZeVector3 side = row0.cross(h);
    if (side.length() > 1.0e-4f) return side * (1.0f / side.length());
  }
  return ZeVector3(0, 0, 1);
}

}  // namespace wp_enemy_shot

s32 uWpShotKeeper::fireFromPawn(const ZeVector3& origin, const ZeVector3& target, s32 result, s32 argument) {
  mShotResult = uWeapon::fireFromPawn(origin, target, mShotResult, argument);
  setPartDisp(false, kHiddenPart);
  return mShotResult;
}

void uWpSpreadShooter::useAtPointAimed(const ZeVector3& origin, const ZeVector3&, const ZeVector3& target, f32, f32) {
  const ZeVector3 d = target - origin;
  const u32 spread = mShotCount % kSpreadTurns + (d.length() >= kLongRange ? kSpreadTurns : 0);
  ++mShotCount;
  fireFromPawn(origin, target, 0, s32(spread));
}

s32 uWpThrower::fireFromPawn(const ZeVector3& point, const ZeVector3& vec, s32 result, s32 param) {
  using namespace wp_enemy_shot;
  uCoord* parent = getParent();
  const uPawn* holder = parent ? parent->castTo<uPawn>() : nullptr;
  if (!holder) return result;
  if (mpThrowFamily && holder->isClassOrKind(mpThrowFamily)) return uWeapon::fireFromPawn(point, vec, result, param);
  if (sNoxEffect* effects = sNoxEffect::get()) effects->spawnCommonEffectSet5(this);
  updateWorldMatrix();
  ZeVector3 at;
  copyPos(&at);
  playSeAt(kThrowSe, at);
  sItem* items = sItem::get();
  uItem* made = items ? items->createById(uItem::kKindItem, kShotId, 0, 0) : nullptr;
  uWpShell* shell = made ? made->castTo<uWpShell>() : nullptr;
  if (!shell) return result;
  // A zero direction takes +X as its row 0; a side axis parallel to it takes
  // the next helper, so the frame never holds a NaN.
  const ZeVector3 row0 = unitOr(vec * -1.0f, ZeVector3(1, 0, 0));
  const ZeVector3 z = unitOr(ZeVector3(mWorldMat.m[2].x, mWorldMat.m[2].y, mWorldMat.m[2].z), ZeVector3(0, 0, 1));
  const ZeVector3 row1 = sideOf(row0, z);
  const ZeVector3 row2 = unitOr(row0.cross(row1), ZeVector3(0, 1, 0));
  const ZeVector3 offset = (row0 * kThrowOffset[0] + row1 * kThrowOffset[1] + row2 * kThrowOffset[2]) * kThrowScale;
  shell->setPosChecked(point + vec + offset);
  ZeMatrix frame;
  cSub::matrixFromAxes(frame, row0, row1, row2);
  uModel::Joint joint;
  joint.setLocalMat(frame);
  shell->setQuatChecked(joint.mQuat);
  uWpShell::releaseShot(this, shell);
  shell->mAtkParamNo[uWpShell::kNodeFlightA] = kShotAttackBase + (param & 0xFFFF);
  return result;
}
