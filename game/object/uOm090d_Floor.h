// The moving floor of stage 314: a large floor section that slides between
// two landings. The stage script writes its four parameter words (progress,
// acceleration, velocity, maximum velocity) and requests an action; the
// floor carries the stage collision parts players stand on and a keyframed
// physics body, grinds while it moves and marks each arrival. The player
// refuses to place items while riding it, by its class.
#pragma once

#include "core/math/ZeVector.h"
#include "game/flow/physics/cHavok.h"
#include "game/object/uObjModel.h"
#include "game/pawn/work/cAction.h"

class uOm090d_Floor : public uObjModel {
  ZE_DTI_DECLARE(uOm090d_Floor)
public:
  static constexpr u32 kKindId = 0x06090D00u;
  enum Act : s32 { kActWait = 0, kActMove = 1, kActStop = 2, kActAuto = 3, kActDock = 4 };
  static constexpr u32 kAttackValue = 31, kDamageValue = 32;
  static constexpr u32 kCollisionKey = 307, kCarriedKey = 1;
  static constexpr u32 kEffectStage = 314, kEffectMove = 20, kEffectArriveA = 21, kEffectArriveB = 22;
  static constexpr s32 kSeMove = 0, kSeArrive = 3, kSeStop = 9;
  static constexpr f32 kMoveAccel = 0.08f, kStopAccel = 0.05f;
  static constexpr u8 kMotionKeyframed = 7;
  // The two landings.
  static const ZeVector3 kPointA, kPointB;

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    void start() override;
    uOm090d_Floor* getFloor() const;
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  };
  class cActMove : public cActBase {
    ZE_DTI_DECLARE(cActMove)
  public:
    void move() override;
  };
  class cActStop : public cActBase {
    ZE_DTI_DECLARE(cActStop)
  public:
    void move() override;
  };
  class cActAuto : public cActBase {
    ZE_DTI_DECLARE(cActAuto)
  public:
    void move() override;
  };
  class cActDock : public cActBase {
    ZE_DTI_DECLARE(cActDock)
  };

  uOm090d_Floor();
  ~uOm090d_Floor() override;
  uOm090d_Floor(const uOm090d_Floor&) = delete;
  uOm090d_Floor& operator=(const uOm090d_Floor&) = delete;

  void init() override;
  void preDelete() override;
  bool setResource(cResource* resource, s32 index) override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 4; }
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 5; }
  void moveObject() override;
  void moveAfter() override;

  // The script's side: the four parameter words, each a float's bits.
  void setParams(f32 progress, f32 accel, f32 velocity, f32 velocityMax);
  f32 getParam(u32 n) const;
  // The place on the segment from A (0) to B (1); any progress is placed.
  static ZeVector3 placeAt(f32 progress);

  f32 mLastProgress = 0.0f;
  u8 mbMoving = 0;
  s32 mMoveEffect = -1;
  u8 mbAttrOwner = 0;
  f32 mProgress = 0.0f;
  f32 mAccel = 0.0f;
  f32 mVelocity = 0.0f;
  f32 mVelocityMax = 0.0f;
  cHavok mHavok;

private:
  void placeParts();
  void spawnEffect(u32 number, s32* handle);
};
