// What the camera system and the frame pipeline ask of systems that live above
// the render library: the pad system (free-camera control), the vibration
// system (camera shake) and the tool system (debug drawing into the frame).
// Each of those systems installs its hook; a missing hook reads as a missing
// system.
#pragma once

#include "core/ZeTypes.h"

struct ZeMatrix;
class cTrans;
class uCamera;

// One pad as the pad system last read it: held buttons ("On") and the raw
// thumb-stick values (-32768..32767).
struct sRenderPadState {
  u32 on = 0;
  s32 lx = 0;
  s32 ly = 0;
  s32 rx = 0;
  s32 ry = 0;
};

class sRenderPadHook {
public:
  virtual ~sRenderPadHook() = default;
  // Pads 0 and 1; false (and `out` untouched) for any other number.
  virtual bool getPadState(u32 pad, sRenderPadState* out) = 0;
};

class sRenderVibrationHook {
public:
  virtual ~sRenderVibrationHook() = default;
  // Whether camera shake is on for viewport 0-7.
  virtual bool isShakeEnabled(u32 viewport) = 0;
  // The camera's look-at view with eye and target displaced by that viewport's
  // current shake, in the camera's own axes.
  virtual void getShakenView(ZeMatrix* out, u32 viewport, uCamera* camera) = 0;
};

class sRenderToolHook {
public:
  virtual ~sRenderToolHook() = default;
  // Each takes the array of draw contexts (one per job thread and the main thread).
  virtual void drawBeforeScene0(cTrans** contexts) = 0;
  virtual void drawAfterScene(cTrans** contexts) = 0;
  virtual void drawAfterBlankClears(cTrans** contexts) = 0;
};

namespace sRenderHooks {
void setPadHook(sRenderPadHook* hook);
sRenderPadHook* getPadHook();
void setVibrationHook(sRenderVibrationHook* hook);
sRenderVibrationHook* getVibrationHook();
void setToolHook(sRenderToolHook* hook);
sRenderToolHook* getToolHook();
}  // namespace sRenderHooks
