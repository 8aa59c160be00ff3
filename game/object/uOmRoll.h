// Rolling objects (id 0xf801): loose props whose whole body is one body set
// of the physics world. The unit follows its first body; shots and blasts
// push every variant, and the breaking variants break under such a push
// (effects, a sound, gone). Variant 21 is a container: it holds the items
// placed with its placement numbers until it breaks and lets them fall.
#pragma once

#include <vector>

#include "core/unit/cUnitHandle.h"
#include "game/object/uOmHavok.h"
#include "game/pawn/work/cAction.h"

class uItem;

class uOmRoll : public uOmHavok {
  ZE_DTI_DECLARE(uOmRoll)
public:
  enum Act : s32 { kActWait = 0, kActBreak = 1 };
  static constexpr u32 kContainerVariant = 21;
  static constexpr s32 kSeBreak = 11;
  static constexpr f32 kBodyParam = 0.01f;
  static constexpr u16 kQualityRolling = 6;
  static constexpr u32 kFilterInfo = 1;
  static constexpr u8 kHitEffectAxis = 4;
  static constexpr f32 kCameraKeep = -1.0f;

  uOmRoll() { show(); }
  ~uOmRoll() override;
  uOmRoll(const uOmRoll&) = delete;
  uOmRoll& operator=(const uOmRoll&) = delete;

  void init() override;
  bool setResource(cResource* resource, s32 index) override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 2; }
  void onHavokImpulse(phys::Handle body, const ZeVector3& impulse, const ZeVector3& point, cUnit* source,
                      bool atPoint) override;

  // The variant rules: camera distance (kCameraKeep: left as it is),
  // collision quality 6, breaking under a push.
  static f32 cameraDistOf(u32 variant);
  static bool isQualityVariant(u32 variant) { return variant < 2 || variant == 7; }
  static bool isBreakVariant(u32 variant);
  // The container's items: those of the item manager placed with its
  // placement group and set numbers (neither -1), pick-up off.
  void collectItems();
  // Items gone (neither pending nor active) leave the contents.
  void dropGoneItems();
  static bool isItemLive(const cUnit* unit);

  std::vector<cUnitHandle> mContents;
};

class cOmRollAction_base : public cAction {
  ZE_DTI_DECLARE(cOmRollAction_base)
public:
  void start() override;
  uOmRoll* mpRoll = nullptr;
};
class cOmRollAction_wait : public cOmRollAction_base {
  ZE_DTI_DECLARE(cOmRollAction_wait)
public:
  void start() override;
  void move() override;
};
class cOmRollAction_break : public cOmRollAction_base {
  ZE_DTI_DECLARE(cOmRollAction_break)
public:
  void start() override;
  void move() override;
};

// The per-id classes: the class record and the six resource rows.
#define GW_ROLL_CLASS(name)                         \
  class name : public uOmRoll {                     \
    ZE_DTI_DECLARE(name)                            \
  public:                                           \
    const ResourceRow* getResourceTable() override; \
    u32 getResourceCount() override { return 6; }   \
  };
GW_ROLL_CLASS(uOm0841)
GW_ROLL_CLASS(uOm0842)
GW_ROLL_CLASS(uOm0849)
GW_ROLL_CLASS(uOm084a)
GW_ROLL_CLASS(uOm084b)
GW_ROLL_CLASS(uOm084d)
GW_ROLL_CLASS(uOm084e)
GW_ROLL_CLASS(uOm084f)
GW_ROLL_CLASS(uOm0850)
GW_ROLL_CLASS(uOm0851)
GW_ROLL_CLASS(uOm0852)
GW_ROLL_CLASS(uOm0853)
GW_ROLL_CLASS(uOm0855)
GW_ROLL_CLASS(uOm083e)
GW_ROLL_CLASS(uOm085b)
GW_ROLL_CLASS(uOm085c)
GW_ROLL_CLASS(uOm0864)
GW_ROLL_CLASS(uOm0824)
GW_ROLL_CLASS(uOm082b)
GW_ROLL_CLASS(uOm0026a)
GW_ROLL_CLASS(uOm087d)
GW_ROLL_CLASS(uOm087e)
GW_ROLL_CLASS(uOm0880)
GW_ROLL_CLASS(uOm0881)
GW_ROLL_CLASS(uOm0882)
GW_ROLL_CLASS(uOm0883)
GW_ROLL_CLASS(uOm0884)
GW_ROLL_CLASS(uOm0950)
GW_ROLL_CLASS(uOm0951)
GW_ROLL_CLASS(uOm08d7)
#undef GW_ROLL_CLASS
