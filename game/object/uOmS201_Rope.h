// The scrolling rope of the S2xx stages: a static model whose texture scroll
// is a property ("UVOffset"), so that stage schedules can animate it. The
// base kind has no instances; uOm08cb is the placed rope.
#pragma once

#include "core/math/ZeVector.h"
#include "game/object/uObjModel.h"

class cMaterialStandard;

class uOmS201_Rope : public uObjModel {
  ZE_DTI_DECLARE(uOmS201_Rope)
public:
  void registerProperties(ZePropertyList* list) override;
  void init() override;
  const ActionRow* getActionTable() override { return nullptr; }
  u32 getActionCount() override { return 0; }
  // The first UV-offset pair of the model's first material when it is a
  // standard one, else (0, 0); the setter writes both pairs of that material.
  const ZeVector2* getUVOffset(ZeVector2* out);
  void setUVOffset(const ZeVector2& value);
  cMaterialStandard* getFirstStandardMaterial() const;
};

class uOm08cb : public uOmS201_Rope {
  ZE_DTI_DECLARE(uOm08cb)
public:
  static constexpr u32 kKindId = 0x06a00301u;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 1; }
};
