// Piles (id 0xf803): stacked props whose pieces are the bodies of one body
// set, each on a model joint. They stand fixed until the first shot or blast
// makes the whole stack tumble; variants 0 and 1 lose the piece that was hit,
// variants 0-2 break (destroyed, their item dropped for the shooter) and fade
// out once no view sees them; variant 3 only tumbles.
#pragma once

#include "game/object/uOmHavok.h"
#include "game/pawn/work/cAction.h"

class uOmPile : public uOmHavok {
  ZE_DTI_DECLARE(uOmPile)
public:
  enum Act : s32 { kActWait = 0, kActBreak = 1 };
  static constexpr s32 kSeBreak = 11;
  static constexpr u32 kFilterStanding = 1, kFilterBroken = 4;
  static constexpr u16 kAttrJointScale = 0x40;
  static constexpr u8 kHitEffectAxis = 4;
  static constexpr f32 kFallSeconds = 3.0f, kFadeSeconds = 5.0f;

  uOmPile() { mSetArg = kPlaceFixed; }
  ~uOmPile() override;
  uOmPile(const uOmPile&) = delete;
  uOmPile& operator=(const uOmPile&) = delete;

  void init() override;
  bool setResource(cResource* resource, s32 index) override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 6; }
  void onHavokImpulse(phys::Handle body, const ZeVector3& impulse, const ZeVector3& point, cUnit* source,
                      bool atPoint) override;

  static bool losesHitPiece(u32 variant) { return variant <= 1; }
  static bool breaks(u32 variant) { return variant <= 2; }
  // Takes the hit piece out of the set and hides its joint (with the
  // pusher's hit effects when a pawn pushed).
  void knockOut(phys::Handle body, cUnit* source);

  u8 mbBroken = 0;
};

class cOmPileAction_wait : public cAction {
  ZE_DTI_DECLARE(cOmPileAction_wait)
public:
  void move() override;
};
class cOmPileAction_break : public cAction {
  ZE_DTI_DECLARE(cOmPileAction_break)
public:
  void start() override;
  void move() override;
  s32 mStepNo = 0;
  f32 mTimer = 0.0f;
};
class cOmPileAction_dummy : public cAction {
  ZE_DTI_DECLARE(cOmPileAction_dummy)
};

#define GW_PILE_CLASS(name)                         \
  class name : public uOmPile {                     \
    ZE_DTI_DECLARE(name)                            \
  public:                                           \
    const ResourceRow* getResourceTable() override; \
    u32 getResourceCount() override { return 6; }   \
  };
GW_PILE_CLASS(uOm083f)
GW_PILE_CLASS(uOm0840)
GW_PILE_CLASS(uOm094d)
GW_PILE_CLASS(uOm08d9)
#undef GW_PILE_CLASS
