// Shader system (start-up form): the shader settings items and the texture
// detail they select. Techniques and parameters join it later.
#pragma once

#include "core/app/cSystem.h"

class sShader : public cSystem {
  ZE_DTI_DECLARE(sShader)
public:
  sShader();
  ~sShader() override;
  static sShader* get() { return spInstance; }

  s32 mTextureFilter = 2;
  s32 mTextureDetail = 0;
  bool mbMotionBlur = false;
  bool mbNormalMapping = true;
  bool mbNormalUpdate = true;
  bool mbSpecular = true;
  s32 mLighting = 2;
  s32 mFilterQuality = 1;
  s32 mWaterQuality = 1;

private:
  static sShader* spInstance;
};

// Primitive batches (start-up form): the effect quality setting.
class sPrim : public cSystem {
  ZE_DTI_DECLARE(sPrim)
public:
  sPrim();
  ~sPrim() override;
  static sPrim* get() { return spInstance; }
  s32 mEffectQuality = 1;

private:
  static sPrim* spInstance;
};
