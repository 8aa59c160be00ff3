// A sky model: its materials draw with the sky technique, mixing two albedo
// maps by mLerp, and stay in the solid priority 3 every frame.
#pragma once

#include "render/model/uModel.h"

class cMaterial;
class rShader;
class rTexture;

class uModelSky : public uModel {
  ZE_DTI_DECLARE(uModelSky)
public:
  static constexpr const char* kShaderPath = "system\\qdshader10\\QdMaterialSky";
  static constexpr u32 kSolidPriority = 3;
  static constexpr u32 kEncodingScaled = 2;

  uModelSky();
  ~uModelSky() override;
  void registerProperties(ZePropertyList* list) override;
  // The model's world matrices, then "SolidPriority" 3 on every material.
  void updateWorldMatrix() override;
  // The model with rebuild flag 1; every material is then a sky material.
  void setModelResource(rModel* model) override;

  // The set-up of a sky material: its own, then the sky technique with the
  // base maps' encoding bits, both maps, the light-map scales and the blend factor.
  static void applySkyMaterial(cTrans* context, cMaterial* material, uModelSky* sky);

  void setBaseMap(u32 n, rTexture* texture);
  rTexture* getBaseMap(u32 n) const { return n < 2 ? mpBaseMap[n] : nullptr; }

  f32 mLerp = 0.0f;

private:
  ZeObject* getBaseMapObject(u32 n);
  void setBaseMapObject(ZeObject* object, u32 n);
  u32 getBaseMapCount() { return 2; }
  rTexture* mpBaseMap[2] = {nullptr, nullptr};  // one reference each
  rShader* mpShader = nullptr;                  // held for the unit's life
};
