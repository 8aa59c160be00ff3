// The physics chain: a hanging chain built as a ragdoll of its model, its
// first link fixed as the anchor; shots and blasts swing it through impulses
// scaled down by their source, and it rattles when it moves.
#pragma once

#include "game/object/uOmHavok.h"
#include "game/pawn/work/cAction.h"

class uOmChain : public uOmHavok {
  ZE_DTI_DECLARE(uOmChain)
public:
  static constexpr s32 kPlacement = 8;
  static constexpr s32 kSeRattleHard = 25, kSeRattleSoft = 26;
  static constexpr f32 kRattleHard = 3.0f, kRattleSoft = 0.3f, kRattleSeconds = 1.0f;
  // The largest limited impulse in hundredths, shared by every chain.
  static f32 sImpulseMax;

  uOmChain() { mSetArg = kPlacement; }
  ~uOmChain() override;
  uOmChain(const uOmChain&) = delete;
  uOmChain& operator=(const uOmChain&) = delete;

  void init() override;
  bool setResource(cResource* resource, s32 index) override;
  void registerProperties(ZePropertyList* list) override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 5; }
  void onHavokImpulse(phys::Handle body, const ZeVector3& impulse, const ZeVector3& point, cUnit* source,
                      bool atPoint) override;

  // The impulse after the source's scale and limit.
  static ZeVector3 filterImpulse(const ZeVector3& impulse, const cUnit* source);
  // The rattle entry for a squared displacement (-1: none).
  static s32 rattleOf(f32 distanceSq);
};

class cOmChainAction_wait : public cAction {
  ZE_DTI_DECLARE(cOmChainAction_wait)
public:
  void start() override;
  void move() override;
  uOmChain* getChain() const;
  s32 mEndJoint = -1;
  ZeVector3 mLastPos{0, 0, 0};
  f32 mTimer = 0.0f;
  // The rattles played (for the journal and tests).
  s32 mLastRattle = -1;
};
class cOmChainAction_dummy : public cAction {
  ZE_DTI_DECLARE(cOmChainAction_dummy)
};

#define GW_CHAIN_CLASS(name)                        \
  class name : public uOmChain {                    \
    ZE_DTI_DECLARE(name)                            \
  public:                                           \
    const ResourceRow* getResourceTable() override; \
    u32 getResourceCount() override { return 6; }   \
  };
GW_CHAIN_CLASS(uOm0896)
GW_CHAIN_CLASS(uOm0897)
GW_CHAIN_CLASS(uOm0898)
GW_CHAIN_CLASS(uOm0899)
GW_CHAIN_CLASS(uOm0843)
GW_CHAIN_CLASS(uOm0844)
GW_CHAIN_CLASS(uOm0845)
GW_CHAIN_CLASS(uOm0846)
#undef GW_CHAIN_CLASS
