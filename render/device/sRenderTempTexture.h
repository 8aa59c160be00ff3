// An entry of the renderer's temporary-texture pool: a render target shared
// by its users under a (pool, name) pair, or by description across pools.
#pragma once

#include "core/ZeString.h"
#include "render/device/sRender.h"

class sRender::TempTexture : public ZeObject {
  ZE_DTI_DECLARE(sRender::TempTexture)
public:
  void registerProperties(ZePropertyList* list) override;
  s32 getUseCount() { return mUseCount; }
  s32 getTextureRefCount();
  u32 getZero() { return 0; }

  ZeString mPoolName;
  ZeString mName;
  cTrans::Texture* mpTexture = nullptr;
  s32 mUseCount = 0;
};
