// Display pieces: a stage's decor, a placed model that does nothing by
// itself. Its push-out shapes keep characters out, a hit tree only takes
// life (the piece never reacts and stays), and a few kinds hold their yaw,
// pick a montage variation, carry fixed bodies, spin two joints or stand in
// the stage collision. All share object id 0xf002; the variant byte names
// the per-id class, whose rows come from uOmDispTable.inc.
#pragma once

#include "game/flow/physics/cHavok.h"
#include "game/object/uObjModel.h"
#include "game/pawn/work/cAction.h"
#include "geometry/collision/sCollisionNode.h"
#include "resource/cResourceRef.h"

class rModelMontage;

class uOmDisp : public uObjModel {
  ZE_DTI_DECLARE(uOmDisp)
public:
  // The one action: the piece waits from init to deletion.
  class cActWait : public cAction {
    ZE_DTI_DECLARE(cActWait)
  };
  // The hit set's words a hit tree is set up with.
  static constexpr u32 kHitWordA = 0, kHitWordB = 32;
  // The variant whose model takes all four lights of both kinds.
  static constexpr u32 kFullLightingVariant = 0x21;

  uOmDisp();
  ~uOmDisp() override;
  // The object base's init, the rows, the table, push-out on, life 1,
  // action 0, the stage light group again, the held yaw.
  void init() override;
  void preDelete() override { clearActions(); }
  // A fresh hit from another pawn takes life (nothing else), the object
  // base's update, then the held yaw back.
  void update() override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 1; }
  // The variants whose new pieces keep the yaw they had at init.
  static bool isYawHoldVariant(u32 variant);

  u8 mbYawHold = 0;
  f32 mHeldYaw = 0.0f;  // radians
};

// A display piece whose montage picks the model's variation by the unit's
// mode word (at or past the montage's entry count nothing changes).
class uOmDispMtg : public uOmDisp {
  ZE_DTI_DECLARE(uOmDispMtg)
public:
  ~uOmDispMtg() override;
  void init() override;
  bool setResource(cResource* resource, s32 index) override;
  rModelMontage* getMontage() const;

  cResourceRef mpMontage;
};

// A display piece with fixed bodies, placed on their joints every frame.
class uOmDispHvk : public uOmDisp {
  ZE_DTI_DECLARE(uOmDispHvk)
public:
  ~uOmDispHvk() override;
  void init() override;
  void moveAfter() override;
  bool setResource(cResource* resource, s32 index) override;

  cHavok mHavok;
};

// The parked rotor: joints 1 and 2 spin about Y.
class uOm1316 : public uOmDisp {
  ZE_DTI_DECLARE(uOm1316)
public:
  static constexpr f32 kSpinRate = 26.927938f;  // radians per second
  static constexpr s32 kSpinJoint[2] = {1, 2};
  // The rotor whose common effects were made last; null once it is gone.
  static uOm1316* getCurrent();
  static void setCurrent(uOm1316* rotor);

  uOm1316();
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override;
  void moveObject() override;
  // The spin alone: the angle grows by a step's turn and both joints take it.
  void spinJoints(f32 step);

  f32 mSpinAngle = 0.0f;  // radians, kept within one turn by the joints' re-read
};

// The bollard: its push-out shape 0 also stands in the stage collision.
class uOm08e8 : public uOmDispHvk {
  ZE_DTI_DECLARE(uOm08e8)
public:
  uOm08e8();
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override;
  void init() override;
  void moveObject() override;

  sCollision::Node mCollNode;
  u8 mbCollInUse = 0;
};

// The per-id classes that add nothing but their rows.
#define GW_OM_DISP_DECLARE(Name, variant, Base, ...) \
  class Name : public Base {                         \
    ZE_DTI_DECLARE(Name)                             \
  public:                                            \
    Name();                                          \
    const ResourceRow* getResourceTable() override;  \
    u32 getResourceCount() override;                 \
  };
#define GW_OM_DISP_OWN(Name, variant, Base, ...)
#define GW_OM_DISP GW_OM_DISP_DECLARE
#include "game/object/uOmDispTable.inc"
#undef GW_OM_DISP
#undef GW_OM_DISP_OWN
#undef GW_OM_DISP_DECLARE
