// How a projectile leaves its weapon: the muzzle launch with its mouse aim
// and blocked-muzzle test, the hand release on joint 101 with its spread
// turns, the release along the aim, and the announcement to the peer.
#include <cmath>

#include "game/flow/manager/sItem.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWp.h"
#include "game/pawn/weapon/uWpShell.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/pad/sNoxPad.h"

namespace wp_shell_launch {

constexpr f32 kDegree = 0.017453292f;
constexpr f32 kAimLimit = 0.34906587f;  // 20 degrees each in pitch and yaw
constexpr f32 kMuzzleReach = 20.0f;     // both ends of the blocked-muzzle test pushed out
constexpr f32 kOpposite = -0.999f;
constexpr f32 kAimLength = 100.0f;
const ZeVector3 kNose{-1.0f, 0, 0};
constexpr u32 kStageKind = 2;

// Spread turns by index 1-13: yaw and roll in degrees.
constexpr f32 kSpread[14][2] = {{0, 0},       {0, 1.0f},     {0, -1.0f},    {0.6f, 0.6f},  {0.6f, -0.6f},
                                {-0.6f, 0.6f}, {-0.6f, -0.6f}, {0, 0},       {0, 0.33f},    {0, -0.33f},
                                {0.2f, 0.2f},  {0.2f, -0.2f},  {-0.2f, 0.2f}, {-0.2f, -0.2f}};

// The muzzle yaw code of a weapon row: 1 a quarter turn one way, 2 the
// other, anything else none (degrees).
f32 yawCodeDegrees(u32 code) { return code == 1 ? 90.0f : code == 2 ? -90.0f : 0.0f; }

const sParameter::WEAPON_INFO_STRUCT* rowFor(const uWeapon* weapon, const cItem* item) {
  const u32 id = item ? item->Id : weapon->getItemId();
  return id >= 0x100 && id <= 0x1FF ? sParameter::findWeaponInfo(id) : nullptr;
}

ZeMatrix rotationOnly(ZeMatrix m) {
  m.m[3] = ZeVector4(0, 0, 0, 1);
  return m;
}

ZeVector3 translationOf(const ZeMatrix& m) { return ZeVector3(m.m[3].x, m.m[3].y, m.m[3].z); }

bool isFinite(const ZeVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Normalised, or the fallback for a zero or broken vector.
ZeVector3 normalOr(const ZeVector3& v, const ZeVector3& fallback) {
  const f32 length = v.length();
  if (!(length > 1.0e-6f) || !isFinite(v)) return fallback;
  return v * (1.0f / length);
}

// The quaternion of a rotation matrix's rows, by the joints' own conversion
// (largest diagonal when the trace is not positive).
ZeQuaternion quatOf(const ZeMatrix& m) {
  uModel::Joint joint;
  joint.setLocalMat(rotationOnly(m));
  return joint.mQuat;
}

// The shortest turn of the nose onto a unit direction; the half turn about an
// axis across the nose when they are opposite.
ZeQuaternion turnNoseOnto(const ZeVector3& dir) {
  const f32 d = kNose.dot(dir);
  if (d < kOpposite) {
    const ZeVector3 helper = std::fabs(kNose.x) < 0.01f ? ZeVector3(1, 0, 0) : ZeVector3(0, 1, 0);
    const ZeVector3 axis = normalOr(kNose.cross(helper), ZeVector3(0, 0, 1));
    return ZeQuaternion{axis.x, axis.y, axis.z, 0.0f};
  }
  const ZeVector3 c = kNose.cross(dir);
  ZeQuaternion q{c.x, c.y, c.z, 1.0f + d};
  const f32 n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  q = ZeQuaternion{q.x / n, q.y / n, q.z / n, q.w / n};
  return q;
}

ZeVector3 directionOf(f32 pitch, f32 yaw) {
  return ZeVector3(std::cos(pitch) * std::sin(yaw), std::sin(pitch), std::cos(pitch) * std::cos(yaw));
}

// Turns the muzzle direction toward the aim point, at most the limit in
// pitch and in yaw, each clamped on its own.
ZeVector3 aimToward(const ZeVector3& dir, const ZeVector3& from, const ZeVector3& aim) {
  const ZeVector3 toAim = aim - from;
  if (!(toAim.length() > 1.0e-6f)) return dir;
  const f32 pitch = cSub::pitchOfVector(dir), yaw = cSub::yawOfVector(dir);
  const f32 dp = std::clamp(cSub::wrapAngle(cSub::pitchOfVector(toAim) - pitch), -kAimLimit, kAimLimit);
  const f32 dy = std::clamp(cSub::wrapAngle(cSub::yawOfVector(toAim) - yaw), -kAimLimit, kAimLimit);
  return directionOf(pitch + dp, yaw + dy);
}

// Tests the segment against the stage for the projectile's muzzle; the hit point on a hit.
bool hitsStage(const ZeVector3& from, const ZeVector3& to, ZeVector3* point) {
  sNoxCollision* stage = sNoxCollision::get();
  if (!stage) return false;
  ZePlane plane;
  sNoxCollision::HitPolygon polygon;
  return stage->checkLine(ZeSegment(from, to), point, &plane, &polygon, kStageKind, uWpShell::kMaskWallWide, 0) != 0;
}


void detonate(uWeapon* shell) {
  if (uWpShell* projectile = shell->castTo<uWpShell>()) projectile->setDetonate(1);
}

}  // namespace wp_shell_launch

void uWpShell::releaseShot(uWeapon* weapon, uWeapon* shell) {
  shell->setParent(nullptr, -1);
  shell->setDrawEnable(false);
  shell->setFix(false);
  shell->setParentWork(weapon);
}

ZeVector3 uWeapon::aimWithinLimit(const ZeVector3& dir, const ZeVector3& from, const ZeVector3& aim) {
  return wp_shell_launch::aimToward(dir, from, aim);
}

// ---- Muzzle launch

void uWeapon::launchShell(uWeapon* weapon, uWeapon* shell, const cItem* item, u8 aim) {
  using namespace wp_shell_launch;
  if (!weapon || !shell || !item) return;
  const sParameter::WEAPON_INFO_STRUCT* row = rowFor(weapon, item);
  if (!row || !weapon->getJoint(uWpShell::kJointMuzzle) || !weapon->getJoint(uWpShell::kJointTip)) return;
  weapon->updateWorldMatrix();
  const ZeMatrix muzzle = weapon->getJointMatrix(uWpShell::kJointMuzzle);
  const ZeMatrix turn = ZeMatrix::rotationY(yawCodeDegrees(row->mLaserDir) * kDegree) * rotationOnly(muzzle);
  ZeVector3 dir = normalOr(turn.transformVector(kNose), kNose);
  ZeVector3 position = translationOf(muzzle);
  if (aim) {
    const uPlayer* player = weapon->getHolderPlayer();
    const sNoxPad* pad = sNoxPad::get();
    if (player && pad && pad->getInputKind() == 0) dir = aimToward(dir, position, player->mShotTarget);
  }
  const ZeVector3 tip = translationOf(weapon->getJointMatrix(uWpShell::kJointTip));
  const ZeVector3 across = normalOr(tip - position, kNose);
  ZeVector3 wall;
  if (hitsStage(tip + across * kMuzzleReach, position - across * kMuzzleReach, &wall)) {
    position = wall;
    detonate(shell);
  }
  shell->setPosChecked(position);
  shell->setQuatChecked(turnNoseOnto(dir));
  uWpShell::releaseShot(weapon, shell);
  shell->mPendingHit = weapon->mPendingHit;  // the attack serial word moves with the shot
  weapon->mPendingHit = 0;
  shell->bindHitNode();
}

// ---- Hand release

void uWeapon::placeShell(uWeapon* weapon, uWeapon* shell, const cItem* item, s32 spread) {
  using namespace wp_shell_launch;
  if (!weapon || !shell) return;
  const sParameter::WEAPON_INFO_STRUCT* row = rowFor(weapon, item);
  if (!row || !weapon->getJoint(uWpShell::kJointRelease)) return;
  weapon->updateWorldMatrix();
  const ZeMatrix joint = weapon->getJointMatrix(uWpShell::kJointRelease);
  ZeMatrix rows = rotationOnly(joint);
  for (int r = 0; r < 3; ++r) {
    const ZeVector3 axis =
        normalOr(ZeVector3(rows.m[r].x, rows.m[r].y, rows.m[r].z), ZeVector3(r == 0 ? 1.0f : 0, r == 1 ? 1.0f : 0, r == 2 ? 1.0f : 0));
    rows.m[r] = ZeVector4(axis.x, axis.y, axis.z, 0);
  }
  ZeVector3 angles(0, yawCodeDegrees(row->mLaserDir) * kDegree, 0);
  // A spread index replaces the yaw-code turn (index 7 is a spread of none).
  if (spread >= 1 && spread <= 13) angles = ZeVector3(0, kSpread[spread][0] * kDegree, kSpread[spread][1] * kDegree);
  ZeMatrix turn;
  ZeMatrix::makeEulerRotation(turn, angles, ZeVector3(0, 0, 0));
  shell->setPosChecked(translationOf(joint));
  shell->setQuatChecked(quatOf(turn * rows));
  uWpShell::releaseShot(weapon, shell);
}

void uWeapon::placeShellAlongAim(uWeapon* weapon, uWeapon* shell, const cItem* item) {
  using namespace wp_shell_launch;
  if (!weapon || !shell) return;
  const sParameter::WEAPON_INFO_STRUCT* row = rowFor(weapon, item);
  if (!row || !weapon->getJoint(uWpShell::kJointMuzzle)) return;
  weapon->updateWorldMatrix();
  const ZeMatrix muzzle = weapon->getJointMatrix(uWpShell::kJointMuzzle);
  const ZeVector3 a = translationOf(muzzle);
  const ZeVector3 axis = ZeVector3(muzzle.m[0].x, muzzle.m[0].y, muzzle.m[0].z);
  const ZeVector3 b = a - axis * kAimLength;
  const f32 pitch = cSub::pitchTo(a, b), yaw = cSub::yawTo(a, b);
  ZeVector3 position = a;
  if (weapon->getItemId() == 0x15D && weapon->getJoint(uWpShell::kJointTip)) {
    const ZeVector3 tip = translationOf(weapon->getJointMatrix(uWpShell::kJointTip));
    ZeVector3 wall;
    if (hitsStage(tip, a, &wall)) {
      position = tip + normalOr(tip - a, kNose) * kMuzzleReach;
      detonate(shell);
    }
  }
  shell->setPosChecked(position);
  shell->setAngle(ZeVector3(0, yaw + (yawCodeDegrees(row->mLaserDir) + 90.0f) * kDegree, pitch));
  shell->updateLocalMatrix();
  shell->updateWorldMatrix();
  uWpShell::releaseShot(weapon, shell);
}

// ---- Announcement to the peer

namespace wp_shell_launch {

void registerNet(uWeapon* weapon, uWeapon* shell, bool charge) {
  if (!weapon || !shell) return;
  uWork* root = weapon->getRootWork();
  uPlayer* player = root ? root->castTo<uPlayer>() : nullptr;
  if (!player) return;
  // The peer's own projectile stands for one its player fired: the peer
  // sends the one it made.
  if (player->isNetworkControlled()) {
    shell->kill();
    return;
  }
  sItem* items = sItem::get();
  sNoxNetwork* network = sNoxNetwork::get();
  const u8 member = network && network->isSessionUp() ? network->getOwnMember() : 0;
  const s32 base = s32(u32(member) << 8);
  const u16 id = items ? items->entryWorkId(shell, 0, base) : 0;
  if (id == 0 || !network) return;
  // The slot of the weapon that fired: the entry that holds it.
  s32 equipSlot = cItemManager::kSelectEquip1;
  for (s32 slot = 0; slot < cItemManager::kSlotAny; ++slot)
    if (const cItem* e = player->mItemManager.getSlot(slot); e && e->mpUnit.get() == weapon) equipSlot = slot;
  // A charge goes with what it sticks to; a shell with its flight.
  if (uWp3f* placed = charge ? shell->castTo<uWp3f>() : nullptr)
    network->sendPlayerCharge(player, placed, equipSlot, placed->mpFollow.get());
  else if (uWpShell* launched = shell->castTo<uWpShell>())
    network->sendPlayerShell(player, launched, equipSlot);
}

}  // namespace wp_shell_launch

void uWeapon::registerShellNet(uWeapon* weapon, uWeapon* shell) {
  wp_shell_launch::registerNet(weapon, shell, false);
}

void uWeapon::registerShellNetAlt(uWeapon* weapon, uWeapon* shell) {
  wp_shell_launch::registerNet(weapon, shell, true);
}
