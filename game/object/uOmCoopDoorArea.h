// The co-op door's exit area: a co-op door without a leaf, placed by the
// stage's placement file. When the players gather in it and take position,
// it announces a stage move, sets the progress number, fades its music and
// may give rank points. It keeps its own copy of its placement shape (moved
// to its origin, facing back at pi) and the settings its record gives.
#pragma once

#include "core/math/ZeVector.h"
#include "game/object/uOmCoopDoor.h"

class uOmCoopDoorArea : public uOmCoopDoor {
  ZE_DTI_DECLARE(uOmCoopDoorArea)
public:
  struct JumpSettings {
    s32 mStageNo = -1;
    s32 mStartPosNo = 0;
    s32 mSceNo = -1;
    s32 mSoundReqNo = -1;
    s32 mPlPoint = 0;
    bool mbAddPlPoint = false;
  };
  // The stage message's fade kind.
  static constexpr s32 kStageMessageFade = 2;
  uOmCoopDoorArea() = default;
  ~uOmCoopDoorArea() override;
  uOmCoopDoorArea(const uOmCoopDoorArea&) = delete;
  uOmCoopDoorArea& operator=(const uOmCoopDoorArea&) = delete;
  // Takes the shape's centre as its place and the box's angles as its turn,
  // then keeps the copy at its origin with no turn and "CheckAngle" pi.
  void setDoorShape(AreaHitShape* shape);
  AreaHitShape* getDoorShape() const { return mpDoorShape; }
  // The music starts once, when a player first stands in a side zone.
  void stepActionHook() override;
  void announceExit() override;
  JumpSettings mJump;
  u8 mbStreamStarted = 0;
  // What the announcement did (tests read them).
  u32 mAnnounceCount = 0;

protected:
  AreaHitShape* getAreaShape() const override { return mpDoorShape; }

private:
  AreaHitShape* mpDoorShape = nullptr;  // owned clone
};

class uOmf300 : public uOmCoopDoorArea {
  ZE_DTI_DECLARE(uOmf300)
public:
  static constexpr u32 kKindId = 0x06f30000u;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 2; }
};
class uOmf301 : public uOmCoopDoorArea {
  ZE_DTI_DECLARE(uOmf301)
public:
  static constexpr u32 kKindId = 0x06f30001u;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 2; }
};
class uOmf302 : public uOmCoopDoorArea {
  ZE_DTI_DECLARE(uOmf302)
public:
  static constexpr u32 kKindId = 0x06f30002u;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 2; }
};
class uOmf303 : public uOmCoopDoorArea {
  ZE_DTI_DECLARE(uOmf303)
public:
  static constexpr u32 kKindId = 0x06f30003u;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 2; }
};
class uOmf304 : public uOmCoopDoorArea {
  ZE_DTI_DECLARE(uOmf304)
public:
  static constexpr u32 kKindId = 0x06f30004u;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 2; }
};
