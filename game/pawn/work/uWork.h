// The work unit: a game model with its class's resource table and the loader
// that requests it, a time scale and delta time, the per-frame model update,
// a weak link to the work it belongs to, a frame counter that stops at its
// top, and the world pitch and yaw kept after every frame. Also four
// per-player bytes and words that the unit search reads.
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnitHandle.h"
#include "game/pawn/character/uNoxModel.h"

class cResource;

class uWork : public uNoxModel {
  ZE_DTI_DECLARE(uWork)
public:
  static constexpr s32 kPlayerNum = 4;
  static constexpr u32 kFrameCountMax = 0xFFFFFFFFu;

  // One row of a class's resource table: the path without extension (null: a
  // row without resource; "": the end of the table) and the class to load.
  struct ResourceRow {
    const char* mpPath;
    const ZeDTI* mpClass;
  };

  uWork() = default;

  void moveLast() override;

  // Time scale x the global time factor x the line's delta-time factor.
  virtual f32 getDeltaTime();
  // The class's resource table; concrete classes give theirs.
  virtual const ResourceRow* getResourceTable() { return nullptr; }
  virtual u32 getResourceCount() { return 0; }
  // Forgets a parent that is no longer alive, counts the frame.
  virtual void frameBegin();
  // Motion at twice the delta time, then the local and world matrices.
  virtual void update();
  // Takes models and motion lists (the index numbers the motion lists in
  // table order); true when it took the resource.
  virtual bool setResource(cResource* resource, s32 index);
  virtual bool onResourceMissing(const ZeDTI* resourceClass) { return false; }
  virtual void initRenderFlags() {}

  // Requests every row from the resource manager and hands each usable
  // resource to setResource; only what setResource keeps stays referenced.
  void loadResources(const ResourceRow* rows, u32 count);
  // The top of the parent-work chain; the work itself without a parent.
  uWork* getRootWork();
  // The light group and the two shadow groups, the cube-map blend flag and
  // the draw-pass byte go to the target model.
  void copyRenderFlags(uNoxModel* target) const;
  const ZeVector3& getWorldAngle() const { return mWorldAngle; }

  // Element n of the per-player values; 0 for n outside 0-3.
  u8 getPerPlayerByte(s32 n) const { return n >= 0 && n < kPlayerNum ? mPerPlayerByte[n] : 0; }
  u32 getPerPlayerWord(s32 n) const { return n >= 0 && n < kPlayerNum ? mPerPlayerWord[n] : 0; }

  // The work this one belongs to (a held weapon's owner and the like); held
  // weakly, so a killed parent reads as none.
  cUnit* getParentWork() const { return mpParentWork.get(); }
  void setParentWork(cUnit* parent) { mpParentWork = parent; }

  f32 mTimeScale = 1.0f;
  u32 mFrameCount = 0;
  cUnitHandle mpParentWork;
  // The entry of the game manager that made the unit (null for none); the
  // hit sets tell attackers apart by it from frame to frame.
  const void* mpManagerEntry = nullptr;
  u32 mScratch[4] = {};
  ZeVector4 mScratchVec{0, 0, 0, 0};
  ZeVector3 mVelocity;
  ZeVector3 mAccel;
  ZeVector3 mWorldAngle;  // pitch, yaw, 0

  u8 mPerPlayerByte[kPlayerNum] = {};
  u32 mPerPlayerWord[kPlayerNum] = {};
};
