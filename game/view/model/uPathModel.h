// A small creature whose spine rides along a path carried by a parent
// character: the path's points are skinned to the parent's joints, and the
// model's first thirteen joints are laid one behind the other along the
// spline through them. Off the path it falls, scatters, blows apart or
// gathers, waits hidden and comes back to the path's start. A path control
// (cPathControl) makes one per path entry and switches their states.
#pragma once

#include "core/ZeString.h"
#include "core/unit/cUnitHandle.h"
#include "game/flow/script/resource/rPath.h"
#include "game/pawn/character/uNoxModel.h"
#include "resource/cResourceRef.h"

class cPathControl;
class cResource;


class uPathModel : public uNoxModel {
  ZE_DTI_DECLARE(uPathModel)
public:
  enum Phase : u8 { kPhaseReset, kPhaseRun, kPhaseEnd };
  enum State : u8 {
    kStateWait,
    kStateFollow,
    kStateDrop,
    kStateFallShort,
    kStateLanded,
    kStateFall,
    kStateBlowApart,
    kStateGather,
    kStateHidden,
    kStateNum
  };
  // The names the path control tests states by.
  static constexpr u8 kRnoOnPath = kStateFollow, kRnoFall = kStateBlowApart, kRnoVanished = kStateHidden;
  // Follow-step answers.
  enum Step : u32 { kStepRunning, kStepEnd, kStepBlocked };
  static constexpr u32 kSpineNum = 13;
  static constexpr f32 kLaunchScale = 0.1f;
  static constexpr f32 kPositionLimit = 1e8f;
  // Pause-word bits: bit 31 holds models carried by a player, bit 30 the others.
  static constexpr u32 kPausePlayerCarried = 0x80000000u, kPauseOtherCarried = 0x40000000u;

  // Class-wide: the drop's fall speed and the fall states' gravity.
  static inline f32 mFallSpeed = 4.0f;
  static inline f32 mFallAddSpeed = 0.6f;

  uPathModel();
  ~uPathModel() override;

  void registerProperties(ZePropertyList* list) override;
  void move() override;
  const char* getName() override { return mName.getText(); }
  // Drawn in a view only when the per-view step lets it (it answers a light group).
  void draw(cTrans* context) override;

  // Takes the path and names the model after the entry ("%03d"); a null path is refused.
  bool setPath(cResource* path, u32 index);
  // Sets the model, lays the spine at the start, moves it by (start - 1) x
  // the path length and runs one follow step.
  void startOnPath(cResource* model, f32 start);
  // Sets the start offset and adds it to every cursor.
  void setStartOffset(f32 offset);
  void setMontage(cResource* montage) { mpMontage.set(montage); }
  // The carrier; a null unit or one without joints is refused.
  bool setParentModel(cUnit* unit);
  // Leaves the path with vector x 0.1 as velocity, never downward.
  void setScatter(const ZeVector3& vector, u8 state);
  void setFall(const ZeVector3& position, f32 yaw, f32 upSpeed, f32 scale);
  void startGather(const ZeVector3& centre, f32 distance, f32 yaw, f32 scale);

  // Spine cursors from the joints' chain lengths, the scales and the start offset.
  void resetCursors();
  // One advance of the spine along the path: kStepRunning, kStepEnd or kStepBlocked.
  u32 followStep();
  // The path's frame at distance x; `segment` is kept between calls. False
  // (identity out) outside [0, length) or without a path.
  // The tangents and skinning matrices of the last segment evaluated.
  struct SkinCache {
    s32 mSegment = -1;
    ZeVector3 mT0, mT1;
    ZeMatrix mM0, mM1;
  };
  bool evaluatePath(f32 x, s32* segment, ZeMatrix* out, SkinCache* cache = nullptr) const;
  f32 getPathLength() const;
  // The per-view step: 0 (skip this view) while the carrier is missing, not
  // shown or hidden in a character's view n; otherwise the model takes that
  // view's fade and answers its light group.
  u32 getLightGroupAt(s32 view);

  uModel* getParentModel() const { return mpParentModel.get(); }
  rPath* getPath() const;

  cResourceRef mpMontage;
  bool mbMontage = false;  // apply the montage at the end of the next move
  u32 mMontageNo = 0;
  u32 mMontageBase = 0;  // the entry's "MontageNo"
  ZeString mName;
  f32 mLengthScale = 1.0f;
  f32 mSpeed = 1.0f;
  f32 mReStartSec = 0.0f;  // stored only
  f32 mHalfEnd = 1.0f;
  f32 mHalfEndChance = 0.0f;
  f32 mStartOffset = 100.0f;
  cResourceRef mpPathRes;
  cResourceRef mModelRes;
  cUnitRef<uModel> mpParentModel;
  bool mbParentCharacter = false;
  bool mbParentPlayer = false;
  cPathControl* mpPathControl = nullptr;  // cleared by the control when it lets go
  f32 mDeathDelay = 0.0f;                 // counts down while mDeathMode is set
  bool mDeathMode = false;
  bool mbDying = false;
  f32 mDeathEnd = 0.0f;
  bool mbFrozen = false;
  bool mbHeld = false;
  bool mbStopAtEnd = true;
  bool mbHalfEnded = false;
  f32 mHalfEndFraction = 0.0f;
  f32 mCursor[kSpineNum] = {};
  s32 mCursorSegment[kSpineNum] = {};
  f32 mCountDown = 0.0f;  // frames left in the state
  bool mbOnGround = false;
  ZeVector3 mVelocity;
  u8 mRno0 = kPhaseReset;
  u8 mRno1 = kStateWait;
  u8 mRno2 = 0;
  u8 mRno3 = 0;
  ZeVector3 mGoal;           // the gather centre
  f32 mLaunchValue = 0.0f;   // state scale of the blow-apart and gather states
  f32 mStateSpeed = 0.0f;
  f32 mGatherSpeed = 0.0f;   // the crowd's gathering value
  u8 mbVanish = 0;           // the control's vanish flag
  s8 mStopDraw = -1;         // what a stopped swarm remembers of the drawing: -1 nothing
  ZeMatrix mSpineMat[kSpineNum];

private:
  u32 runState();
  u32 stepWait();
  u32 stepFollow();
  u32 stepDrop();
  u32 stepFall(bool shortFall);
  u32 stepLanded();
  u32 stepBlowApart();
  u32 stepGather();
  u32 stepHidden();
  void enterState(u8 state);
  void enterWait(f32 frames);
  bool isBelowParent() const;
  f32 parentDelta() const;
  f32 pathScale() const;
  void setPathScale(f32 factor);
  void playMotion(u32 motion, f32 blend, f32 frame, f32 speed);
  void moveByFacing(const ZeVector3& local, f32 riseAfter);
  void applyMontage();
  void placeSpineJoints();
  bool isBlocked(s32 segment) const;
  ZeMatrix skinOf(const rPath::Path& point) const;
  // The model part's two joint display flags (bits of its debug word).
  static constexpr u32 kShowJointIndexBit = 0x1, kShowJointNoBit = 0x2;
  bool getShowJointIndex() const { return (mDebugFlags & kShowJointIndexBit) != 0; }
  void setShowJointIndex(bool on) { mDebugFlags = on ? mDebugFlags | kShowJointIndexBit : mDebugFlags & ~kShowJointIndexBit; }
  bool getShowJointNo() const { return (mDebugFlags & kShowJointNoBit) != 0; }
  void setShowJointNo(bool on) { mDebugFlags = on ? mDebugFlags | kShowJointNoBit : mDebugFlags & ~kShowJointNoBit; }
  void fragmentEvent();
  void collectiveEvent();
  ZeObject* getParentObject() const { return mpParentModel.get(); }
  void setParentObject(ZeObject* object);
  ZeObject* getPathObject() const { return mpPathRes.get(); }
  void setPathObject(ZeObject* object);
  ZeObject* getMontageObject() const { return mpMontage.get(); }
  void setMontageObject(ZeObject* object);
};
