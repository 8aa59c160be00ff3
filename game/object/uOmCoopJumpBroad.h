// The two-player jump point (the broad jump of 6 m and the jump up of 4 m):
// one player takes the spot through its prompt and braces there; every other
// player near it then gets a jump prompt, and when one presses it the host
// starts the jump, player slot 0 and slot 1 each playing their part anchored
// at the spot. The spot has no model; its zone comes from its placement
// record's shape. Its use is guarded by the object's shared reservation
// entry, not by the engaged-player mask.
//
// While two players stand in the player's own co-op jump actions (113-118)
// their control steps read two bits of it: the cancel bit that calls off a
// jump-ready player's wait and the done bit that releases a jumping one.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/object/uObjModel.h"
#include "game/pawn/sub/cPosHokan.h"
#include "game/pawn/work/cAction.h"
#include "game/pawn/work/cEventAct.h"

class AreaHitShape;
class cActionButton;
class cAreaHit;
class uPlayer;

class uOmCoopJumpBroad : public uObjModel {
  ZE_DTI_DECLARE(uOmCoopJumpBroad)
public:
  static constexpr s32 kActFirst = 113, kActLast = 118;
  // The ready waits (the first actions of each jump).
  static constexpr s32 kActBroadReady = 113, kActUpReady = 116;
  static constexpr u32 kStatusCancel = 0x400;
  // The object's own actions and the request codes (the argument is the
  // host's grant).
  static constexpr s32 kActWait = 0, kActWaitJumpReady = 1, kActWaitJumpReadyCancel = 2, kActJump = 3;
  static constexpr s32 kCodeTake = 0, kCodeStepAway = 1, kCodeJump = 2;
  static constexpr u32 kZoneAngle = 0x0B200C10, kZonePlain = 0x0B000C10;
  static constexpr s32 kCategoryTake = 33, kCategoryRelease = 2, kCategoryJump = 41;
  static constexpr s32 kModeAlways = 0, kModeZone = 1, kModeZoneTest = 3;
  static constexpr s32 kSlotAny = 4, kButtonTake = 260, kButtonRelease = 257;
  static constexpr s32 kCaptionBroad = 49, kCaptionUp = 50, kCaptionRelease = 57;
  static constexpr u32 kIdBroad = 0xF111;

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    void start() override;
    uOmCoopJumpBroad* getJump() const;
    uPlayer* getPartnerPlayer() const;
    u8 mStepNo = 0;
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    ~cActWait() override;
    void start() override;
    void end() override;
    cActionButton* mpTakePrompt = nullptr;

  private:
    void removeTake();
  };
  class cActWaitJumpReady : public cActBase {
    ZE_DTI_DECLARE(cActWaitJumpReady)
  public:
    void start() override;
    void move() override;
  };
  class cActWaitJumpReadyCancel : public cActBase {
    ZE_DTI_DECLARE(cActWaitJumpReadyCancel)
  public:
    void start() override;
    void move() override;
  };
  class cActJump : public cActBase {
    ZE_DTI_DECLARE(cActJump)
  public:
    void start() override;
    void move() override;
  };

  // The players' event actions: the common part holds the player and the
  // jump point weakly.
  class cActPlBase : public cOmCoopEventPl {
    ZE_DTI_DECLARE(cActPlBase)
  public:
    void start() override;
    void end() override;
    uOmCoopJumpBroad* getJump() const;
    // 4 (aborted) when the player or the jump point is gone, else 1.
    s32 eventMove() override;
  };
  class cActPlJumpReady : public cActPlBase {
    ZE_DTI_DECLARE(cActPlJumpReady)
  public:
    static constexpr f32 kReleaseDelay = 0.5f, kWalkUpSeconds = 0.1f;
    static constexpr u32 kZoneFlags = 0x0B000110;
    static constexpr f32 kZoneRise = 5.0f, kZoneHeight = 100.0f;
    static constexpr u32 kStatusReady = 0x40, kStatusSet = 0x80;
    ~cActPlJumpReady() override;
    void start() override;
    s32 eventMove() override;
    void end() override;
    cActionButton* mpReleasePrompt = nullptr;
    cActionButton* mpJumpPrompt[4] = {};
    cAreaHit* mpJumpZone[4] = {};
    cPosHokan mWalkUp;
    f32 mTimer = 0.0f;

  private:
    void buildPrompts(uPlayer* player, uOmCoopJumpBroad* jump);
    void removePrompts();
  };
  // The common steps of the two jumpers' parts: motion 0xF02 with the
  // layer's hold bit, released by the player system's state, ended by the
  // motion's end.
  class cActPlJumpBase : public cActPlBase {
    ZE_DTI_DECLARE(cActPlJumpBase)
  public:
    static constexpr u32 kMotionJump = 0xF02, kLayerHold = 0x10;
    s32 eventMove() override;
    void end() override;
    // Where and how both jumpers are put at the spot; false without one.
    bool placeJumper();

  protected:
    virtual void playJump() = 0;
    virtual void finishJump(uPlayer* player) = 0;
  };
  class cActPlJumpSecond : public cActPlJumpBase {
    ZE_DTI_DECLARE(cActPlJumpSecond)
  public:
    void start() override;
    void end() override;

  protected:
    void playJump() override;
    void finishJump(uPlayer* player) override;
  };
  class cActPlJump : public cActPlJumpBase {
    ZE_DTI_DECLARE(cActPlJump)
  public:
    void start() override;
    void end() override;
    u8 mbFadePushed = 0;

  protected:
    void playJump() override;
    void finishJump(uPlayer* player) override;
  };

  uOmCoopJumpBroad() = default;
  ~uOmCoopJumpBroad() override;
  uOmCoopJumpBroad(const uOmCoopJumpBroad&) = delete;
  uOmCoopJumpBroad& operator=(const uOmCoopJumpBroad&) = delete;
  void init() override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 4; }
  void onRequest(s32 n, s32 code, s32 grant) override;
  void onNetEvent(s32 n, s32 code, s32 grant) override;

  // A player waiting in 113 or 116 is called off (mStatus 0x400); false for
  // any other action.
  bool cancelReady(uPlayer* player);
  // A player in the jump proper (114, 115, 117, 118) is let go (the done
  // bit); false for any other action.
  bool releasePlayer(uPlayer* player);
  // The zone from the placement's shape (nothing for none); its flag word
  // by the shape's angle flag, its facing turned against the spot's yaw.
  void setJumpShape(AreaHitShape* shape);
  s32 getCaption() const { return getObjectId() == kIdBroad ? kCaptionBroad : kCaptionUp; }
  // The players' motions for a build: row 1 for mSex 1, else row 0.
  rMotionList* getPlayerMotionList(u8 sex) const { return mpMotionList[sex == 1 ? 1 : 0]; }
  // The bracing player's point and angles (facing back at the spot).
  void getReadyPoint(ZeVector3* outPos, ZeVector3* outAngles) const;
  // The player record's boost zone size and jump offset of that player.
  static f32 getBoostZoneSize(const uPlayer& player);
  static f32 getJumpOffset(const uPlayer& player);
  static void onTakePrompt(cUnit* owner, s32 slot, s32 argument, s32 second, f32 third);
  static void onStepAwayPrompt(cUnit* owner, s32 slot, s32 argument, s32 second, f32 third);
  static void onJumpPrompt(cUnit* owner, s32 slot, s32 argument, s32 second, f32 third);
  static s32 alwaysTrue(cUnit* owner, s32 slot, s32 argument);

  cAreaHit* mJumpZone = nullptr;
  // Cleared as a player's jump action starts.
  u8 mSignal = 0;
};

class uOmf111 : public uOmCoopJumpBroad {
  ZE_DTI_DECLARE(uOmf111)
public:
  static constexpr u32 kKindId = 0x06F11100u;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 2; }
};
class uOmf112 : public uOmCoopJumpBroad {
  ZE_DTI_DECLARE(uOmf112)
public:
  static constexpr u32 kKindId = 0x06F11200u;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 2; }
};
