// The floor of a treasure room of stage 300 that gives way when the players
// open the room's co-op chest: enemies and items standing in the room are
// removed, and both players fall into a hanging scene. Each gets a prompt; a
// player who presses it in time pulls himself up, one who does not falls and
// is hurt. Past a certain story progress the floor is already collapsed.
// The result of player n (0 pending, 1 success, 2 failed) is the object's
// shared word n, so that object message 4 carries it to the peers; each
// player's result is decided on the machine that controls him.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/flow/physics/cHavok.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/work/cAction.h"
#include "game/pawn/work/cEventAct.h"

class rMotionList;
class uOmCoopTreasure;
class uPlayer;

class uOm08e3_RuinTrap : public uObjModel {
  ZE_DTI_DECLARE(uOm08e3_RuinTrap)
public:
  static constexpr u32 kKindId = 0x0608E300u;
  enum Action : s32 { kActWait, kActTrap, kActCollapsed, kActionNum };
  enum Result : u32 { kPending = 0, kSuccess = 1, kFailed = 2 };
  // Story progress from which the floor is collapsed at init, and above which
  // the wait shows it collapsed.
  static constexpr s32 kProgressCollapsed = 6175, kProgressWaitCollapsed = 6167;
  // The chest: placement group of stage 2 room 0, set number 5.
  static constexpr s32 kChestStage = 2, kChestRoom = 0, kChestSetNo = 5;
  static constexpr u32 kAttrOnce = 4;
  static constexpr u32 kPlHang = 0xF00, kPlClimb = 0xF01, kPlDrop = 0xF02, kPlayerList = 15;
  static constexpr f32 kPlBlend = 10.0f, kSceneHeight = 500.0f;
  static constexpr f32 kPromptDelay = 1.0f, kPromptWindow = 1.0f;
  static constexpr s32 kPromptKind = 12, kPromptMode = 0, kPromptWord = 257, kPromptButton = 126;
  static constexpr u32 kMainStatusScene = 512;
  static constexpr u32 kStageEffects = 300;
  static constexpr u32 kEffectClimb[2] = {17, 16}, kEffectDrop[2] = {19, 18};
  static constexpr s32 kDropDamage = 300;
  static constexpr f32 kDropInvincible = 0.5f;
  static constexpr u32 kEventDrop = 0x1;
  static constexpr u16 kReachedEnd = 0x4;

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    void start() override;
    void move() override;
    void end() override;
    virtual void onStart(uOm08e3_RuinTrap& trap);
    virtual void onMove(uOm08e3_RuinTrap& trap) {}
    virtual void onEnd(uOm08e3_RuinTrap& trap) {}
    uOm08e3_RuinTrap* getTrap() const;
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void onStart(uOm08e3_RuinTrap& trap) override;
    void onMove(uOm08e3_RuinTrap& trap) override;
    cUnitHandle mpChest;
  };
  class cActTrap : public cActBase {
    ZE_DTI_DECLARE(cActTrap)
  public:
    void onStart(uOm08e3_RuinTrap& trap) override {}
    void onMove(uOm08e3_RuinTrap& trap) override;
  };

  class cActPlBase : public cEventAct {
    ZE_DTI_DECLARE(cActPlBase)
  public:
    void start() override;
    void end() override;
    s32 eventMove() override;
    virtual void onStart(uPlayer& player, uOm08e3_RuinTrap& trap) {}
    virtual void onEnd(uPlayer& player, uOm08e3_RuinTrap& trap) {}
    virtual void onMove(uPlayer& player, uOm08e3_RuinTrap& trap) {}
    uPlayer* getPlayer() const;
    uOm08e3_RuinTrap* getTrap() const;
    u8& step() { return mStep[0]; }
    // The end of the player's layer-0 motion.
    static bool isMotionEnded(const uPlayer& player);
  };
  class cActPlFall : public cActPlBase {
    ZE_DTI_DECLARE(cActPlFall)
  public:
    void onStart(uPlayer& player, uOm08e3_RuinTrap& trap) override;
    void onMove(uPlayer& player, uOm08e3_RuinTrap& trap) override;
    void onEnd(uPlayer& player, uOm08e3_RuinTrap& trap) override;
    // The prompt's steps: waiting to open it, open, decided.
    u8& promptStep() { return mStep[1]; }
    cOmPromptRef mPrompt;
    cUnitHandle mpChest;
    f32 mTimer = 0.0f;
    u8 mbViewsPushed = 0;
  };
  class cActPlSuccess : public cActPlBase {
    ZE_DTI_DECLARE(cActPlSuccess)
  public:
    void onMove(uPlayer& player, uOm08e3_RuinTrap& trap) override;
  };
  class cActPlFailed : public cActPlBase {
    ZE_DTI_DECLARE(cActPlFailed)
  public:
    void onMove(uPlayer& player, uOm08e3_RuinTrap& trap) override;
  };

  uOm08e3_RuinTrap();
  ~uOm08e3_RuinTrap() override;
  uOm08e3_RuinTrap(const uOm08e3_RuinTrap&) = delete;
  uOm08e3_RuinTrap& operator=(const uOm08e3_RuinTrap&) = delete;

  void init() override;
  void preDelete() override;
  void moveAfter() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 9; }
  bool setResource(cResource* resource, s32 index) override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActionNum; }

  u32 getResult(s32 player) const { return player >= 0 && player < 2 ? mShared[player] : kPending; }
  // The first write of a player's result wins; it goes out with message 4.
  void setResult(s32 player, bool success);
  // The room's chest, or null (it must be a co-op chest).
  static uOmCoopTreasure* findChest();
  static s32 getProgress();
  // The trap's player motions for the body type.
  rMotionList* getPlayerMotionList(u8 body) const { return mpMotionList[body == 1 ? 2 : 1]; }
  // The collapsed pose: motion 1 on its last frame.
  void showCollapsed();
  static void onPromptPress(cUnit* owner, s32 slot, s32, s32, f32);
  // Effect n of the stage 300 list on the unit.
  static void spawnStageEffect(cUnit* unit, u32 number);

  cHavok mHavok;
};
