// The adhesion parameters of a pawn: five groups of decal parameter blocks,
// each block selected by one bit. This form holds the blocks built in code;
// the file loader is not here yet.
#pragma once

#include "core/object/ZeObject.h"
#include "core/math/ZeVector.h"
#include "resource/cResource.h"

// One decal's parameters: size, colour (alpha in the high byte), intensity,
// rotation, the appear, keep and vanish times, and the three maps.
class AdhesionParam : public ZeObject {
  ZE_DTI_DECLARE(AdhesionParam)
public:
  AdhesionParam() = default;
  void registerProperties(ZePropertyList* list) override;

  f32 BaseSize = 10.0f;
  u32 Color = 0xffffffffu;
  f32 Intensity = 1.0f;
  bool UseAreaHitColor = false;
  u32 mColorCorrectType = 0;
  f32 RotY = 0.0f;
  f32 mAppear = 0.0f;
  f32 mKeep = 0.0f;
  f32 mVanish = 0.0f;
  cResource* BaseMap = nullptr;
  cResource* NormalMap = nullptr;
  cResource* MaskMap = nullptr;
};

class rAdhesion : public cResource {
  ZE_DTI_DECLARE(rAdhesion)
public:
  static constexpr u32 kGroupNum = 5;
  static constexpr u32 kBitNum = 32;
  rAdhesion() = default;
  ~rAdhesion() override;
  rAdhesion(const rAdhesion&) = delete;
  rAdhesion& operator=(const rAdhesion&) = delete;
  // The block of a group (0-4) at a one-bit mask; null when absent, for a
  // group out of range or a mask of not exactly one bit.
  AdhesionParam* getParam(u32 group, u32 bit) const;
  // Stores the block (the resource owns it; one already there is deleted).
  bool setParam(u32 group, u32 bit, AdhesionParam* param);

private:
  static s32 bitIndex(u32 bit);
  AdhesionParam* mParam[kGroupNum][kBitNum] = {};
};
