// An engine-style sound: one control value, written by the holder each
// frame, drives the volume and the pitch of every curve of an engine-sound
// resource. A curve's sound starts when the value enters one of its volume
// segments and stops when it leaves them all (or the value is 0).
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"
#include "resource/cResourceRef.h"

class rSoundEngine;

class uSoundEngine : public cUnit {
  ZE_DTI_DECLARE(uSoundEngine)
public:
  // How the sound is placed: on the target's joint mJointId, at mSetPos,
  // without a position, or on the target itself.
  enum Type : u8 { kTypeJoint = 0, kTypePos = 1, kTypeNoPos = 2, kTypeTarget = 3 };

  uSoundEngine();
  ~uSoundEngine() override;  // stops every curve's sound
  static uSoundEngine* create() { return new uSoundEngine; }
  void registerProperties(ZePropertyList* list) override;
  void move() override;  // slot 6

  // Type 0 on the target's joint; the resource replaces the held one.
  void setEngine(rSoundEngine* engine, cUnit* target, s32 joint);
  void playResourceCurve() { mbPlayResouce = true; }
  // Stops every curve's sound and leaves the curves idle.
  void stopResourceCurve();
  rSoundEngine* getSoundEngine() const;
  void setSoundEngine(cResource* engine) { mpSoundEngine.set(engine); }
  cResource* getSoundEngineResource() const { return mpSoundEngine.get(); }

  // y on the polyline through (x[i], y[i]) at v, with `found` false when v
  // lies in no segment (then y is the first point's y below the first x and
  // the last point's otherwise). Segments of zero width are passed over, and
  // a NaN control value lies in none.
  template <class X, class Y>
  static f32 evaluate(u32 n, X x, Y y, f32 v, bool* found);

  cUnitHandle mpTarModel;
  s32 mJointId = -1;
  f32 mCtrlParam = 0.0f;
  f32 mCtrlAdjustedParam = 0.0f;
  bool mbPlayResouce = false;
  u8 mSoundEngineType = kTypeNoPos;
  ZeVector3 mSetPos{0, 0, 0};

private:
  void adjustCtrlParam();
  void updateCurve(u32 n, f32 a);
  cUnit* getTarModel() const { return mpTarModel.get(); }
  void setTarModel(cUnit* unit) { mpTarModel = unit; }

  cResourceRef mpSoundEngine;
};

template <class X, class Y>
f32 uSoundEngine::evaluate(u32 n, X x, Y y, f32 v, bool* found) {
  *found = false;
  if (n == 0) return 0.0f;
  for (u32 i = 0; i + 1 < n; ++i) {
    const f32 x0 = x(i), x1 = x(i + 1);
    if (!(x0 <= v && v <= x1) || !(x1 > x0)) continue;
    const f32 y0 = f32(y(i)), y1 = f32(y(i + 1));
    const f32 r = (y1 - y0) / (x1 - x0) * (v - x0) + y0;
    *found = true;
    // Rounding never carries the value outside its two ends.
    const f32 lo = y0 < y1 ? y0 : y1, hi = y0 < y1 ? y1 : y0;
    return r < lo ? lo : r > hi ? hi : r;
  }
  return v < x(0) ? f32(y(0)) : f32(y(n - 1));
}
