// Path models: the phases and states, the spine cursors and the path's
// skinned Hermite frame they ride on.
#include "game/view/model/uPathModel.h"

#include <cmath>

#include "core/math/ZeMatrix.h"
#include "core/math/ZeRandom.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/script/resource/rPath.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/pawn/character/uCharacter.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cPathControl.h"
#include "game/view/collision/sNoxCollision.h"
#include "render/resource/rModel.h"
#include "render/resource/rModelMontage.h"
#include "render/trans/cTrans.h"

// Moves a jointed model along a path whose points are skinned to a carrier model, and plays what
// happens when it leaves that path. move() dispatches on the phase mRno0, then runState() on the
// state mRno1; mRno2 is the step inside a state, with 0 meaning its entry. While following,
// followStep advances one cursor per spine joint, evaluatePath turns it into a frame and
// placeSpineJoints writes the frames to the joints. The other states move the model as a whole and
// return 1 for the ordinary motion and matrix update. Path, parent and path control must be bound
// before a step has an effect.
ZE_DTI_DEFINE(uPathModel, uNoxModel, 0, 0)

namespace uPathModelWork {

constexpr f32 kPi = 3.14159265358979f;
constexpr f32 kShortVector = 1.1920929e-7f;
constexpr f32 kStopBeforeEnd = 0.9999f;
constexpr f32 kRestartFrames = 15.0f;
constexpr f32 kDropFrames = 60.0f;
constexpr f32 kBlowApartFrames = 75.0f;
constexpr f32 kGatherFrames = 900.0f;
constexpr f32 kWaitAfterFrames = 90.0f;
constexpr f32 kGroundProbeLift = 20.0f;
constexpr u32 kGroundMask = 0x3fffff00u;
constexpr u32 kMontageOff = 1;
constexpr u32 kMotionDrop = 3, kMotionBlow = 0, kMotionTumble = 5;
constexpr f32 kGatherDistance = 300.0f;

// r in [0, 1): the global generator's next value x 2^-32, drawn at each use.
f32 unitRandom() { return ZeRandom::nextFloat(); }

inline ZeVector3 rowOf(const ZeVector4& row) { return {row.x, row.y, row.z}; }

// A vector shorter than kShortVector comes back unscaled instead of being divided by a length near
// zero, so the result is not certain to have length 1.
inline ZeVector3 normalizedOrKept(const ZeVector3& v) {
  const f32 len = std::sqrt(v.lengthSq());
  return len < kShortVector ? v : v * (1.0f / len);
}

// p (w 1) through the matrix, rows applied on the right.
inline ZeVector3 pointThrough(const ZeVector3& p, const ZeMatrix& m) {
  return rowOf(m[0]) * p.x + rowOf(m[1]) * p.y + rowOf(m[2]) * p.z + rowOf(m[3]);
}
inline ZeVector3 vectorThrough(const ZeVector3& v, const ZeMatrix& m) {
  return rowOf(m[0]) * v.x + rowOf(m[1]) * v.y + rowOf(m[2]) * v.z;
}

// The tangent at P from its neighbours A and B: each side weighted by its
// share of |B - A|; coincident neighbours give a zero tangent.
inline ZeVector3 pointTangent(const ZeVector3& a, const ZeVector3& p, const ZeVector3& b) {
  const f32 span = std::sqrt((b - a).lengthSq());
  if (!(span > 0.0f)) return {};
  const ZeVector3 in = p - a, out = b - p;
  // On a straight line with gaps of 1 before P and 3 after it, the span is 4 and the tangent is 1
  // x 1/4 + 3 x 3/4 = 2.5 along the line.
  return in * (std::sqrt(in.lengthSq()) / span) + out * (std::sqrt(out.lengthSq()) / span);
}

bool isShown(const cUnit* unit) { return unit->isDraw(); }

// Without a main state nothing counts as paused.
u32 pauseWord() {
  const cNoxMainState* state = cNoxMainState::get();
  return state ? state->getStopFlag(cNoxMainState::kStopMix) : 0;
}

}  // namespace uPathModelWork

// A placeholder name: setPath replaces it with the path index, such as "007" for 7.
uPathModel::uPathModel() { mName = getDTI()->getName(); }

uPathModel::~uPathModel() = default;

void uPathModel::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  list->addMarker(this, P::kGroup, "PathModel");
  list->addMember(this, "mRno0", P::kU8, &mRno0);
  list->addMember(this, "mRno1", P::kU8, &mRno1);
  list->addMember(this, "mRno2", P::kU8, &mRno2);
  list->addMember(this, "mRno3", P::kU8, &mRno3);
  list->addMember(this, "mFallSpeed", P::kF32, &mFallSpeed);
  list->addMember(this, "mFallAddSpeed", P::kF32, &mFallAddSpeed);
  list->addAccessor<&uPathModel::getParentObject, &uPathModel::setParentObject>(this, "ParentModel", P::kClassRef);
  list->addAccessor<&uPathModel::getPathObject, &uPathModel::setPathObject>(this, "PathRes", P::kClassRef);
  list->addMember(this, "mDeathMode", P::kBool, &mDeathMode);
  list->addMarker(this, P::kGroup, "Joint");
  list->addAccessor<&uPathModel::getShowJointIndex, &uPathModel::setShowJointIndex>(this, "mShowJointIndex",
                                                                                  P::kBool);
  list->addAccessor<&uPathModel::getShowJointNo, &uPathModel::setShowJointNo>(this, "mShowJointNo", P::kBool);
  list->addMarker(this, P::kGroupEnd, "");
  list->addMarker(this, P::kGroupEnd, "");
  list->addMarker(this, P::kGroup, "Montage");
  list->addAccessor<&uPathModel::getMontageObject, &uPathModel::setMontageObject>(this, "mpMontage", P::kClassRef);
  list->addMember(this, "mMontageNo", P::kU32, &mMontageNo);
  list->addMarker(this, P::kGroupEnd, "");
  list->addEvent<&uPathModel::fragmentEvent>(this, "fragment");
  list->addEvent<&uPathModel::collectiveEvent>(this, "collective");
  uModel::registerProperties(list);
}

void uPathModel::setParentObject(ZeObject* object) {
  // A null or unsuitable object is refused by setParentModel, which keeps the former parent; the
  // property cannot clear the link.
  setParentModel(object ? object->castTo<cUnit>() : nullptr);
}
void uPathModel::setPathObject(ZeObject* object) {
  setPath(object ? object->castTo<cResource>() : nullptr, 0);
}
void uPathModel::setMontageObject(ZeObject* object) {
  setMontage(object ? object->castTo<cResource>() : nullptr);
}

// Blows apart on the spot: yaw 0, no upward speed, launch value 1.
void uPathModel::fragmentEvent() { setFall(mPos, 0.0f, 0.0f, 1.0f); }

void uPathModel::collectiveEvent() {
  const uModel* parent = mpParentModel.get();
  if (parent) startGather(parent->mPos, uPathModelWork::kGatherDistance, 0.0f, 1.0f);
}

// ---- set-up by the path control

rPath* uPathModel::getPath() const { return mpPathRes.getAs<rPath>(); }

// Anything but an rPath is refused before the held path or the name is touched.
bool uPathModel::setPath(cResource* path, u32 index) {
  if (!path || !path->castTo<rPath>()) return false;
  mpPathRes.set(path);
  mName.format("%03u", index);
  return true;
}

bool uPathModel::setParentModel(cUnit* unit) {
  uModel* model = unit ? unit->castTo<uModel>() : nullptr;
  if (!model) return false;
  mpParentModel = model;
  // Both kinds are worked out once here, because move() and the per-view code read them
  // repeatedly; a parent must therefore be changed through this method, or the flags no longer
  // match it.
  mbParentCharacter = model->castTo<uCharacter>() != nullptr;
  mbParentPlayer = model->castTo<uPlayer>() != nullptr;
  return true;
}

void uPathModel::setStartOffset(f32 offset) {
  // The cursors shift at once; the stored value is what resetCursors adds when it lays them out
  // again.
  mStartOffset = offset;
  for (f32& cursor : mCursor) cursor += offset;
}

void uPathModel::startOnPath(cResource* model, f32 start) {
  mModelRes.set(model);
  if (rModel* bound = model ? model->castTo<rModel>() : nullptr) setModelResource(bound);
  // The segment is just a starting point for the search in evaluatePath, which walks either way
  // from it.
  for (u32 i = 0; i < kSpineNum; ++i) mCursor[i] = 0.0f, mCursorSegment[i] = 0;
  resetCursors();
  // A start of 1 leaves the cursors as reset; 0.25 on a path of length 400 moves them back by 300.
  // The path has to be set beforehand, since without one the length is 0 and so is the shift.
  const f32 shift = (start - 1.0f) * getPathLength();
  for (f32& cursor : mCursor) cursor += shift;
  updateMotion();
  updateLocalMatrix();
  // Puts the spine on the path at once, without waiting for the first move(); the answer is not
  // needed here.
  followStep();
}

void uPathModel::setScatter(const ZeVector3& vector, u8 state) {
  mVelocity = vector * kLaunchScale;
  // A downward launch is mirrored upwards, so the model is thrown up or level whatever the vector.
  if (mVelocity.y < 0.0f) mVelocity.y = -mVelocity.y;
  mRno1 = state;
  mRno0 = kPhaseRun;
  mRno2 = mRno3 = 0;
}

void uPathModel::setFall(const ZeVector3& position, f32 yaw, f32 upSpeed, f32 scale) {
  // stepBlowApart reads this on entry to set its forward and motion speeds, so it is stored before
  // the state can run.
  mLaunchValue = scale;
  setPosChecked(position);
  setAngle({0, yaw, 0});
  mVelocity = {0, upSpeed, 0};
  mRno0 = kPhaseRun;
  enterState(kStateBlowApart);
}

void uPathModel::startGather(const ZeVector3& centre, f32 distance, f32 yaw, f32 scale) {
  mGoal = centre;
  mLaunchValue = scale;
  const f32 s = std::sin(yaw), c = std::cos(yaw);
  // (0, 0, distance) turned by the yaw.
  setPosChecked(centre + ZeVector3(s * distance, 0, c * distance));
  // Turns the model back towards the centre and wraps the angle once: yaw 1 gives 4.14, which
  // becomes -2.14. With yaw 0 and distance 300 it starts at centre + (0, 0, 300) and faces pi.
  f32 facing = yaw + uPathModelWork::kPi;
  if (facing > uPathModelWork::kPi) facing -= 2.0f * uPathModelWork::kPi;
  setAngle({0, facing, 0});
  mRno0 = kPhaseRun;
  enterState(kStateGather);
}

// ---- per frame

void uPathModel::move() {
  uModel* parent = mpParentModel.get();
  if (!mpPathControl || !parent) return;
  const u32 pause = uPathModelWork::pauseWord();
  // The pause bits tested depend on who carries the model. Returning here also stops the
  // countdowns and the death delay.
  if (pause & (mbParentPlayer ? kPausePlayerCarried : kPauseOtherCarried)) return;
  // The skinning reads the parent's joints, so nothing runs until the parent has a model and is
  // moving.
  if (!mpPathControl->mbEnable || !parent->mpModel || !parent->isMove()) return;
  switch (mRno0) {
    case kPhaseReset:
      // The reset uses up this frame. With the countdown at 0, the next frame's stepWait goes
      // below zero and enters the follow state, whose first step comes a frame later.
      mCountDown = 0.0f;
      mRno0 = kPhaseRun;
      mRno1 = kStateWait;
      mRno2 = mRno3 = 0;
      break;
    case kPhaseRun:
      // The delay runs on the parent's time. When it runs out, the first cursor's place becomes
      // the new path end; this happens before runState so that followStep uses it in the same
      // frame. Clearing mDeathMode makes it happen once, while mbDying stays set for stepLanded.
      if (mDeathMode) {
        mDeathDelay -= parent->mDeltaTime;
        if (mDeathDelay < 0.0f) {
          mbDying = true;
          mDeathEnd = mCursor[0];
          mDeathMode = false;
        }
      }
      // An answer of 1 asks for the ordinary update. stepFollow answers 0 because followStep has
      // already placed the joints, and this update would write over them.
      if (runState() == 1) {
        updateMotion();
        updateLocalMatrix();
        updateWorldMatrix();
      }
      break;
    case kPhaseEnd:
      setFix(false);
      kill();
      return;
    default:
      return;
  }
  // Applied after the state ran, so a montage number requested in this frame takes effect in it.
  if (mbMontage) applyMontage();
}

void uPathModel::applyMontage() {
  // Dropped before the checks: a request made without a usable montage is forgotten, not retried
  // every frame.
  mbMontage = false;
  const rModelMontage* montage = mpMontage.getAs<rModelMontage>();
  if (!montage || montage->getMontageNum() == 0) return;
  // Kept across apply() so that the montage cannot change the scale a state chose with
  // setPathScale.
  const ZeVector3 scale = mScale;
  montage->apply(this, mMontageNo + mMontageBase);
  mScale = scale;
}

u32 uPathModel::runState() {
  switch (mRno1) {
    case kStateWait: return stepWait();
    case kStateFollow: return stepFollow();
    case kStateDrop: return stepDrop();
    case kStateFallShort: return stepFall(true);
    case kStateLanded: return stepLanded();
    case kStateFall: return stepFall(false);
    case kStateBlowApart: return stepBlowApart();
    case kStateGather: return stepGather();
    case kStateHidden: return stepHidden();
    default: return 0;
  }
}

void uPathModel::enterState(u8 state) {
  mRno1 = state;
  // Step 0 makes the new state run its entry branch. The countdown and velocity are left alone:
  // callers set them beforehand or let them carry over.
  mRno2 = 0;
}

void uPathModel::enterWait(f32 frames) {
  enterState(kStateWait);
  mCountDown = frames;
}

f32 uPathModel::parentDelta() const {
  const uModel* parent = mpParentModel.get();
  // Without a parent the countdowns that use this stand still.
  return parent ? parent->mDeltaTime : 0.0f;
}

f32 uPathModel::pathScale() const { return mpPathControl ? mpPathControl->mXYSca : 1.0f; }

void uPathModel::setPathScale(f32 factor) {
  // Replaces mScale instead of multiplying it, so repeated calls do not build up.
  const f32 s = pathScale() * factor;
  mScale = {s, s, s};
}

void uPathModel::playMotion(u32 motion, f32 blend, f32 frame, f32 speed) {
  setMotionLayer0(motion, blend, frame, speed, 0);
}

bool uPathModel::isBelowParent() const {
  const uModel* parent = mpParentModel.get();
  // The control's mTest switches the height test off, which lets a model follow a path below its
  // parent's origin.
  if (!parent || (mpPathControl && mpPathControl->mTest)) return false;
  return parent->mWorldMat[3].y > mWorldMat[3].y;
}

u32 uPathModel::stepWait() {
  if (mRno2 == 0) mRno2 = 1;
  // Frozen or held models stay in this state with the countdown untouched.
  if (mbFrozen || mbHeld) return 1;
  mCountDown -= mDeltaTime;
  if (mCountDown < 0.0f) enterState(kStateFollow);
  return 1;
}

u32 uPathModel::stepFollow() {
  // The steps are separate tests and not a switch, so a good first step runs on into the next ones
  // within the same call.
  if (mRno2 == 0) {
    resetCursors();
    // Must come after resetCursors, which turns drawing on; the model stays hidden until it has
    // been placed on the path.
    setDrawEnable(false);
    updateMotion();
    updateLocalMatrix();
    mRno2 = 1;
  }
  if (mRno2 == 1) {
    const u32 step = followStep();
    // followStep may itself have entered the hidden state; going on would overwrite that choice.
    if (mRno1 != kStateFollow) return 0;
    // The start of the path is covered or lies too low: try again after 15 frames.
    if (step == kStepBlocked || isBelowParent()) {
      enterWait(uPathModelWork::kRestartFrames);
      return 0;
    }
    setDrawEnable(true);
    mMontageNo = 0;
    mbMontage = true;
    mRno2 = 2;
  }
  if (mRno2 == 2) {
    const u32 step = followStep();
    if (mRno1 != kStateFollow) return 0;
    const rPath* path = getPath();
    const bool open = path && path->mEndFlag;
    // Reaching the end leaves the state just on an open path; on a closed one the cursors have
    // wrapped and the model goes round again.
    if (step == kStepBlocked || isBelowParent() || (step == kStepEnd && open)) {
      enterState(kStateDrop);
      setDrawEnable(false);
    }
  }
  return 0;
}

u32 uPathModel::stepDrop() {
  if (mRno2 == 0) {
    mMontageNo = uPathModelWork::kMontageOff;
    mbMontage = true;
    // The drop is a hidden pause of 60 frames of the parent's time, after which stepLanded takes
    // over.
    mCountDown = uPathModelWork::kDropFrames;
    setAngle({0, 0, 0});
    setPathScale(1.0f);
    mbOnGround = false;
    playMotion(uPathModelWork::kMotionDrop, 0.0f, 0.0f, 1.0f);
    mVelocity = {0, -mFallSpeed, 0};
    setDrawEnable(false);
    mRno2 = 1;
  }
  mCountDown -= parentDelta();
  if (mCountDown < 0.0f) {
    setDrawEnable(false);
    enterState(kStateLanded);
  }
  return 1;
}

u32 uPathModel::stepFall(bool shortFall) {
  if (mRno2 == 0) {
    mMontageNo = uPathModelWork::kMontageOff;
    mbMontage = true;
    const f32 r = uPathModelWork::unitRandom();
    // With r = 0.5 the short fall lasts 375 frames and the long one 600.
    mCountDown = shortFall ? 300.0f + 150.0f * r : 500.0f + 200.0f * r;
    ZeMatrix spine = mWorldMat;
    // The path set joint 0's matrix directly, so the model's present direction is read from there,
    // before setAngle and the new motion replace it.
    if (const Joint* joint = getJoint(0)) spine = joint->mWorldMat;
    const ZeVector3 angles = ZeMatrix::toEuler(spine, mOrder);
    setAngle({-angles.x, -angles.y, -angles.z});
    mbOnGround = false;
    setPathScale(1.0f);
    const f32 speed = 0.8f + 0.4f * uPathModelWork::unitRandom();
    playMotion(uPathModelWork::kMotionDrop, 10.0f, 0.0f, speed);
    mRno2 = 1;
  }
  mCountDown -= parentDelta();
  mVelocity.y -= mFallAddSpeed * mDeltaTime;
  setPosChecked(mPos + mVelocity);
  if (mCountDown < 0.0f) {
    setDrawEnable(false);
    enterState(kStateLanded);
  }
  return 1;
}

u32 uPathModel::stepLanded() {
  if (mRno2 == 0) {
    mMontageNo = uPathModelWork::kMontageOff;
    mbMontage = true;
    playMotion((ZeRandom::next() & 1u) ? 1 : 2, 0.0f, 0.0f, 1.0f);
    mRno2 = 1;
  }
  mCountDown -= parentDelta();
  // The countdown is not set here but carried over from the state before. A dying model ends for
  // good at this point; any other goes back to waiting for a new run.
  if (mCountDown < 0.0f) {
    if (mbDying)
      mRno0 = kPhaseEnd;
    else
      enterState(kStateWait);
  }
  return 1;
}

// The model moves by `local` turned by its Euler angles, then rises by
// `riseAfter`; the position is taken only within +-1e8.
void uPathModel::moveByFacing(const ZeVector3& local, f32 riseAfter) {
  ZeMatrix turn;
  ZeMatrix::makeEulerOrder(turn, mOrder, getAngle());
  ZeVector3 next = mPos + uPathModelWork::vectorThrough(local, turn);
  next.y += riseAfter;
  setPosChecked(next);
}

u32 uPathModel::stepBlowApart() {
  using namespace uPathModelWork;
  // The first two steps take one frame each: one starts the motion unseen, the next shows the
  // model with a random size and tumble. Movement begins with the third.
  if (mRno2 == 0) {
    setDrawEnable(false);
    mCountDown = kBlowApartFrames;
    mMontageNo = kMontageOff;
    mbMontage = true;
    mbOnGround = false;
    setPathScale(1.0f);
    mStateSpeed = mLaunchValue * 0.5f;
    playMotion(kMotionBlow, 0.0f, 0.0f, 1.0f);
    mRno2 = 1;
    return 1;
  }
  if (mRno2 == 1) {
    setDrawEnable(true);
    // Scales by 0.9 up to 1.1 on top of the path scale set in the step before.
    const f32 grow = 0.9f + 0.2f * unitRandom();
    mScale = mScale * grow;
    // Picks one of the motions 5, 6 and 7.
    const u32 motion = kMotionTumble + ZeRandom::next() % 3;
    const f32 frame = 30.0f * unitRandom();
    const f32 speed = (unitRandom() + 4.0f) * mLaunchValue;
    playMotion(motion, 0.0f, frame, speed);
    mRno2 = 2;
    return 1;
  }
  const f32 dt = mDeltaTime;
  mCountDown -= parentDelta();
  // A launch value of 1 gives mStateSpeed 0.5, hence 2.5 units forward per frame of time.
  const f32 forward = (mStateSpeed * 3.0f + 1.0f) * dt;
  mVelocity.y -= dt * mFallAddSpeed;
  f32 dy = mVelocity.y;
  if (sNoxCollision* stage = sNoxCollision::get()) {
    // The probe starts 20 above the model, so ground slightly higher than its origin is still hit.
    const ZeVector3 from = mPos + ZeVector3(0, kGroundProbeLift, 0);
    const ZeVector3 to = mPos + ZeVector3(0, mVelocity.y * dt, 0);
    ZeVector3 hit;
    ZePlane plane;
    if (stage->checkLine(ZeSegment(from, to), &hit, &plane, nullptr, 0xFFFFFFFFu, kGroundMask, 0) != 0) {
      mbOnGround = true;
      // Moves exactly onto the hit point. This holds while the model is turned by yaw alone, as
      // setFall leaves it, because moveByFacing turns the whole vector.
      dy = hit.y - mPos.y;
      mVelocity.y = 0.0f;
    }
  }
  // Over the last 30 frames the model sinks faster and faster: with 10 left it goes down by 10 in
  // that step.
  const f32 sink = mCountDown < 30.0f ? -(30.0f - mCountDown) * 0.5f : 0.0f;
  moveByFacing({0, dy, forward}, sink);
  // Fades out over the last 45 frames; with 22.5 left the value is 0.5.
  if (mCountDown < 45.0f) mRenderInfo.setTransparency(mCountDown / 45.0f);
  if (mCountDown < 0.0f) {
    mCountDown = kWaitAfterFrames;
    setDrawEnable(false);
    enterState(kStateWait);
    // The same model is used for the next run along the path, so the fade has to be undone once it
    // is hidden.
    mRenderInfo.setTransparency(1.0f);
  }
  return 1;
}

u32 uPathModel::stepGather() {
  using namespace uPathModelWork;
  if (mRno2 == 0) {
    mCountDown = kGatherFrames;
    mStateSpeed = mLaunchValue * 0.8f;
    mMontageNo = kMontageOff;
    mbMontage = true;
    // Starts 30 below its place; the rise further down makes up for this during the first 30
    // frames or so, while the countdown is above 870.
    mPos.y -= 30.0f;
    setPathScale(0.8f + 0.5f * unitRandom());
    const u32 motion = kMotionTumble + ZeRandom::next() % 3;
    const f32 frame = 30.0f * unitRandom();
    const f32 speed = (unitRandom() + 4.0f) * mLaunchValue;
    playMotion(motion, 10.0f, frame, speed);
    mRno2 = 1;
    return 1;
  }
  if (mRno2 == 1) {
    setDrawEnable(true);
    mRno2 = 2;
    return 1;
  }
  const f32 dt = mDeltaTime;
  const f32 d0 = std::sqrt((mPos - mGoal).lengthSq());
  mCountDown -= dt;
  moveByFacing({0, 0, (mStateSpeed * 3.0f + 1.0f) * dt}, mCountDown > 870.0f ? dt : 0.0f);
  // Fades in over the first 45 frames: at a countdown of 880 the value is 20 / 45, about 0.44.
  mRenderInfo.setTransparency(mCountDown > 855.0f ? (kGatherFrames - mCountDown) / 45.0f : 1.0f);
  const f32 d1 = std::sqrt((mPos - mGoal).lengthSq());
  // A distance that grows during the step means the goal has been passed, which ends the gathering
  // before its time limit.
  if (mCountDown < 0.0f || d1 > d0) {
    mCountDown = kWaitAfterFrames;
    setDrawEnable(false);
    enterState(kStateWait);
  }
  return 1;
}

u32 uPathModel::stepHidden() {
  setDrawEnable(false);
  // On a living player the model starts over after 15 frames. Otherwise the state stays as it is,
  // and the model remains hidden until something else changes the state.
  if (mbParentPlayer && !mbDying)
    enterWait(uPathModelWork::kRestartFrames);
  else
    mCountDown = 0.0f;
  return 1;
}

// ---- cursors and the path

f32 uPathModel::getPathLength() const {
  const rPath* path = getPath();
  const u32 n = path ? path->getPointCount() : 0;
  const rPath::Path* last = n > 0 ? path->getPoint(n - 1) : nullptr;
  // Point distances are cumulative, so the last one is the whole length.
  return last ? last->mDistance : 0.0f;
}

void uPathModel::resetCursors() {
  // Chain length of joint number i: its bone length plus its parents'.
  f32 chain[kSpineNum] = {};
  for (u32 i = 0; i < kSpineNum; ++i) {
    const Joint* joint = getJoint(s32(i));
    // The step limit ends the walk even if the parent links form a loop.
    for (u32 steps = 0; joint && steps < mJointNum; ++steps) {
      chain[i] += joint->mLength;
      joint = joint->mParent < mJointNum ? &mJoint[joint->mParent] : nullptr;
    }
  }
  const f32 ownerScale = mpPathControl ? mpPathControl->mZSca : 1.0f;
  // Joints further down the chain start further back: chain lengths 10, 20 and 30 at scale 1 give
  // cursors 0, -10 and -20 plus the offset. Negative cursors wait at the path's start in
  // followStep.
  for (u32 i = 0; i < kSpineNum; ++i)
    mCursor[i] = (chain[0] - chain[i]) * ownerScale * mLengthScale + mStartOffset;
  setDrawEnable(true);
  mbHalfEnded = false;
  // A chance of 0 draws nothing, so models without half ends leave the generator alone.
  if (mHalfEndChance > 0.0f && uPathModelWork::unitRandom() < mHalfEndChance) {
    mbHalfEnded = true;
    // With mHalfEnd 0.6 and a draw of 0.5 the model leaves at 0.8 of the path.
    mHalfEndFraction = 1.0f - uPathModelWork::unitRandom() * (1.0f - mHalfEnd);
  }
}

bool uPathModel::isBlocked(s32 segment) const {
  const rPath* path = getPath();
  rPath::Path* point = path ? path->getPoint(u32(segment)) : nullptr;
  if (!point || !mpPathControl) return false;
  // One listed joint of the segment's first point that the control holds as a key is enough to
  // block it.
  for (u32 j = 0; j < point->mJointNum; ++j)
    if (mpPathControl->hasKey(point->mJoint[j].mJointNo)) return true;
  return false;
}

u32 uPathModel::followStep() {
  const rPath* path = getPath();
  if (!mpParentModel.get() || !path) return kStepRunning;
  f32 end = getPathLength();
  // A dying model gets no further than where its first cursor stood when the delay ran out.
  if (mbDying) end = mDeathEnd;
  if (mbFrozen) end = mCursor[0];
  if (mpPathControl && mpPathControl->mMotFlag) updateMotion();
  // Needed before placeSpineJoints, which renews just the position row of this matrix.
  updateLocalMatrix();
  const f32 pathSpeed = mpPathControl ? mpPathControl->mSpd : 1.0f;
  const f32 advance = mDeltaTime * mSpeed * pathSpeed;
  const bool open = path->mEndFlag;
  u32 answer = kStepRunning;
  // Kept for this call alone, because the skinning matrices change with the parent's pose.
  SkinCache skins;  // neighbouring cursors mostly share a segment
  for (u32 i = 0; i < kSpineNum; ++i) {
    f32& cursor = mCursor[i];
    cursor += advance;
    // With a negative path speed there is no end test: the cursors run backwards and are held at 0
    // below.
    if (pathSpeed >= 0.0f) {
      // Returns before placeSpineJoints, so the joints keep the pose of the step before.
      if (open && mbHalfEnded && cursor >= mHalfEndFraction * end) return kStepEnd;
      if (cursor >= end) {
        if (mbStopAtEnd) {
          // Stays just short of the end, 199.98 for 200, because evaluatePath refuses x equal to
          // the path length. The end is reported when the last spine joint arrives, so the tail
          // can catch up with the head.
          cursor = end * uPathModelWork::kStopBeforeEnd;
          if (i == kSpineNum - 1) {
            if (!open) enterState(kStateHidden);
            answer = kStepEnd;
          }
        } else {
          // Subtracting keeps the overshoot: 203 on a path of 200 goes on at 3, so the spacing
          // between joints survives the wrap.
          cursor -= end;
          mCursorSegment[i] = 0;
          answer = kStepEnd;
        }
      }
    }
    const f32 x = cursor < 0.0f ? 0.0f : (cursor > end ? end : cursor);
    ZeMatrix frame;
    evaluatePath(x, &mCursorSegment[i], &frame, &skins);
    // Tested after evaluatePath, which brings the segment up to date; just the first and last
    // spine joints can block the model.
    if ((i == 0 || i == kSpineNum - 1) && isBlocked(mCursorSegment[i])) return kStepBlocked;
    mSpineMat[i] = frame;
  }
  placeSpineJoints();
  return answer;
}

void uPathModel::placeSpineJoints() {
  if (getJoint(0)) {
    // Only the position moved since the local matrix was made: its row 3 follows.
    setPosChecked(uPathModelWork::rowOf(mSpineMat[0][3]));
    mLocalMat[3] = ZeVector4(mPos.x, mPos.y, mPos.z, 1.0f);
  }
  // The base version is named to update the unit's matrix alone; the joint matrices are filled in
  // below.
  uCoord::updateWorldMatrix();
  // When every joint belongs to the spine, its frames can be copied directly without walking the
  // hierarchy.
  bool spineOnly = true;
  for (u32 i = 0; i < mJointNum && spineOnly; ++i) spineOnly = mJoint[i].mNo < kSpineNum;
  if (spineOnly) {
    for (u32 i = 0; i < mJointNum; ++i) mJoint[i].mWorldMat = mSpineMat[mJoint[i].mNo];
    updateBounds();
    return;
  }
  // Spine joints take their path frames; the rest follow their parents.
  updateJointMatrices(
      [](void* data, Joint* joint) {
        const uPathModel* self = static_cast<const uPathModel*>(data);
        if (joint->mNo < kSpineNum) joint->mWorldMat = self->mSpineMat[joint->mNo];
      },
      this);
  updateBounds();
}

// The weighted sum of the carrier joints of a point: the control's offset
// times its copy of each joint's matrix.
ZeMatrix uPathModel::skinOf(const rPath::Path& point) const {
  ZeMatrix sum;
  const uModel* carrier = mpParentModel.get();
  if (point.mJointNum == 0 || !carrier || !mpPathControl) return sum;
  for (int r = 0; r < 4; ++r) sum[r] = ZeVector4(0, 0, 0, 0);
  f32 rest = 1.0f;
  for (u32 j = 0; j < point.mJointNum; ++j) {
    const rPath::PathJoint& pj = point.mJoint[j];
    // Weights are percentages, and the last joint takes what is left so that the sum is 1: 50 and
    // 30 leave 0.2 for a third joint, whatever it stores.
    const f32 w = j + 1 == point.mJointNum ? rest : pj.mWait * 0.01f;
    rest -= w;
    // A joint number the carrier's map does not hold counts as the rest pose.
    const u8 index = pj.mJointNo < 256 ? carrier->mpJointNoMap[pj.mJointNo] : uModel::kNoJoint;
    ZeMatrix m;
    if (index < carrier->mJointNum)  // a byte: always inside the control's 256 matrices
      m = mpPathControl->mSkinOffset[index] * mpPathControl->mJointMat[index];
    for (int r = 0; r < 4; ++r)
      sum[r] = ZeVector4(sum[r].x + m[r].x * w, sum[r].y + m[r].y * w, sum[r].z + m[r].z * w, sum[r].w + m[r].w * w);
  }
  return sum;
}

bool uPathModel::evaluatePath(f32 x, s32* segment, ZeMatrix* out, SkinCache* cache) const {
  using namespace uPathModelWork;
  *out = ZeMatrix::identity();
  const rPath* path = getPath();
  const u32 n = path ? path->getPointCount() : 0;
  if (n < 2) return false;
  const f32 length = path->getPoint(n - 1)->mDistance;
  // Written in this form so that NaN is refused too; the caller then gets the identity and an
  // unchanged segment.
  if (!(x >= 0.0f && x < length)) return false;
  // Step the segment until its two cumulative lengths bracket x.
  s32 s = *segment;
  // The stored segment may stem from a longer path; it is brought into range before any point is
  // read through it.
  if (s < 0) s = 0;
  if (s > s32(n) - 2) s = s32(n) - 2;
  while (s < s32(n) - 2 && x >= path->getPoint(u32(s + 1))->mDistance) ++s;
  while (s > 0 && x < path->getPoint(u32(s))->mDistance) --s;
  *segment = s;
  const rPath::Path& p0 = *path->getPoint(u32(s));
  const rPath::Path& p1 = *path->getPoint(u32(s + 1));
  const f32 span = p1.mDistance - p0.mDistance;
  // Points at 100 and 150 with x = 120 give t = 0.4; two points at the same distance give 0
  // instead of a division by zero.
  const f32 t = span > 0.0f ? (x - p0.mDistance) / span : 0.0f;
  // Neighbours: a closed path wraps (its last point repeats the first), an
  // open one lets the point itself stand in for a missing neighbour.
  const bool open = path->mEndFlag;
  auto neighbour = [&](s32 i) -> const ZeVector3& {
    // On a closed path of 6 points, point 5 repeats point 0, so the one before point 0 is point 4.
    if (i < 0) return path->getPoint(open ? 0u : n - 2)->mPos;
    if (i >= s32(n)) return path->getPoint(open ? n - 1 : 1u)->mPos;
    return path->getPoint(u32(i))->mPos;
  };
  // The segment's tangents and skinning matrices, reused while the segment is the cached one.
  SkinCache local;
  SkinCache& skins = cache ? *cache : local;
  if (skins.mSegment != s) {
    skins.mSegment = s;
    skins.mT0 = pointTangent(neighbour(s - 1), p0.mPos, neighbour(s + 1));
    skins.mT1 = pointTangent(neighbour(s), p1.mPos, neighbour(s + 2));
    skins.mM0 = skinOf(p0);
    skins.mM1 = skinOf(p1);
  }
  const ZeVector3& t0 = skins.mT0;
  const ZeVector3& t1 = skins.mT1;
  const f32 t2 = t * t, t3 = t2 * t;
  const f32 h = 3.0f * t2 - 2.0f * t3, dh = 6.0f * t - 6.0f * t2;
  // Cubic Hermite curve: t = 0 gives p0 and t = 1 gives p1, with t0 and t1 as the slopes there. dH
  // is its derivative by t and sets the direction of travel.
  const ZeVector3 H = p0.mPos * (1.0f - h) + p1.mPos * h + t0 * (t3 - 2.0f * t2 + t) + t1 * (t3 - t2);
  const ZeVector3 dH = p1.mPos * dh - p0.mPos * dh + t0 * (3.0f * t2 - 4.0f * t + 1.0f) + t1 * (3.0f * t2 - 2.0f * t);
  const ZeMatrix& m0 = skins.mM0;
  const ZeMatrix& m1 = skins.mM1;
  // The curve point goes through both ends' matrices and the results are blended by t. At t = 1
  // just p1's matrix counts, as it does at t = 0 of the next segment, so segments join without a
  // gap while the parent is animated.
  const ZeVector3 q0 = pointThrough(H, m0), q1 = pointThrough(H, m1);
  const ZeVector3 d0 = vectorThrough(dH, m0), d1 = vectorThrough(dH, m1);
  const ZeVector3 n0 = vectorThrough(p0.mNormal, m0), n1 = vectorThrough(p1.mNormal, m1);
  const ZeVector3 q = q0 + (q1 - q0) * t;
  const ZeVector3 d = d0 + (d1 - d0) * t;
  const ZeVector3 nrm = n0 + (n1 - n0) * t;
  const f32 scale = pathScale();
  // Two cross products make the axes perpendicular even if the blended normal leans along the
  // path. Normal (0, 1, 0) and direction (0, 0, 1) give side (1, 0, 0) and bring back (0, 1, 0) as
  // the y axis.
  const ZeVector3 side = nrm.cross(d);
  const ZeVector3 x0 = normalizedOrKept(side) * scale;
  const ZeVector3 y0 = normalizedOrKept(d.cross(side)) * scale;
  const ZeVector3 z0 = normalizedOrKept(d) * scale;
  (*out)[0] = ZeVector4(x0.x, x0.y, x0.z, 0);
  (*out)[1] = ZeVector4(y0.x, y0.y, y0.z, 0);
  (*out)[2] = ZeVector4(z0.x, z0.y, z0.z, 0);
  (*out)[3] = ZeVector4(q.x, q.y, q.z, 1);
  return true;
}

// ---- per view

// The renderer draws the model once for each view: the step is asked for
// that view each time, and a view it answers 0 for skips the model.
void uPathModel::draw(cTrans* context) {
  // The call also sets this view's transparency, so it has to come before the base class draws.
  if (!context || getLightGroupAt(s32(context->mViewportNo)) == 0) return;
  uNoxModel::draw(context);
}

u32 uPathModel::getLightGroupAt(s32 view) {
  uModel* parent = mpParentModel.get();
  if (!parent || !uPathModelWork::isShown(parent)) return 0;
  if (mbParentCharacter) {
    const uPawn* pawn = parent->castTo<uPawn>();
    // A view number outside the pawn's fade range skips the hiding and fading and gets the plain
    // light group.
    if (pawn && view >= 0 && view < s32(uPawn::kFadeViewNum)) {
      if (pawn->mbViewHidden[view]) return 0;
      mRenderInfo.setTransparency(pawn->getViewFade(view));
    }
  }
  return mLightGroup;
}
