// The crumbling cliff edge of stage 508: when the second player, controlled
// on this machine, stands in its zone, the ground gives way; he slides to
// the edge, hangs on and is handed to the cliff grasp action. Its fall
// event (started by the stage's scripted events) drops him to his death.
#pragma once

#include "game/object/s508/uOmS508_Break.h"

class uOm095b_Cliff : public uOmS508_Break {
  ZE_DTI_DECLARE(uOm095b_Cliff)
public:
  static constexpr u32 kKindId = 0x06095a01u;
  static constexpr s32 kCliffPlayer = 1;
  static constexpr u32 kPlSlide = 0xF02, kPlHang = 0xF00, kPlFall = 0xF01;
  static constexpr f32 kPlBlend = 30.0f, kHangFrame = 30.0f, kFallFrame = 16.0f;
  static constexpr u32 kStatusCliff = 0x200000, kEventHang = 0x1;
  // The player's cliff grasp action.
  static constexpr s32 kPlActGraspCliff = 124;

  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void onStart(uOmS508_Break& piece) override;
    void onMove(uOmS508_Break& piece) override;
    void onEnd(uOmS508_Break& piece) override;
  };
  class cActFall : public cActBase {
    ZE_DTI_DECLARE(cActFall)
  public:
    void onStart(uOmS508_Break& piece) override;
    void onMove(uOmS508_Break& piece) override;
  };
  class cActPlCliff : public cActPlBase {
    ZE_DTI_DECLARE(cActPlCliff)
  public:
    void onStart(uPlayer& player, uOmS508_Break& piece) override;
    void onMove(uPlayer& player, uOmS508_Break& piece) override;
  };
  class cActPlFall : public cActPlBase {
    ZE_DTI_DECLARE(cActPlFall)
  public:
    void onStart(uPlayer& player, uOmS508_Break& piece) override;
    void onMove(uPlayer& player, uOmS508_Break& piece) override;
  };

  const ActionRow* getActionTable() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 8; }
};
