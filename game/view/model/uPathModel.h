// A model unit that crawls along a path resource as one piece of a path
// control's swarm. This form carries what the path control hands it and
// reads back (routine numbers, death and vanish values, launches); its crawl,
// fall and gather movement join it with the game's view units.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/pawn/character/uNoxModel.h"
#include "resource/cResourceRef.h"

class cPathControl;
class cResource;

class uPathModel : public uNoxModel {
  ZE_DTI_DECLARE(uPathModel)
public:
  // Routine 1 numbers.
  enum : u8 { kRnoOnPath = 1, kRnoFall = 6, kRnoVanished = 8 };
  static constexpr f32 kLaunchScale = 0.1f;
  static constexpr f32 kPositionLimit = 1e8f;

  uPathModel() = default;

  // Leaves the path with vector x 0.1 as velocity, never downward.
  void setScatter(const ZeVector3& vector, u8 mode);
  void setFall(const ZeVector3& position, f32 yaw, f32 speed, f32 launchValue);
  void startGather(const ZeVector3& goal, f32 speed, f32 yaw, f32 launchValue);
  void startOnPath(cResource* model, f32 start);
  void setMtg(cResource* montage) { mMtg.set(montage); }
  void setPath(cResource* path, u32 index);
  void setPathOwner(cUnit* owner) { mpPathOwner = owner; }
  void setReStartLength(f32 length) { mReStartLength = length; }

  u8 mRno0 = 0;
  u8 mRno1 = kRnoOnPath;
  cPathControl* mpPathControl = nullptr;  // cleared by the control when it lets go
  s32 mDeathMode = 0;
  f32 mDeathDelay = 0.0f;  // 30-fps frames
  u8 mbVanish = 0;
  f32 mCountDown = 0.0f;
  s32 mMontageNo = 0;
  bool mbMontage = false;
  // The path list entry's values.
  f32 mLengthScale = 1.0f;
  f32 mSpeed = 1.0f;
  f32 mReStartSec = 0.0f;
  f32 mHalfEnd = 0.0f;
  f32 mReStartLength = 0.0f;
  f32 mStart = 0.0f;
  u32 mPathIndex = 0;
  // Set by launches.
  ZeVector3 mVelocity;
  ZeVector3 mGoal;
  f32 mLaunchValue = 0.0f;
  f32 mGatherSpeed = 0.0f;
  // What a stopped swarm remembers of the unit's drawing: -1 nothing, else 0 or 1.
  s8 mStopDraw = -1;
  cResourceRef mPath;
  cResourceRef mMtg;
  cResourceRef mModelRes;
  cUnitHandle mpPathOwner;
};
