// The co-op treasure: a chest that opens only when enough players brace at
// it (two, one in a single-player game). Each presses the open prompt and
// braces at a fixed spot; the host starts the opening, the players lift the
// lid and the items inside become pickable. Once every item is taken the
// chest stays open and used. Mask bits 0-3 are the engaged players, bit 7
// the opened flag.
#pragma once

#include <vector>

#include "core/math/ZeVector.h"
#include "core/unit/cUnitHandle.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/object/uOmTreasureBase.h"
#include "game/pawn/work/cAction.h"

class cActionButton;
class cAreaHit;
class uItem;
class uPlayer;

class uOmCoopTreasure : public uOmTreasureBase {
  ZE_DTI_DECLARE(uOmCoopTreasure)
public:
  static constexpr s32 kActWait = 0, kActOpening = 1, kActOpened = 2;
  static constexpr s32 kCodeEngage = 0, kCodeLetGo = 1, kCodeReady = 240, kCodeRestore = 242;
  static constexpr u8 kOpenedBit = 0x80;
  static constexpr f32 kItemHeight = 30.0f;
  static constexpr u32 kZoneFlags = 0x3200010;
  static constexpr s32 kCategoryOpen = 33, kModeZone = 1, kCaptionOpen = 91;
  static constexpr s32 kCategoryRelease = 2, kModeAlways = 0, kButtonRelease = 257, kCaptionRelease = 57;
  static constexpr u32 kAttackHitParam = 0x1E000B;
  static constexpr s32 kAttackValue = 16;
  static constexpr u32 kPushOutHeld = 11, kPushOutFree = 8;
  static constexpr u32 kStatusBraced = 0x40;
  static constexpr s32 kSituationBraced = 2;
  static constexpr u32 kMotionBrace = 0xF00, kMotionHold = 0xF01, kMotionLift = 0xF02, kMotionSexStep = 0x14;
  // Stand points: bracing (0) and lifting (1).
  static constexpr s32 kStandBrace = 0, kStandLift = 1;

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    void start() override;
    uOmCoopTreasure* getChest() const;
    u8 mStepNo = 0;
    u8 mbNoMotion = 0;
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void move() override;
  };
  class cActOpening : public cActBase {
    ZE_DTI_DECLARE(cActOpening)
  public:
    void move() override;
  };
  class cActOpened : public cActBase {
    ZE_DTI_DECLARE(cActOpened)
  public:
    void move() override;
  };

  // The players' part: the player and the chest held weakly.
  class cActPlBase : public cOmCoopEventPl {
    ZE_DTI_DECLARE(cActPlBase)
  public:
    void start() override;
    void end() override;
    s32 eventMove() override;
    uOmCoopTreasure* getChest() const;
    // Places the player at stand point `index` with the chest's angles (the
    // position only when it is in range: both stand points, as every checked
    // position set is, so a chest placed far out never throws a player off).
    void placeAtChest(s32 index);
    // The player's motion `motion`, or its mSex 1 form.
    u32 sexMotion(u32 motion) const;
  };
  class cActPlOpening : public cActPlBase {
    ZE_DTI_DECLARE(cActPlOpening)
  public:
    ~cActPlOpening() override;
    void start() override;
    s32 eventMove() override;
    void end() override;
    cActionButton* mpReleasePrompt = nullptr;
    s32 mEffect = -1;

  private:
    void removeReleasePrompt();
  };
  class cActPlOpened : public cActPlBase {
    ZE_DTI_DECLARE(cActPlOpened)
  public:
    void start() override;
    s32 eventMove() override;
    void end() override;
  };

  uOmCoopTreasure();
  ~uOmCoopTreasure() override;
  uOmCoopTreasure(const uOmCoopTreasure&) = delete;
  uOmCoopTreasure& operator=(const uOmCoopTreasure&) = delete;
  void init() override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 3; }
  void moveObject() override { moveRoutine(); }
  bool setupObject() override;
  void onRequest(s32 n, s32 code, s32 arg) override;
  void onNetEvent(s32 n, s32 code, s32 arg) override;
  bool getOmFlag() const override { return (mPlayerMask & kOpenedBit) != 0; }

  void createOpenPrompt();
  void removeOpenPrompt();
  // The held items become pickable and glow.
  void releaseContents();
  // Every held item is taken (or the chest is used already); the chest's
  // life then goes to 0.
  bool isEmptied();
  // Finds what the chest holds: its placement's drop item, else the placed
  // items of its placement numbers, which stay unpickable until it opens.
  void linkContents();
  bool hasDropOwner() const { return mbDropOwner != 0; }
  // Stand point `index` of a player of that mSex in world space; false for
  // an index or mSex outside the table.
  bool getStandPoint(s32 index, u8 sex, ZeVector3* pos) const;
  rMotionList* getPlayerMotionList() const { return mpMotionList[1]; }

  bool isBrokenFlag() const { return mbBrokenByte != 0; }
  static void onChestOpenPrompt(cUnit* owner, s32 slot, s32 arg, s32 code, f32);
  static void onChestReleasePrompt(cUnit* owner, s32 slot, s32 arg, s32 code, f32);

  cAreaHit* mOpenZone = nullptr;
  cActionButton* mOpenPrompt = nullptr;
  // The drop item's owner as the item manager finds it (the item itself, or
  // the chest it is seated in); only with mbDropOwner set.
  cUnitHandle mDropOwner;
  u8 mbDropOwner = 0;
  std::vector<cUnitHandle> mContents;
  // The pawn's broken byte: set once emptied; a chest set up used comes up
  // opened.
  u8 mbBrokenByte = 0;
};

class uOm08e2 : public uOmCoopTreasure {
  ZE_DTI_DECLARE(uOm08e2)
public:
  static constexpr u32 kKindId = 0x0608E200u;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override;
};
