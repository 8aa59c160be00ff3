// Player copies: placed objects that look like one of the players at the
// moment they are made or shown. A copy takes the player's model, motion
// lists, lights, appearance variation and joint extension, and carries
// copies of the weapons of two of the player's item slots on the same
// joints. The copies of players 1-4 start hidden and still; switching their
// drawing on copies the player's look of that moment. The partner copy
// copies the first computer-driven player. The pause poses copy nobody: a
// fixed character with two fixed weapons in a fixed pose.
// The scripted "Motion" start reaches the copy through its mode byte, its
// character word and its motion start.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/object/uObjModel.h"
#include "game/pawn/weapon/uWp.h"
#include "game/pawn/work/cAction.h"
#include "game/view/model/uChainEx.h"
#include "resource/cResourceRef.h"

class cJointEx;
class uItem;
class uPlayer;

// A weapon copy a player copy makes and binds to itself; never placed.
class uOmPlCopy_Wep : public uObjModel {
  ZE_DTI_DECLARE(uOmPlCopy_Wep)
public:
  static constexpr u32 kMoveLine = 13;
  static constexpr u32 kChainLine = 17;
  static constexpr s32 kLinkNum = 3;
  ~uOmPlCopy_Wep() override;
  void init() override;
  void moveObject() override { uObjModel::moveObject(); }
  void preDelete() override;
  // Made and added to its move line; null when the unit system refuses it.
  static uOmPlCopy_Wep* create();
  void releaseChain();
  uChainEx* getChain() const { return mpChain.get(); }

  cUnitRef<uChainEx> mpChain;
  wp_table::BoundJoint mLink[kLinkNum];
  cResourceRef mChainResource;
};

class uOmPlCopy : public uObjModel {
  ZE_DTI_DECLARE(uOmPlCopy)
public:
  static constexpr u8 kNoPlayer = 0xff;
  // A "Copy Player No" at or above this is no number the placement set.
  static constexpr u8 kNumberUnset = 0x80;
  static constexpr s32 kSlotFirstWeapon = 16, kSlotSecondWeapon = 14;
  // Items by id (bits 8-23 of their kind word).
  static constexpr u32 kItemString = 0x10f, kItemChain = 0x115, kItemNoFirst = 0x121;
  static constexpr u32 kItemHiddenA = 0x10d, kItemHiddenB = 0x135, kItemHiddenC = 0x138;
  static constexpr s32 kPlayerNum = 4;

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    uOmPlCopy* getCopy() const;
    void start() override;
    void move() override;
    void end() override;
    virtual void startWith(uOmPlCopy&) {}
    virtual void moveWith(uOmPlCopy&) {}
    virtual void endWith(uOmPlCopy&) {}
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  };

  uOmPlCopy();
  ~uOmPlCopy() override;
  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void kill() override;
  void preDelete() override;
  void setDrawEnable(bool on) override;
  void update() override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 1; }
  void moveObject() override { uObjModel::moveObject(); }
  // The motion start of the copy (arguments as setMotion): the joint
  // extension's work values are cleared first.
  virtual bool startCopyMotion(u32 layer, u32 motionNo, f32 interFrame, f32 frame, f32 speed, u16 attr);

  void copyFromPlayer(s32 playerNo);
  // The "Copy" property: the player of the copy-player number again.
  void copyAgain() { copyFromPlayer(mCopyPlayerNo); }
  void setVariation(s32 n);
  // The per-id class's player number (0-3; the partner copy and the poses
  // answer their variant too).
  u32 getOwnPlayerNo() const { return getVariant(); }
  // Player n when it exists (none outside 0-3).
  static uPlayer* playerOf(s32 n);
  static bool isLiveItem(const uItem* item);
  static u32 itemIdOf(const uNoxModel& unit) { return (unit.getKindWord() >> 8) & 0xffffu; }
  uOmPlCopy_Wep* getFirstWeapon() const { return mpFirstWeapon.get(); }
  uOmPlCopy_Wep* getSecondWeapon() const { return mpSecondWeapon.get(); }
  cJointEx* getJointEx() const { return mpJointEx; }

  u8 mCopyPlayerNo = kNoPlayer;
  cUnitRef<uOmPlCopy_Wep> mpFirstWeapon;
  cUnitRef<uOmPlCopy_Wep> mpSecondWeapon;
  u16 mSecondWeaponId = 0;
  s32 mVariation = -1;
  // The player's appearance variations (its montage).
  cResourceRef mVariationTable;
  cJointEx* mpJointEx = nullptr;  // owned

  // 1: the copy plays the weapon bank's motions held (attribute 0x100).
  u8 mMode = 0;
  // The item id its coded motions are mapped with (cSub::mapKindCode).
  u32 mCharacterWord = 0;

protected:
  // The copies of players 1-4: the player of their variant unless the
  // placement named one, then hidden and still.
  void initPlayerCopy();
  void makeJointEx();
  void killWeapons();
  uOmPlCopy_Wep* copyWeapon(uItem& weapon);
  void linkString(uOmPlCopy_Wep& copy);
  void linkChain(uOmPlCopy_Wep& copy, uItem& weapon, uPlayer& player, bool inHand);
};

// The copies of players 1-4: hidden and still until drawn.
#define GW_OM_PL_COPY_CLASS(Name)    \
  class Name : public uOmPlCopy {    \
    ZE_DTI_DECLARE(Name)             \
  public:                            \
    void init() override { initPlayerCopy(); } \
  };
GW_OM_PL_COPY_CLASS(uOmdd00_Pl1)
GW_OM_PL_COPY_CLASS(uOmdd01_Pl2)
GW_OM_PL_COPY_CLASS(uOmdd02_Pl3)
GW_OM_PL_COPY_CLASS(uOmdd03_Pl4)

// The copy of the first computer-driven player, shown.
class uOmdd04_Npc : public uOmPlCopy {
  ZE_DTI_DECLARE(uOmdd04_Npc)
public:
  void init() override;
};

// The pause poses: a character model and two weapon models of their own.
class uOmPlPause : public uOmPlCopy {
  ZE_DTI_DECLARE(uOmPlPause)
public:
  static constexpr s32 kJointSecond = 8, kJointFirst = 117;
  static constexpr u32 kMotionBody = 0, kMotionHands = 0x0010;
  void init() override;
  bool setResource(cResource* resource, s32 index) override;
};
#define GW_OM_PL_PAUSE_CLASS(Name)                  \
  class Name : public uOmPlPause {                  \
    ZE_DTI_DECLARE(Name)                            \
  public:                                           \
    const ResourceRow* getResourceTable() override; \
    u32 getResourceCount() override;                \
  };
GW_OM_PL_PAUSE_CLASS(uOmdd10_Pl1_1)
GW_OM_PL_PAUSE_CLASS(uOmdd11_Pl1_2)
#undef GW_OM_PL_PAUSE_CLASS
#undef GW_OM_PL_COPY_CLASS
