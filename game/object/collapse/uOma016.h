// The scripted boss cut of stage 301: once both players stand in its zone
// beside the living boss, six cuts play with the players, the boss and two
// pole props on compiled motions. Cut 1 asks both players for a press while
// the boss moves: both in time, and the boss is finished off behind a fade
// and the players get their control back; a miss, and both players die after
// 110 frames. It sets up only on stage 301 at progress 6290.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/interface/sActionButton.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/work/cAction.h"
#include "game/pawn/work/cEventAct.h"

class cAreaHit;
class uEm44;
class uPlayer;

class uOma016 : public uObjModel {
  ZE_DTI_DECLARE(uOma016)
public:
  static constexpr u32 kKindId = 0x06a01600u;
  static constexpr s32 kStage = 301, kProgressCut = 6290, kProgressKilled = 6296;
  static constexpr s32 kCutNum = 6, kActNum = 7;
  static constexpr u32 kZoneFlags = 31;
  static constexpr u32 kBossPart = 36, kBossPartTop = 37;
  static constexpr f32 kBossPartBack = 220.0f;
  static constexpr s32 kPromptKind = 6, kPromptText = 1048, kPromptButton = 30;
  static constexpr f32 kPromptTiming = 10.0f;
  static constexpr f32 kKilledFrames = 30.0f, kFailFrames = 110.0f;
  static constexpr s32 kPoleA = 81, kPoleB = 82;
  static const ZeVector3 kBossStart;

  // A cut row of a unit: shown, motion, place, angles and effect (-1 none).
  struct CutRow {
    u8 mVisible;
    s32 mMotion;
    ZeVector3 mPos, mAngle;
    s32 mEffect;
  };
  static const CutRow kBossRow[kCutNum];
  static const CutRow kPlayerRow[2][kCutNum];  // by character byte

  uOma016();
  ~uOma016() override;
  uOma016(const uOma016&) = delete;
  uOma016& operator=(const uOma016&) = delete;

  void init() override;
  void preDelete() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 2; }
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActNum; }
  // The routine by its mode: the set-up until it succeeds, then the actions
  // with the end sequence.
  void moveObject() override;
  bool setupObject() override;
  void startMain() override;
  void stepActionHook() override;

  // The prompt's callback: a director owner and an active player only.
  static void onButtonPress(cUnit* owner, s32 slot, s32, s32, f32);
  bool isJudged(s32 n) const;
  bool isPassed(s32 n) const;
  static constexpr u8 passBit(s32 n) { return u8(1u << n); }
  static constexpr u8 judgedBit(s32 n) { return u8(1u << (n + 4)); }
  void setMask(u8 bits, bool on);

  uPlayer* getPlayer(s32 n) const { return n >= 0 && n < 2 ? mPlayer[n].get() : nullptr; }
  uEm44* getBoss() const { return mBoss.get(); }
  bool isBossAlive() const;
  // Stage collision part 36 of group 0 at the boss (its back 220 behind).
  void placeBossPart(bool reset) const;
  // The boss's and both players' events of cut c.
  void giveBossEvent(s32 c);
  void givePlayerEvents(s32 c);

  // ---- Actions: the owner kept as the typed director, its ready byte cleared.
  class cOma016Action : public cAction {
    ZE_DTI_DECLARE(cOma016Action)
  public:
    void start() override;
    void move() override;
    void end() override;
    uOma016* getDirector() const;

  protected:
    virtual void onStart(uOma016&) {}
    virtual void onMove(uOma016&) {}
    virtual void onEnd(uOma016&) {}
    f32 mTimer = 0.0f;
  };

  cUnitRef<uPlayer> mPlayer[2];
  cUnitRef<uEm44> mBoss;
  cAreaHit* mpZone = nullptr;
  u8 mCutA = 0, mCutB = 0, mCutC = 0;
  u8 mbReady = 0;
  u8 mEndStep = 0;
  // Set by a player's cut event at its motion's end.
  u8 mPlayerReady[2] = {};
  cOmPromptRef mPrompt[2];
};

class cOma016ActWait : public uOma016::cOma016Action {
  ZE_DTI_DECLARE(cOma016ActWait)
protected:
  void onMove(uOma016& d) override;
};
class cOma016ActCut00 : public uOma016::cOma016Action {
  ZE_DTI_DECLARE(cOma016ActCut00)
protected:
  void onStart(uOma016& d) override;
  void onMove(uOma016& d) override;
};
class cOma016ActCut01 : public uOma016::cOma016Action {
  ZE_DTI_DECLARE(cOma016ActCut01)
protected:
  void onStart(uOma016& d) override;
  void onMove(uOma016& d) override;
  void onEnd(uOma016& d) override;
};
class cOma016ActCut02 : public uOma016::cOma016Action {
  ZE_DTI_DECLARE(cOma016ActCut02)
protected:
  void onStart(uOma016& d) override;
  void onMove(uOma016& d) override;
};
class cOma016ActCut03 : public uOma016::cOma016Action {
  ZE_DTI_DECLARE(cOma016ActCut03)
protected:
  void onStart(uOma016& d) override;
  void onMove(uOma016& d) override;
};
class cOma016ActCut04 : public uOma016::cOma016Action {
  ZE_DTI_DECLARE(cOma016ActCut04)
protected:
  void onStart(uOma016& d) override;
  void onMove(uOma016& d) override;
};
class cOma016ActCut05 : public uOma016::cOma016Action {
  ZE_DTI_DECLARE(cOma016ActCut05)
protected:
  void onStart(uOma016& d) override;
  void onMove(uOma016& d) override;
};

// The cut events of the boss, the players and the two pole props; the
// director the partner, the cut number the argument.
class cOma016EmEvent : public cEventAct {
  ZE_DTI_DECLARE(cOma016EmEvent)
public:
  void start() override;
  s32 eventMove() override;
  uEm44* getBoss() const;
};
class cOma016PlEvent : public cEventAct {
  ZE_DTI_DECLARE(cOma016PlEvent)
public:
  void start() override;
  void end() override;
  s32 eventMove() override;
  uPlayer* getPlayer() const;
  uOma016* getDirector() const;
  u8 mbFinished = 0;
};
class cOma016OmEvent : public cEventAct {
  ZE_DTI_DECLARE(cOma016OmEvent)
public:
  void start() override;
  s32 eventMove() override;
  uNoxModel* getPole() const;
};
