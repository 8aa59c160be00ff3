// The co-op twist: a bar two players turn together from opposite ends. It
// has four stand positions (0 and 3, 1 and 2 are opposite); a player takes
// one through a zone's prompt and braces, and once two brace the host
// starts the turn, both push, the twist turns once and stays finished.
// Shared word 0 holds the engaged players' positions (two bits each) and,
// in bits 8-11, the occupied positions; bit 7 of the mask is the finished
// flag.
#pragma once

#include "core/math/ZeVector.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/object/uObjModel.h"
#include "game/pawn/sub/cPosHokan.h"
#include "game/pawn/work/cAction.h"

class cActionButton;
class cAreaHit;

class uOmCoopTwist : public uObjModel {
  ZE_DTI_DECLARE(uOmCoopTwist)
public:
  static constexpr s32 kActWait = 0, kActRotate = 1, kActFinish = 2;
  static constexpr s32 kCodeTake = 0, kCodeLetGo = 1, kCodeRefused = 128, kCodeReady = 240, kCodeRestore = 242;
  static constexpr s32 kPositionNum = 4, kZoneNum = 2, kSlotNum = 4;
  static constexpr u8 kFinishedBit = 0x80;
  static constexpr u32 kOccupiedShift = 8;
  static constexpr u32 kZoneFlags = 0x0B100010;
  static constexpr s32 kCategoryTake = 33, kModeZone = 1, kButtonTake = 260, kCaptionTake = 41;
  static constexpr s32 kCategoryRelease = 2, kModeAlways = 0, kButtonRelease = 257, kCaptionRelease = 57;
  static constexpr f32 kBraceSeconds = 0.1f;
  static constexpr f32 kRotateValue = 30.0f;
  static constexpr u32 kStatusBraced = 0x40 | 0x80;
  static constexpr s32 kSituationBraced = 2;

  class cOmCoopTwistAction : public cAction {
    ZE_DTI_DECLARE(cOmCoopTwistAction)
  public:
    void start() override;
    uOmCoopTwist* getTwist() const;
    u8 mStepNo = 0;
  };
  class cOmCoopTwistActWait : public cOmCoopTwistAction {
    ZE_DTI_DECLARE(cOmCoopTwistActWait)
  public:
    void start() override;
    void move() override;
    void end() override;
    s32 mEffect = -1;
    u8 mbEffect = 0;
  };
  class cOmCoopTwistActRotate : public cOmCoopTwistAction {
    ZE_DTI_DECLARE(cOmCoopTwistActRotate)
  public:
    void start() override;
    void move() override;
    void end() override;
    s32 mEffect = -1;
    u8 mbNoMotion = 0;
  };
  class cOmCoopTwistActFinish : public cOmCoopTwistAction {
    ZE_DTI_DECLARE(cOmCoopTwistActFinish)
  public:
    void start() override;
  };

  uOmCoopTwist();
  ~uOmCoopTwist() override;
  uOmCoopTwist(const uOmCoopTwist&) = delete;
  uOmCoopTwist& operator=(const uOmCoopTwist&) = delete;
  void init() override;
  void moveAfter() override {}
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 3; }
  bool isPartnerNeeded() override { return occupied() != 0; }
  ZeVector3 getPartnerTarget() override;
  void onRequest(s32 n, s32 code, s32 arg) override;
  void onNetEvent(s32 n, s32 code, s32 arg) override;
  bool getOmFlag() const override { return (mPlayerMask & kFinishedBit) != 0; }

  // Stage event code: finished (true) or free again (false).
  void resetTwist(bool finished);
  bool isTwistFinished() const { return getOmFlag(); }
  void createZones();
  void removeZones();
  u32 occupied() const { return (mShared[0] >> kOccupiedShift) & 0xFu; }
  void setOccupied(s32 p, bool on);
  s32 countEngaged() const { return countPlayerBits(); }
  // Stand point of position p (0 bracing, 1 rotating) in world space and
  // the yaw the player faces there; false for a position outside 0-3.
  bool getStandPoint(s32 p, s32 index, ZeVector3* pos, f32* yaw) const;
  rMotionList* getPlayerMotionList() const { return mpMotionList[1]; }
  static void onTwistPrompt(cUnit* owner, s32 slot, s32 arg, s32 code, f32);

  u8 mInPosition[kSlotNum] = {};
  cAreaHit* mTwistZone[kZoneNum] = {};
  cActionButton* mTwistPrompt[kZoneNum] = {};
  u8 mSignal = 0;
  u8 mbBroken = 0;
  // What the partner AI and the player's turn would read, kept here until
  // the player carries them: the situation code and the rotate value.
  s32 mSituation[kSlotNum] = {};
  f32 mRotateValue[kSlotNum] = {};
};

// The players' part: the player and the twist held weakly.
class cOmCoopTwistEventPL : public cOmCoopEventPl {
  ZE_DTI_DECLARE(cOmCoopTwistEventPL)
public:
  void start() override;
  uOmCoopTwist* getTwist() const;
  // The player's first twist motion: 0xF00 + 10 x slot.
  u32 slotMotion(u32 n) const;
};

class cOmCoopTwistEventPL_ActReady : public cOmCoopTwistEventPL {
  ZE_DTI_DECLARE(cOmCoopTwistEventPL_ActReady)
public:
  ~cOmCoopTwistEventPL_ActReady() override;
  void start() override;
  s32 eventMove() override;
  void end() override;
  cPosHokan mHokan;
  cActionButton* mpReleasePrompt = nullptr;

private:
  void removeReleasePrompt();
};

class cOmCoopTwistEventPL_ActRotate : public cOmCoopTwistEventPL {
  ZE_DTI_DECLARE(cOmCoopTwistEventPL_ActRotate)
public:
  void start() override;
  s32 eventMove() override;
  void end() override;
};

class uOm08e4 : public uOmCoopTwist {
  ZE_DTI_DECLARE(uOm08e4)
public:
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override;
};
