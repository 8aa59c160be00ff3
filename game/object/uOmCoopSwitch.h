// The two-lever switch: it opens only once two players pull its two levers
// together. The switch owns the two lever units (left 0, right 1), a zone
// and two prompts per lever (take, and send the computer partner), and runs
// wait, both-at-levers, opening and finished. A player who takes a lever is
// walked to it and holds it (cActPlReady) until both are ready; then both
// pull (cActPlPull). The host grants every lever; members follow its events.
// The players' actions are in uOmCoopSwitchPlayer.cpp.
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnitHandle.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/object/uObjModel.h"
#include "game/pawn/sub/cPosHokan.h"
#include "game/pawn/work/cAction.h"

class cActionButton;
class cAreaHit;
class uPlayer;

// One lever; made only by its switch, which hands it its model, motions and
// (the left lever only) its sounds.
class uOmCoopSwitch_S301_Lever : public uObjModel {
  ZE_DTI_DECLARE(uOmCoopSwitch_S301_Lever)
public:
  u32 getResourceCount() override { return 0; }
};

class uOmCoopSwitch_S301 : public uObjModel {
  ZE_DTI_DECLARE(uOmCoopSwitch_S301)
public:
  static constexpr s32 kActWait = 0, kActAnother = 1, kActOpened = 2, kActFinish = 3;
  // Request codes.
  static constexpr s32 kCodeTake = 0, kCodeRelease = 1, kCodeRefused = 128, kCodeReady = 240, kCodeRestore = 242;
  static constexpr s32 kLeverNum = 2, kSlotNum = 4;
  static constexpr u8 kLeverNone = 2;
  // Per-player states.
  enum PlayerState : u8 { kFree = 0, kGranted = 1, kInPosition = 2, kPulled = 3, kReleased = 4 };
  // Lever reservations in the engaged-player mask.
  static constexpr s32 kReserveBit = 4;
  // Levers ride these switch joints, and players grip these lever joints.
  static constexpr s32 kLeverJoint[kLeverNum] = {6, 8};
  static constexpr s32 kGripJoint[kLeverNum] = {7, 9};
  static constexpr s32 kSecondEffectJoint = 10;
  static constexpr u32 kLeverLine = 13;
  // The lever's own motions: rest, take, hold, let go, pull (right + 4).
  static constexpr u32 kLeverRest = 0, kLeverTake = 0, kLeverHold = 1, kLeverLetGo = 2, kLeverPull = 3, kLeverRight = 4;
  // Prompts.
  static constexpr s32 kPromptTake = 0, kPromptSend = 1;
  static constexpr s32 kCategoryTake = 33, kModeZoneTest = 3, kButtonTake = 260, kButtonSend = 257, kCaptionTake = 90;
  static constexpr s32 kCategoryRelease = 2, kModeTest = 2, kButtonRelease = 257, kCaptionRelease = 147;
  static constexpr u32 kZoneAngle = 0x3200010, kZonePlain = 0x3000010;
  // The opening's stage effects and its least time.
  static constexpr u32 kEffectStage = 301, kEffectOpen = 17, kEffectPull = 8;
  static constexpr f32 kOpenSeconds = 10.0f;
  // One of stage 301's effects on the unit (at the joint); -1 when none.
  static s32 spawnStageEffect(u32 number, cUnit* on, s32 joint = -1);
  // The computer partner's messages (table 10, list 1; the second for player 1).
  static constexpr s32 kMsgTable = 10, kMsgList = 1;
  static constexpr f32 kMsgSeconds = 5.0f, kMsgDelay = 1.0f;
  static constexpr s32 kPartnerCallKind = 5;
  static constexpr u32 kStatusAtLever = 0x40;
  static constexpr s32 kSituationLever = 2;
  // Approach and hold distances from the grip.
  static constexpr f32 kApproachDist = 75.922f, kHoldDist = 35.958f, kApproachSeconds = 0.1f;

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    uOmCoopSwitch_S301* getSwitch() const;
    u8 mStepNo = 0;
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void start() override;
    void end() override;
  };
  class cActAnother : public cActBase {
    ZE_DTI_DECLARE(cActAnother)
  public:
    void start() override;
    void move() override;
    void end() override;
    // The state word of each player's carried unit, saved per slot.
    s32 mSaved[kSlotNum] = {};
    u8 mHasSaved[kSlotNum] = {};
  };
  class cActOpened : public cActBase {
    ZE_DTI_DECLARE(cActOpened)
  public:
    void start() override;
    void move() override;
    void end() override;
    f32 mTimer = 0.0f;
    s32 mEffect[2] = {-1, -1};
    u8 mbNoMotion = 0;
  };
  class cActFinish : public cActBase {
    ZE_DTI_DECLARE(cActFinish)
  public:
    void start() override;
  };

  // The players' part: the player and the switch held weakly.
  class cActPlBase : public cOmCoopEventPl {
    ZE_DTI_DECLARE(cActPlBase)
  public:
    void start() override;
    void end() override;
    s32 eventMove() override;
    uOmCoopSwitch_S301* getSwitch() const;
    // The player's lever (0 or 1) when the player, the switch and that
    // lever are there and the slot is 0-3; else -1.
    s32 checkedLever() const;
    // The player facing its lever, and standing `dist` from the grip at its
    // own height.
    void placeAt(f32 dist, bool turn);
    void playLever(s32 lever, u32 motion, f32 blend, f32 speed, u32 attr);
    // The player's layer-0 motion has reached its end (or cannot play).
    bool isMotionEnded() const;
  };
  class cActPlReady : public cActPlBase {
    ZE_DTI_DECLARE(cActPlReady)
  public:
    ~cActPlReady() override;
    void start() override;
    s32 eventMove() override;
    void end() override;
    cPosHokan mHokan;
    cActionButton* mpReleasePrompt = nullptr;

  private:
    void removeReleasePrompt();
  };
  class cActPlPull : public cActPlBase {
    ZE_DTI_DECLARE(cActPlPull)
  public:
    void start() override;
    s32 eventMove() override;
    void end() override;
    s32 mEffect = -1;
    f32 mTimer = 0.0f;
  };

  uOmCoopSwitch_S301();
  ~uOmCoopSwitch_S301() override;
  uOmCoopSwitch_S301(const uOmCoopSwitch_S301&) = delete;
  uOmCoopSwitch_S301& operator=(const uOmCoopSwitch_S301&) = delete;
  void registerProperties(ZePropertyList* list) override;
  void init() override;
  bool setResource(cResource* resource, s32 index) override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 4; }
  void moveObject() override;
  bool setupObject() override;
  void onRequest(s32 n, s32 code, s32 lever) override;
  void onNetEvent(s32 n, s32 code, s32 lever) override;
  bool getOmFlag() const override { return mbOpened != 0; }
  bool isPartnerNeeded() override;
  ZeVector3 getPartnerTarget() override;

  bool hasSwitchModel() const { return getVariant() != 5; }
  u32 getSwitchMotion() const { return getVariant() == 4 ? 9u : 8u; }
  uOmCoopSwitch_S301_Lever* getLever(s32 lever) const;
  // Where a player takes the lever: joint 7 (left) or 9 (right); the lever's
  // place without the joint, the switch's without the lever.
  ZeVector3 getGrip(s32 lever);
  // The facing a player at the lever takes.
  ZeVector3 getLeverFacing(s32 lever);
  void createLeverPrompts(s32 lever);
  void removeLeverPrompts(s32 lever);
  void createLevers();
  void createZones();
  void freeLever(s32 n);
  // The players' lever motion lists (second build: "_pf").
  rMotionList* getPlayerMotionList(u8 sex) const { return mpMotionList[sex ? 2 : 1]; }

  // The prompts' answers.
  static s32 canTakeLever(cUnit* owner, s32 slot, s32 lever);
  static void takeLever(cUnit* owner, s32 slot, s32 lever, s32, f32);
  static s32 canSendPartner(cUnit* owner, s32 slot, s32 lever);
  static void sendPartner(cUnit* owner, s32 slot, s32 lever, s32, f32);
  static s32 canRelease(cUnit* owner, s32 slot, s32);
  static void releaseLever(cUnit* owner, s32 slot, s32, s32, f32);

  cUnitRef<uOmCoopSwitch_S301_Lever> mLever[kLeverNum];
  u8 mbPartnerHelp = 0;
  u8 mPlayerState[kSlotNum] = {};
  u8 mPlayerLever[kSlotNum] = {kLeverNone, kLeverNone, kLeverNone, kLeverNone};
  cAreaHit* mLeverZone[kLeverNum] = {};
  cActionButton* mLeverPrompt[kLeverNum][2] = {};
  u8 mbOpened = 0;
  u8 mbPullStarted = 0;
  u8 mSentLever = kLeverNone;
  // The situation code of a player at a lever, which the partner AI reads;
  // kept here until the player carries its own.
  s32 mSituation[kSlotNum] = {};
  // Where the levers stand: at their switch joints, or placed by the class.
  virtual void placeLevers();
};

#define GW_COOP_SWITCH_CLASS(name)                \
  class name : public uOmCoopSwitch_S301 {        \
    ZE_DTI_DECLARE(name)                          \
  public:                                         \
    const ResourceRow* getResourceTable() override; \
    u32 getResourceCount() override;              \
  };
GW_COOP_SWITCH_CLASS(uOm0939)
GW_COOP_SWITCH_CLASS(uOm093a)
GW_COOP_SWITCH_CLASS(uOm093b)
GW_COOP_SWITCH_CLASS(uOm093c)
GW_COOP_SWITCH_CLASS(uOm093d)
#undef GW_COOP_SWITCH_CLASS

// No switch model: the levers stand by code, turned to face each other.
class uOma006 : public uOmCoopSwitch_S301 {
  ZE_DTI_DECLARE(uOma006)
public:
  static constexpr f32 kLeftX = -344.0f, kRightX = 342.0f;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override;
  void placeLevers() override;
};
