// One plate of a conveyor belt: an invisible unit carrying a keyed part of
// the stage collision along the belt's axis. The member that drives it wraps
// it from the belt's end to its start and sends its place once a second; the
// others move it at the same speed and correct towards the place received.
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnitHandle.h"
#include "game/object/uObjModel.h"

class uOm090a_BeltConvoyer;

class uOmS307_BeltPlate : public uObjModel {
  ZE_DTI_DECLARE(uOmS307_BeltPlate)
public:
  static constexpr u32 kKindId = 0x06090a01u;
  static constexpr f32 kSyncSeconds = 1.0f;
  static constexpr s32 kCorrectionSteps = 10;
  // A place of exactly 0 is sent as this: a word of 0 means none received.
  static constexpr f32 kZeroPlace = 0.01f;
  static constexpr f32 kPlaceLimit = 1e8f;

  void update() override;
  void moveObject() override;

  uOm090a_BeltConvoyer* getBelt() const { return mBelt.get(); }
  // The place on the belt's axis in the synced word (its float bits), or
  // false when none was received or the word is not a finite number.
  bool takeSyncedPlace(f32* out);
  static u32 placeWord(f32 place);

  f32 mHeldYaw = 0.0f;
  s32 mKey = -1;
  cUnitRef<uOm090a_BeltConvoyer> mBelt;
  f32 mSyncTimer = 0.0f;
  f32 mCorrectStep = 0.0f;
  s32 mCorrectCount = 0;
  // How far the plate went in its last step, without its wraps and snaps:
  // what the belt line carries a unit standing on it by.
  ZeVector3 mStepMove{0, 0, 0};
  // Synced places refused as not finite.
  u32 mRefusedPlaces = 0;

private:
  void applyPart(bool wrapped);
};
