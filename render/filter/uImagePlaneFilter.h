// Full-screen image filter: draws one texture into a destination rectangle
// (pixels of the back buffer) with a blend kind; the movie steps show their
// pictures through it.
#pragma once

#include "core/math/ZeVector.h"
#include "render/filter/uFilter.h"

class cResource;

class uImagePlaneFilter : public uFilter {
  ZE_DTI_DECLARE(uImagePlaneFilter)
public:
  uImagePlaneFilter() = default;
  ~uImagePlaneFilter() override;
  void registerProperties(ZePropertyList* list) override;

  // Holds one reference to the texture (null drops it).
  void setTexture(cResource* texture);
  cResource* getTexture() const { return mpTexture; }

  u32 mBlend = 0;
  // Left, top, right, bottom in pixels.
  ZeVector4 mRect;
  // The light linker's plane: blend factors and operation, colour, offset
  // and scale of the picture, and whether it keeps the texture's aspect.
  u32 mSrcBlend = 5;
  u32 mDstBlend = 6;
  u32 mBlendOp = 1;
  ZeVector4 mColor{1, 1, 1, 1};
  ZeVector2 mPos{0, 0};
  ZeVector2 mScale{1, 1};
  bool mKeepAspect = true;

private:
  cResource* mpTexture = nullptr;
};
