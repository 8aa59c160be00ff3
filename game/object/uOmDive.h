// The dive spot: an invisible object from which a player dives at a fixed
// heading. Its placement shape (a rotated box) places it and becomes its
// zone; a player inside gets a prompt, the host grants one player at a time
// (the shared slot), and the granted player turns to the dive angle and
// plays the spot's dive motion. The family uOmDive, the kind uOmf106_Dive.
#pragma once

#include "core/math/ZeVector.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/work/cAction.h"
#include "game/pawn/work/cEventAct.h"

class uPlayer;

class uOmDive : public uObjModel {
  ZE_DTI_DECLARE(uOmDive)
public:
  enum Action : s32 { kActWait, kActDive, kActionNum };
  static constexpr u32 kZoneAngle = 0x3200010, kZonePlain = 0x3000010;
  static constexpr s32 kPromptKind = 0x21, kPromptFlags = 0x101, kArt = 48, kArtStage103 = 10;
  static constexpr s32 kSnapStage = 103;
  static constexpr f32 kDegToRad = 0.017453292f, kTurnSeconds = 0.1f, kDiveSeconds = 1.0f, kBlend = 45.0f;
  static constexpr f32 kSnapDepth = 50.0f;
  static constexpr u32 kSnapAttrMask = 0x3fffff00u;

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    void start() override;
    void move() override;
    void end() override;
    virtual void startHook(uOmDive& spot) {}
    virtual void moveHook(uOmDive& spot) {}
    virtual void endHook(uOmDive& spot) {}
    uOmDive* getSpot() const;
    u32 mStep = 0;
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void startHook(uOmDive& spot) override;
    void moveHook(uOmDive& spot) override;
    void endHook(uOmDive& spot) override { mPrompt.remove(); }
    cOmPromptRef mPrompt;
  };
  class cActDive : public cActBase {
    ZE_DTI_DECLARE(cActDive)
  public:
    void startHook(uOmDive& spot) override;
    void moveHook(uOmDive& spot) override;
    f32 mTimer = 0.0f;
  };
  // The player's side: owner the player, partner the spot.
  class cActPlBase : public cEventAct {
    ZE_DTI_DECLARE(cActPlBase)
  public:
    void start() override;
    void end() override;
    s32 eventMove() override;
    virtual void startHook(uPlayer& player, uOmDive& spot) {}
    virtual void endHook(uPlayer& player, uOmDive& spot) {}
    virtual s32 moveHook(uPlayer& player, uOmDive& spot) { return kStateRunning; }
    uPlayer* getPlayer() const;
    uOmDive* getSpot() const;
    u8 mStep = 0;
  };
  class cActPlDive : public cActPlBase {
    ZE_DTI_DECLARE(cActPlDive)
  public:
    void startHook(uPlayer& player, uOmDive& spot) override;
    void endHook(uPlayer& player, uOmDive& spot) override;
    s32 moveHook(uPlayer& player, uOmDive& spot) override;
  };

  uOmDive() = default;
  ~uOmDive() override;
  void init() override;
  void preDelete() override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActionNum; }
  void onRequest(s32 playerNo, s32 what, s32 arg) override;
  void onNetEvent(s32 playerNo, s32 what, s32 granted) override;
  // The zone from a placement shape, the spot placed at its centre (inside
  // +-1e8) with its angles. A null shape or one that is not a rotated box
  // does nothing and answers null.
  cAreaHit* setAreaShape(AreaHitShape* shape);
  static void onButtonPress(cUnit* owner, s32 slot, s32, s32, f32);
  cAreaHit* mpZone = nullptr;
  f32 mDiveAngle = 0.0f;  // degrees
};

class uOmf106_Dive : public uOmDive {
  ZE_DTI_DECLARE(uOmf106_Dive)
public:
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override;
};
