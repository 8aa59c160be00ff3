// The enemy manager's level of detail: every half second each enemy gets a
// level per view that sees it, the nearest ones (up to the "LOD" choice's
// maxima) near and middle, the rest far.
#include <algorithm>
#include <bit>
#include <cstring>

#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sEnemyShared.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/camera/uCameraCtrl.h"

// Works in two parts: update decides when a pass is due, and pass rebuilds the levels from the
// manager's work list and the active cameras. A pass first marks which views see each enemy, then
// collects one entry per enemy and view, sorts them by distance and hands out levels from the
// nearest on. The marks must be complete before entries are collected, since the mask selects the
// views. init has to run first to load the maxima, and without an owner pass does nothing.
ZE_DTI_DEFINE(sEnemy::cLodControl, ZeObject, 0, 0)

namespace enemylod {
// mMaxNum by "LOD" choice: LOW, MIDDLE, HIGH.
constexpr s32 kLodMaxNum[3][3] = {{0, 0, 0}, {2, 5, 0}, {5, 10, 0}};

// Null when the viewport has no camera or one of another class; callers then skip the view.
uCameraCtrl* lodViewCamera(const sNoxCamera* camera, u32 view) {
  uCamera* unit = camera->getViewportCamera(view);
  return unit ? unit->castTo<uCameraCtrl>() : nullptr;
}
}  // namespace enemylod

void sEnemy::cLodControl::registerProperties(ZePropertyList* list) {
  list->addMember(this, "mLODMode", ZeProperty::kU32, &mLODMode);
  list->addMember(this, "mLODPeriod", ZeProperty::kF32, &mLODPeriod);
  list->addMember(this, "mLODTimer", ZeProperty::kF32, &mLODTimer);
  list->addMember(this, "mLength[0]", ZeProperty::kF32, &mLength[0]);
  list->addMember(this, "mLength[1]", ZeProperty::kF32, &mLength[1]);
  list->addMember(this, "mLength[2]", ZeProperty::kF32, &mLength[2]);
  list->addMember(this, "mMaxNum[0]", ZeProperty::kS32, &mMaxNum[0]);
  list->addMember(this, "mMaxNum[1]", ZeProperty::kS32, &mMaxNum[1]);
  list->addMember(this, "mMaxNum[2]", ZeProperty::kS32, &mMaxNum[2]);
}

void sEnemy::cLodControl::init() {
  mLODPeriod = kPeriod;
  mLODTimer = 0.0f;
  mLength[0] = 700.0f;
  mLength[1] = 1500.0f;
  mLength[2] = 0.0f;
  const cNoxMainState* main = cNoxMainState::get();
  const u32 mode = main ? u32(main->mLODQuality) : u32(kModeLow);
  // An unknown choice falls back to LOW, which also keeps the table index below in range. LOW's
  // maxima are all 0, so every entry ends up far.
  mLODMode = mode <= kModeHigh ? mode : u32(kModeLow);
  mbScope = 0;
  // The maxima are copied here alone, so changing mLODMode later has no effect on them until init
  // runs again.
  std::memcpy(mMaxNum, enemylod::kLodMaxNum[mLODMode], sizeof(mMaxNum));
}

void sEnemy::cLodControl::update(f32 deltaSec) {
  const cNoxMainState* main = cNoxMainState::get();
  if (main && (main->mStatusFlag & kStatusNoUpdate)) return;
  const sNoxCamera* camera = sNoxCamera::get();

  // One view looking through a scope: every enemy it sees counts as near
  // first, whatever its distance.
  bool scope = false;
  if (camera && camera->countActiveViews() == 1) {
    const s32 view = camera->findActiveView(0);
    const uCameraCtrl* ctrl = view >= 0 ? enemylod::lodViewCamera(camera, u32(view)) : nullptr;
    scope = ctrl && ctrl->isScope();
  }
  // Filling the timer on the frame the scope is entered makes the check below fall through to a
  // pass at once. Staying in scope keeps the normal period.
  if (scope && !mbScope) mLODTimer = mLODPeriod;
  mbScope = scope ? 1 : 0;

  // The pass comes on the call after the timer fills: with 0.25-second steps the first two calls
  // reach 0.5 and the third runs it.
  if (mLODTimer < mLODPeriod) {
    mLODTimer += deltaSec;
    return;
  }
  pass();
  mLODTimer = 0.0f;
}

void sEnemy::cLodControl::pass() {
  if (!mpOwner) return;
  const sWork::UnitList& list = mpOwner->getWorkList();
  const auto enemyAt = [&](size_t i) {
    return (mpOwner->getWorkKindAt(i) & kWorkEnemy) ? static_cast<uEnemy*>(list[i].get()) : nullptr;
  };
  // Marks from the last pass are wiped first, because the view loop below only adds to them.
  for (size_t i = 0; i < list.size(); ++i)
    if (uEnemy* enemy = enemyAt(i)) {
      enemy->mbInView = 0;
      enemy->mViewMask = 0;
    }

  const sNoxCamera* camera = sNoxCamera::get();
  const u32 viewNum = camera ? camera->countActiveViews() : 0;
  for (u32 n = 0; n < viewNum; ++n) {
    const s32 view = camera->findActiveView(n);
    const uCameraCtrl* ctrl = view >= 0 ? enemylod::lodViewCamera(camera, u32(view)) : nullptr;
    if (!ctrl) continue;
    for (size_t i = 0; i < list.size(); ++i) {
      uEnemy* enemy = enemyAt(i);
      if (!enemy) continue;
      const ZeVector4& s = enemy->mBoundSphere;
      if (!ctrl->isSphereInView(ZeSphere(ZeVector3(s.x, s.y, s.z), s.w))) continue;
      enemy->mbInView = 1;
      // The bit is the viewport index and not the running number n, so it matches the index used
      // to fetch the camera later.
      enemy->mViewMask |= 1u << u32(view);
    }
  }

  mEntries.clear();
  for (size_t i = 0; i < list.size(); ++i) {
    uEnemy* enemy = enemyAt(i);
    if (!enemy) continue;
    // Enemies with level of detail switched off add no entry and so use up none of the maxima.
    if (!enemy->mbLodEnable) {
      std::fill(std::begin(enemy->mViewLod), std::end(enemy->mViewLod), u8(uEnemy::kLodNone));
      continue;
    }
    // An unseen enemy gets -1 here and keeps its mViewLod values from earlier passes.
    if (!enemy->mbInView) {
      enemy->mRenderInfo.mLOD = -1;
      continue;
    }
    for (u32 view = 0; view < sNoxCamera::kViewNum; ++view) {
      if (!(enemy->mViewMask & (1u << view))) continue;
      const uCameraCtrl* ctrl = enemylod::lodViewCamera(camera, view);
      if (!ctrl) continue;
      const ZeVector3 d = enemy->mPos - ctrl->mCameraPos;
      const f32 distSq = d.lengthSq();
      // Squared distances are never negative, so their bit patterns order as
      // the values do; the entry's index below them keeps ties in list order.
      const u64 key = (u64(std::bit_cast<u32>(distSq)) << 32) | u64(mEntries.size());
      mEntries.push_back(Entry{enemy, view, distSq, key});
    }
    // Views that do not see the enemy stay at none; the loop over the sorted entries fills in the
    // others.
    std::fill(std::begin(enemy->mViewLod), std::end(enemy->mViewLod), u8(uEnemy::kLodNone));
  }
  std::sort(mEntries.begin(), mEntries.end(), [](const Entry& a, const Entry& b) { return a.mKey < b.mKey; });

  const f32 nearSq = mLength[0] * mLength[0];
  const f32 middleSq = mLength[1] * mLength[1];
  // The counts run across all views together, so an enemy seen in two views can take two places.
  s32 nearNum = 0, nearMiddleNum = 0;
  for (const Entry& e : mEntries) {
    u8 level = uEnemy::kLodFar;
    // In scope the distance limit is dropped but the maximum still holds, so the nearest entries
    // are served first.
    if (nearNum < mMaxNum[0] && (mbScope || e.mDistSq <= nearSq)) {
      level = uEnemy::kLodNear;
      ++nearNum;
      // Near entries count towards the joint limit too, so unused near places pass to middle. On
      // HIGH (5 and 10), 3 near entries leave room for 12 middle ones.
      ++nearMiddleNum;
    } else if (nearMiddleNum < mMaxNum[0] + mMaxNum[1] && (mbScope || e.mDistSq <= middleSq)) {
      level = uEnemy::kLodMiddle;
      ++nearMiddleNum;
    }
    // The entries' views run up to sNoxCamera::kViewNum, a separate constant, so the index is
    // checked against the enemy's own view count.
    if (e.mView < uEnemy::kViewNum) e.mpEnemy->mViewLod[e.mView] = level;
  }
}
