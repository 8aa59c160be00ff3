// Breakable objects and buildings. A breakable (crates, barrels) stands as
// fixed bodies until the first physics impulse breaks it: its pieces fly
// apart by the breaking weapon's strength, it drops its items and, once no
// view sees it, removes itself; a piece hit again vanishes. On stage 115 it
// can be examined. A building takes hits through its hit set with hit points
// by variant, then breaks the same way, swaps its model, switches its stage
// collision parts, frees the navigation mesh under it and raises dust.
#pragma once

#include "game/object/uOmHavok.h"
#include "game/pawn/work/cAction.h"
#include "resource/cResourceRef.h"

class cActionButton;
class cAreaHit;

class uOmBreak : public uOmHavok {
  ZE_DTI_DECLARE(uOmBreak)
public:
  enum Act : s32 { kActWait = 0, kActBreak = 1, kActMessage = 2 };
  static constexpr s32 kExamineStage = 115;
  static constexpr u32 kExamineFlagBase = 80;
  static constexpr s32 kSeBreak = 11, kSeBreakAlt = 15;
  static constexpr s32 kEffectPieceGone = 5;
  static constexpr f32 kDropSeconds = 2.0f, kCullSeconds = 5.0f;
  static constexpr f32 kSpin = 0.01f;

  uOmBreak() { mLife = mLifeMax = 1; }
  ~uOmBreak() override;
  uOmBreak(const uOmBreak&) = delete;
  uOmBreak& operator=(const uOmBreak&) = delete;

  void init() override;
  bool setResource(cResource* resource, s32 index) override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 3; }
  void onHavokImpulse(phys::Handle body, const ZeVector3& impulse, const ZeVector3& point, cUnit* source,
                      bool atPoint) override;

  // The piece strength by the breaker's weapon kind bits.
  static f32 pieceStrengthOf(u32 kindBits);
  // Variants whose pieces vanish when hit again (0, 2, 3, 5, 6, 9).
  static bool isPieceVanishVariant(u32 variant);
  bool canDropItem() const;
  // Whether the body still belongs to the set (a piece removed earlier in a
  // pass leaves a stale handle behind).
  bool hasBody(phys::Handle body) const;
  // The break: model, rebuild and impulses (the break action's start).
  void breakApart();
  static void onExaminePrompt(cUnit* owner, s32 slot, s32, s32, f32);
  static void onMessagePrompt(cUnit* owner, s32 slot, s32, s32, f32);

  u8 mbBroken = 0;
  cResourceRef mBrokenModel;
  u32 mModelCount = 0;
  u8 mbDropItem = 1;
  u8 mbExamine = 1;
  // The pawn byte the break sets.
  u8 mbBrokenByte = 0;
  // Pieces removed by a second hit, and the effect entries asked for.
  u32 mPieceGoneCount = 0;
};

// Buildings: the hit set counts, the impulse only drives the body.
class uOmBldg : public uOmBreak {
  ZE_DTI_DECLARE(uOmBldg)
public:
  static constexpr f32 kFirstTimer = 1.0f;

  uOmBldg() = default;
  void init() override;
  bool setResource(cResource* resource, s32 index) override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 6; }
  void preAction() override;
  void onHavokImpulse(phys::Handle body, const ZeVector3& impulse, const ZeVector3& point, cUnit* source,
                      bool atPoint) override;
  bool onDamage() override;
  using uObjModel::onDamage;

  static s32 hitPointsOf(u32 variant);
  static bool isNavVariant(u32 variant);
  // The dust effect (list, number) of a variant; false for an empty key.
  static bool dustOf(u32 variant, s32* list, s32* number);
  void breakBuilding();

  u8 mbHasBrokenModel = 0;
  cResourceRef mBldgBrokenModel;
  u32 mBldgModelCount = 0;
  s32 mCollisionSlot[2] = {-1, -1};
  u8 mbBlockShape = 0;
  u8 mbNavMarked = 0;
  // The last dust effect asked for (list, number), -1 none.
  s32 mDust[2] = {-1, -1};
};

class cOmBreakAction_base : public cAction {
  ZE_DTI_DECLARE(cOmBreakAction_base)
public:
  uOmBreak* getBreak() const;
};
class cOmBreakAction_wait : public cOmBreakAction_base {
  ZE_DTI_DECLARE(cOmBreakAction_wait)
public:
  void start() override;
  void move() override;
  void end() override;
  cActionButton* mpPrompt = nullptr;
  cAreaHit* mpZone = nullptr;
};
class cOmBreakAction_break : public cOmBreakAction_base {
  ZE_DTI_DECLARE(cOmBreakAction_break)
public:
  void start() override;
  void move() override;
  f32 mTimer = 0.0f;
};
class cOmBreakAction_message : public cOmBreakAction_base {
  ZE_DTI_DECLARE(cOmBreakAction_message)
public:
  void start() override;
  void move() override;
  void end() override;
  cActionButton* mpPrompt = nullptr;
  s32 mMessage = -1;
  f32 mTimer = 0.0f;
};
class cOmBldgAction_wait : public cOmBreakAction_base {
  ZE_DTI_DECLARE(cOmBldgAction_wait)
public:
  void move() override;
};
class cOmBldgAction_break : public cOmBreakAction_base {
  ZE_DTI_DECLARE(cOmBldgAction_break)
public:
  void start() override;
  void move() override;
  f32 mTimerA = 0.0f, mTimerB = 0.0f;
};
class cOmBldgAction_dummy : public cOmBreakAction_base {
  ZE_DTI_DECLARE(cOmBldgAction_dummy)
};

// The placed classes: each its class record and files.
#define GW_BREAK_CLASS(name, parent)                \
  class name : public parent {                      \
    ZE_DTI_DECLARE(name)                            \
  public:                                           \
    const ResourceRow* getResourceTable() override; \
    u32 getResourceCount() override;                \
  };
GW_BREAK_CLASS(uOm0823, uOmBreak)
GW_BREAK_CLASS(uOm087a, uOmBreak)
GW_BREAK_CLASS(uOm087b, uOmBreak)
GW_BREAK_CLASS(uOm0890, uOmBreak)
GW_BREAK_CLASS(uOm0889, uOmBreak)
GW_BREAK_CLASS(uOm091d, uOmBreak)
GW_BREAK_CLASS(uOm08bd, uOmBreak)
GW_BREAK_CLASS(uOm0847, uOmBldg)
GW_BREAK_CLASS(uOm0848, uOmBldg)
GW_BREAK_CLASS(uOm084c, uOmBldg)
GW_BREAK_CLASS(uOm0859, uOmBldg)
GW_BREAK_CLASS(uOm094a, uOmBldg)
GW_BREAK_CLASS(uOm0857, uOmBldg)
GW_BREAK_CLASS(uOm0805, uOmBldg)
GW_BREAK_CLASS(uOm0867, uOmBldg)
GW_BREAK_CLASS(uOm0954, uOmBldg)
#undef GW_BREAK_CLASS
class uOm089d : public uOmBldg {
  ZE_DTI_DECLARE(uOm089d)
public:
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override;
  f32 getCullRadius() override { return 400.0f; }
  // The stage-collision keys of the two parts the building stands in for
  // (slots 0 and 1), stored by the stage script.
  u32 mCollisionKey[2] = {};
};
