// The two-light-map model: a light-map blend rate and, per model resource,
// the distinct two-light-map textures of its materials' light-map and
// shadow-map slots, held for the game's users of the class. Its static
// material binding is the entry the model draw calls for materials whose
// custom binding byte is set.
#pragma once

#include "render/model/uModel.h"

class cMaterial;
class cTrans;
class r2Texture;

class uModel2Light : public uModel {
  ZE_DTI_DECLARE(uModel2Light)
public:
  static constexpr u32 kLightMapSlot = 3;   // the fourth texture reference
  static constexpr u32 kShadowMapSlot = 4;  // the fifth

  uModel2Light() = default;
  ~uModel2Light() override;
  void registerProperties(ZePropertyList* list) override;
  // The model with rebuild flag 1; a resource rebuilds both lists.
  void setModelResource(rModel* model) override;

  // Binds `material` for a primitive of `model` on the draw context: a sky
  // model's sky set-up, otherwise the material's own.
  static void applyMaterial(cTrans* context, cMaterial* material, uModel* model);

  u32 getLightMapNum(u32 list) const { return list < 2 ? mCount[list] : 0; }
  r2Texture* getLightMap(u32 list, u32 i) const { return list < 2 && i < mCount[list] ? mpList[list][i] : nullptr; }

  f32 mBlendRate = 0.0f;

private:
  void rebuildLists(const rModel* model);
  r2Texture** mpList[2] = {nullptr, nullptr};
  u32 mCount[2] = {0, 0};
};
