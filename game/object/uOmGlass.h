// Breakable glass (id 0xf005): panes, cabinet fronts and display cases that
// break when hit (the armoured pane only when its life runs out): a sound,
// shards, the body set, hit set and push-out gone, the pane hidden and the
// object removed 5 s later. The display case holds its items until it
// breaks. The member whose hit set records the breaking hit tells the
// others (object type 8), so every member breaks the pane the same way.
#pragma once

#include <vector>

#include "core/unit/cUnitHandle.h"
#include "game/flow/physics/cHavok.h"
#include "game/object/uObjModel.h"
#include "game/pawn/work/cAction.h"

class uOmGlass : public uObjModel {
  ZE_DTI_DECLARE(uOmGlass)
public:
  enum Act : s32 { kActWait = 0, kActBreak = 1, kActBroken = 2 };
  enum Variant : u32 { kCase = 0, kNavPane = 1, kArmoured = 4, kKeptPane = 5 };
  static constexpr u32 kHitGroup = 32;
  static constexpr u8 kBreakAtOnce = 0x80;  // the hit record's byte that breaks any pane but the armoured one
  static constexpr u32 kKeptPaneNodeFlag = 0x20000;
  static constexpr s32 kArmouredLife = 32767;
  static constexpr s32 kSeCase = 0, kSeCaseLoop = 3, kSeBreak = 11;
  static constexpr u32 kShardEffect = 8;
  static constexpr f32 kRemoveSeconds = 5.0f, kNavRadius = 10.0f;
  static constexpr s32 kPaneJoint = 2;

  uOmGlass() { setHitMasks(0, kHitGroup); }
  ~uOmGlass() override;
  uOmGlass(const uOmGlass&) = delete;
  uOmGlass& operator=(const uOmGlass&) = delete;

  void init() override;
  void moveAfter() override;
  void preDelete() override;
  bool setResource(cResource* resource, s32 index) override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 3; }
  bool onDamage() override;
  using uObjModel::onDamage;
  bool getOmFlag() const override { return mActionNo != kActWait; }

  // Whether the point lies within pi/2 of the pane's facing.
  bool isInFront(const ZeVector3& point) const;
  bool isBroken() const { return mbBroken != 0; }
  u8 getBreakKind() const { return u8(mShared[0]); }
  u8 getSide() const { return u8(mShared[1]); }
  // The attacker's side from the record's attacker root (left as it is
  // without one); the breaking weapon's kind word from a live weapon.
  void takeSide(const struct DmgInfo& record);
  void takeWeapon(const struct DmgInfo& record);
  // The owner's break for the other machines (object type 8): the breaking
  // weapon's kind word, the break kind and the side.
  void sendBreak();
  // Another member's break: taken by a pane that is whole, which breaks
  // here at once and so ignores every later one; answers whether it broke.
  bool takeBreak(u32 weaponKind, u8 breakKind, u8 side);
  // The display case's items: those placed with its numbers, pick-up off.
  void collectItems();

  cHavok mHavok;
  // 0 whole, 1 the frame after the break started (or a peer's break), 2 on.
  u8 mbBroken = 0;
  s32 mBreakerKind = -1;
  std::vector<cUnitHandle> mItems;
};

// The armoured pane: many hits, no break at once.
class uOm0703 : public uOmGlass {
  ZE_DTI_DECLARE(uOm0703)
public:
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override;
  void init() override;
  bool onDamage() override;
  using uObjModel::onDamage;
};

class uOmGlass_cActWait : public cAction {
  ZE_DTI_DECLARE(uOmGlass_cActWait)
public:
  void start() override;
  void move() override;
};
class uOmGlass_cActBreak : public cAction {
  ZE_DTI_DECLARE(uOmGlass_cActBreak)
public:
  void start() override;
  void move() override;
  f32 mTimer = 0.0f;  // seconds until the pane goes
};

#define GW_GLASS_CLASS(name)                        \
  class name : public uOmGlass {                    \
    ZE_DTI_DECLARE(name)                            \
  public:                                           \
    const ResourceRow* getResourceTable() override; \
    u32 getResourceCount() override;                \
  };
GW_GLASS_CLASS(uOm08da)
GW_GLASS_CLASS(uOm0700)
GW_GLASS_CLASS(uOm0701)
GW_GLASS_CLASS(uOm0702)
GW_GLASS_CLASS(uOm0894)
GW_GLASS_CLASS(uOm0704)
GW_GLASS_CLASS(uOm0705)
GW_GLASS_CLASS(uOm0706)
GW_GLASS_CLASS(uOm070a)
GW_GLASS_CLASS(uOm07a0)
GW_GLASS_CLASS(uOm070c)
GW_GLASS_CLASS(uOm070d)
GW_GLASS_CLASS(uOm0707)
GW_GLASS_CLASS(uOm0708)
GW_GLASS_CLASS(uOm0710)
GW_GLASS_CLASS(uOm0711)
#undef GW_GLASS_CLASS
