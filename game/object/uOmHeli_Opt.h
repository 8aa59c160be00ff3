// A helicopter's helper model: the gunner in the door or its mounted gun.
// It loads nothing itself; the helicopter hands it its model, motions and
// (the gun) the montage that picks the gun's parts.
#pragma once

#include "game/object/uObjModel.h"
#include "resource/cResourceRef.h"

class uOmHeli_Opt : public uObjModel {
  ZE_DTI_DECLARE(uOmHeli_Opt)
public:
  uOmHeli_Opt() = default;
  ~uOmHeli_Opt() override;
  // Keeps the variant; a montage held now is applied at once.
  void setMontageVariant(u32 variant);
  bool hasMontage() const { return mMontage.get() != nullptr; }
  const ResourceRow* getResourceTable() override { return nullptr; }
  u32 getResourceCount() override { return 0; }
  // A model montage goes into the holder; anything else to the pawn.
  bool setResource(cResource* resource, s32 index) override;
  // Drawn as a held part: its own draw word, pass byte and two switches.
  void initRenderFlags() override;
  void destroy();

  static constexpr u32 kDrawWord = 0x2002, kDrawPass = 45;
  static constexpr u32 kDrawSwitchA = 3, kDrawSwitchB = 1;
  u32 mMontageVariant = 0;
  // On the gunner: ready to shoot.
  u8 mbShootFlag = 0;
  u8 mModelDrawByte = 0;
  u32 mDrawWord = 0;
  u32 mDrawSwitch[2] = {};
  cResourceRef mMontage;
};
