// Path control: the swarm's set-up from its path list, the per-frame joint
// feed with the scatter and gather launches, and the swarm-wide operations.
#include "game/pawn/sub/cPathControl.h"

#include <cmath>
#include <new>

#include "core/math/ZeRandom.h"
#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/resource/rPathList.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/model/uPathModel.h"
#include "render/model/uModel.h"
#include "resource/rMotionList.h"

// Drives a swarm of path units that follow one owner model. Setting a path list takes over its
// speeds and scales, creates one unit per entry and gives each its path. From then on update does
// the work of each frame: it raises the speed, drops dead units, finishes a vanish, copies the
// owner's joints and launches units in turn while a scatter or gather runs. Those two are merely
// armed by their start calls, whereas bursts, pushes and blows act at once. Units point back at
// the control, so that link must be cut before either lets go of the other.
ZE_DTI_DEFINE(cPathControl, ZeObject, 0, 0)

namespace cPathControlWork {

constexpr f32 kFramesPerSecond = 30.0f;
constexpr f32 kGatherLift = 20.0f;
constexpr f32 kGatherRandomSpeed = 150.0f;
constexpr f32 kGatherOwnerSpeed = 300.0f;
constexpr u32 kJointFive = 5;
constexpr f32 kBurstScale = 0.5f;
constexpr f32 kBurstCountDown = 600.0f;
constexpr f32 kPushScale = 4.5f, kPushLift = 40.0f;
constexpr u8 kLaunchPush = 3, kLaunchBurst = 5;
constexpr f32 kBlowPlayer = 100.0f, kBlowBase = 40.0f, kBlowRandom = 110.0f;
constexpr f32 kBlendFrames = 10.0f;

// Without sFps the step is zero, so the launch clock stands still.
f32 deltaSec() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec : 0.0f;
}
f32 deltaFrame() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaFrame : 0.0f;
}
// Spreads the draw around zero: 0.75 gives half pi, 0.25 minus half pi.
f32 randomYaw() { return ZeRandom::nextFloat() * cSub::k2Pi - cSub::kPi; }
bool isLive(const cUnit* unit) {
  const u32 state = unit->getState();
  return state == cUnit::kStateInit || state == cUnit::kStateActive;
}
ZeVector3 rowPos(const ZeMatrix& m) { return {m[3].x, m[3].y, m[3].z}; }
// A zero vector stays zero instead of being divided by its length.
ZeVector3 normalised(ZeVector3 v) {
  const f32 len = v.length();
  return len > 0.0f ? v * (1.0f / len) : ZeVector3{};
}

}  // namespace cPathControlWork

// Being noexcept, a null from the allocator makes the new expression yield null without running
// the constructor, so callers can test the result.
void* cPathControl::operator new(size_t size) noexcept {
  return ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->alloc(u32(size), 32);
}

void cPathControl::operator delete(void* p) noexcept {
  ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->free(p);
}

// The members already hold their empty defaults here, so clearUnits finds no units or list to
// release and just sets the starting values.
cPathControl::cPathControl(uModel* owner) : mpOwner(owner) { clearUnits(); }

cPathControl::~cPathControl() {
  clearUnits();
  // clearUnits keeps the joint offsets, because they belong to the owner's skeleton and outlive a
  // change of list.
  delete[] mpJointOffset;
}

void cPathControl::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  list->addMarker(this, P::kGroup, "PathControl");
  list->addMember(this, "mReStartLength", P::kF32, &mReStartLength);
  list->addAccessor<&cPathControl::getPathListProperty, &cPathControl::setPathListProperty>(this, "PathList",
                                                                                            P::kClassRef);
  list->addMember(this, "mSpdBase", P::kF32, &mSpdBase);
  list->addMember(this, "mSpd", P::kF32, &mSpd);
  list->addMember(this, "mXYSca", P::kF32, &mXYSca);
  list->addMember(this, "mZSca", P::kF32, &mZSca);
  list->addMember(this, "mPathMove", P::kBool, &mPathMove);
  list->addMember(this, "mUVSpd", P::kF32, &mUVSpd);
  list->addMember(this, "mFallScale", P::kF32, &mFallScale);
  list->addEvent<&cPathControl::deathEvent>(this, "death");
  list->addMember(this, "mMotFlag", P::kBool, &mMotFlag);
  list->addMember(this, "mMotScaFlag", P::kBool, &mMotScaFlag);
  list->addEvent<&cPathControl::fragmentEvent>(this, "fragment");
  list->addEvent<&cPathControl::gatherAtOwner>(this, "collective");
  list->addMember(this, "mTest", P::kBool, &mTest);
  list->addEvent<&cPathControl::vanishTrueEvent>(this, "VanishTrue");
  list->addEvent<&cPathControl::vanishFalseEvent>(this, "VanishFalse");
  list->addEvent32<&cPathControl::stopAllEvent>(this, "stopAllT", 1);
  list->addEvent32<&cPathControl::stopAllEvent>(this, "stopAllF", 0);
  list->addMarker(this, P::kGroupEnd, "");
}

ZeObject* cPathControl::getPathListProperty() const { return mpPathList; }

void cPathControl::setPathListProperty(ZeObject* list) {
  // A null from the cast clears the swarm, just as a null list does.
  setPathList(list ? list->castTo<rPathList>() : nullptr);
}

uPathModel* cPathControl::getUnit(u32 i) const { return i < mUnitNum ? mpUnit[i].get() : nullptr; }

uModel* cPathControl::getOwner() const { return mpOwner.get(); }

// ---- swarm set-up

void cPathControl::setPathList(rPathList* list) {
  // Setting the current list again leaves the running swarm untouched.
  if (list == mpPathList) return;
  // Has to come before the values below are copied, since clearUnits resets the speeds and scales.
  clearUnits();  // also lets go of the held list
  if (list) list->addRef();
  mpPathList = list;
  // The list stays held even when there is no owner to build units for.
  if (!list || !mpOwner.get()) return;
  buildJointOffsets();
  mXYSca = list->PathScale;
  mZSca = list->PathZScale;
  mFallScale = list->PathScale;
  mUVSpd = list->UVSpeed;
  mSpd = mSpdBase = list->PathSpeed;
  if (!createUnits(list->getPathInfoNum())) return;
  setUpUnits(true);
}

void cPathControl::respawnUnits() {
  // The count is passed by value, so it survives createUnits zeroing mUnitNum. An empty swarm
  // returns here.
  if (!createUnits(mUnitNum)) return;
  setUpUnits(false);
  for (u32 i = 0; i < mUnitNum; ++i) {
    if (uPathModel* unit = mpUnit[i].get()) {
      unit->mDeathMode = false;
      unit->mDeathDelay = 0.0f;
      unit->mbVanish = 0;
    }
  }
}

// Hands each unit its entry; a fresh swarm starts layer 0 through the layer-0
// helper, a respawn through setMotion.
void cPathControl::setUpUnits(bool fresh) {
  const rPathList* list = mpPathList;
  if (!list) return;
  for (u32 i = 0; i < mUnitNum; ++i) {
    uPathModel* unit = mpUnit[i].get();
    const rPathList::PathInfo* info = list->getPathInfo(i);
    // Unit i belongs to entry i, so a slot whose unit could not be made is skipped and the others
    // keep their entries.
    if (!unit || !info) continue;
    unit->mLengthScale = info->LengthScale;
    unit->mSpeed = info->Speed;
    unit->mReStartSec = info->ReStartSec;
    unit->mHalfEnd = info->HalfEnd;
    // An entry without a path, or below without a model, keeps the numbers set so far but gets no
    // motion and no parent model.
    if (!info->PathList.get()) continue;
    unit->setPath(info->PathList.get(), i);
    if (!info->PathModel.get()) continue;
    unit->setStartOffset(mReStartLength);
    unit->startOnPath(info->PathModel.get(), info->Start);
    unit->setMontage(info->PathMtg.get());
    unit->mMontageBase = info->MontageNo;
    unit->mbMontage = true;
    cResource* motions = info->PathMotionList.get();
    unit->setMotionList(motions ? motions->castTo<rMotionList>() : nullptr, 0);
    const f32 frame = ZeRandom::nextFloat() * unit->mMotion[0].mFrameMax;
    if (fresh)
      unit->setMotionLayer0(0, cPathControlWork::kBlendFrames, frame, 1.0f, 0);
    else
      unit->setMotion(0, 0, cPathControlWork::kBlendFrames, frame, 1.0f, 0);
    unit->setParentModel(mpOwner.get());
  }
}

void cPathControl::buildJointOffsets() {
  uModel* owner = mpOwner.get();
  // Built once; later path lists reuse the same offsets.
  if (mpJointOffset || !owner || !owner->mJoint || owner->mJointNum == 0) return;
  mpJointOffset = new (std::nothrow) ZeMatrix[owner->mJointNum];
  if (!mpJointOffset) return;
  mJointOffsetNum = owner->mJointNum;
  // Parents precede children: each joint's rest position is its parent's plus
  // its own offset; the skin offset moves it back to the origin.
  for (u32 i = 0; i < owner->mJointNum; ++i) {
    const uModel::Joint& joint = owner->mJoint[i];
    ZeVector4& row = mpJointOffset[i][3];
    if (joint.mParent != uModel::kNoJoint && joint.mParent < i) {
      const ZeVector4& parent = mpJointOffset[joint.mParent][3];
      row = {row.x + parent.x, row.y + parent.y, row.z + parent.z, 1.0f};
    }
    // The result is the negated rest position. With a root offset of y 10 and a child offset of y
    // 5, the root row becomes -10 and the child row -10 - 5 = -15, which cancels the child's rest
    // height of 15.
    row = {row.x - joint.mOffset.x, row.y - joint.mOffset.y, row.z - joint.mOffset.z, 1.0f};
    // mSkinOffset has a fixed 256 entries, so joints beyond that are kept in mpJointOffset alone.
    if (i < kJointMax) mSkinOffset[i] = mpJointOffset[i];
  }
}

void cPathControl::releaseUnit(uPathModel* unit, bool kill) {
  // Cut in either case, so the unit no longer reaches a control that may be going away.
  unit->mpPathControl = nullptr;
  if (!kill || !cPathControlWork::isLive(unit)) return;
  // Undoes the setFix(true) from createUnits before the kill.
  unit->setFix(false);
  unit->kill();
}

void cPathControl::clearUnits() {
  for (u32 i = 0; i < mUnitNum; ++i)
    if (uPathModel* unit = mpUnit[i].get()) releaseUnit(unit, true);
  delete[] mpUnit;
  mpUnit = nullptr;
  mUnitNum = 0;
  if (mpPathList) mpPathList->release();
  mpPathList = nullptr;
  mSpd = mSpdBase = mXYSca = mZSca = 1.0f;
  mUVSpd = 0.0f;
  // Just the pointer is dropped: the keys belong to the owner's code and are not freed here.
  mpKey = nullptr;
  mKeyNum = 0;
  mPathMove = true;
  mFallScale = 2.5f;
}

bool cPathControl::createUnits(u32 count) {
  // A zero count returns before the present units are touched.
  if (count == 0) return false;
  for (u32 i = 0; i < mUnitNum; ++i)
    if (uPathModel* unit = mpUnit[i].get()) releaseUnit(unit, true);
  delete[] mpUnit;
  // Zeroed before the allocation, so a failure leaves an empty swarm and not a count over a null
  // array.
  mUnitNum = 0;
  mpUnit = new (std::nothrow) cUnitRef<uPathModel>[count];
  if (!mpUnit) return false;
  sObjModel* objects = sObjModel::get();
  for (u32 i = 0; i < count; ++i) {
    uNoxModel* made = objects ? objects->create(&uPathModel::DTI, kUnitLine, true, 0) : nullptr;
    uPathModel* unit = made ? made->castTo<uPathModel>() : nullptr;
    // A failed creation leaves an empty reference. The slot still counts, which keeps unit and
    // entry indices equal.
    if (!unit) continue;
    unit->mpPathControl = this;
    unit->setFix(true);
    mpUnit[i] = unit;
  }
  mUnitNum = count;
  return true;
}

// ---- per frame

void cPathControl::update() {
  // Disabling freezes everything below, including the speed and a running vanish.
  if (!mbEnable) return;
  uModel* owner = mpOwner.get();
  if (mSpd < 0.0f) mSpd = 0.0f;
  // The speed climbs by 0.02 per unit of delta time: from 0 to a base of 1 takes 50 steps of 1. A
  // speed above the base is cut to it at once.
  mSpd += (owner ? owner->mDeltaTime : 1.0f) * kPathAccel;
  if (mSpd > mSpdBase) mSpd = mSpdBase;
  if (!mpUnit) return;
  dropDeadUnits();
  if (!owner || !owner->mpModel) return;
  if (mbVanishRun) {
    stepVanish();
    // stepVanish may have cleared the swarm, and the launch loop below would then index a null
    // array.
    if (!mpUnit) return;
  }
  copyJoints(owner);
  if (mMode == kModeScatter || mMode == kModeGather) {
    const bool scatter = mMode == kModeScatter;
    // takeLaunches runs once per update; launchNext ends the loop early by setting the mode to
    // none after the last unit.
    for (u32 n = takeLaunches(); n > 0 && mMode != kModeNone; --n) {
      if (!mpUnit[mLaunchIndex].get()) break;  // a dropped unit holds the launch back
      launchNext(scatter);
    }
  }
}

void cPathControl::dropDeadUnits() {
  for (u32 i = 0; i < mUnitNum; ++i) {
    uPathModel* unit = mpUnit[i].get();
    if (unit && cPathControlWork::isLive(unit)) continue;
    if (unit) releaseUnit(unit, false);
    // The slot is emptied, not removed, so the remaining units keep their indices.
    mpUnit[i].clear();
  }
}

void cPathControl::stepVanish() {
  mVanishTimer -= cPathControlWork::deltaFrame();
  if (mVanishTimer >= 0.0f) return;
  // Back at zero, the timer drops below it again with the next positive step, so the units are
  // checked anew until the last has vanished.
  mVanishTimer = 0.0f;
  for (u32 i = 0; i < mUnitNum; ++i) {
    const uPathModel* unit = mpUnit[i].get();
    if (unit && unit->mRno1 != uPathModel::kRnoVanished) return;
  }
  // This releases the path list too, so setting the same list afterwards builds a new swarm.
  clearUnits();
  mbVanishRun = 0;
}

void cPathControl::copyJoints(uModel* owner) {
  const u32 n = owner->mJointNum < kJointMax ? owner->mJointNum : kJointMax;
  // An owner without a joint array feeds identity matrices.
  for (u32 i = 0; i < n; ++i)
    mJointMat[i] = owner->mJoint ? owner->mJoint[i].mWorldMat : ZeMatrix::identity();
}

u32 cPathControl::takeLaunches() {
  mLaunchClock += cPathControlWork::deltaSec();
  u32 n = 0;
  // The remainder carries over to the next frame: 0.012 s gives two launches and leaves about
  // 0.0009 s, so the launch rate does not depend on the frame rate.
  while (mLaunchClock > kLaunchInterval) {
    mLaunchClock -= kLaunchInterval;
    ++n;
  }
  return n;
}

// The caller has already checked that the unit at mLaunchIndex exists.
void cPathControl::launchNext(bool scatter) {
  uPathModel* unit = mpUnit[mLaunchIndex].get();
  if (scatter) {
    // A unit on its path falls from where it is; any other starts at the owner, raised by the
    // lift, with a partly random speed.
    if (unit->mRno1 == uPathModel::kRnoOnPath) {
      const f32 yaw = cPathControlWork::randomYaw();
      unit->setFall(unit->mPos, yaw, mScatterPathSpeed, mLaunchValue);
    } else {
      const f32 r1 = ZeRandom::nextFloat();
      const f32 yaw = cPathControlWork::randomYaw();
      const ZeVector3 from = ownerPos() + ZeVector3(0, mScatterLift, 0);
      unit->setFall(from, yaw, mScatterRandomSpeed * r1 + mScatterBaseSpeed, mLaunchValue);
    }
  } else {
    const f32 yaw = cPathControlWork::randomYaw();
    const f32 r2 = ZeRandom::nextFloat();
    unit->startGather(mGatherGoal, mGatherSpeed + r2 * cPathControlWork::kGatherRandomSpeed, yaw,
                      mLaunchValue);
  }
  // After the last unit the mode ends, which also keeps the index inside the array.
  if (mLaunchIndex + 1 >= mUnitNum) {
    mMode = kModeNone;
    return;
  }
  ++mLaunchIndex;
}

ZeVector3 cPathControl::ownerPos() const {
  const uModel* owner = mpOwner.get();
  return owner ? owner->mPos : ZeVector3{};
}

// ---- swarm operations

void cPathControl::startScatter(f32 speedOnPath, f32 lift, f32 baseSpeed, f32 randomSpeed, f32 launchValue) {
  mMode = kModeScatter;
  mScatterPathSpeed = speedOnPath;
  mScatterLift = lift;
  mScatterBaseSpeed = baseSpeed;
  mScatterRandomSpeed = randomSpeed;
  mLaunchValue = launchValue;
  // Scatter and gather share the index, clock and launch value, so starting one replaces the other
  // and begins again at the first unit.
  mLaunchIndex = 0;
  mLaunchClock = 0.0f;
}

void cPathControl::setGoal(const ZeVector3& goal, f32 speed, f32 launchValue) {
  mMode = kModeGather;
  // The goal is raised by 20, so units gather above the given point.
  mGatherGoal = goal + ZeVector3(0, cPathControlWork::kGatherLift, 0);
  mGatherSpeed = speed;
  mLaunchValue = launchValue;
  mLaunchIndex = 0;
  mLaunchClock = 0.0f;
}

void cPathControl::gatherAtOwner() { setGoal(ownerPos(), cPathControlWork::kGatherOwnerSpeed, mSpd); }

void cPathControl::vanishAll(f32 a, f32 b) {
  for (u32 i = 0; i < mUnitNum; ++i) {
    if (uPathModel* unit = mpUnit[i].get()) {
      unit->mDeathMode = true;
      // Seconds become frames at 30 per second. With 5 and 1.5, a draw of 0 waits 150 frames and a
      // draw of 1 waits 195.
      unit->mDeathDelay = (a + b * ZeRandom::nextFloat()) * cPathControlWork::kFramesPerSecond;
    }
  }
  // Uses the full random part, 195 frames in that example, so the check for vanished units does
  // not begin before the longest delay is over.
  mVanishTimer = (a + b) * cPathControlWork::kFramesPerSecond;
  mbVanishRun = 1;
}

// Sets flags alone: unlike vanishAll it starts no timer, and the units stay in the swarm.
void cPathControl::setVanish(bool flag) {
  for (u32 i = 0; i < mUnitNum; ++i)
    if (uPathModel* unit = mpUnit[i].get()) unit->mbVanish = flag ? 1 : 0;
  mbVanishFlag = flag ? 1 : 0;
}

bool cPathControl::jointFivePos(uPathModel* unit, ZeVector3& out) const {
  // The map turns joint number 5 into an array index. On failure out is left unwritten, so callers
  // must test the result.
  const u8 index = unit->mpJointNoMap[cPathControlWork::kJointFive];
  if (index == uModel::kNoJoint || index >= unit->mJointNum || !unit->mJoint) return false;
  out = cPathControlWork::rowPos(unit->mJoint[index].mWorldMat);
  return true;
}

u32 cPathControl::burstUnits() {
  u32 launched = 0;
  const ZeVector3 owner = ownerPos();
  for (u32 i = 0; i < mUnitNum; ++i) {
    uPathModel* unit = mpUnit[i].get();
    if (!unit) continue;
    if (unit->mRno1 != uPathModel::kRnoOnPath) {
      // Units off their path are not thrown; they get a countdown of 600 and are left out of the
      // returned count.
      unit->mCountDown = cPathControlWork::kBurstCountDown;
      continue;
    }
    ZeVector3 joint;
    if (!jointFivePos(unit, joint)) continue;
    // The throw is half the offset from the owner, so a joint 80 away gives a vector of length 40.
    unit->setScatter((joint - owner) * cPathControlWork::kBurstScale, cPathControlWork::kLaunchBurst);
    ++launched;
  }
  return launched;
}

// With apply false nothing is thrown and the call just counts the on-path units in range; the
// result is capped at n.
u32 cPathControl::pushUnitsNear(const ZeVector3& point, u32 n, f32 radius, bool apply) {
  u32 count = 0;
  for (u32 i = 0; i < mUnitNum && count <= n; ++i) {
    uPathModel* unit = mpUnit[i].get();
    ZeVector3 joint;
    if (!unit || unit->mRno1 != uPathModel::kRnoOnPath || !jointFivePos(unit, joint)) continue;
    const ZeVector3 d = joint - point;
    const f32 dist = d.length();
    // Also keeps a zero radius from reaching the division below, as no distance is less than zero.
    if (!(dist < radius)) continue;
    // The push fades to nothing at the rim: with radius 100 and distance 40 the factor is 0.6 x
    // 4.5 = 2.7.
    const f32 g = (radius - dist) / radius * cPathControlWork::kPushScale;
    if (apply)
      unit->setScatter({d.x * g, (d.y + cPathControlWork::kPushLift) * g, d.z * g},
                   cPathControlWork::kLaunchPush);
    ++count;
  }
  return count < n ? count : n;
}

void cPathControl::blowAwayFromPlayer(s32 kind) {
  if (kind != 3) return;
  const sPlayer* players = sPlayer::get();
  uPlayer* player = players ? players->getPlayer(0) : nullptr;
  if (!player) return;
  const ZeVector3 playerPos = cPathControlWork::rowPos(player->getJointMatrix(-1));
  const ZeVector3 owner = ownerPos();
  for (u32 i = 0; i < mUnitNum; ++i) {
    uPathModel* unit = mpUnit[i].get();
    if (!unit) continue;
    // The direction away from the player has a fixed length of 100, so it dominates for units
    // close to the owner and matters less for those far out.
    const ZeVector3 away =
        cPathControlWork::normalised(unit->mPos - playerPos) * cPathControlWork::kBlowPlayer;
    const f32 speed = cPathControlWork::kBlowBase + ZeRandom::nextFloat() * cPathControlWork::kBlowRandom;
    unit->setScatter(cPathControlWork::normalised(unit->mPos - owner + away) * speed,
                 cPathControlWork::kLaunchPush);
  }
}

void cPathControl::stopAll(bool stop) {
  for (u32 i = 0; i < mUnitNum; ++i) {
    uPathModel* unit = mpUnit[i].get();
    if (!unit) continue;
    if (stop) {
      unit->mStopDraw = unit->isDraw() ? 1 : 0;
      unit->setDraw(false);
      unit->setMove(false);
      continue;
    }
    // A negative mStopDraw means no draw state was saved, so a resume without a stop leaves
    // visibility alone.
    if (unit->mStopDraw >= 0) unit->setDraw(unit->mStopDraw == 1);
    unit->mStopDraw = -1;
    unit->setMove(true);
  }
}

void cPathControl::setUnitsViewportMask(u8 mask) {
  // The mask fills the top byte and the lower 24 flag bits are kept: a mask of 3 gives 0x03 above
  // them.
  for (u32 i = 0; i < mUnitNum; ++i)
    if (uPathModel* unit = mpUnit[i].get()) unit->mFlags = (unit->mFlags & 0x00FFFFFFu) | (u32(mask) << 24);
}

bool cPathControl::hasKey(u32 key) const {
  // With no keys the count is zero, so the null pointer is not read and the answer is false.
  for (u32 i = 0; i < mKeyNum; ++i)
    if (mpKey[i] == key) return true;
  return false;
}
