// The co-op box toward the world around it: damage and the start of its
// break, blows from doors, the enemies' bang and wall test, its navigation
// footprint, its stage-collision box and the camera of a push.
#include <cmath>

#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/sAI.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/cOmPieceBuild.h"
#include "game/object/uOmCoopBox.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/view/camera/uCameraCallback.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/ZeGeomRecords.h"

namespace {

constexpr u32 kNavBlockBit = 0x40000;
constexpr u32 kWallStageKind = 1, kWallStageMask = 0x3fffff00;
constexpr f32 kWallHeight = 150.0f;

// With no network object or no running session the box counts as hosted here, so offline play can
// still decide its own break.
bool boxIsHost() {
  const sNoxNetwork* network = sNoxNetwork::get();
  return !network || !network->isSessionUp() || network->isHost();
}

cAIPathFinding* boxPathFinding() {
  sAI* ai = sAI::get();
  cAIPathFinding* finder = ai ? ai->findPathFinding(nullptr) : nullptr;
  return finder && finder->getNavigationMesh() ? finder : nullptr;
}

}  // namespace

// Returns 0 when the quarter-turn yaw test against the box's angle passes and 1 otherwise;
// buildPieces later reads the stored side to pick the throw direction.
u32 uOmCoopBox::sideOfHit(const ZeVector3& from) const {
  return cSub::isYawInRange(from, mPos, getAngle().y, cSub::kPi * 0.5f) ? 0u : 1u;
}

// Only variant 8 takes hits this way. True means the hit was taken up and a shake or break was
// requested.
bool uOmCoopBox::onDamage() {
  if (getBoxVariant() != 8) return false;
  DmgInfo* record = mHit.getDmgInfo();
  if (!record || !record->Flag) return false;
  // A busy box loses no life, but the hit's MutekiTimer is still handed on with 0 points.
  if (mbShaking || mbBroken || mbMoving) {
    damage(0, record->MutekiTimer);
    return false;
  }
  damage(record->DmgPoint, record->MutekiTimer);
  mLastDamage = record->DmgPoint;
  mLastDamageValue = f32(record->mWord[0]);
  uCoord* attacker = cHit::getAttackerRoot(record);
  const bool playerBlow = attacker && attacker->castTo<uPlayer>() && (record->Attribute1 & 0x400) &&
                          (record->Attribute2 & 0x80000);
  const bool weaponBlow = attacker && attacker->castTo<uWeapon>() && (record->Attribute1 & 0x400);
  // Such a blow empties the life whatever its points were; mLastDamage keeps the points of the hit
  // itself.
  if (playerBlow || weaponBlow) setLife(0);
  setHitSide(sideOfHit(record->DmgPos));
  // Only the host starts the break. Elsewhere a box at zero life takes the other branch and just
  // shakes locally.
  if (boxIsHost() && mLife <= 0) {
    requestAction(kActNowBreak);
    mbBroken = 1;
    mbBrokenFlag = 1;
  } else {
    requestAction(kActShake, kNetFlagLocal);
    mbShaking = 1;
  }
  return true;
}

// Unlike onDamage this ignores the variant and drops the blow entirely while the box is busy.
void uOmCoopBox::receiveBlow(const ZeVector3& from, s32 points, f32 invincibility, s32 value) {
  if (mbShaking || mbBroken || mbMoving) return;
  damage(points, invincibility);
  mLastDamage = points;
  mLastDamageValue = f32(value);
  setHitSide(sideOfHit(from));
  if (mLife <= 0) {
    // Off the host a fatal blow requests nothing, not even a shake, though life, last damage and
    // hit side are already updated.
    if (!boxIsHost()) return;
    requestAction(kActDownBreak);
    mbBroken = 1;
    mbBrokenFlag = 1;
    return;
  }
  requestAction(kActShake);
  mbShaking = 1;
}

// Accepted only from the wait action. The first side zone holding the enemy wins, and its index
// becomes the hit side.
bool uOmCoopBox::requestBang(uEnemy* enemy) {
  if (!enemy || mActionNo != kActWait) return false;
  for (u32 i = 0; i < kSideNum; ++i) {
    cAreaHit* zone = mSideZone[0][i];
    if (!zone || !zone->isUnitInside(enemy)) continue;
    setHitSide(i);
    requestAction(kActBang, 0, enemy);
    return true;
  }
  return false;
}

bool uOmCoopBox::takeByEnemy(cUnit* enemy) {
  uEnemy* em = enemy ? enemy->castTo<uEnemy>() : nullptr;
  return em && requestBang(em);
}

// Per box: a table shared by all boxes would test a second box's walls at
// the first box's sizes.
uOmCoopBox::WallSegment uOmCoopBox::getWallSegment(s32 i) const {
  // Takes i from 0 to 5: 0-2 lie on the -z face, 3-5 on the +z face, each at the left edge, middle
  // and right edge. With half sizes x = 60 and z = 100, i = 5 gives x = 60 and a line from z = 95,
  // just inside the box, to z = 120 outside it.
  const f32 a = mHalfSize.x, b = mHalfSize.z;
  const f32 x = f32(i % 3 - 1) * a;
  if (i < 3) return {{x, kWallHeight, 5.0f - b}, {x, kWallHeight, -b - 20.0f}};
  return {{x, kWallHeight, b - 5.0f}, {x, kWallHeight, b + 20.0f}};
}

bool uOmCoopBox::isWallBehind() {
  sNoxCollision* stage = sNoxCollision::get();
  if (!stage) return false;
  s32 hits[2] = {};
  for (s32 i = 0; i < 6; ++i) {
    const WallSegment segment = getWallSegment(i);
    ZeVector3 from, to;
    cSub::transformPointByMatrix(from, segment.mFrom, mWorldMat);
    cSub::transformPointByMatrix(to, segment.mTo, mWorldMat);
    ZeVector3 point;
    ZePlane plane;
    if (stage->checkLine(ZeSegment(from, to), &point, &plane, nullptr, kWallStageKind, kWallStageMask, 0))
      ++hits[i / 3];
  }
  // Only a partly covered face counts: hits of {3, 0} give false, {2, 0} give true. A face met by
  // all three lines does not.
  for (s32 face = 0; face < 2; ++face)
    if (hits[face] == 1 || hits[face] == 2) return true;
  return false;
}

// False means no navigation mesh was available and nothing changed, so the call can be repeated; a
// box without mbNavBlock reports true at once.
bool uOmCoopBox::setNavBlock(bool on) {
  if (!mbNavBlock) return true;
  cAIPathFinding* finder = boxPathFinding();
  if (!finder) return false;
  // The old footprint is cleared first, through the stored mNavBox, because the box may have moved
  // since and its present extent would miss the cells marked earlier.
  if (mbNavApplied) {
    finder->setAttrInObb(mNavBox, 0, kNavBlockBit, false, nullptr);
    mbNavApplied = 0;
  }
  if (on) {
    // The box's own extent stands for its push-out box.
    ZeMatrix m;
    // With mHalfSize.y = 80 the centre is raised by 40 and the y extent is 40.
    cSub::matrixFromPosAngles(m, mPos + ZeVector3(0, mHalfSize.y * 0.5f, 0), getAngle());
    mNavBox = ZeOBB(ZeVector3(mHalfSize.x, mHalfSize.y * 0.5f, mHalfSize.z), m);
    finder->setAttrInObb(mNavBox, 0, kNavBlockBit, true, nullptr);
    mbNavApplied = 1;
  }
  return true;
}

s32 uOmCoopBox::selectCameraView() {
  mbCameraCut = 1;
  switch (getBoxVariant()) {
    case 7: return 2;
    case 8: return mPushDir == 3 ? 1 : 0;
    default: return 0;
  }
}

bool uOmCoopBox::cameraCallback(s32 view, CameraView* out) {
  struct Row {
    ZeVector3 mEye, mTarget;
    f32 mFov;
  };
  static const Row kViews[4] = {
      {{150, 120, 150}, {50, 120, 0}, 45.0f},
      {{-150, 120, 150}, {-50, 120, 0}, 45.0f},
      {{-300, 150, -80}, {200, 50, -350}, 60.0f},
      {{0, 200, -300}, {0, 100, 0}, 45.0f},
  };
  if (!out) return false;
  // A view outside 0-3 falls back to row 0. Rows are in the box's local space, so the camera
  // follows the box as it moves and turns.
  const Row& row = kViews[view >= 0 && view < 4 ? view : 0];
  cSub::transformPointByMatrix(out->mEye, row.mEye, mWorldMat);
  cSub::transformPointByMatrix(out->mTarget, row.mTarget, mWorldMat);
  out->mFov = row.mFov;
  out->mWord[0] = out->mWord[1] = 0.0f;
  out->mbCut = mbCameraCut;
  // The cut is used up by one request; selectCameraView arms it again.
  mbCameraCut = 0;
  return false;
}

namespace {
constexpr u32 kPushCameraPriority = 8;

s32 onPushCameraRequest(void* data, uCameraCallback::Request* request) {
  // The controller holds a bare pointer to the box, so the entry must be removed before the box
  // goes away.
  auto* box = static_cast<uOmCoopBox*>(data);
  uOmCoopBox::CameraView view;
  box->cameraCallback(box->mCameraView, &view);
  request->mEye = view.mEye;
  request->mTarget = view.mTarget;
  request->mFov = view.mFov;
  // The first request enters the view at once (a cut); later ones follow it.
  request->mbBlend = view.mbCut;
  request->mBlendSec = 0.0f;
  return 0;
}
}  // namespace

void uOmCoopBox::addPushCamera(uPlayer* player) {
  uCameraCtrl* camera = player ? player->getCameraCtrl() : nullptr;
  if (!camera) return;
  // A leftover entry lives on its own pusher's controller, not this one's.
  if (mCameraEntry) removePushCamera(mCameraPlayer.get() ? mCameraPlayer.get()->castTo<uPlayer>() : nullptr);
  // If the former pusher no longer exists, removePushCamera returns early and leaves the old entry
  // number, which is dropped here.
  mCameraEntry = 0;
  // Chosen before registering, so the first request already finds its view and the armed cut.
  mCameraView = selectCameraView();
  mCameraEntry = camera->addCallback(&onPushCameraRequest, this, kPushCameraPriority);
  mCameraPlayer = mCameraEntry ? player : nullptr;
}

void uOmCoopBox::removePushCamera(uPlayer* player) {
  cUnit* holder = mCameraPlayer.get();
  // Only the player who holds the camera can release it; a call for anyone else changes nothing.
  if (!player || holder != player) return;
  if (uCameraCtrl* camera = player->getCameraCtrl(); camera && mCameraEntry) camera->removeCallback(mCameraEntry);
  mCameraEntry = 0;
  mCameraPlayer = nullptr;
}

bool uOmCoopBox::buildPieces(bool down) {
  if (mbHavokBody && mBrokenModel.get())
    if (rModel* broken = mBrokenModel.get()->castTo<rModel>()) ompieces::swapModel(*this, broken, true);
  // On failure mbPiecesBuilt stays unset, but a model swap made above remains.
  if (!ompieces::rebuild(mBodySet, this, true)) return false;
  mbPiecesBuilt = 1;
  if (down) {
    ZeVector3 axis;
    cSub::transformPoint(axis, ZeVector3(0, 0, 1), ZeVector3(0, 0, 0), getAngle());
    // At zero angles, side 0 sends the pieces along (0, 0, -1) and side 1 along (0, 0, 1).
    if (getHitSide() == 0) axis = axis * -1.0f;
    ompieces::pushAlong(mBodySet, axis, 3.0f);
    playSeAt(kSeBreak, mPos);
  } else {
    // Here the hit side plays no part: the pieces spread from mPos, with the box's own up axis
    // passed along so a tilted box is respected.
    ZeVector3 up;
    cSub::transformPoint(up, ZeVector3(0, 1, 0), ZeVector3(0, 0, 0), getAngle());
    ompieces::pushApart(mBodySet, mPos, 3.0f, up);
  }
  return true;
}
