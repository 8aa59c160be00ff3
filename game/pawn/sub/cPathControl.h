// A swarm of path units for one owner character: one uPathModel per entry of
// a path list, skinned to the owner's skeleton. The control creates them,
// feeds them the owner's joint matrices every frame and, on demand, scatters,
// gathers, throws, pushes or vanishes them.
#pragma once

#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"
#include "core/unit/cUnitHandle.h"

class rPathList;
class uModel;
class uPathModel;

class cPathControl : public ZeObject {
  ZE_DTI_DECLARE(cPathControl)
public:
  static constexpr u32 kJointMax = 256;
  enum Mode : s32 { kModeNone, kModeScatter, kModeGather };
  // The move line and creation words path units are made with.
  static constexpr u32 kUnitLine = 13;
  static constexpr f32 kPathAccel = 0.02f;
  // One unit leaves per 1/180 s of play.
  static constexpr f32 kLaunchInterval = 0.0055555557f;

  explicit cPathControl(uModel* owner = nullptr);
  ~cPathControl() override;
  // Controls come from the unit heap, 32-byte aligned.
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

  void registerProperties(ZePropertyList* list) override;

  void setPathList(rPathList* list);
  rPathList* getPathList() const { return mpPathList; }
  void respawnUnits();
  void update();
  void startScatter(f32 speedOnPath, f32 lift, f32 baseSpeed, f32 randomSpeed, f32 launchValue);
  void setGoal(const ZeVector3& goal, f32 speed, f32 launchValue);
  void gatherAtOwner();
  void vanishAll(f32 a, f32 b);
  void setVanish(bool flag);
  u32 burstUnits();
  u32 pushUnitsNear(const ZeVector3& point, u32 n, f32 radius, bool apply);
  void blowAwayFromPlayer(s32 kind);
  void clearUnits();
  bool createUnits(u32 count);
  void stopAll(bool stop);
  void setUnitsViewportMask(u8 mask);
  bool hasKey(u32 key) const;

  uPathModel* getUnit(u32 i) const;
  u32 getUnitNum() const { return mUnitNum; }
  uModel* getOwner() const;

  s32 mMode = kModeNone;
  f32 mScatterPathSpeed = 0.0f;
  f32 mScatterLift = 0.0f;
  f32 mScatterBaseSpeed = 0.0f;
  f32 mScatterRandomSpeed = 0.0f;
  u32 mLaunchIndex = 0;
  ZeVector3 mGatherGoal;
  f32 mGatherSpeed = 0.0f;
  f32 mLaunchValue = 0.0f;
  f32 mLaunchClock = 0.0f;
  f32 mSpd = 1.0f;
  f32 mSpdBase = 1.0f;
  f32 mXYSca = 1.0f;
  f32 mZSca = 1.0f;
  f32 mUVSpd = 0.0f;
  bool mPathMove = true;
  f32 mFallScale = 2.5f;
  f32 mVanishTimer = 0.0f;
  u8 mbVanishRun = 0;
  u8 mbVanishFlag = 0;
  f32 mReStartLength = 0.0f;
  const u32* mpKey = nullptr;  // the owner's code supplies the keys
  u32 mKeyNum = 0;
  u8 mbEnable = 1;
  bool mMotFlag = false;
  bool mMotScaFlag = false;
  bool mTest = false;
  ZeMatrix mSkinOffset[kJointMax];
  ZeMatrix mJointMat[kJointMax];

private:
  void buildJointOffsets();
  void setUpUnits(bool fresh);
  void dropDeadUnits();
  void stepVanish();
  void copyJoints(uModel* owner);
  u32 takeLaunches();
  void launchNext(bool scatter);
  bool jointFivePos(uPathModel* unit, ZeVector3& out) const;
  ZeVector3 ownerPos() const;
  void releaseUnit(uPathModel* unit, bool kill);
  void stopAllEvent(u32 stop) { stopAll(stop != 0); }
  void deathEvent() { vanishAll(5.0f, 1.5f); }
  void fragmentEvent() { startScatter(2.0f, 0.0f, 5.0f, 5.0f, 1.0f); }
  void vanishTrueEvent() { setVanish(true); }
  void vanishFalseEvent() { setVanish(false); }
  ZeObject* getPathListProperty() const;
  void setPathListProperty(ZeObject* list);

  // Units, owner and list: the units and owner are held weakly.
  cUnitRef<uPathModel>* mpUnit = nullptr;
  u32 mUnitNum = 0;
  rPathList* mpPathList = nullptr;
  cUnitRef<uModel> mpOwner;
  ZeMatrix* mpJointOffset = nullptr;
  u32 mJointOffsetNum = 0;
};
