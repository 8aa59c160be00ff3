// The vibration system: starting and stopping requests, the per-frame update
// of their motor curves and camera shakes, distance attenuation, the pad and
// camera outputs, the shaken view and the camera system's vibration hook.
#include "input/sVibration.h"

#include <algorithm>
#include <cmath>

#include "core/app/sMain.h"
#include "core/math/ZeMatrix.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/uCoord.h"
#include "input/rVibration.h"
#include "render/camera/sCamera.h"
#include "render/camera/sRenderHooks.h"
#include "render/camera/uCamera.h"

// Runs up to eight vibration requests and turns them into one output per pad and per camera
// viewport. The request methods fill a free slot through startRequest; move then measures the
// frame time, lets updateSlot advance the curves, shakes and distance factors of the running
// slots, and rebuilds the outputs from them. A slot is free when mParts is 0 and holds a resource
// reference while in use, so slots end through releaseSlot. The render hook passes the camera
// outputs on as a shaken view.
ZE_DTI_DEFINE(sVibration, cSystem, 0, 0)

sVibration* sVibration::spInstance = nullptr;
sVibration::ViewportCameraFunc sVibration::spViewportCamera = nullptr;

namespace {

constexpr u32 kIdMask = 0x7FFFFFFFu;
constexpr f32 kFinishTimeMin = 0.001f;

bool vibUnitAlive(uCoord* unit) {
  return unit && (unit->getState() == cUnit::kStateInit || unit->getState() == cUnit::kStateActive);
}

ZeVector3 vibJointPos(uCoord* unit, s32 joint) {
  // Row 3 holds the translation, as vectors are multiplied from the left here; vibRotate relies on
  // the same layout.
  const ZeMatrix& m = unit->getJointMatrix(joint);
  return ZeVector3(m[3].x, m[3].y, m[3].z);
}

f32 vibDistance(const ZeVector3& a, const ZeVector3& b) {
  const ZeVector3 d = a - b;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// Full strength up to the inner radius, none from the outer one, linear between: radii 100 and 300
// give 0.75 at 150. With equal radii one of the two tests catches the distance, so the division
// never sees a zero width.
f32 vibFactor(f32 d, f32 inner, f32 outer) {
  if (d <= inner) return 1.0f;
  if (d >= outer) return 0.0f;
  return (outer - d) / (outer - inner);
}

// 3x3 minor of a 4x4 matrix without row r and column c.
f32 vibMinor(const ZeMatrix& m, int r, int c) {
  f32 a[9];
  int n = 0;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (i != r && j != c) a[n++] = m[i][j];
  return a[0] * (a[4] * a[8] - a[5] * a[7]) - a[1] * (a[3] * a[8] - a[5] * a[6]) + a[2] * (a[3] * a[7] - a[4] * a[6]);
}

// The inverse by cofactors; a singular matrix gives the identity.
ZeMatrix vibInverse(const ZeMatrix& m) {
  f32 cof[4][4];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) cof[r][c] = (((r + c) & 1) ? -1.0f : 1.0f) * vibMinor(m, r, c);
  const f32 det = m[0][0] * cof[0][0] + m[0][1] * cof[0][1] + m[0][2] * cof[0][2] + m[0][3] * cof[0][3];
  ZeMatrix out;
  if (det == 0.0f || !std::isfinite(det)) return out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[r][c] = cof[c][r] / det;
  return out;
}

// Leaves out row 3, so an offset is turned but not moved by the matrix's translation.
ZeVector3 vibRotate(const ZeVector3& v, const ZeMatrix& m) {
  return ZeVector3(v.x * m[0].x + v.y * m[1].x + v.z * m[2].x, v.x * m[0].y + v.y * m[1].y + v.z * m[2].y,
                   v.x * m[0].z + v.y * m[1].z + v.z * m[2].z);
}

// Holds no state and looks the system up on each call. Without a system no shake is reported and
// the output matrix is left untouched.
class sVibrationRenderHook final : public sRenderVibrationHook {
public:
  bool isShakeEnabled(u32 viewport) override {
    const sVibration* v = sVibration::get();
    const sVibration::CameraOutput* out = v ? v->getCameraOutput(viewport) : nullptr;
    return out && out->mActive;
  }
  void getShakenView(ZeMatrix* out, u32 viewport, uCamera* camera) override {
    if (sVibration* v = sVibration::get()) v->getShakenView(out, viewport, camera);
  }
};
sVibrationRenderHook sVibrationRenderHookInstance;

}  // namespace

sVibration::sVibration() {
  spInstance = this;
  mVibPad = getDefaultPadMask();
  mVibCamera = getDefaultCameraMask();
  sRenderHooks::setVibrationHook(&sVibrationRenderHookInstance);
}

sVibration::~sVibration() {
  cleanup();
  // Removes only this file's hook, so a different one installed since then stays in place.
  if (sRenderHooks::getVibrationHook() == &sVibrationRenderHookInstance) sRenderHooks::setVibrationHook(nullptr);
  if (spInstance == this) spInstance = nullptr;
}

void sVibration::setResource(rVibration* resource) {
  // The new reference is taken before the old one is dropped, so setting the same resource again
  // cannot free it in between.
  if (resource) resource->addRef();
  if (mpVibration) mpVibration->release();
  mpVibration = resource;
}

void sVibration::cleanup() {
  setResource(nullptr);
  for (Request& slot : mRequest) releaseSlot(slot);
  for (PadOutput& o : mPadOutput) o = PadOutput();
  for (CameraOutput& o : mCameraOutput) o = CameraOutput();
}

// Drops the slot's reference and marks it free. Calling it on a free slot does no harm, which
// cleanup and stopAll rely on; the old mId stays behind.
void sVibration::releaseSlot(Request& slot) {
  if (slot.mpResource) slot.mpResource->release();
  slot.mpResource = nullptr;
  slot.mParts = 0;
  slot.mListenerUnit.clear();
  slot.mSourceUnit.clear();
}

// Claims the first free slot and resets it for the entry. Every refusal comes before the first
// change, so a -1 costs no id and no reference and leaves *out as it was.
s32 sVibration::startRequest(rVibration* resource, u32 listNo, u32 priority, u32 masks, Request** out) {
  if (!resource) return -1;
  rVibration::Entry entry;
  if (!resource->getEntry(listNo, &entry)) return -1;
  if (entry.mPadType == 0 && entry.mCameraType == 0) return -1;
  Request* slot = nullptr;
  for (Request& r : mRequest)
    if (r.mParts == 0) {
      slot = &r;
      break;
    }
  if (!slot) return -1;
  resource->addRef();
  if (slot->mpResource) slot->mpResource->release();
  Request& r = *slot;
  r.mpResource = resource;
  r.mListNo = listNo;
  r.mPriority = priority;
  r.mId = mVibrationId;
  // Ids wrap from 0x7FFFFFFF to 0 and so stay non-negative as s32, which keeps -1 free to mean
  // refusal.
  mVibrationId = (mVibrationId + 1) & kIdMask;
  r.mParts = 0;
  r.mStates = 0;
  if (entry.mPadType != 0) {
    r.mParts |= kPartPad;
    r.mPadMask = u8(masks);
    r.mStates |= kLeftRunning | kRightRunning;
  } else {
    r.mPadMask = 0;
    r.mStates |= kLeftDone | kRightDone;
  }
  if (entry.mCameraType != 0) {
    r.mParts |= kPartCamera;
    // The camera mask sits in bits 16 to 23: masks of 0x00030001 mean pad 0 and cameras 0 and 1.
    r.mCameraMask = u8(masks >> 16);
    r.mStates |= kShakeRunning;
  } else {
    r.mCameraMask = 0;
    r.mStates |= kShakeDone;
  }
  r.mElapsed = 0;
  r.mFinishLength = 0;
  r.mFinishElapsed = 0;
  // Full strength is the default; updateAttenuation leaves it alone for requests without a
  // listener and for records that are not attenuated.
  for (f32& a : r.mAttenuation) a = 1.0f;
  r.mLeft = r.mRight = 0.0f;
  r.mTargetRatio = 0.0f;
  r.mListenerMode = r.mSourceMode = kPosNone;
  r.mOffset = r.mListenerPos = r.mSourcePos = ZeVector3();
  r.mListenerUnit.clear();
  r.mSourceUnit.clear();
  r.mListenerJoint = r.mSourceJoint = -1;
  *out = &r;
  return s32(r.mId);
}

s32 sVibration::request(u32 listNo, u32 priority, u32 masks, rVibration* resource) {
  auto guard = lock();
  Request* slot = nullptr;
  return startRequest(resource ? resource : mpVibration, listNo, priority, masks, &slot);
}

s32 sVibration::requestAtPosition(u32 listNo, u32 priority, const ZeVector3& position, u32 masks) {
  auto guard = lock();
  Request* slot = nullptr;
  const s32 id = startRequest(mpVibration, listNo, priority, masks, &slot);
  if (id < 0) return id;
  // The listener is the camera of each viewport, so one request can have a different strength on
  // every pad and camera.
  slot->mListenerMode = kPosCamera;
  slot->mSourceMode = kPosFixed;
  slot->mSourcePos = position;
  updateAttenuation(*slot);
  return id;
}

s32 sVibration::requestOnUnit(u32 listNo, u32 priority, uCoord* unit, s32 jointNo, u32 masks) {
  auto guard = lock();
  Request* slot = nullptr;
  const s32 id = startRequest(mpVibration, listNo, priority, masks, &slot);
  if (id < 0) return id;
  // The id is spent even when the unit refuses.
  if (!vibUnitAlive(unit)) {
    // startRequest has already claimed the slot and a resource reference, so both are given back
    // here.
    releaseSlot(*slot);
    return -1;
  }
  slot->mListenerMode = kPosCamera;
  slot->mSourceMode = kPosUnit;
  slot->mSourceUnit = unit;
  slot->mSourceJoint = jointNo;
  // Reads the joint's position at once, so a unit that dies before the next move still leaves a
  // place for the source.
  updateAttenuation(*slot);
  return id;
}

void sVibration::stopRequest(s32 id) {
  // Lets a caller pass on the -1 of a refused request without checking it.
  if (id < 0) return;
  // mParts must be tested as well, because a free slot keeps the id of its last request.
  for (Request& r : mRequest)
    if (r.mParts && r.mId == u32(id)) releaseSlot(r);
}

void sVibration::stopAll() {
  for (Request& r : mRequest) releaseSlot(r);
}

void sVibration::finishAll() {
  // A finish time of 0.001 s or less, or NaN, changes nothing: the requests run on.
  if (!(mVibFinishTime > kFinishTimeMin)) return;
  const f32 ms = mVibFinishTime * 1000.0f;
  const u16 length = ms >= 65535.0f ? u16(65535) : u16(ms);
  for (Request& r : mRequest) {
    // A request that is already finishing keeps its progress, so a second call does not restart
    // its fade.
    if (!r.mParts || (r.mStates & kFinishing)) continue;
    r.mFinishLength = length;
    r.mFinishElapsed = 0;
    r.mStates |= kFinishing;
  }
}

void sVibration::fireRequest() {
  if (!mpVibration) return;
  // Packs the two template masks into the layout that startRequest takes apart.
  const u32 masks = (mVibPad & 0xFF) | (mVibCamera & 0xFF) << 16;
  switch (mVibReqType) {
    case kReqPlain: request(mVibListNo, mVibPriority, masks, nullptr); break;
    case kReqPosition: requestAtPosition(mVibListNo, mVibPriority, mVibPos, masks); break;
    case kReqUnit: requestOnUnit(mVibListNo, mVibPriority, mpVibUnit.get(), mVibUnitParentNo, masks); break;
    default: break;
  }
}

// Counts slots whose pad part still runs, even if their priority keeps them silent; a request with
// both parts counts here and in getCameraVibrationNum.
u32 sVibration::getPadVibrationNum() const {
  u32 n = 0;
  for (const Request& r : mRequest) n += (r.mParts & kPartPad) ? 1 : 0;
  return n;
}

u32 sVibration::getCameraVibrationNum() const {
  u32 n = 0;
  for (const Request& r : mRequest) n += (r.mParts & kPartCamera) ? 1 : 0;
  return n;
}

void sVibration::move() {
  const sMain* main = sMain::get();
  const u64 now = main ? main->mTimer : 0;
  // The first call has no earlier time to compare with, so it gives 0 rather than the whole timer
  // value.
  const u64 delta = mbClockStarted ? now - mPrevClock : 0;
  mbClockStarted = true;
  mPrevClock = now;
  const f64 scaled = f64(delta) * f64(mDeltaTimeScale);
  // Clamped before the cast, as a value out of range would be undefined; a negative scale gives 0
  // and holds the requests still.
  mDeltaTime = scaled > 0.0 ? (scaled >= 4294967295.0 ? 0xFFFFFFFFu : u32(scaled)) : 0;

  u32 selection = 0;
  for (Request& r : mRequest) {
    if (!r.mParts || !updateSlot(r)) continue;
    if ((r.mParts & kPartPad) && r.mPriority > selection) selection = r.mPriority;
    if ((r.mParts & kPartCamera) && r.mPriority > 0) selection = r.mPriority;
  }
  // The outputs are rebuilt from nothing each time, so a request that has ended leaves no trace.
  for (PadOutput& o : mPadOutput) o = PadOutput();
  for (CameraOutput& o : mCameraOutput) o = CameraOutput();
  for (const Request& r : mRequest) {
    // A request that is not selected has still been advanced by updateSlot. With pad-only requests
    // of priorities 0 and 2, only the second is felt; when it ends, the first is heard from the
    // point it has reached by then.
    if ((r.mParts & kPartPad) && r.mPriority == selection)
      for (u32 p = 0; p < kPadNum; ++p) {
        if (!((r.mPadMask >> p) & 1u)) continue;
        PadOutput& o = mPadOutput[p];
        o.mActive = 1;
        // Pads take the strongest request for each motor, so 0.4 and 0.7 give 0.7, while the
        // camera offsets below add up.
        o.mLeft = std::max(o.mLeft, r.mLeft * r.mAttenuation[p]);
        o.mRight = std::max(o.mRight, r.mRight * r.mAttenuation[p]);
      }
    // Only requests of priority 0 shake cameras.
    if ((r.mParts & kPartCamera) && r.mPriority == 0)
      for (u32 c = 0; c < kCameraNum; ++c) {
        if (!((r.mCameraMask >> c) & 1u)) continue;
        CameraOutput& o = mCameraOutput[c];
        // The factors of the pads come first, so camera c is found at index 2 + c.
        const f32 a = r.mAttenuation[kPadNum + c];
        o.mActive = 1;
        o.mEye += r.mOffset * a;
        // A ratio of 0 leaves the target in place and the view swings around it; a ratio of 1
        // moves eye and target together.
        o.mTarget += r.mOffset * (r.mTargetRatio * a);
      }
  }
}

// Advances one running slot and returns false if it was released. During a pause time and levels
// stand still, but the distance factors still follow the listeners and the source.
bool sVibration::updateSlot(Request& r) {
  const sMain* main = sMain::get();
  if (main && main->isPaused()) {
    updateAttenuation(r);
    return true;
  }
  const f32 fps = main ? main->mFps : 0.0f;
  // Scales frame time to the table's own rate: a base of 60 at 30 fps gives 2, so an mDeltaTime of
  // 2 becomes 4 ticks. Without a frame rate the request stands still.
  const f32 rate = fps > 0.0f ? r.mpResource->getBaseFps() / fps : 0.0f;
  const f32 tickValue = rate * f32(mDeltaTime);
  const u32 ticks = tickValue > 0.0f ? (tickValue >= 4294967295.0f ? 0xFFFFFFFFu : u32(tickValue)) : 0;

  f32 fade = 1.0f;
  if (r.mStates & kFinishing) {
    const u32 elapsed = u32(r.mFinishElapsed) + ticks;
    // Past this test the elapsed value is below the length, so it fits in u16 and the division
    // that follows cannot be by zero. A length of 1000 with 250 elapsed gives a fade of 0.75.
    if (elapsed >= r.mFinishLength) {
      releaseSlot(r);
      return false;
    }
    r.mFinishElapsed = u16(elapsed);
    fade = f32(r.mFinishLength - r.mFinishElapsed) / f32(r.mFinishLength);
  }
  rVibration::Entry entry;
  r.mpResource->getEntry(r.mListNo, &entry);
  if (r.mParts & kPartPad) {
    // The done bits are tested before the curves run, so the update that reaches the end still
    // puts out the end level and the part is dropped on the next one.
    if ((r.mStates & kLeftDone) && (r.mStates & kRightDone)) r.mParts &= u8(~kPartPad);
    else if (entry.mPadType == rVibration::kPartMotorCurves) evaluateCurves(r, fade);
  }
  if (r.mParts & kPartCamera) {
    if (r.mStates & kShakeDone) r.mParts &= u8(~kPartCamera);
    else if (entry.mCameraType == rVibration::kPartSineShake) evaluateShake(r, fade);
  }
  if (!r.mParts) {
    releaseSlot(r);
    return false;
  }
  // Added after the evaluation, so a new request plays its tick 0 first.
  r.mElapsed += ticks;
  updateAttenuation(r);
  return true;
}

void sVibration::evaluateCurves(Request& r, f32 fade) {
  rVibration::PadRecord rec;
  if (!r.mpResource->getPadRecord(r.mListNo, &rec)) return;
  struct Curve {
    const rVibration::Motor& mMotor;
    f32& mLevel;
    u32 mRunning, mDone;
  } curves[] = {{rec.mLeft, r.mLeft, kLeftRunning, kLeftDone}, {rec.mRight, r.mRight, kRightRunning, kRightDone}};
  for (Curve& c : curves) {
    if (!(r.mStates & c.mRunning)) continue;
    const u32 d = c.mMotor.mDuration;
    // A motor without a duration is done at once and keeps the level 0 set by startRequest.
    if (d == 0) {
      r.mStates = (r.mStates & ~c.mRunning) | c.mDone;
    } else if (r.mElapsed < d) {
      // Start 1.0, end 0.2, duration 40 and 10 ticks elapsed give 0.8 before the fade.
      const f32 e = f32(r.mElapsed) / f32(d);
      c.mLevel = fade * (c.mMotor.mStart * (1.0f - e) + c.mMotor.mEnd * e);
    } else {
      c.mLevel = c.mMotor.mEnd * fade;
      r.mStates = (r.mStates & ~c.mRunning) | c.mDone;
    }
  }
}

void sVibration::evaluateShake(Request& r, f32 fade) {
  rVibration::CameraRecord rec;
  if (!r.mpResource->getCameraRecord(r.mListNo, &rec)) return;
  if (!(r.mStates & kShakeRunning)) return;
  const u32 t = r.mElapsed;
  if (t < rec.mDuration) {
    const f32 v = rec.shakeWave(t) * fade;
    r.mOffset = ZeVector3(rec.mAmplitude[0] * v, rec.mAmplitude[1] * v, rec.mAmplitude[2] * v);
    // The comparison is signed because a fade-out longer than the shake makes the difference
    // negative. With duration 60 and fade-out 20, tick 50 scales the offset by 0.5.
    if (rec.mFadeOut > 0 && s64(t) > s64(rec.mDuration) - s64(rec.mFadeOut))
      r.mOffset *= f32(rec.mDuration - t) / f32(rec.mFadeOut);
  } else {
    r.mOffset = ZeVector3();
    r.mStates = (r.mStates & ~u32(kShakeRunning)) | kShakeDone;
  }
  r.mTargetRatio = rec.mTargetRatio;
}

// Refreshes the positions first, then the factor of each pad and camera in the masks. A unit that
// is gone turns its mode to fixed, so the last joint position read goes on being used.
void sVibration::updateAttenuation(Request& r) {
  if (r.mListenerMode == kPosUnit) {
    if (uCoord* u = r.mListenerUnit.get(); vibUnitAlive(u)) r.mListenerPos = vibJointPos(u, r.mListenerJoint);
    else r.mListenerMode = kPosFixed;
  }
  if (r.mSourceMode == kPosUnit) {
    if (uCoord* u = r.mSourceUnit.get(); vibUnitAlive(u)) r.mSourcePos = vibJointPos(u, r.mSourceJoint);
    else r.mSourceMode = kPosFixed;
  }
  if (r.mListenerMode == kPosNone || !r.mpResource) return;
  // The unit mode counts as fixed here because its position has just been read above; only the
  // camera mode asks for each viewport.
  const bool fixedListener = r.mListenerMode == kPosFixed || r.mListenerMode == kPosUnit;
  auto listenerFor = [&](u32 viewport) {
    if (fixedListener) return r.mListenerPos;
    uCamera* camera = spViewportCamera          ? spViewportCamera(viewport)
                      : sCamera::get() != nullptr ? sCamera::get()->getViewportCamera(viewport)
                                                  : nullptr;
    return camera ? camera->mCameraPos : r.mListenerPos;
  };
  rVibration::PadRecord pad;
  if ((r.mParts & kPartPad) && r.mpResource->getPadRecord(r.mListNo, &pad) && pad.isAttenuated())
    for (u32 p = 0; p < kPadNum; ++p)
      if ((r.mPadMask >> p) & 1u)
        r.mAttenuation[p] = vibFactor(vibDistance(listenerFor(mPadViewportNo[p]), r.mSourcePos), pad.mInnerRadius,
                                      pad.mOuterRadius);
  rVibration::CameraRecord cam;
  if ((r.mParts & kPartCamera) && r.mpResource->getCameraRecord(r.mListNo, &cam) && cam.isAttenuated())
    for (u32 c = 0; c < kCameraNum; ++c)
      if ((r.mCameraMask >> c) & 1u)
        r.mAttenuation[kPadNum + c] =
            vibFactor(vibDistance(listenerFor(c), r.mSourcePos), cam.mInnerRadius, cam.mOuterRadius);
}

// Rebuilds the view from a moved eye and target. The offsets are in view space, so the inverse of
// the view turns them into world directions before they are added; shaking along x therefore
// follows the camera's own side axis.
void sVibration::getShakenView(ZeMatrix* out, u32 viewport, uCamera* camera) {
  if (!out) return;
  if (!camera) {
    *out = ZeMatrix::identity();
    return;
  }
  ZeMatrix view;
  camera->getViewMatrix(&view);
  const ZeMatrix inverse = vibInverse(view);
  ZeVector3 eye = camera->mCameraPos, target = camera->mTargetPos;
  // A viewport past the eight has no shake.
  if (viewport < kCameraNum) {
    eye += vibRotate(mCameraOutput[viewport].mEye, inverse);
    target += vibRotate(mCameraOutput[viewport].mTarget, inverse);
  }
  ZeMatrix::makeLookAt(*out, eye, target, camera->mCameraUp);
}

void sVibration::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  // The id, the two counts and the frame time are results of running, so they can be looked at but
  // are neither edited nor stored.
  constexpr u16 kReadOnly = P::kAttrReadOnly | P::kAttrNotStored;
  cSystem::registerProperties(list);
  list->addMarker(this, P::kGroup, "System Parameter");
  list->addCustom(this, "mpVibration", "resource", &mpVibration);
  list->addMember(this, "mVibrationId", P::kU32, &mVibrationId, kReadOnly);
  list->addAccessor<&sVibration::getPadVibrationNum>(this, "mPadVibrationNum", P::kU32, kReadOnly);
  list->addAccessor<&sVibration::getCameraVibrationNum>(this, "mCameraVibrationNum", P::kU32, kReadOnly);
  list->addMember(this, "mDeltaTime", P::kU32, &mDeltaTime, kReadOnly);
  list->addMember(this, "mDeltaTimeScale", P::kF32, &mDeltaTimeScale);
  list->addMarker(this, P::kGroupEnd, "");
  // Writes go through setPadViewportNo, so an edited number is wrapped into the valid viewports.
  list->addArrayAccessor<&sVibration::getPadViewportNo, &sVibration::setPadViewportNo,
                         &sVibration::getPadViewportCount>(this, "mPadViewportNo", P::kU32);
  list->addMarker(this, P::kGroup, "Request Parameter");
  // These values are a template that fireRequest reads when the event fires; editing them does not
  // touch requests that already run.
  list->addMember(this, "mVibReqType", P::kU32, &mVibReqType);
  list->addMember(this, "mVibListNo", P::kU32, &mVibListNo);
  list->addMember(this, "mVibPriority", P::kU32, &mVibPriority);
  list->addMember(this, "mVibPad", P::kU32, &mVibPad);
  list->addMember(this, "mVibCamera", P::kU32, &mVibCamera);
  list->addMember(this, "mVibPos", P::kVector3, &mVibPos);
  list->addAccessor<&sVibration::getVibUnit, &sVibration::setVibUnit>(this, "mpVibUnit", P::kClassRef);
  list->addMember(this, "mVibUnitParentNo", P::kS32, &mVibUnitParentNo);
  list->addMember(this, "mVibFinishTime", P::kF32, &mVibFinishTime);
  list->addMarker(this, P::kGroupEnd, "");
  list->addEvent<&sVibration::fireRequest>(this, "Request");
  // Stop frees the slots at once, while Finish fades them out over mVibFinishTime.
  list->addEvent<&sVibration::stopAll>(this, "Stop");
  list->addEvent<&sVibration::finishAll>(this, "Finish");
}
