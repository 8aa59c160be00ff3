// The bolted lid: one player opens it by hand. Its prompt's press freezes
// the player and asks the host; the host engages the first player (a second
// is refused and sent back to idle) and every member applies the outcome:
// the player walks in, opens it together with the lid, and the lid is
// hidden 3 s later and removed 5 s after that. Stage scripts read its
// OmFlag, set once the opening motion ends.
#pragma once

#include "game/object/uObjModel.h"
#include "game/pawn/sub/cPosHokan.h"
#include "game/pawn/work/cAction.h"
#include "game/pawn/work/cEventAct.h"

class cActionButton;
class uPlayer;

class uOmBolt : public uObjModel {
  ZE_DTI_DECLARE(uOmBolt)
public:
  static constexpr s32 kActWait = 0, kActOpen = 1, kActOpened = 2;
  // The lid's draw-pass byte: bits 0, 2 and 3 (lit and shadowed), not bit 1.
  static constexpr u32 kLidDrawPass = 13;
  static constexpr s32 kCodeOpen = 0, kCodeRefused = 1;
  // The prompt's request words: any player, category 33, inside the zone,
  // button 257, caption 2.
  static constexpr s32 kPromptPlayer = 4, kPromptCategory = 33, kPromptMode = 1, kPromptButton = 257,
                       kPromptCaption = 2;
  static constexpr f32 kHideSeconds = 3.0f, kRemoveSeconds = 5.0f;
  // Where the player stands to open it, in front of the lid, and how long
  // the walk-in takes.
  static constexpr f32 kStandDist = 58.419f, kWalkInSeconds = 0.1f;
  // Player motion list slot of the lid's opening motions, the motions, and
  // the lid's own opening motion with its attributes.
  static constexpr u32 kPlayerListSlot = 15;
  static constexpr u32 kPlayerOpenMotion = 0xf00, kPlayerOpenMotionAlt = 0xf01;
  static constexpr u32 kLidMotion = 1;
  static constexpr u32 kLidAttr = 4, kLidAttrAlt = 260;

  class cOmBoltAction : public cAction {
    ZE_DTI_DECLARE(cOmBoltAction)
  public:
    void start() override;
    uOmBolt* getBolt() const;
  };
  class cOmBoltActWait : public cOmBoltAction {
    ZE_DTI_DECLARE(cOmBoltActWait)
  public:
    void start() override;
    void move() override;
    void end() override;
    cAreaHit* mpZone = nullptr;
    cActionButton* mpButton = nullptr;
  };
  class cOmBoltActOpen : public cOmBoltAction {
    ZE_DTI_DECLARE(cOmBoltActOpen)
  public:
    void start() override;
    void move() override;
  };
  class cOmBoltActOpened : public cOmBoltAction {
    ZE_DTI_DECLARE(cOmBoltActOpened)
  public:
    void start() override;
    void move() override;
  };

  uOmBolt();
  ~uOmBolt() override;
  uOmBolt(const uOmBolt&) = delete;
  uOmBolt& operator=(const uOmBolt&) = delete;
  void init() override;
  bool isStopped() override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 3; }
  void onRequest(s32 a, s32 b, s32 c) override;
  void onNetEvent(s32 a, s32 b, s32 c) override;
  bool getOmFlag() const override { return mbOpened != 0; }
  // The prompt's answer: the player freezes and asks to open the lid.
  static void onPrompt(cUnit* owner, s32 slot, s32 first, s32 second, f32 third);
  // The player's opening motions: the second motion list of the resources.
  rMotionList* getPlayerMotionList() const;

  u8 mbOpened = 0;
  u8 mbShootFlag = 0;  // the go signal the player's event action gives the lid
};

// The player's part of the opening: walk in, open, back to idle.
class cOmBoltEventPL_ActOpen : public cEventAct {
  ZE_DTI_DECLARE(cOmBoltEventPL_ActOpen)
public:
  void start() override;
  s32 eventMove() override;
  uPlayer* getPlayer() const;
  uOmBolt* getBolt() const;
  cUnitHandle mpPlayer;
  cUnitHandle mpBolt;
  cPosHokan mWalkIn;
  u8 mStepNo = 0;
};

class uOm089F : public uOmBolt {
  ZE_DTI_DECLARE(uOm089F)
public:
  static constexpr u32 kKindId = 0x06089f00u;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 8; }
};
class uOm0910 : public uOmBolt {
  ZE_DTI_DECLARE(uOm0910)
public:
  static constexpr u32 kKindId = 0x06089f01u;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 8; }
};
class uOm089c : public uOmBolt {
  ZE_DTI_DECLARE(uOm089c)
public:
  static constexpr u32 kKindId = 0x06089f02u;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 8; }
};
