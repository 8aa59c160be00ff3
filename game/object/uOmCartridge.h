// The spent cartridge case a firearm ejects, pooled by the object-model
// manager: thrown from the weapon's port, it flies, clicks at up to three
// bounces by the surface, and parks itself (moving and drawing off) once at
// rest or 10 s after the throw, until it is thrown again.
#pragma once

#include "game/object/uObjModel.h"
#include "game/pawn/motion/cParabola.h"
#include "game/pawn/work/cAction.h"
#include "resource/cResourceRef.h"

class uOmCartridge : public uObjModel {
  ZE_DTI_DECLARE(uOmCartridge)
public:
  static constexpr u32 kKindId = 0x06004300u;
  static constexpr s32 kActWait = 0, kActThrow = 1;
  static constexpr f32 kFlyLimit = 10.0f;
  static constexpr u8 kBounceSoundMax = 3;

  class cOmCartridgeAction : public cAction {
    ZE_DTI_DECLARE(cOmCartridgeAction)
  public:
    uOmCartridge* getCartridge() const;
  };
  class cOmCartridgeAction_om_act_wait : public cOmCartridgeAction {
    ZE_DTI_DECLARE(cOmCartridgeAction_om_act_wait)
  };
  class cOmCartridgeAction_om_act_throw : public cOmCartridgeAction {
    ZE_DTI_DECLARE(cOmCartridgeAction_om_act_throw)
  public:
    void start() override;
    void move() override;
    // One bounce on a surface of the attribute: its sound, when the flight
    // may still play one.
    void onBounce(uOmCartridge& cartridge, u32 attribute);
    u8 mPlayed = 0;
    u8 mAllowed = kBounceSoundMax;
  };

  uOmCartridge() = default;
  ~uOmCartridge() override;
  uOmCartridge(const uOmCartridge&) = delete;
  uOmCartridge& operator=(const uOmCartridge&) = delete;
  void init() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 3; }
  bool setResource(cResource* resource, s32 index) override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 2; }
  // Its own four-state routine: start the throw, fly, park, parked.
  void moveObject() override;

  // Sent flying by the firing weapon: the case kind (65 and 66 pick the
  // montage variations 2 and 1), the weapon, the port's place and turn
  // (each taken only within +-1e8), velocity, spin, decay and mode.
  void throwFrom(u32 kind, cUnit* weapon, const ZeVector3& position, const ZeQuaternion& rotation,
                 const ZeVector3& velocity, const ZeVector3& spin, f32 value, s32 mode);
  static s32 variationOfKind(u32 kind) { return kind == 65 ? 2 : kind == 66 ? 1 : 0; }
  // The base sound entry of a bounce on a surface attribute, and whether
  // that surface allows only the flight's first bounce sound.
  static s32 bounceSeOf(u32 attribute);
  static bool isSoftSurface(u32 attribute);
  // The sound entry a bounce plays for the variation.
  static s32 bounceEntry(s32 base, s32 variation) { return base + (variation == 1 ? 20 : variation == 2 ? 10 : 0); }

  cResourceRef mMontage;
  s32 mVariation = 0;
  cParabola mFlight;
  ZeVector3 mThrowVelocity{0, 0, 0};
  ZeVector3 mThrowSpin{6.2831855f, 0, 0};
  f32 mFlightValue = 0.2f;
  s32 mFlightMode = 1;
  u8 mFlying = 0;
  f32 mFlyTime = 0.0f;
};
