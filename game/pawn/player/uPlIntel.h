// A player's control unit: every player owns one, whoever drives it. It runs
// in the intel move line 5 before the players; each frame it fills the
// player's control state from the source its control kind names (the pad
// for a local human, the partner think for the computer partner; a remote
// player only advances its weapon-slot ring) and then runs the control
// handler of the player's current action, which turns the control state
// into at most one action request.
// Sources: uPlIntel.cpp (unit, modes, steps), uPlIntelHandlers.cpp (the
// decision routines and the 172-entry handler table).
#pragma once

#include "game/enemy/intel/uIntel.h"
#include "game/pawn/player/cPadEx.h"

class cAIFlockFinder;
class cPlIntelNpcStage;
class cPlIntelNpcThink;
class uPlayer;

class uPlIntel : public uIntel {
  ZE_DTI_DECLARE(uPlIntel)
public:
  static constexpr u32 kMoveLine = 5;
  static constexpr u32 kHandlerNum = 172;
  using Handler = void (*)(uPlIntel* intel, uPlayer* player);
  enum IntelMode : u8 { kModeInit = 0, kModeMain = 1, kModeIdle2 = 2, kModeIdle3 = 3 };
  enum SubMode : u8 { kSubSetup = 0, kSubWait = 1, kSubRun = 2 };

  uPlIntel();
  ~uPlIntel() override;

  // The control unit of a player, in move line 5 and kept alive until its
  // player kills it; null for a null player or without a unit manager.
  static uPlIntel* create(uPlayer* owner);

  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void move() override;
  bool isPathPassable(const Node& from, const Node& to) override;
  // The partner's path test on two node attribute words and heights.
  static bool isPathNodePassable(u32 attrA, f32 heightA, u32 attrB, f32 heightB);

  // The steps of the mode machine, in slot order.
  virtual void releaseParts();
  virtual void syncPlMode();
  virtual void resetThink();
  virtual void preThink();
  virtual void postThink() {}
  virtual void thinkInit();
  virtual void thinkMain();
  virtual void mainSetup();
  virtual void mainWait();
  virtual void mainStep();
  // The weapon-slot ring's frame; the pad record is null for a remote player.
  virtual void updateRing(uPlayer* player, cPad* pad);

  void stepByKind();
  bool dispatchActionHandler();
  void stepLocal();
  void stepPartner();
  void stepRemote();
  void thinkPartner();
  void reinitPartner();
  void checkPlMode() { syncPlMode(); }
  void clearMembers();

  // What the player calls: it is about to kill the unit (its slot 13), and
  // it restarts (its slot 25).
  void onOwnerGone() {
    releaseParts();
    ++mOwnerGoneCount;
  }
  void restart() {
    resetThink();
    ++mRestartCount;
  }

  uPlayer* getPlayer() const;
  cPadEx& getPadEx() { return mPadEx; }

  // ---- Decision routines of the handlers (uPlIntelHandlers.cpp): each
  // answers true when it requested an action.
  static const Handler* handlerTable();
  // Requests through the player's wrappers: the aim starts before the ready
  // actions and is reset before locomotion, cover and item numbers.
  bool request(uPlayer* player, s32 no);
  bool checkCommonRequests(uPlayer* player, bool full);
  bool checkAimRequests(uPlayer* player);
  bool checkCoverSteps(uPlayer* player, bool crouch);
  bool checkCoverCrouch(uPlayer* player);
  bool checkCoverStick(uPlayer* player);
  bool checkKnife(uPlayer* player);
  bool checkStance(uPlayer* player);
  bool checkStanceCommon(uPlayer* player);
  bool leaveItem(uPlayer* player);
  bool returnToStance(uPlayer* player);
  bool checkWeaponChange(uPlayer* player, bool force);
  bool replayQueuedRequest(uPlayer* player);
  bool checkEmotion(uPlayer* player);
  bool dieByControl(uPlayer* player);
  void copyAimValues(uPlayer* player);
  void copyWalkValues(uPlayer* player, bool keepWalk);

  u32 mPlMode = 0;
  u8 mSpare[12] = {};
  cPadEx mPadEx;
  cPlIntelNpcStage* mpNpcStage = nullptr;  // owned
  cPlIntelNpcThink* mpNpcThink = nullptr;  // owned
  cAIFlockFinder* mpFinder = nullptr;      // owned
  u32 mOwnerGoneCount = 0;
  u32 mRestartCount = 0;
  u32 mRingUpdateCount = 0;
  const cPad* mpRingPad = nullptr;
  u32 mHandlerRuns = 0;  // handlers run so far
  u8 mbUnitNotified = 0;  // a unit was handed on for the partner think
  // The item notices the item actions leave for the partner think: the
  // last kind (1 taken, 2 received, 3 given) and item id, and their count.
  void noticeItem(s32 kind, u32 id) {
    mItemNoticeKind = kind;
    mItemNoticeId = id;
    ++mItemNoticeCount;
  }
  s32 mItemNoticeKind = 0;
  u32 mItemNoticeId = 0;
  u32 mItemNoticeCount = 0;
};
