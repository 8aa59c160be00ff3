// The vibration system: plays entries of vibration tables ("vib") on the two
// pads and up to eight camera viewports. At most eight requests run; each
// frame they advance, are attenuated by the distance between their source and
// each listener, and are summed into one output per pad and per camera. The
// pad system reads the pad outputs; the camera system asks for shaken views.
#pragma once

#include "core/math/ZeVector.h"
#include "core/object/cSystem.h"
#include "core/unit/cUnitHandle.h"
#include "core/unit/uCoord.h"

class rVibration;
class uCamera;

class sVibration : public cSystem {
  ZE_DTI_DECLARE(sVibration)
public:
  static constexpr u32 kRequestNum = 8;
  static constexpr u32 kPadNum = 2;
  static constexpr u32 kCameraNum = 8;
  static constexpr u32 kAttenuationNum = kPadNum + kCameraNum;
  enum ReqType : u32 { kReqPlain, kReqPosition, kReqUnit };
  enum Parts : u8 { kPartPad = 0x01, kPartCamera = 0x02 };
  enum StateBits : u32 { kLeftRunning = 0x1, kLeftDone = 0x2, kRightRunning = 0x10, kRightDone = 0x20,
                         kShakeRunning = 0x100, kShakeDone = 0x200, kFinishing = 0x1000 };
  // Position modes: 0 none, 1 the viewer's camera, 2 a fixed point, 3 a unit's joint.
  enum PosMode : u8 { kPosNone, kPosCamera, kPosFixed, kPosUnit };

  struct Request {
    rVibration* mpResource = nullptr;  // one reference held; null when free
    u32 mListNo = 0;
    u32 mPriority = 0;
    u32 mId = 0;
    u8 mPadMask = 0;
    u8 mCameraMask = 0;
    u8 mParts = 0;
    u8 mListenerMode = kPosNone;
    u8 mSourceMode = kPosNone;
    u32 mElapsed = 0;  // ticks
    u16 mFinishLength = 0;  // ms
    u16 mFinishElapsed = 0;  // ticks
    u32 mStates = 0;
    f32 mAttenuation[kAttenuationNum] = {};
    f32 mLeft = 0.0f, mRight = 0.0f;
    f32 mTargetRatio = 0.0f;
    ZeVector3 mOffset;
    ZeVector3 mListenerPos;
    ZeVector3 mSourcePos;
    cUnitRef<uCoord> mListenerUnit;
    s32 mListenerJoint = -1;
    cUnitRef<uCoord> mSourceUnit;
    s32 mSourceJoint = -1;
  };
  struct PadOutput {
    u8 mActive = 0;
    f32 mLeft = 0.0f, mRight = 0.0f;
  };
  struct CameraOutput {
    u8 mActive = 0;
    ZeVector3 mEye;
    ZeVector3 mTarget;
  };

  sVibration();
  ~sVibration() override;
  static sVibration* get() { return spInstance; }
  void registerProperties(ZePropertyList* list) override;
  void cleanup() override;
  void move() override;
  virtual void getShakenView(ZeMatrix* out, u32 viewport, uCamera* camera);
  virtual u32 getDefaultPadMask() { return 1; }
  virtual u32 getDefaultCameraMask() { return 1; }

  // Each answers the request id, or -1 when refused. masks = pad mask | camera
  // mask << 16; a null resource means mpVibration.
  s32 request(u32 listNo, u32 priority, u32 masks, rVibration* resource = nullptr);
  s32 requestAtPosition(u32 listNo, u32 priority, const ZeVector3& position, u32 masks);
  s32 requestOnUnit(u32 listNo, u32 priority, uCoord* unit, s32 jointNo, u32 masks);
  void stopRequest(s32 id);
  void stopAll();
  void finishAll();
  void fireRequest();  // the "Request" event: the template request

  const PadOutput* getPadOutput(u32 pad) const { return pad < kPadNum ? &mPadOutput[pad] : nullptr; }
  const CameraOutput* getCameraOutput(u32 camera) const {
    return camera < kCameraNum ? &mCameraOutput[camera] : nullptr;
  }
  const Request& getRequest(u32 slot) const { return mRequest[slot < kRequestNum ? slot : 0]; }
  // The default resource; one reference is taken (null drops it).
  void setResource(rVibration* resource);
  rVibration* getResource() const { return mpVibration; }

  // Where the camera of a viewport comes from: the camera system unless
  // another source is put in place (tests); without either, no viewport has
  // a camera.
  using ViewportCameraFunc = uCamera* (*)(u32 viewport);
  static void setViewportCameraSource(ViewportCameraFunc func) { spViewportCamera = func; }

  u32 getPadViewportNo(u32 pad) const { return pad < kPadNum ? mPadViewportNo[pad] : 0; }
  // Wraps into 0-7: 7 + 1 gives 0 and 0 - 1 gives 7.
  void setPadViewportNo(u32 value, u32 pad) {
    if (pad < kPadNum) mPadViewportNo[pad] = value & (kCameraNum - 1);
  }
  u32 getPadViewportCount() const { return kPadNum; }
  u32 getPadVibrationNum() const;
  u32 getCameraVibrationNum() const;
  uCoord* getVibUnit() const { return mpVibUnit.get(); }
  void setVibUnit(uCoord* unit) { mpVibUnit = unit; }

  u32 mPadViewportNo[kPadNum] = {};
  u32 mVibReqType = kReqPlain;
  u32 mVibPad = 1;
  u32 mVibCamera = 1;
  u32 mVibListNo = 0;
  u32 mVibPriority = 0;
  ZeVector3 mVibPos;
  cUnitRef<uCoord> mpVibUnit;
  s32 mVibUnitParentNo = -1;
  f32 mVibFinishTime = 1.0f;
  rVibration* mpVibration = nullptr;
  u32 mVibrationId = 0;
  u64 mPrevClock = 0;
  bool mbClockStarted = false;
  u32 mDeltaTime = 0;
  f32 mDeltaTimeScale = 1.0f;

private:
  s32 startRequest(rVibration* resource, u32 listNo, u32 priority, u32 masks, Request** out);
  void releaseSlot(Request& slot);
  bool updateSlot(Request& slot);
  void evaluateCurves(Request& slot, f32 fade);
  void evaluateShake(Request& slot, f32 fade);
  void updateAttenuation(Request& slot);

  static sVibration* spInstance;
  static ViewportCameraFunc spViewportCamera;

  Request mRequest[kRequestNum];
  PadOutput mPadOutput[kPadNum];
  CameraOutput mCameraOutput[kCameraNum];
};
