// The physics system's contact listener that body sets attach to every body
// they build: impacts of stage objects play a hard or soft impact sound on
// the object and raise dust where it hits the stage; sliding and rolling
// objects play their sounds. It never changes the simulation.
#pragma once

#include "core/ZeTypes.h"
#include "platform/physics/Physics.h"

class sNoxHavok;

class cHavokListener : public phys::ContactListener {
public:
  // Sound entries of the objects' tables, and core effects.
  static constexpr s32 kSoundHardImpact = 20, kSoundSoftImpact = 22, kSoundSlide = 17, kSoundRoll = 23;
  static constexpr s32 kEffectHardImpact = 30, kEffectSoftImpact = 29;
  static constexpr u32 kEffectFlags = 4;

  explicit cHavokListener(sNoxHavok* system) : mpSystem(system) {}

  void contactAdded(const phys::ContactEvent& event) override;
  void contactConfirmed(const phys::ContactEvent& event) override { ++mConfirmedCount; }
  void contactRemoved(const phys::ContactEvent& event) override { mAddedCount = mConfirmedCount = mProcessCount = 0; }
  void contactProcess(const phys::ContactEvent& event) override;

  s32 mAddedCount = 0, mConfirmedCount = 0, mProcessCount = 0;
  f32 mMinPointDist2 = 0.2f;      // m^2: a point this close to another of its pair is no new impact
  f32 mImpactSpeed = 0.5f;        // m/s
  f32 mHardImpactSpeed = 2.0f;    // m/s
  f32 mSlideNormalSpeed = 0.01f;  // m/s
  f32 mSlideSpeed = 0.5f;         // m/s
  f32 mRollPointSpeed = 0.1f;     // m/s
  f32 mRollSpeed = 0.5f;          // m/s

private:
  sNoxHavok* mpSystem;
};
