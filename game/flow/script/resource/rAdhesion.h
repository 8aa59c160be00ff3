// The adhesion parameters of a pawn ("adh", object document with tag 2): five
// groups of decal parameter blocks, each block selected by one bit. This form
// holds the blocks built in code; the elements' fields in the document are
// not here yet.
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

// An element of the file: a group's parameter block.
class AdhesionElement : public ZeObject {
  ZE_DTI_DECLARE(AdhesionElement)
};

class rAdhesion : public cResource {
  ZE_DTI_DECLARE(rAdhesion)
public:
  static constexpr u32 kGroupNum = 5;
  static constexpr u32 kBitNum = 32;
  static constexpr const char* kExtension = "adh";
  static constexpr u16 kTag = 2;
  static constexpr u32 kAttr = 22;
  rAdhesion() { mAttr = kAttr; }
  ~rAdhesion() override;
  rAdhesion(const rAdhesion&) = delete;
  rAdhesion& operator=(const rAdhesion&) = delete;
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }  // slot 6
  // Drops the blocks first; false for a document of another tag.
  bool load(ZeStream* stream) override;  // slot 8
  bool save(ZeStream* stream) override;  // slot 9: the serializer's result
  void unload() override {}  // slot 11: the blocks stay until destruction or the next load
  // The block of a group (0-4) at a one-bit mask; null when absent, for a
  // group out of range or a mask of not exactly one bit.
  AdhesionParam* getParam(u32 group, u32 bit) const;
  // Stores the block (the resource owns it; one already there is deleted).
  bool setParam(u32 group, u32 bit, AdhesionParam* param);

private:
  static s32 bitIndex(u32 bit);
  void clearParams();
  AdhesionParam* mParam[kGroupNum][kBitNum] = {};
};
