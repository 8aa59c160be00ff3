// A conveyor belt of the belt line: a model whose belt texture scrolls with
// the belt speed, and the row of invisible plates it makes, each a keyed
// movable part of the stage collision that slides along the belt and wraps
// from its end to its start. The speed ramps towards its aim; the sleep
// counter or game flag 250 stands the belt still.
#pragma once

#include <vector>

#include "core/math/ZeVector.h"
#include "core/unit/cUnitHandle.h"
#include "game/object/uObjModel.h"

class uOmS307_BeltPlate;

class uOm090a_BeltConvoyer : public uObjModel {
  ZE_DTI_DECLARE(uOm090a_BeltConvoyer)
public:
  static constexpr u32 kKindId = 0x06090a00u;
  // Directions of mType.
  enum Type : u8 { kTypePlusX = 0, kTypePlusZ = 1, kTypeMinusX = 2, kTypeMinusZ = 3 };
  // The plates a belt may make: a key range wider than this is refused.
  static constexpr u32 kPlateMax = 64;
  static constexpr f32 kSpeedRamp = 2.0f;      // per second
  static constexpr f32 kUvPerUnit = 1.0f / 360.0f;
  static constexpr u32 kStopFlag = 250;
  static constexpr f32 kPitchDefault = 200.0f;

  uOm090a_BeltConvoyer();
  ~uOm090a_BeltConvoyer() override;
  uOm090a_BeltConvoyer(const uOm090a_BeltConvoyer&) = delete;
  uOm090a_BeltConvoyer& operator=(const uOm090a_BeltConvoyer&) = delete;

  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void preDelete() override;
  void update() override;
  void moveObject() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 6; }

  // Rebuilds the plates for the inclusive key range, from `start` on, one
  // pitch apart along the direction of `type`. False (nothing changed) for a
  // range that runs backwards or holds more than kPlateMax plates.
  bool setupPlates(s32 firstKey, s32 lastKey, const ZeVector3& start, const ZeVector2& pitch, u8 type);
  // The "Reset" event: the same plates again from the properties.
  void resetPlates();
  // This frame's movement of the belt: 0 while it sleeps or flag 250 is up.
  f32 getFrameSpeed();

  // Axis 0 (x) for even types, 2 (z) for odd ones; the sign of travel.
  u32 getAxis() const { return mType & 1u ? 2u : 0u; }
  f32 getDirection() const { return mType >= kTypeMinusX ? -1.0f : 1.0f; }
  f32 getAxisPitch() const { return mType & 1u ? mPitch.y : mPitch.x; }
  uOmS307_BeltPlate* getPlate(u32 n) const;
  u32 getPlateCount() const { return u32(mPlate.size()); }
  // The setups refused for a bad key range.
  u32 getRefusedSetups() const { return mRefusedSetups; }

  f32 mYaw = 0.0f;
  u32 mPlateHead = 0;
  u32 mPlateNum = 0;
  ZeVector3 mMin{0, 0, 0};
  ZeVector3 mMax{0, 0, 0};
  ZeVector3 mStart{0, 0, 0};
  ZeVector2 mPitch{kPitchDefault, kPitchDefault};
  f32 mSpeed = 0.0f;
  f32 mSpeedAim = 0.0f;
  ZeVector2 mUV{0, 0};
  s16 mSleepCnt = 0;
  u8 mType = 0;

private:
  void killPlates();
  std::vector<cUnitRef<uOmS307_BeltPlate>> mPlate;
  u32 mRefusedSetups = 0;
};
