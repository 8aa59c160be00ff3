// The lift of stage 203: it waits closed until game flag 10, opens its gate,
// offers the players one shared ride prompt and then rises in three motions
// with the players held at three fixed spots, first at height 300, then at
// 600. Ride zone, linked areas, move effects, the ride camera and the held
// players are the generic elevator's.
#pragma once

#include "core/math/ZeVector.h"
#include "game/object/uOmElevator.h"

class uOm08b3_S203Elev : public uOmElevator {
  ZE_DTI_DECLARE(uOm08b3_S203Elev)
public:
  static constexpr u32 kKindId = 0x0608b080u;
  enum Act : s32 { kActWaitOpen, kActOpen, kActWaitRise, kActRise, kActRiseEnd, kActNum };
  static constexpr u32 kOpenFlag = 10;
  static constexpr u32 kRiderMask = 60;
  static constexpr f32 kLowHeight = 300.0f, kTopHeight = 600.0f;
  static constexpr s32 kSpotNum = 3;
  // Where players 0-2 ride (the height is the stage's) and which way they face.
  static ZeVector3 spotOf(s32 playerNo, f32 height);
  static f32 spotYaw(s32 playerNo);

  class cActWaitOpen : public uOmElevator::cActBase {
    ZE_DTI_DECLARE(cActWaitOpen)
  public:
    void move() override;
  };
  class cActOpen : public uOmElevator::cActBase {
    ZE_DTI_DECLARE(cActOpen)
  public:
    void move() override;
  };
  class cActWaitRise : public uOmElevator::cActBase {
    ZE_DTI_DECLARE(cActWaitRise)
  public:
    void start() override;
    void move() override;
    void end() override;
    cOmPromptRef mPrompt;
  };
  class cActRise : public uOmElevator::cActBase {
    ZE_DTI_DECLARE(cActRise)
  public:
    void start() override;
    void move() override;
    void end() override;
  };
  class cActRiseEnd : public uOmElevator::cActBase {
    ZE_DTI_DECLARE(cActRiseEnd)
  public:
    void start() override;
  };

  uOm08b3_S203Elev() { mCollMask = kRiderMask; }
  void init() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 9; }
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActNum; }
  s32 getBoardButton() const override { return kButtonBoard; }
  s32 getGoAction() const override { return kActRise; }
  bool isBoardingOpen() const override { return mActionNo == kActWaitRise; }
  void onRequest(s32 playerNo, s32 kind, s32 arg) override;
  // Players 0-2 that exist put at their spots at that height (turned too
  // when asked) and resynchronised.
  void placeRiders(f32 height, bool turn);
};
