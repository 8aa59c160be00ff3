// The play camera controller's corrections after its pose is worked out:
// wall avoidance (stage collision, placed objects and enemies between the
// player and the eye), the water margin, and the see-through fading of the
// player when the eye comes too close to it.
#include <cfloat>
#include <cmath>

#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/object/uOmDoor.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/flow/param/sParameter.h"
#include "game/object/uObjModel.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/cCameraMath.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomAABB.h"
#include "geometry/ZeGeomCapsule.h"
#include "geometry/ZeGeomOBB.h"
#include "geometry/ZeGeomSphere.h"
#include "geometry/collision/sCollisionQuery.h"

uCameraCtrl::AdjustTuning uCameraCtrl::sAdjust;
u32 uCameraCtrl::sAdjustAttrMask = 0x80006000u;

namespace {
constexpr f32 kTinyMove = 0.01f;
constexpr f32 kStartOut = 1.1f;       // the start sphere sits this many radii out from the anchor
constexpr f32 kAimAhead = 500.0f;     // the own camera's aim target along the old view
constexpr f32 kTurnedAway = 0.3f;     // dot below which a pushed view looks away from the anchor
constexpr f32 kTargetNear = 30.0f;    // horizontal distance at which the target is too near the eye
constexpr u32 kObjectLine = sObjModel::kMoveLine;
constexpr u32 kEnemyLine = 9;
constexpr u32 kPlayerLine = sPlayer::kPlayerMoveLine;
constexpr u32 kDoorOpenFirst = 1, kDoorOpenLast = 2;

ZeVector3 horizontal(const ZeVector3& v) { return {v.x, 0.0f, v.z}; }

// The sphere swept by m against one push-out shape (sphere, capsule, box,
// oriented box): true with the distance travelled to the contact. A zero m
// tests the overlap at the start.
bool sweepShape(const ZeSphere& sphere, const cNoxTree::Node& node, const ZeVector3& m, f32* travel) {
  const ZeGeometry* shape = node.getShape(0);
  if (!shape) return false;
  ZeContact a, b;
  switch (node.mShape) {
    case cNoxTree::kShapeSphere:
      if (shape->mType != ZeGeometry::kKindSphere) return false;
      return ZeGeom::sweepSphereSphere(sphere, static_cast<const ZeGeomSphere*>(shape)->mSphere, m, travel, &a, &b);
    case cNoxTree::kShapeCapsule:
      if (shape->mType != ZeGeometry::kKindCapsule) return false;
      return ZeGeom::sweepSphereCapsule(sphere, static_cast<const ZeGeomCapsule*>(shape)->mCapsule, m, travel, &a, &b);
    case cNoxTree::kShapeBox:
      if (shape->mType != ZeGeometry::kKindAABB) return false;
      return ZeGeom::sweepSphereAABB(sphere, static_cast<const ZeGeomAABB*>(shape)->mAABB, m, travel, &a, &b);
    case cNoxTree::kShapeOrientedBox:
      if (shape->mType != ZeGeometry::kKindOBB) return false;
      return ZeGeom::sweepSphereOBB(sphere, static_cast<const ZeGeomOBB*>(shape)->mOBB, m, travel, &a, &b);
    default:
      return false;
  }
}
bool overlaps(const ZeSphere& sphere, const cNoxTree::Node& node) {
  f32 travel = 0.0f;
  return sweepShape(sphere, node, ZeVector3(0, 0, 0), &travel);
}

// A pawn whose push-out shapes the camera keeps out of: active, moving and
// its push-out set not switched off.
bool pushesCamera(const uPawn& pawn) {
  return pawn.getState() == cUnit::kStateActive && (pawn.mFlags & cUnit::kFlagMove) && !pawn.mObjAdj.mbSleep;
}

// The stage sweep of a sphere from start towards end; end takes the
// sphere's position at the contact. False (end kept) without a contact.
bool sweepStage(const ZeVector3& start, ZeVector3& end, f32 radius) {
  sNoxCollision* stage = sNoxCollision::get();
  if (!stage || (end - start).lengthSq() < kTinyMove * kTinyMove) return false;
  sCollision::QueryInfo info = sCollision::QueryInfo::kDefault;
  info.mAttrMask = uCameraCtrl::sAdjustAttrMask;
  ZeVector3 out = end;
  if (!stage->castSphere(out, start, ZeSphere(ZeVector3(0, 0, 0), radius), &info)) return false;
  end = out;
  return true;
}
}  // namespace

// ---- Wall avoidance

void uCameraCtrl::adjustToWalls() {
  const f32 roll = getRollAngle(mCameraPos, mTargetPos, mCameraUp);
  const ZeVector3 eyeOld = mCameraPos, targetOld = mTargetPos;
  uPawn* pawn = getPlayerUnit() ? getPlayerUnit()->castTo<uPawn>() : nullptr;
  if (!mbInitial && mpLive && mpLive->mbAdjust) {
    const uPlayer* player = getPlayer();
    const f32 margin = player && (player->mState & kStateWideMargin) ? kMarginWide : sAdjust.mAdjustScr;
    const bool qfps = isQFPSLive() && pawn;
    const bool own = isOwnerCameraLive() && pawn;
    ZeVector3 playerPos;
    if (pawn) pawn->copyPos(&playerPos);
    ZeVector3 eye = mCameraPos, target = mTargetPos;

    // The anchor: the point the eye keeps in contact with.
    ZeVector3 anchor = target;
    if (qfps) {
      ZeVector3 joint;
      pawn->getJointPos(&joint, kAnchorJoint, 0.0f);
      if (mQFPS.mbReadyMode && !mQFPS.mbLookAtPointOld) {
        s32 kind = kHitGun;
        if (player && (player->mState & kStateKnife))
          kind = kHitKnife;
        else if (mAimParamIndex == 13)
          kind = kHitThrow;
        mHitKind = kind;
        const ZeVector3& ofs = sAdjust.mEscToEar[mbLeftSide ? 1 : 0][kind];
        const ZeMatrix& m = pawn->mWorldMat;
        anchor = joint + ZeVector3(m.m[0].x, m.m[0].y, m.m[0].z) * ofs.x + ZeVector3(m.m[1].x, m.m[1].y, m.m[1].z) * ofs.y +
                 ZeVector3(m.m[2].x, m.m[2].y, m.m[2].z) * ofs.z;
      } else {
        anchor = {playerPos.x, joint.y + sAdjust.mEscToTop, playerPos.z};
      }
    }

    // The wall-face probe.
    ZeVector3 dir;
    if (((qfps && !mQFPS.mbLookAtPointOld) || own) && cameramath::tryNormalize(horizontal(anchor - eye), dir)) {
      u32 kind = 0;
      if (own) {
        const u8 mode = getOwnerCameraMode();
        if (mode == 1) kind = 2;
        if (mode == 2 || mode == 4) kind = 1;
      }
      // A local player in its knife stance while its control type is 1.
      const cGameSys* game = sInfoMan::env().mpGameSys;
      if (player && player->mControlKind == uPlayer::kControlPad && (player->mState & kStateKnifeProbe) && game &&
          game->getControlType(player->mPlayerNo) == 1)
        kind = 1;
      const ZeVector3 planePoint = playerPos + dir * sAdjust.mWallFace[kind];
      const ZeVector3 ray = eye - anchor;
      const f32 denom = ray.dot(dir);
      const f32 t = denom != 0.0f ? (planePoint - anchor).dot(dir) / denom : -1.0f;
      if (t >= 0.0f && t <= 1.0f) {
        const ZeVector3 hit = anchor + ray * t;
        if (own) {
          if ((hit - eye).dot(anchor - eye) > 0.0f && (hit - eye).lengthSq() < (anchor - eye).lengthSq())
            target = anchor = hit;
        } else {
          anchor = hit;
          const bool aiming = mQFPS.mbReadyMode != 0;
          const bool below = hit.y < eye.y;
          const f32 cell = aiming ? (below ? sAdjust.mCellHeightR1 : sAdjust.mCellHeightR0)
                                  : (below ? sAdjust.mCellHeightT1 : sAdjust.mCellHeightT0);
          const f32 top = playerPos.y + cell;
          if ((hit.y - top) * (eye.y - top) < 0.0f) anchor = hit + (eye - hit) * ((top - hit.y) / (eye.y - hit.y));
        }
      }
    }
    if (qfps) {
      const sParameter* params = sParameter::get();
      const f32 limit = (params ? params->mCameraDistance : 100.0f) - margin - kAnchorInset;
      const ZeVector3 away = horizontal(anchor - playerPos);
      const f32 dist = away.length();
      if (dist > limit && dist > 0.0f) {
        const ZeVector3 pulled = away * (std::fmax(limit, 0.0f) / dist);
        anchor = {playerPos.x + pulled.x, anchor.y, playerPos.z + pulled.z};
      }
    }
    const ZeVector3 anchorProbed = anchor;

    // Stage collision: out from the player's axis to the anchor, then from
    // the anchor to the eye.
    const ZeVector3 eyeBeforeStage = eye;
    if (qfps || own) sweepStage(ZeVector3(playerPos.x, anchor.y, playerPos.z), anchor, margin);
    sweepStage(anchor, eye, margin);
    mCameraPos = eye;

    // Placed objects and enemies.
    const bool priority4 = isCallbackPriority4Live();
    if (qfps || priority4) {
      pushFromObjects(anchor, eye, playerPos, qfps || own);
      pushFromEnemies(anchor, eye);
    }

    // The priority-4 follow-ups.
    ZeVector3 viewOld;
    if (own && mQFPS.mbReadyMode) {
      if (cameramath::tryNormalize(targetOld - eyeOld, viewOld)) target = targetOld + viewOld * kAimAhead;
    } else if (priority4 && mbRaise) {
      const f32 pushed = (eye - eyeBeforeStage).length();
      ZeVector3 raised = eye + ZeVector3(0, pushed, 0);
      sweepStage(eye, raised, sAdjust.mAdjustAbv);
      eye = raised;
      ZeVector3 toTarget, toAnchor, toAnchor3;
      const bool turned = cameramath::tryNormalize(horizontal(target - eye), toTarget) &&
                          cameramath::tryNormalize(horizontal(anchorProbed - eyeBeforeStage), toAnchor) &&
                          toTarget.dot(toAnchor) < kTurnedAway;
      if ((turned || horizontal(target - eye).length() < kTargetNear) &&
          cameramath::tryNormalize(anchorProbed - eyeBeforeStage, toAnchor3))
        target = targetOld + toAnchor3 * sAdjust.mAdjustDir;
    }
    mCameraPos = eye;
    mTargetPos = target;
  }
  makeRollUp(mCameraPos, mTargetPos, roll, mCameraUp);
}

void uCameraCtrl::pushFromObjects(ZeVector3& anchor, ZeVector3& eye, const ZeVector3& playerPos, bool flag) {
  sUnit* units = sUnit::get();
  sUnit::MoveLine* line = units ? units->getLine(kObjectLine) : nullptr;
  if (!line) return;
  const f32 r = sAdjust.mAdjustObj;
  const f32 anchorHeight = anchor.y;
  f32 best = FLT_MAX;
  for (cUnit* unit = line->getTop(); unit; unit = unit->mpNext) {
    uObjModel* object = unit->castTo<uObjModel>();
    if (!object || !pushesCamera(*object)) continue;
    if (object->getObjectId() == uObjModel::kGroupDoor) {
      // A door keeps the camera out only while it is shut or swinging.
      const uOmDoor* door = object->castTo<uOmDoor>();
      const u32 state = door ? door->mOpenState : u32(object->mObjState);
      if (state < kDoorOpenFirst || state > kDoorOpenLast) continue;
    }
    const cObjAdj& set = object->mObjAdj;
    for (u32 n = 0; n < set.getUseNum(); ++n) {
      const cObjAdj::Node* node = set.getNode(n);
      if (!node || !node->mEntry) continue;
      ZeVector3 dir;
      if (!cameramath::tryNormalize(eye - anchor, dir) || (eye - anchor).length() < kTinyMove) continue;
      ZeSphere start(anchor + dir * (r * kStartOut), r);
      if (flag && overlaps(start, *node)) {
        anchor = {playerPos.x, anchorHeight, playerPos.z};
        if (!cameramath::tryNormalize(eye - anchor, dir)) continue;
        start = ZeSphere(anchor + dir * (r * kStartOut), r);
      }
      const ZeVector3 m = eye - anchor;
      f32 travel = 0.0f;
      if (!sweepShape(start, *node, m, &travel)) continue;
      ZeVector3 unit3;
      cameramath::tryNormalize(m, unit3);
      const ZeVector3 centre = ZeVector3(start.c.x, start.c.y, start.c.z) + unit3 * travel;
      const f32 d = (centre - anchor).lengthSq();
      if (d < best) {
        best = d;
        eye = centre;
        mCameraPos = eye;
      }
    }
  }
}

void uCameraCtrl::pushFromEnemies(const ZeVector3& anchor, ZeVector3& eye) {
  if (!uEnemy::sCameraPushSwitch) return;
  sUnit* units = sUnit::get();
  sUnit::MoveLine* line = units ? units->getLine(kEnemyLine) : nullptr;
  if (!line) return;
  const f32 r = sAdjust.mAdjustEm;
  for (cUnit* unit = line->getTop(); unit; unit = unit->mpNext) {
    const uEnemy* enemy = unit->castTo<uEnemy>();
    if (!enemy || !enemy->mCameraPush || !pushesCamera(*enemy)) continue;
    const cObjAdj& set = enemy->mObjAdj;
    for (u32 n = 0; n < set.getUseNum(); ++n) {
      const cObjAdj::Node* node = set.getNode(n);
      if (!node || !node->mEntry) continue;
      ZeVector3 dir;
      if ((eye - anchor).length() < kTinyMove || !cameramath::tryNormalize(eye - anchor, dir)) continue;
      const ZeSphere start(anchor + dir * (r * kStartOut), r);
      if (overlaps(start, *node)) continue;
      const ZeVector3 m = eye - anchor;
      f32 travel = 0.0f;
      if (!sweepShape(start, *node, m, &travel)) continue;
      eye = ZeVector3(start.c.x, start.c.y, start.c.z) + dir * travel;
      mCameraPos = eye;
    }
  }
}

// ---- Water

void uCameraCtrl::keepAboveWater() {
  f32 height = 0.0f;
  sPlayer::Port& port = sPlayer::port();
  if (!port.getWaterPlane(&height) || !port.isInWaterArea(mCameraPos)) return;
  const f32 floor = height + sAdjust.mWaterMargin;
  if (mCameraPos.y < floor) mCameraPos.y = floor;
}

// ---- See-through

uCameraCtrl::FadeProfile uCameraCtrl::getFadeProfile() const {
  if (mQFPS.mbLookAtPointOld) return kProfilePrt;
  if (isOwnerCameraLive() && mQFPS.mbReadyMode) return kProfileRfl;
  if (mHitKind == kHitThrow) return kProfileThr;
  return kProfileOrg;
}

bool uCameraCtrl::hitsOwnerShapes(f32 radius) const {
  const uPawn* pawn = getPlayerUnit() ? getPlayerUnit()->castTo<uPawn>() : nullptr;
  if (!pawn) return false;
  const ZeSphere sphere(mCameraPos, radius);
  for (u32 n = 0; n < pawn->mHit.getUsedCount(); ++n) {
    const cHitTree::Node* node = pawn->mHit.getNode(n);
    if (node && node->isDamage() && node->mEntry && overlaps(sphere, *node)) return true;
  }
  return false;
}

namespace {
// The player's weapons that fade with it: item slots 16 and 14.
constexpr s32 kFadeWeaponSlots[2] = {16, cItemManager::kSelectEquip1};
// The live user's progress word that, with the player on a carrier, holds
// the fade off.
constexpr s32 kProgressCarrierHold = 200;

uWeapon* weaponIn(uPlayer& player, s32 slot) { return player.mItemManager.getWeaponUnit(slot); }

// The player's hidden state: the mark its stop query sets while the global
// hide bit keeps it off screen; nothing of it shows to fade.
bool isPlayerHidden(const uPlayer& player) { return player.mbHiddenByStop != 0; }
}  // namespace

void uCameraCtrl::updateSeeThrough() {
  uPlayer* player = getPlayer();
  const AdjustTuning& a = sAdjust;
  const f32 dt = getFrameTime();
  const sNoxCamera* cameras = sNoxCamera::get();
  // Suppressed on a carrier while the live user's progress word is 200.
  const sInfoMan* info = sInfoMan::get();
  const bool held = player && player->getParent() && info &&
                    const_cast<sInfoMan*>(info)->getLiveGameInfo().mProgress.mProgress == kProgressCarrierHold;
  // The views that show another existing player's camera let go of this
  // player's weapons' fade hold.
  const cGameSys* game = sInfoMan::env().mpGameSys;
  const s32 scene = game ? game->getSceneState() : 0;
  const u32 views = scene == 0 ? 1 : (scene == 4 ? 4 : 2);
  for (u32 v = 0; player && cameras && v < views && v < sNoxCamera::kViewNum; ++v) {
    const uCamera* shown = cameras->getViewportCamera(v);
    const uCameraCtrl* other = shown ? const_cast<uCamera*>(shown)->castTo<uCameraCtrl>() : nullptr;
    const cUnit* otherPlayer = other ? other->getPlayerUnit() : nullptr;
    if (!otherPlayer || otherPlayer == player) continue;
    for (s32 slot : kFadeWeaponSlots)
      if (uWeapon* weapon = weaponIn(*player, slot)) weapon->mFadeHoldByte[v] = 0;
  }
  if (!player) return;
  s32 view = -1;
  for (u32 v = 0; cameras && v < sNoxCamera::kViewNum && view < 0; ++v)
    if (cameras->getViewportCamera(v) == this) view = s32(v);
  if (view < 0 || isPlayerHidden(*player)) {
    if (isPlayerHidden(*player)) mSeeThroughTimer[0] = mSeeThroughTimer[1] = 0.0f;
    return;
  }
  const FadeProfile profile = getFadeProfile();

  // The player model: far flag and timer with hysteresis.
  f32& timer = mSeeThroughTimer[0];
  if (mbSeeThrough[0]) {
    if (hitsOwnerShapes(a.mDepthOff[profile])) mbSeeThrough[0] = false;
    timer -= dt;
  } else {
    if (!hitsOwnerShapes(a.mDepthOn[profile])) mbSeeThrough[0] = true;
    timer += dt;
  }
  timer = held ? 0.0f : std::fmin(std::fmax(timer, 0.0f), a.mPlayerOffTimerMax);
  const f32 alpha = 1.0f - (timer / a.mPlayerOffTimerMax) * (1.0f - a.mTrans[profile]);
  if (!player->mbFadeKeepOwn[view]) player->setViewFade(view, alpha);

  // The weapons: the squared distances of joint 0 to the eye.
  ZeVector3 joint;
  player->getJointPos(&joint, 0, 0.0f);
  const ZeVector3 d = mCameraPos - joint;
  const f32 across = d.x * d.x + d.z * d.z, up = d.y * d.y;
  f32& wepTimer = mSeeThroughTimer[1];
  if (mbSeeThrough[1]) {
    if (across <= a.mWepDispDistSqOff && up <= a.mWepDispDistSqOff) mbSeeThrough[1] = false;
    wepTimer -= dt;
  } else {
    if (across >= a.mWepDispDistSqOn || up >= a.mWepDispDistSqOn) mbSeeThrough[1] = true;
    wepTimer += dt;
  }
  wepTimer = held ? 0.0f : std::fmin(std::fmax(wepTimer, 0.0f), a.mWepOffTimerMax);
  const f32 playerFade = player->getViewFade(view);
  for (s32 slot : kFadeWeaponSlots) {
    uWeapon* weapon = weaponIn(*player, slot);
    if (!weapon || weapon->mFadeHoldByte[view] || weapon->mWeaponHoldByte[view]) continue;
    if (slot == kFadeWeaponSlots[0]) {
      weapon->setViewFade(view, std::fmin(1.0f - wepTimer / a.mWepOffTimerMax, playerFade));
      weapon->mCameraFadeByte = 1;
    } else {
      weapon->setViewFade(view, alpha);
      weapon->mCameraFadeByte = 0;
    }
  }
}

void uCameraCtrl::resetSeeThrough() {
  if (!mbListCameraStarted && !mbListCameraEnded) return;
  mbListCameraStarted = mbListCameraEnded = false;
  mbSeeThrough[0] = mbSeeThrough[1] = true;
  mSeeThroughTimer[0] = mSeeThroughTimer[1] = 0.0f;
  sUnit* units = sUnit::get();
  if (!units) return;
  for (const u32 n : {kEnemyLine, kPlayerLine}) {
    sUnit::MoveLine* line = units->getLine(n);
    for (cUnit* unit = line ? line->getTop() : nullptr; unit; unit = unit->mpNext) {
      const bool wanted = n == kEnemyLine ? unit->isKindOf(&uEnemy::DTI) : unit->isKindOf(&uPlayer::DTI);
      if (wanted) static_cast<uPawn*>(unit)->updateViewFade();
    }
  }
  // The weapons take their players' fades again, for views 0 and 1.
  const sPlayer* players = sPlayer::get();
  for (s32 slot = 0; players && slot < sPlayer::kSlotNum; ++slot) {
    uPlayer* player = players->getPlayer(slot);
    if (!player) continue;
    for (s32 item : kFadeWeaponSlots) {
      uWeapon* weapon = weaponIn(*player, item);
      for (s32 view = 0; weapon && view < 2; ++view) {
        weapon->setViewFade(view, player->getViewFade(view));
        weapon->setViewFadeByte(view, player->getViewFadeByte(view));
      }
    }
  }
}
