// The shutter at a belt's end: it rises when a steel box or another heavy
// object enters its box zone and drops once none is left there. Its player
// action knocks a player down against it.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/object/belt/uOmS307_Unbind.h"
#include "game/pawn/work/cAction.h"
#include "game/pawn/work/cEventAct.h"

class uOm090a_BeltConvoyer;

class uOm090c_BeltShutter : public uOmS307_Unbind {
  ZE_DTI_DECLARE(uOm090c_BeltShutter)
public:
  static constexpr u32 kKindId = 0x06090c00u;
  enum Act : s32 { kActClosed = 0, kActOpen = 1, kActOpening = 2, kActClosing = 3 };
  static constexpr f32 kOpenHeight = 160.0f;
  static constexpr f32 kHeightStep = 30.0f;  // per step, not scaled by time
  static constexpr s32 kSeOpen = 0, kSeClosed = 1;
  static constexpr s32 kPlayerMotionHit = 10;
  // Zone flags of the shape's zones.
  static constexpr u32 kBoxZoneFlags = 0x03000000u, kPlayerZoneFlags = 0x03000010u,
                       kUnbindZoneFlags = 0x03000030u;

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    void start() override;
    uOm090c_BeltShutter* getShutter() const;
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void move() override;
  };
  class cActMove : public cActBase {
    ZE_DTI_DECLARE(cActMove)
  public:
    void move() override;
    f32 mHeight = 0.0f;
  };
  // A player knocked down against the shutter (the shutter its partner).
  class cActPlHit : public cEventAct {
    ZE_DTI_DECLARE(cActPlHit)
  public:
    void start() override;
    s32 eventMove() override;
    void end() override;
  };

  ~uOm090c_BeltShutter() override;
  void init() override;
  void preDelete() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 7; }
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 4; }

  // The player, box and unbind zones from shapes 0, 1 and 2 of the area-hit
  // shape file (none without it).
  void createZones();
  // Whether a heavy object (a crate, a steel box, the big drums) stands in
  // the box zone: an active, drawn and visible object of those ids.
  bool isItemInZone();
  static bool isHeavyObject(const uObjModel& object);
  // The joint that lifts the shutter's leaf.
  void setLeafHeight(f32 height);

  cAreaHit* mpPlayerZone = nullptr;
  cAreaHit* mpBoxZone = nullptr;
  u32 mHitPlayerMask = 0;
  cUnitRef<uOm090a_BeltConvoyer> mBelt;
};
