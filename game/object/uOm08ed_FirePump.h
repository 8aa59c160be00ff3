// The fire pump of the S2xx stages (object 0x08ed): it runs its motion until
// the placed switch it watches reports that it has been worked, then stops
// in its pose. Placement 51 watches stage 2 room 0 #10, every other pump #11.
#pragma once

#include "game/object/uObjModel.h"
#include "game/pawn/work/cAction.h"

class uOm08ed_FirePump : public uObjModel {
  ZE_DTI_DECLARE(uOm08ed_FirePump)
public:
  static constexpr u32 kKindId = 0x0608ed00u;
  enum Act : s32 { kActFire, kActStop, kActNum };
  static constexpr s32 kWatchGroup = 40;  // stage 2, room 0
  static constexpr s32 kPlacementFirst = 51;
  static constexpr s16 kWatchFirst = 10, kWatchOther = 11;

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    void start() override { mStep = 0; }
    uOm08ed_FirePump* getPump() const;
    u16 mStep = 0;
  };
  class cActFire : public cActBase {
    ZE_DTI_DECLARE(cActFire)
  public:
    void start() override;
    void move() override;
    void end() override;
  };
  class cActStop : public cActBase {
    ZE_DTI_DECLARE(cActStop)
  };

  ~uOm08ed_FirePump() override;
  void init() override;
  void preDelete() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 5; }
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActNum; }
  // The placed unit it watches: its set number by the pump's placement.
  s16 getWatchNo() const { return mSetNo == kPlacementFirst ? kWatchFirst : kWatchOther; }
};
